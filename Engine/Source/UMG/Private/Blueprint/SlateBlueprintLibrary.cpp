/*
 * Converts points, vectors and lengths between a widget's local space, the absolute desktop space,
 * viewport pixels and DPI-scaled viewport units. Vectors and lengths go through the geometry's
 * accumulated render transform. Points move between desktop and viewport by the position of the
 * overlay window, and dividing by the viewport scale turns pixels into units.
 */
#include "Blueprint/SlateBlueprintLibrary.h"

#include "Blueprint/ViewportLayers.h"
#include "Blueprint/WidgetLayoutLibrary.h"

namespace
{
	// The desktop position of the viewport's top-left pixel.
	FVector2D ViewportOrigin()
	{
		// Passing false keeps a plain conversion from creating layers as a side effect. With no
		// layers or window yet, the origin is zero, so desktop and viewport pixels coincide.
		FViewportLayers* Layers = FViewportLayers::GetForGameViewport(false);
		return Layers && Layers->GetWindow() ? Layers->GetWindow()->GetPositionInScreen() : FVector2D::ZeroVector;
	}
}

float USlateBlueprintLibrary::TransformScalarAbsoluteToLocal(const FGeometry& Geometry, float AbsoluteScalar)
{
	// The scale is the length of the transformed X unit vector, so rotation does not affect it and
	// a different Y scale is not seen. At scale 2, an absolute 10 becomes a local 5.
	const FVector2D Unit = Geometry.GetAccumulatedRenderTransform().TransformVector(FVector2D(1, 0));
	const double Scale = Unit.Size();
	// A geometry scaled to zero has no inverse, so the scalar is returned unchanged instead of
	// being divided by zero.
	return Scale > 0 ? (float)(AbsoluteScalar / Scale) : AbsoluteScalar;
}

float USlateBlueprintLibrary::TransformScalarLocalToAbsolute(const FGeometry& Geometry, float LocalScalar)
{
	return (float)(LocalScalar * Geometry.GetAccumulatedRenderTransform().TransformVector(FVector2D(1, 0)).Size());
}

FVector2D USlateBlueprintLibrary::TransformVectorAbsoluteToLocal(const FGeometry& Geometry, FVector2D AbsoluteVector)
{
	// A vector is a direction and a distance, so TransformVector leaves out the transform's
	// translation.
	return Geometry.GetAccumulatedRenderTransform().Inverse().TransformVector(AbsoluteVector);
}

FVector2D USlateBlueprintLibrary::TransformVectorLocalToAbsolute(const FGeometry& Geometry, FVector2D LocalVector)
{
	return Geometry.GetAccumulatedRenderTransform().TransformVector(LocalVector);
}

void USlateBlueprintLibrary::LocalToViewport(UObject* WorldContextObject, const FGeometry& Geometry, FVector2D LocalCoordinate, FVector2D& PixelPosition, FVector2D& ViewportPosition)
{
	AbsoluteToViewport(WorldContextObject, Geometry.LocalToAbsolute(LocalCoordinate), PixelPosition, ViewportPosition);
}

void USlateBlueprintLibrary::AbsoluteToViewport(UObject* WorldContextObject, FVector2D AbsoluteDesktopCoordinate, FVector2D& PixelPosition, FVector2D& ViewportPosition)
{
	// With the origin at (100, 50) and scale 2, desktop (300, 250) gives pixel (200, 200) and
	// viewport position (100, 100).
	PixelPosition = AbsoluteDesktopCoordinate - ViewportOrigin();
	ViewportPosition = PixelPosition / UWidgetLayoutLibrary::GetViewportScale(WorldContextObject);
}

void USlateBlueprintLibrary::ScreenToWidgetAbsolute(UObject* WorldContextObject, FVector2D ScreenPosition, FVector2D& AbsoluteCoordinate, bool bIncludeWindowPosition)
{
	// With the flag set, the position already counts from the desktop corner, so adding the origin
	// would shift it twice.
	AbsoluteCoordinate = bIncludeWindowPosition ? ScreenPosition : ScreenPosition + ViewportOrigin();
}

void USlateBlueprintLibrary::ScreenToWidgetLocal(UObject* WorldContextObject, const FGeometry& Geometry, FVector2D ScreenPosition, FVector2D& LocalCoordinate, bool bIncludeWindowPosition)
{
	FVector2D Absolute;
	ScreenToWidgetAbsolute(WorldContextObject, ScreenPosition, Absolute, bIncludeWindowPosition);
	LocalCoordinate = Geometry.AbsoluteToLocal(Absolute);
}

void USlateBlueprintLibrary::ScreenToViewport(UObject* WorldContextObject, FVector2D ScreenPosition, FVector2D& ViewportPosition)
{
	// The input is taken as viewport pixels, so no window origin is subtracted here, unlike in
	// AbsoluteToViewport.
	ViewportPosition = ScreenPosition / UWidgetLayoutLibrary::GetViewportScale(WorldContextObject);
}
