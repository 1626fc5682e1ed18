#pragma once

#include "CoreMinimal.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "Layout/Geometry.h"
#include "SlateBlueprintLibrary.generated.h"

/**
 * Conversions between a widget's local space, absolute (desktop) space and the game viewport: viewport pixels
 * from its top-left, and viewport positions in layout units (pixels over the viewport scale).
 */
UCLASS()
class USlateBlueprintLibrary : public UBlueprintFunctionLibrary
{
	GENERATED_BODY()

public:
	static bool IsUnderLocation(const FGeometry& Geometry, const FVector2D& AbsoluteCoordinate) { return Geometry.IsUnderLocation(AbsoluteCoordinate); }
	static FVector2D AbsoluteToLocal(const FGeometry& Geometry, FVector2D AbsoluteCoordinate) { return Geometry.AbsoluteToLocal(AbsoluteCoordinate); }
	static FVector2D LocalToAbsolute(const FGeometry& Geometry, FVector2D LocalCoordinate) { return Geometry.LocalToAbsolute(LocalCoordinate); }
	static FVector2D GetLocalTopLeft(const FGeometry& Geometry) { return Geometry.GetLocalPositionAtCoordinates(); }
	static FVector2D GetLocalSize(const FGeometry& Geometry) { return Geometry.GetLocalSize(); }
	static FVector2D GetAbsoluteSize(const FGeometry& Geometry) { return Geometry.GetAbsoluteSize(); }
	static float TransformScalarAbsoluteToLocal(const FGeometry& Geometry, float AbsoluteScalar);
	static float TransformScalarLocalToAbsolute(const FGeometry& Geometry, float LocalScalar);
	static FVector2D TransformVectorAbsoluteToLocal(const FGeometry& Geometry, FVector2D AbsoluteVector);
	static FVector2D TransformVectorLocalToAbsolute(const FGeometry& Geometry, FVector2D LocalVector);

	/** A local point of the widget as viewport pixels and as a viewport position (layout units). */
	static void LocalToViewport(UObject* WorldContextObject, const FGeometry& Geometry, FVector2D LocalCoordinate, FVector2D& PixelPosition, FVector2D& ViewportPosition);
	static void AbsoluteToViewport(UObject* WorldContextObject, FVector2D AbsoluteDesktopCoordinate, FVector2D& PixelPosition, FVector2D& ViewportPosition);
	/** A viewport pixel (or, with bIncludeWindowPosition, a desktop point) in the widget's local space. */
	static void ScreenToWidgetLocal(UObject* WorldContextObject, const FGeometry& Geometry, FVector2D ScreenPosition, FVector2D& LocalCoordinate, bool bIncludeWindowPosition = false);
	static void ScreenToWidgetAbsolute(UObject* WorldContextObject, FVector2D ScreenPosition, FVector2D& AbsoluteCoordinate, bool bIncludeWindowPosition = false);
	static void ScreenToViewport(UObject* WorldContextObject, FVector2D ScreenPosition, FVector2D& ViewportPosition);
};
