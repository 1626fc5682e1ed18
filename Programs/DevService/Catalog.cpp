/*
 * Builds a fixed catalog in memory and looks entries up in it. GetCatalog runs BuildCatalog on its
 * first call and then hands out the same constant object, which the Find methods scan in order.
 * Models are made of plain boxes: the shape helpers work in across, height and depth, and Part
 * turns those into the model's axes. Entries refer to each other by numeric id, slug or display
 * name, and nothing here checks these references, so ids and names must be kept in step by hand.
 */
#include "Catalog.h"

#include <cmath>

namespace DevCatalog
{
static DevSeed::FBox Box(float X0, float Y0, float Z0, float X1, float Y1, float Z1)
{
	return DevSeed::FBox{{X0, Y0, Z0}, {X1, Y1, Z1}};
}

// The application loads models turned a quarter about the vertical and takes the model's local +Y, which is glTF +X,
// as its front. So a piece's width across its front lies along glTF Z, which becomes local X, and its depth from back
// to front along glTF X; Across runs along local X and Depth towards the front, sizes in metres with Y up.
static DevSeed::FBox Part(float Across0, float Y0, float Depth0, float Across1, float Y1, float Depth1)
{
	// Negating Across mirrors the range, so its ends are swapped to keep the first corner the
	// smaller one. The wall frame's Part(-0.3, 1.2, 0, 0.3, 1.6, 0.03) becomes the box from (0,
	// 1.2, -0.3) to (0.03, 1.6, 0.3).
	return Box(Depth0, Y0, -Across1, Depth1, Y1, -Across0);
}

// A slab on four legs.
static std::vector<DevSeed::FBox> Table(float Width, float Depth, float Height)
{
	// Legs are 5 cm square and end where the 4 cm top begins, so the boxes touch without
	// overlapping. For a height of 0.75 the legs run from 0 to 0.71 and the top from 0.71 to 0.75.
	const float Leg = 0.05f;
	const float HalfWidth = Width / 2;
	const float HalfDepth = Depth / 2;
	return {
		Part(-HalfWidth, Height - 0.04f, -HalfDepth, HalfWidth, Height, HalfDepth),
		Part(-HalfWidth, 0, -HalfDepth, -HalfWidth + Leg, Height - 0.04f, -HalfDepth + Leg),
		Part(HalfWidth - Leg, 0, -HalfDepth, HalfWidth, Height - 0.04f, -HalfDepth + Leg),
		Part(-HalfWidth, 0, HalfDepth - Leg, -HalfWidth + Leg, Height - 0.04f, HalfDepth),
		Part(HalfWidth - Leg, 0, HalfDepth - Leg, HalfWidth, Height - 0.04f, HalfDepth),
	};
}

// A seat with its back rising at the rear, away from the front.
static std::vector<DevSeed::FBox> Seat(float Width, float Depth)
{
	const float HalfWidth = Width / 2;
	const float HalfDepth = Depth / 2;
	// The block is 0.42 m high and the back continues from there to 0.85 m, 15 cm thick. At a
	// depth of 0.9 the back spans -0.45 to -0.30, as negative depth is the rear. Both heights are
	// fixed, whatever the furniture row says.
	return {Part(-HalfWidth, 0, -HalfDepth, HalfWidth, 0.42f, HalfDepth), Part(-HalfWidth, 0.42f, -HalfDepth, HalfWidth, 0.85f, -HalfDepth + 0.15f)};
}

// One box centred on its footprint and standing on the ground. Height comes before depth here,
// while Table takes depth before height.
static std::vector<DevSeed::FBox> Slab(float Width, float Height, float Depth)
{
	return {Part(-Width / 2, 0, -Depth / 2, Width / 2, Height, Depth / 2)};
}

// A door or window leaf: its width is the model's local X, which a wall opening takes as its width along the wall.
static std::vector<DevSeed::FBox> Leaf(float Width, float Height, float Depth)
{
	return {Part(-Width / 2, 0, -Depth / 2, Width / 2, Height, Depth / 2)};
}

// Fills the catalog in one pass. Item ids are 1 to 7 for doors, 8 for the wall frame, 9 to 12 for
// windows, 13 to 38 for furniture and 616 to 625 for materials; they must stay unique, because
// FindItem returns the first match. Collections count their ids separately.
static FCatalog BuildCatalog()
{
	FCatalog Catalog;
	Catalog.UpdatedAt = "2026-02-01T09:00:00Z";
	Catalog.Brands = {
		{"nordvik", "Nordvik Living", {40, 90, 140}},
		{"casa-terra", "Casa Terra", {170, 90, 50}},
		{"lumen-works", "Lumen Works", {220, 180, 60}},
	};
	// Items name their category by the display name in the second column, such as "Doors", not by
	// the slug. The flag marks the categories that hold materials.
	Catalog.Categories = {
		{"doors", "Doors", false, {140, 100, 70}},
		{"windows", "Windows", false, {120, 170, 210}},
		{"sofas", "Sofas", false, {90, 120, 160}},
		{"tables", "Tables", false, {150, 110, 70}},
		{"chairs", "Chairs", false, {110, 140, 90}},
		{"lighting", "Lighting", false, {230, 200, 90}},
		{"storage", "Storage", false, {160, 150, 140}},
		{"backdrop", "Backdrop", false, {200, 200, 200}},
		{"floors", "Floors", true, {170, 130, 90}},
		{"walls", "Walls", true, {225, 220, 210}},
		{"fabrics", "Fabrics", true, {120, 90, 130}},
	};

	const char* DoorKinds[] = {"door:door_opening", "door:indoor", "door:double_door", "door:glass_door", "door:outdoor", "door:sliding_door", "door:unequal_door"};
	const char* DoorNames[] = {"Door Opening", "Interior Door", "Double Door", "Glass Door", "Entrance Door", "Sliding Door", "Unequal Door"};
	// The bound must match the length of both door arrays, which are read in parallel.
	for (int32_t Index = 0; Index < 7; ++Index)
	{
		FItem Door;
		Door.Id = Index + 1;
		Door.Name = DoorNames[Index];
		Door.Category = "Doors";
		Door.BrandSlug = "nordvik";
		Door.SnapTo = DoorKinds[Index];
		Door.Price = 180.0 + 40.0 * Index;
		// The double and the unequal door, at indices 2 and 6, are 140 cm wide and the others 90
		// cm. The leaf below takes its width from this value, so the stated size and the model
		// agree: 140 cm gives 1.4 m.
		Door.SizeXCm = Index == 2 || Index == 6 ? 140.0 : 90.0;
		Door.SizeYCm = 10.0;
		Door.Tags = {"door"};
		// The largest index gives 120 + 60 = 180, which still fits the byte.
		Door.Colour = {static_cast<uint8_t>(120 + 10 * Index), 90, 60};
		Door.Boxes = Leaf(static_cast<float>(Door.SizeXCm / 100.0), 2.1f, 0.05f);
		Catalog.Items.push_back(Door);
	}
	// Starts at 9 because 8 belongs to the wall frame added after this loop.
	const int64_t WindowIds[] = {9, 10, 11, 12};
	const char* WindowKinds[] = {"window:double_window", "window:french_window", "window:window", "window:window_opening"};
	const char* WindowNames[] = {"Double Window", "French Window", "Casement Window", "Window Opening"};
	for (int32_t Index = 0; Index < 4; ++Index)
	{
		FItem Window;
		Window.Id = WindowIds[Index];
		Window.Name = WindowNames[Index];
		Window.Category = "Windows";
		Window.BrandSlug = "nordvik";
		Window.SnapTo = WindowKinds[Index];
		Window.Price = 150.0 + 30.0 * Index;
		// Index 1 is the French window: 120 cm wide and, in the leaf below, 2.2 m high, against
		// 100 cm and 1.2 m for the others.
		Window.SizeXCm = Index == 1 ? 120.0 : 100.0;
		Window.SizeYCm = 12.0;
		Window.Tags = {"window"};
		Window.Colour = {200, 215, 230};
		Window.Boxes = Leaf(static_cast<float>(Window.SizeXCm / 100.0), Index == 1 ? 2.2f : 1.2f, 0.06f);
		Catalog.Items.push_back(Window);
	}
	FItem Frame;
	Frame.Id = 8;
	Frame.Name = "Wall Frame";
	Frame.Category = "Storage";
	Frame.BrandSlug = "casa-terra";
	Frame.SnapTo = "wall";
	Frame.Price = 35.0;
	Frame.SizeXCm = 60.0;
	Frame.SizeYCm = 3.0;
	Frame.Colour = {60, 60, 60};
	// Unlike the centred shapes, this box starts at depth 0 and reaches 3 cm forward, so its back
	// lies in the plane of the origin. Its height range of 1.2 to 1.6 m is part of the model
	// itself.
	Frame.Boxes = {Part(-0.3f, 1.2f, 0, 0.3f, 1.6f, 0.03f)};
	Catalog.Items.push_back(Frame);

	struct FFurniture
	{
		const char* Name;
		const char* Category;
		const char* Brand;
		const char* SnapTo;
		DevSeed::FRgb Colour;
		// Selects the helper that builds the boxes: 0 is a table, 1 a seat, and other values a
		// slab.
		int32_t Shape;
		float Width;
		float Depth;
		// Used by tables and slabs only; seat rows leave it at 0.
		float Height;
	};
	// The position of a row decides its id, counted from 13, and the collections below refer to
	// those ids. Add new rows at the end: one inserted higher up would shift the later ids and
	// make the collections point to other pieces.
	const FFurniture Furniture[] = {
		{"Linen Sofa", "Sofas", "nordvik", "floor", {90, 120, 160}, 1, 2.1f, 0.9f, 0},
		{"Corner Sofa", "Sofas", "casa-terra", "floor", {150, 140, 120}, 1, 2.6f, 1.6f, 0},
		{"Velvet Loveseat", "Sofas", "casa-terra", "floor", {110, 60, 90}, 1, 1.5f, 0.85f, 0},
		{"Oak Dining Table", "Tables", "nordvik", "floor", {170, 120, 70}, 0, 1.8f, 0.9f, 0.75f},
		{"Round Coffee Table", "Tables", "casa-terra", "floor", {120, 80, 50}, 0, 0.8f, 0.8f, 0.42f},
		{"Side Table", "Tables", "nordvik", "floor", {200, 190, 170}, 0, 0.5f, 0.5f, 0.55f},
		{"Desk", "Tables", "nordvik", "floor", {230, 230, 225}, 0, 1.4f, 0.7f, 0.74f},
		{"Dining Chair", "Chairs", "nordvik", "floor", {140, 100, 60}, 1, 0.45f, 0.5f, 0},
		{"Lounge Chair", "Chairs", "casa-terra", "floor", {80, 110, 80}, 1, 0.8f, 0.85f, 0},
		{"Bar Stool", "Chairs", "casa-terra", "floor", {50, 50, 50}, 2, 0.4f, 0.4f, 0.75f},
		{"Office Chair", "Chairs", "nordvik", "floor", {40, 40, 45}, 1, 0.6f, 0.6f, 0},
		{"Floor Lamp", "Lighting", "lumen-works", "floor", {230, 200, 90}, 2, 0.35f, 0.35f, 1.6f},
		{"Pendant Lamp", "Lighting", "lumen-works", "ceiling", {240, 220, 150}, 2, 0.4f, 0.4f, 0.3f},
		{"Wall Sconce", "Lighting", "lumen-works", "wall", {210, 180, 80}, 2, 0.2f, 0.15f, 0.25f},
		{"Table Lamp", "Lighting", "lumen-works", "floor", {250, 230, 180}, 2, 0.3f, 0.3f, 0.5f},
		{"Bookcase", "Storage", "nordvik", "floor", {180, 150, 110}, 2, 0.9f, 0.35f, 2.0f},
		{"Sideboard", "Storage", "casa-terra", "floor", {100, 70, 50}, 2, 1.6f, 0.45f, 0.8f},
		{"Wardrobe", "Storage", "nordvik", "floor", {235, 235, 230}, 2, 1.2f, 0.6f, 2.2f},
		{"Wall Shelf", "Storage", "casa-terra", "wall", {160, 120, 80}, 2, 0.8f, 0.25f, 0.04f},
		{"Niche Cabinet", "Storage", "casa-terra", "niche", {190, 170, 150}, 2, 0.6f, 0.3f, 0.9f},
		{"TV Unit", "Storage", "nordvik", "floor", {60, 60, 65}, 2, 1.8f, 0.4f, 0.5f},
		{"Studio Backdrop", "Backdrop", "casa-terra", "floor", {200, 200, 200}, 2, 4.0f, 0.1f, 3.0f},
		{"Low Bench", "Chairs", "nordvik", "floor", {150, 130, 100}, 2, 1.2f, 0.35f, 0.45f},
		{"Nightstand", "Storage", "nordvik", "floor", {170, 140, 100}, 2, 0.45f, 0.4f, 0.55f},
		{"Console Table", "Tables", "casa-terra", "floor", {90, 60, 40}, 0, 1.2f, 0.35f, 0.8f},
		{"Arc Lamp", "Lighting", "lumen-works", "floor", {200, 200, 210}, 2, 0.4f, 0.4f, 1.9f},
	};
	int64_t NextId = 13;
	for (const FFurniture& Entry : Furniture)
	{
		FItem Item;
		Item.Id = NextId++;
		Item.Name = Entry.Name;
		Item.Category = Entry.Category;
		Item.BrandSlug = Entry.Brand;
		Item.SnapTo = Entry.SnapTo;
		// Spreads prices between 50 and 642 in a repeatable way. Id 13 gives 50 + 37 * 13 = 531,
		// and id 17 gives 50 because the remainder is 0.
		Item.Price = 50.0 + 37.0 * static_cast<double>(Item.Id % 17);
		// Metres to whole centimetres; the rounding removes the small error a float such as 0.35
		// carries.
		Item.SizeXCm = std::round(Entry.Width * 100.0f);
		Item.SizeYCm = std::round(Entry.Depth * 100.0f);
		Item.Tags = {Entry.Category};
		Item.Colour = Entry.Colour;
		// Mind the argument order: Table and Seat take the depth second, Slab takes the height
		// second.
		Item.Boxes = Entry.Shape == 0 ? Table(Entry.Width, Entry.Depth, Entry.Height) : Entry.Shape == 1 ? Seat(Entry.Width, Entry.Depth)
																										 : Slab(Entry.Width, Entry.Height, Entry.Depth);
		// Each sofa gets one variant, at node index 0 and material index 0, offering the three
		// fabrics 620 to 622. Those ids must remain in the material table below.
		if (Item.Category == "Sofas")
		{
			Item.Variants = {{0, 0, {620, 621, 622}}};
		}
		Catalog.Items.push_back(Item);
	}

	struct FMaterial
	{
		// Written out in each row, unlike furniture ids, so rows can be reordered without breaking
		// the variants and collections that use them.
		int64_t Id;
		const char* Name;
		const char* Category;
		const char* Brand;
		DevSeed::FRgb Colour;
	};
	const FMaterial Materials[] = {
		{616, "Oak Parquet", "Floors", "nordvik", {170, 130, 90}},
		{617, "Matt White Paint", "Walls", "casa-terra", {240, 238, 232}},
		{618, "Walnut Planks", "Floors", "nordvik", {110, 75, 50}},
		{619, "Grey Concrete", "Floors", "casa-terra", {150, 150, 150}},
		{620, "Blue Linen", "Fabrics", "nordvik", {80, 110, 160}},
		{621, "Sand Boucle", "Fabrics", "casa-terra", {215, 200, 175}},
		{622, "Olive Velvet", "Fabrics", "casa-terra", {110, 120, 70}},
		{623, "Sage Paint", "Walls", "casa-terra", {170, 185, 160}},
		{624, "Terracotta Tiles", "Floors", "casa-terra", {180, 100, 70}},
		{625, "Charcoal Paint", "Walls", "nordvik", {60, 62, 66}},
	};
	for (const FMaterial& Entry : Materials)
	{
		FItem Item;
		Item.Id = Entry.Id;
		Item.bMaterial = true;
		Item.Name = Entry.Name;
		Item.Category = Entry.Category;
		Item.BrandSlug = Entry.Brand;
		// The remainder runs from 0 to 6, so prices lie between 20 and 44: 616 is divisible by 7
		// and costs 20, 622 costs 44.
		Item.Price = 20.0 + static_cast<double>(Entry.Id % 7) * 4.0;
		Item.Tags = {Entry.Category};
		Item.Colour = Entry.Colour;
		// Every material gets the same half-metre cube as its model; SnapTo and the two sizes keep
		// their defaults.
		Item.Boxes = Slab(0.5f, 0.5f, 0.5f);
		Catalog.Items.push_back(Item);
	}

	// Brand trees: a root collection per brand holding asset collections, plus a material collection.
	auto AddCollection = [&Catalog](int64_t Id, const char* Name, const char* Brand, bool bMaterial, std::vector<int64_t> Children, std::vector<int64_t> Assets, DevSeed::FRgb Colour)
	{
		FCollection Collection;
		Collection.Id = Id;
		Collection.Name = Name;
		Collection.BrandSlug = Brand;
		Collection.bMaterial = bMaterial;
		Collection.ChildIds = std::move(Children);
		Collection.AssetIds = std::move(Assets);
		// Reads the stored list, not the parameter, which has just been moved from. A collection
		// with neither children nor assets therefore also counts as one that holds assets.
		Collection.bHoldsAssets = Collection.ChildIds.empty();
		Collection.Colour = Colour;
		Catalog.Collections.push_back(Collection);
	};
	// Children are given by id and may be added later, since nothing is resolved while the list is
	// built. Only collections 1 and 20 have children.
	AddCollection(1, "Nordvik 2026", "nordvik", false, {2, 3}, {}, {40, 90, 140});
	AddCollection(2, "Living Room", "nordvik", false, {}, {13, 16, 18, 19}, {90, 120, 160});
	AddCollection(3, "Work Corner", "nordvik", false, {}, {19, 23, 28}, {230, 230, 225});
	// The material flag goes with asset ids from the material table, here two floors of the same
	// brand.
	AddCollection(4, "Nordvik Floors", "nordvik", true, {}, {616, 618}, {170, 130, 90});
	AddCollection(5, "Terra Lounge", "casa-terra", false, {}, {14, 15, 17, 21, 22}, {170, 90, 50});
	AddCollection(6, "Terra Surfaces", "casa-terra", true, {}, {617, 619, 623, 624}, {180, 100, 70});
	AddCollection(7, "Lumen Classics", "lumen-works", false, {}, {24, 25, 26, 27, 38}, {220, 180, 60});
	AddCollection(20, "Our Favourites", "", false, {21}, {}, {60, 100, 90});
	// These picks cross brands: 13 and 16 are Nordvik pieces, 24 is a Lumen Works lamp.
	AddCollection(21, "Client Picks", "", false, {}, {13, 16, 24}, {90, 140, 120});
	AddCollection(22, "Studio Palette", "", true, {}, {616, 617, 620}, {150, 120, 160});

	Catalog.Environments = {
		{"studio-soft", "Soft Studio", {255, 250, 240}},
		{"sunset-terrace", "Sunset Terrace", {255, 170, 110}},
		{"overcast-courtyard", "Overcast Courtyard", {190, 200, 215}},
	};
	return Catalog;
}

// Scans from the front and returns null for an unknown id. The pointer refers to the element
// inside Items, so it lasts only as long as that vector is neither changed nor destroyed.
const FItem* FCatalog::FindItem(int64_t Id) const
{
	for (const FItem& Item : Items)
	{
		if (Item.Id == Id)
		{
			return &Item;
		}
	}
	return nullptr;
}

// Exact, case-sensitive match on the slug, not the display name; null when there is none.
const FBrand* FCatalog::FindBrand(const std::string& Slug) const
{
	for (const FBrand& Brand : Brands)
	{
		if (Brand.Slug == Slug)
		{
			return &Brand;
		}
	}
	return nullptr;
}

// Searches collection ids only. The same number can also be an item: 20 is both "Our Favourites"
// and the dining chair.
const FCollection* FCatalog::FindCollection(int64_t Id) const
{
	for (const FCollection& Collection : Collections)
	{
		if (Collection.Id == Id)
		{
			return &Collection;
		}
	}
	return nullptr;
}

// Compares the slug exactly and returns null when no environment has it, so callers must test the
// result.
const FEnvironment* FCatalog::FindEnvironment(const std::string& Slug) const
{
	for (const FEnvironment& Environment : Environments)
	{
		if (Environment.Slug == Slug)
		{
			return &Environment;
		}
	}
	return nullptr;
}

const FCatalog& GetCatalog()
{
	// Built on the first call; the language runs this initialiser once even when several threads
	// arrive together. The object lives until the program exits, so pointers from its Find methods
	// stay valid between calls.
	static const FCatalog Catalog = BuildCatalog();
	return Catalog;
}
} // namespace DevCatalog
