/*
 * Defines the small value types that accompany draw calls: combinable effect flags, the vertex and
 * index types of custom meshes, and a handle naming the resource a mesh is textured with.
 */
#pragma once

#include "CoreMinimal.h"

enum class ESlateDrawEffect : uint8
{
	None = 0,
	NoBlending = 1 << 0,
	PreMultipliedAlpha = 1 << 1,
	NoGamma = 1 << 2,
	InvertAlpha = 1 << 3,
	NoPixelSnapping = 1 << 4,
	DisabledEffect = 1 << 5,
	IgnoreTextureAlpha = 1 << 6,
	// Takes the last of the eight bits; a further flag needs a wider underlying type.
	ReverseGamma = 1 << 7,
};
// Supplies the bitwise operators an enum class lacks: NoBlending | NoGamma is 1 | 4 = 5.
ENUM_CLASS_FLAGS(ESlateDrawEffect)

enum class ESlateVertexRounding : uint8
{
	Disabled,
	Enabled,
};

// One vertex of a custom mesh: window-space position, texture coordinates, 8-bit sRGB colour.
struct FSlateVertex
{
	float TexCoords[4] = {0, 0, 1, 1};
	FVector2f MaterialTexCoords = FVector2f(0, 0);
	FVector2f Position = FVector2f(0, 0);
	FColor Color = FColor::White;
	FColor SecondaryColor = FColor::Transparent;

	FSlateVertex() = default;

	template <ESlateVertexRounding Rounding = ESlateVertexRounding::Disabled>
	static FSlateVertex Make(const FVector2f& InPosition, const FVector2f& InTexCoord, const FColor& InColor)
	{
		FSlateVertex Vertex;
		Vertex.Position = InPosition;
		Vertex.TexCoords[0] = InTexCoord.X;
		Vertex.TexCoords[1] = InTexCoord.Y;
		Vertex.TexCoords[2] = 1;
		Vertex.TexCoords[3] = 1;
		// The same coordinate goes to both places; a mesh whose material needs its own mapping
		// must overwrite this after Make.
		Vertex.MaterialTexCoords = InTexCoord;
		Vertex.Color = InColor;
		return Vertex;
	}
};

// At 32 bits, a mesh can go past the 65,536 vertices a 16-bit index can address.
typedef uint32 SlateIndex;

// What a custom mesh is textured with: the brush's resource, or nothing for a plain fill.
class FSlateResourceHandle
{
public:
	FSlateResourceHandle() = default;
	// Valid whatever the arguments, even a null object; only default construction gives an invalid
	// handle.
	FSlateResourceHandle(UObject* InObject, FName InName)
		: ResourceObject(InObject), ResourceName(InName), bValid(true)
	{
	}

	bool IsValid() const { return bValid; }
	UObject* GetResourceObject() const { return ResourceObject; }
	FName GetResourceName() const { return ResourceName; }
	bool operator==(const FSlateResourceHandle& Other) const { return bValid == Other.bValid && ResourceObject == Other.ResourceObject && ResourceName == Other.ResourceName; }

private:
	// A plain pointer unseen by the garbage collector, so something else must keep the object
	// alive while the handle is used.
	UObject* ResourceObject = nullptr;
	FName ResourceName;
	bool bValid = false;
};
