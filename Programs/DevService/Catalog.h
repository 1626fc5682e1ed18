/*
 * Describes catalog data as plain value types gathered in FCatalog, which owns them all in
 * vectors. Items and collections point to other entries by id or slug instead of by pointer, and
 * the Find methods resolve those keys. They return null for an unknown key.
 */
#pragma once

#include "SeedContent.h"

#include <cstdint>
#include <string>
#include <vector>

// The fixed demo catalog: brands, categories, models, materials, collection trees and environments.
namespace DevCatalog
{
struct FBrand
{
	std::string Slug;
	std::string Name;
	DevSeed::FRgb Colour;
};

struct FCategory
{
	std::string Slug;
	std::string Name;
	bool bMaterial = false;
	DevSeed::FRgb Colour;
};

struct FVariant
{
	int32_t NodeIndex = 0;
	int32_t MaterialIndex = 0;
	// Ids of material items, to be looked up with FindItem.
	std::vector<int64_t> MaterialIds;
};

struct FItem
{
	int64_t Id = 0;
	// Models and materials share one list and one id range; this flag tells them apart.
	bool bMaterial = false;
	std::string Name;
	std::string Category;
	std::string BrandSlug;
	std::string SnapTo;
	double Price = 0.0;
	// Footprint in centimetres, whereas Boxes are in metres.
	double SizeXCm = 0.0;
	double SizeYCm = 0.0;
	std::vector<std::string> Tags;
	std::vector<FVariant> Variants;
	DevSeed::FRgb Colour;
	std::vector<DevSeed::FBox> Boxes;
};

struct FCollection
{
	int64_t Id = 0;
	std::string Name;
	// Empty for the organisation's own collections.
	std::string BrandSlug;
	bool bMaterial = false;
	// A node either holds sub-collections or assets.
	std::vector<int64_t> ChildIds;
	std::vector<int64_t> AssetIds;
	bool bHoldsAssets = false;
	DevSeed::FRgb Colour;
};

struct FEnvironment
{
	std::string Slug;
	std::string Name;
	DevSeed::FRgb Tint;
};

struct FCatalog
{
	std::vector<FBrand> Brands;
	std::vector<FCategory> Categories;
	std::vector<FItem> Items;
	std::vector<FCollection> Collections;
	std::vector<FEnvironment> Environments;
	std::string UpdatedAt;

	const FItem* FindItem(int64_t Id) const;
	const FBrand* FindBrand(const std::string& Slug) const;
	const FCollection* FindCollection(int64_t Id) const;
	const FEnvironment* FindEnvironment(const std::string& Slug) const;
};

// The shared instance, built on first use and constant afterwards.
const FCatalog& GetCatalog();
} // namespace DevCatalog
