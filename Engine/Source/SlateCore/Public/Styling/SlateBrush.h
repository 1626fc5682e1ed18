/*
 * Describes how a rectangle is filled, as a plain value that the renderer can read. DrawAs picks
 * the kind of fill, TintColor colours it, and an image may be given by object or by name. The
 * derived brushes add no fields; they pass suitable arguments to the protected constructor. A
 * derived brush can therefore be copied into a plain FSlateBrush, as the widget styles do, without
 * losing anything.
 */
#pragma once

#include "CoreMinimal.h"
#include "Styling/SlateColor.h"

class UObject;
class FWidgetStyle;

namespace ESlateBrushDrawType
{
// An unscoped enum inside a namespace: values are written ESlateBrushDrawType::Box, yet still
// convert to int implicitly.
enum Type : int
{
	NoDrawType,
	Box,
	Border,
	Image,
	RoundedBox,
};
}

namespace ESlateBrushTileType
{
enum Type : int
{
	NoTile,
	Horizontal,
	Vertical,
	Both,
};
}

namespace ESlateBrushImageType
{
enum Type : int
{
	NoImage,
	FullColor,
	Linear,
	Vector,
};
}

enum class ESlateBrushRoundingType : uint8
{
	FixedRadius,
	HalfHeightRadius,
};

struct FSlateBrushOutlineSettings
{
	FSlateBrushOutlineSettings() = default;
	// Explicit, so that a lone number is not silently taken for outline settings. Colour and width
	// keep their defaults, a transparent outline of width 0.
	explicit FSlateBrushOutlineSettings(float InUniformRadius)
		: CornerRadii(InUniformRadius, InUniformRadius, InUniformRadius, InUniformRadius)
	{
	}
	FSlateBrushOutlineSettings(const FVector4& InRadius, const FSlateColor& InColor = FLinearColor::Transparent, float InWidth = 0.0f)
		: CornerRadii(InRadius), Color(InColor), Width(InWidth)
	{
	}
	FSlateBrushOutlineSettings(float InUniformRadius, const FSlateColor& InColor, float InWidth)
		: CornerRadii(InUniformRadius, InUniformRadius, InUniformRadius, InUniformRadius), Color(InColor), Width(InWidth)
	{
	}

	// Top-left, top-right, bottom-right, bottom-left.
	FVector4 CornerRadii = FVector4(0, 0, 0, 0);
	FSlateColor Color = FLinearColor::Transparent;
	float Width = 0.0f;
	// None of the constructors sets this, so settings built from radii still say HalfHeightRadius
	// until the owner changes it.
	ESlateBrushRoundingType RoundingType = ESlateBrushRoundingType::HalfHeightRadius;
	bool bUseBrushTransparency = false;

	bool operator==(const FSlateBrushOutlineSettings& Other) const
	{
		return CornerRadii == Other.CornerRadii && Color == Other.Color && Width == Other.Width && RoundingType == Other.RoundingType && bUseBrushTransparency == Other.bUseBrushTransparency;
	}
};

// How to fill a rectangle: nothing, a colour, an image, a nine-sliced box or a rounded box, with a tint.
struct FSlateBrush
{
	FSlateBrush();
	// Virtual because a style set owns brushes through FSlateBrush pointers, and deleting a
	// derived brush that way requires it.
	virtual ~FSlateBrush() = default;

	FVector2D ImageSize;
	FMargin Margin;
	FSlateColor TintColor;
	FSlateBrushOutlineSettings OutlineSettings;
	// Has no initialiser, unlike Tiling and ImageType, so a constructor has to set it.
	ESlateBrushDrawType::Type DrawAs;
	ESlateBrushTileType::Type Tiling = ESlateBrushTileType::NoTile;
	ESlateBrushImageType::Type ImageType = ESlateBrushImageType::NoImage;

	const FVector2D& GetImageSize() const { return ImageSize; }
	void SetImageSize(const FVector2D& InSize) { ImageSize = InSize; }
	const FMargin& GetMargin() const { return Margin; }
	ESlateBrushDrawType::Type GetDrawType() const { return DrawAs; }
	// The widget style is needed because a tint may mean "use the foreground", which has no colour
	// until the place of drawing is known.
	FLinearColor GetTint(const FWidgetStyle& InWidgetStyle) const { return TintColor.GetColor(InWidgetStyle); }

	// The image, as an object (a texture or material of the object model) or by name (a file for the renderer).
	UObject* GetResourceObject() const { return ResourceObject; }
	// Stores the bare pointer. The brush does not delete the object, and copies of the brush share
	// it, so something else must keep it alive while they are in use.
	void SetResourceObject(UObject* InResourceObject) { ResourceObject = InResourceObject; }
	const FName& GetResourceName() const { return ResourceName; }
	void SetResourceName(FName InName) { ResourceName = InName; }
	// Tells about the object alone; a brush whose image is given by name returns false.
	bool HasUObject() const { return ResourceObject != nullptr; }
	// Looks at the draw type, not at the image, so a plain colour fill counts as set.
	bool IsSet() const { return DrawAs != ESlateBrushDrawType::NoDrawType; }

	bool operator==(const FSlateBrush& Other) const
	{
		// Resource objects are compared by address: two objects with the same content make the
		// brushes differ.
		return ImageSize == Other.ImageSize && Margin == Other.Margin && TintColor == Other.TintColor && OutlineSettings == Other.OutlineSettings && DrawAs == Other.DrawAs && Tiling == Other.Tiling && ResourceObject == Other.ResourceObject && ResourceName == Other.ResourceName;
	}
	bool operator!=(const FSlateBrush& Other) const { return !(*this == Other); }

	static const FSlateBrush* GetNoBrush();

protected:
	// The tint comes before the object, so a brush made from an object has to pass a tint as well.
	FSlateBrush(ESlateBrushDrawType::Type InDrawType, FName InResourceName, const FMargin& InMargin, ESlateBrushTileType::Type InTiling,
				ESlateBrushImageType::Type InImageType, const FVector2D& InImageSize, const FSlateColor& InTint = FLinearColor::White, UObject* InObject = nullptr);

	UObject* ResourceObject = nullptr;
	FName ResourceName;
};

// A brush that draws nothing.
struct FSlateNoResource : public FSlateBrush
{
	// Can still carry an image size although IsSet is false.
	explicit FSlateNoResource(const FVector2D& InImageSize = FVector2D::ZeroVector)
		: FSlateBrush(ESlateBrushDrawType::NoDrawType, NAME_None, FMargin(0), ESlateBrushTileType::NoTile, ESlateBrushImageType::NoImage, InImageSize)
	{
	}
};

// A plain fill in one colour.
struct FSlateColorBrush : public FSlateBrush
{
	explicit FSlateColorBrush(const FLinearColor& InColor)
		: FSlateBrush(ESlateBrushDrawType::Image, NAME_None, FMargin(0), ESlateBrushTileType::NoTile, ESlateBrushImageType::FullColor, FVector2D(16, 16), InColor)
	{
	}
	// Accepts foreground colours too, which GetTint resolves later. A plain FLinearColor matches
	// the other constructor exactly, so the call is not ambiguous.
	explicit FSlateColorBrush(const FSlateColor& InColor)
		: FSlateBrush(ESlateBrushDrawType::Image, NAME_None, FMargin(0), ESlateBrushTileType::NoTile, ESlateBrushImageType::FullColor, FVector2D(16, 16), InColor)
	{
	}
};

struct FSlateImageBrush : public FSlateBrush
{
	FSlateImageBrush(const FName& InImageName, const FVector2D& InImageSize, const FSlateColor& InTint = FLinearColor::White)
		: FSlateBrush(ESlateBrushDrawType::Image, InImageName, FMargin(0), ESlateBrushTileType::NoTile, ESlateBrushImageType::FullColor, InImageSize, InTint)
	{
	}
	// Leaves the name at NAME_None, just as the constructor above leaves the object null, so a new
	// image brush has a single source.
	FSlateImageBrush(UObject* InObject, const FVector2D& InImageSize, const FSlateColor& InTint = FLinearColor::White)
		: FSlateBrush(ESlateBrushDrawType::Image, NAME_None, FMargin(0), ESlateBrushTileType::NoTile, ESlateBrushImageType::FullColor, InImageSize, InTint, InObject)
	{
	}
};

// A box brush whose margin is set by the caller. The image size is fixed at 32 by 32 here; call
// SetImageSize to change it.
struct FSlateBoxBrush : public FSlateBrush
{
	FSlateBoxBrush(const FName& InImageName, const FMargin& InMargin, const FSlateColor& InTint = FLinearColor::White)
		: FSlateBrush(ESlateBrushDrawType::Box, InImageName, InMargin, ESlateBrushTileType::NoTile, ESlateBrushImageType::FullColor, FVector2D(32, 32), InTint)
	{
	}
};

// Needs no image: the fill colour is stored as the tint, and the shape comes from OutlineSettings.
struct FSlateRoundedBoxBrush : public FSlateBrush
{
	FSlateRoundedBoxBrush(const FSlateColor& InFillColor, float InRadius, const FSlateColor& InOutlineColor = FLinearColor::Transparent, float InOutlineWidth = 0.0f,
						  const FVector2D& InImageSize = FVector2D::ZeroVector)
		: FSlateBrush(ESlateBrushDrawType::RoundedBox, NAME_None, FMargin(0), ESlateBrushTileType::NoTile, ESlateBrushImageType::NoImage, InImageSize, InFillColor)
	{
		OutlineSettings = FSlateBrushOutlineSettings(InRadius, InOutlineColor, InOutlineWidth);
		// Must follow the assignment above, which replaces the whole struct and brings back
		// HalfHeightRadius. A radius of 4 ends up as corner radii (4, 4, 4, 4) with the
		// FixedRadius rule.
		OutlineSettings.RoundingType = ESlateBrushRoundingType::FixedRadius;
	}
	FSlateRoundedBoxBrush(const FSlateColor& InFillColor, const FVector4& InRadii, const FSlateColor& InOutlineColor = FLinearColor::Transparent, float InOutlineWidth = 0.0f,
						  const FVector2D& InImageSize = FVector2D::ZeroVector)
		: FSlateBrush(ESlateBrushDrawType::RoundedBox, NAME_None, FMargin(0), ESlateBrushTileType::NoTile, ESlateBrushImageType::NoImage, InImageSize, InFillColor)
	{
		// Here the four corners may differ, in the order given at CornerRadii.
		OutlineSettings = FSlateBrushOutlineSettings(InRadii, InOutlineColor, InOutlineWidth);
		OutlineSettings.RoundingType = ESlateBrushRoundingType::FixedRadius;
	}
};
