/*
 * Answers questions about the game viewport and the mouse in layout units, and gives typed access
 * to a widget's panel slot. Pixel values come from the viewport client or Slate and are divided by
 * the DPI scale, so the size, geometry and mouse functions share GetViewportScale. Before an
 * engine, viewport or Slate application exists, they fall back to a scale of 1, a zero vector or
 * false. The world context arguments do not select a viewport; the engine's single game viewport
 * is used.
 */
#include "Blueprint/WidgetLayoutLibrary.h"

#include "Blueprint/ViewportLayers.h"
#include "Components/BorderSlot.h"
#include "Components/Button.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/GridSlot.h"
#include "Components/HorizontalBoxSlot.h"
#include "Components/OverlaySlot.h"
#include "Components/ScaleBoxSlot.h"
#include "Components/ScrollBoxSlot.h"
#include "Components/SizeBoxSlot.h"
#include "Components/UniformGridSlot.h"
#include "Components/VerticalBoxSlot.h"
#include "Components/WidgetSwitcherSlot.h"
#include "Components/WrapBoxSlot.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Framework/Application/SlateApplication.h"

namespace
{
	// Null when there is no engine or it has no game viewport, so each caller tests the result.
	UGameViewportClient* GameViewport()
	{
		return GEngine ? GEngine->GameViewport.Get() : nullptr;
	}
}

float UWidgetLayoutLibrary::GetViewportScale(const UObject* WorldContextObject)
{
	UGameViewportClient* Viewport = GameViewport();
	const float Scale = Viewport ? Viewport->GetDPIScale() : 1.0f;
	// A zero or negative scale is replaced by 1, because callers divide by the result.
	return Scale > 0.0f ? Scale : 1.0f;
}

// The size is in pixels, not yet divided by the DPI scale, and zero when there is no viewport.
FVector2D UWidgetLayoutLibrary::GetViewportSize(UObject* WorldContextObject)
{
	FVector2D Size = FVector2D::ZeroVector;
	if (UGameViewportClient* Viewport = GameViewport())
	{
		Viewport->GetViewportSize(Size);
	}
	return Size;
}

FGeometry UWidgetLayoutLibrary::GetViewportWidgetGeometry(UObject* WorldContextObject)
{
	const float Scale = GetViewportScale(WorldContextObject);
	FVector2D Origin = FVector2D::ZeroVector;
	if (FViewportLayers* Layers = FViewportLayers::GetForGameViewport(false))
	{
		if (Layers->GetWindow())
		{
			Origin = Layers->GetWindow()->GetPositionInScreen();
		}
	}
	// The local size is in layout units and the transform scales it back up: 1920x1080 pixels at
	// scale 1.5 gives a local size of 1280x720. Origin places it at the window's position on
	// screen.
	return FGeometry::MakeRoot(GetViewportSize(WorldContextObject) / Scale, FSlateLayoutTransform(Scale, Origin));
}

FGeometry UWidgetLayoutLibrary::GetPlayerScreenWidgetGeometry(APlayerController* PlayerController)
{
	// The geometry is that of the whole viewport, whichever player is passed.
	return GetViewportWidgetGeometry(nullptr);
}

// This is Slate's cursor position in screen space, with neither the window's position nor the DPI
// scale taken out.
FVector2D UWidgetLayoutLibrary::GetMousePositionOnPlatform()
{
	return FSlateApplication::IsInitialized() ? FSlateApplication::Get().GetCursorPos() : FVector2D::ZeroVector;
}

// A zero vector can mean either the top left corner or no position at all. Callers that must tell
// them apart should use GetMousePositionScaledByDPI and its return value.
FVector2D UWidgetLayoutLibrary::GetMousePositionOnViewport(UObject* WorldContextObject)
{
	float X = 0.0f;
	float Y = 0.0f;
	if (GetMousePositionScaledByDPI(nullptr, X, Y))
	{
		return FVector2D(X, Y);
	}
	return FVector2D::ZeroVector;
}

// Gives the mouse position relative to the viewport in layout units. When it returns false,
// LocationX and LocationY have not been written.
bool UWidgetLayoutLibrary::GetMousePositionScaledByDPI(APlayerController* Player, float& LocationX, float& LocationY)
{
	UGameViewportClient* Viewport = GameViewport();
	if (!Viewport)
	{
		return false;
	}
	FVector2D Pixels;
	if (!Viewport->GetMousePosition(Pixels))
	{
		// Without a position from the platform, the Slate cursor over the viewport's window counts.
		FViewportLayers* Layers = FViewportLayers::GetForGameViewport(false);
		if (!FSlateApplication::IsInitialized() || !Layers || !Layers->GetWindow())
		{
			return false;
		}
		// Turns screen coordinates into window ones: a cursor at (500, 300) over a window at (100,
		// 50) gives (400, 250).
		Pixels = FSlateApplication::Get().GetCursorPos() - Layers->GetWindow()->GetPositionInScreen();
		const FVector2D Size = GetViewportSize(nullptr);
		// The far edges are exclusive, so at a width of 1920 an X of 1919 counts and 1920 does
		// not. A viewport of zero size refuses every position.
		if (Pixels.X < 0 || Pixels.Y < 0 || Pixels.X >= Size.X || Pixels.Y >= Size.Y)
		{
			return false;
		}
	}
	const float Scale = GetViewportScale(nullptr);
	// At scale 2 the pixel position (400, 250) becomes (200, 125).
	LocationX = (float)(Pixels.X / Scale);
	LocationY = (float)(Pixels.Y / Scale);
	return true;
}

void UWidgetLayoutLibrary::RemoveAllWidgets(UObject* WorldContextObject)
{
	if (FViewportLayers* Layers = FViewportLayers::GetForGameViewport(false))
	{
		Layers->RemoveAllViewportWidgets();
	}
}

// This and the functions after it differ only in the slot type they hand to SlotAs, so the
// treatment of a null widget or a slot of another type is decided there, in one place.
UButtonSlot* UWidgetLayoutLibrary::SlotAsButtonSlot(UWidget* Widget)
{
	return SlotAs<UButtonSlot>(Widget);
}

UBorderSlot* UWidgetLayoutLibrary::SlotAsBorderSlot(UWidget* Widget)
{
	return SlotAs<UBorderSlot>(Widget);
}

UCanvasPanelSlot* UWidgetLayoutLibrary::SlotAsCanvasPanelSlot(UWidget* Widget)
{
	return SlotAs<UCanvasPanelSlot>(Widget);
}

UGridSlot* UWidgetLayoutLibrary::SlotAsGridSlot(UWidget* Widget)
{
	return SlotAs<UGridSlot>(Widget);
}

UHorizontalBoxSlot* UWidgetLayoutLibrary::SlotAsHorizontalBoxSlot(UWidget* Widget)
{
	return SlotAs<UHorizontalBoxSlot>(Widget);
}

UOverlaySlot* UWidgetLayoutLibrary::SlotAsOverlaySlot(UWidget* Widget)
{
	return SlotAs<UOverlaySlot>(Widget);
}

UScaleBoxSlot* UWidgetLayoutLibrary::SlotAsScaleBoxSlot(UWidget* Widget)
{
	return SlotAs<UScaleBoxSlot>(Widget);
}

UScrollBoxSlot* UWidgetLayoutLibrary::SlotAsScrollBoxSlot(UWidget* Widget)
{
	return SlotAs<UScrollBoxSlot>(Widget);
}

USizeBoxSlot* UWidgetLayoutLibrary::SlotAsSizeBoxSlot(UWidget* Widget)
{
	return SlotAs<USizeBoxSlot>(Widget);
}

UUniformGridSlot* UWidgetLayoutLibrary::SlotAsUniformGridSlot(UWidget* Widget)
{
	return SlotAs<UUniformGridSlot>(Widget);
}

UVerticalBoxSlot* UWidgetLayoutLibrary::SlotAsVerticalBoxSlot(UWidget* Widget)
{
	return SlotAs<UVerticalBoxSlot>(Widget);
}

UWidgetSwitcherSlot* UWidgetLayoutLibrary::SlotAsWidgetSwitcherSlot(UWidget* Widget)
{
	return SlotAs<UWidgetSwitcherSlot>(Widget);
}

// Support for a further panel follows this pattern: one function naming the slot type, with that
// type's header among the includes.
UWrapBoxSlot* UWidgetLayoutLibrary::SlotAsWrapBoxSlot(UWidget* Widget)
{
	return SlotAs<UWrapBoxSlot>(Widget);
}
