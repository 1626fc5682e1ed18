#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Generators of the small files the service hands out: models, thumbnails, environment images and the demo plan.
namespace DevSeed
{
struct FRgb
{
	uint8_t R = 0;
	uint8_t G = 0;
	uint8_t B = 0;
};

struct FBox
{
	float Min[3];
	float Max[3];
};

// An 8-bit RGB PNG, pixels row by row.
std::string EncodePng(int32_t Width, int32_t Height, const std::vector<uint8_t>& Rgb);
// A 256 x 256 thumbnail: a shaded tile of the colour with a darker frame, varied by Seed.
std::string MakeThumbnailPng(FRgb Colour, uint32_t Seed);
// A binary glTF 2.0 file: the boxes as one mesh of one primitive with positions, normals, indices and one material.
std::string MakeBoxesGlb(const std::vector<FBox>& Boxes, FRgb Colour, const std::string& MeshName);
// A Radiance RGBE panorama, a vertical gradient from sky to ground tinted by the colour.
std::string MakeHdr(int32_t Width, int32_t Height, FRgb Tint);
// The demo floor plan: a drawn rectangle of outer walls with one inner wall, a door gap and a window mark.
std::string MakeDemoPlanPng();
// The extraction the service answers for the demo plan, coordinates in thousandths of the image.
std::string DemoPlanExtractionJson();
} // namespace DevSeed
