#pragma once

#include "CoreMinimal.h"
#include "Components/Widget.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "Layout/Geometry.h"
#include "WidgetLayoutLibrary.generated.h"

class APlayerController;
class UButtonSlot;
class UBorderSlot;
class UCanvasPanelSlot;
class UGridSlot;
class UHorizontalBoxSlot;
class UOverlaySlot;
class UScaleBoxSlot;
class UScrollBoxSlot;
class USizeBoxSlot;
class UUniformGridSlot;
class UVerticalBoxSlot;
class UWidgetSwitcherSlot;
class UWrapBoxSlot;

/**
 * The game viewport as widgets see it. Viewport pixels count from the viewport's top-left; layout units are
 * pixels over the viewport scale (the user interface DPI scale), which is what widget positions use.
 */
UCLASS()
class UWidgetLayoutLibrary : public UBlueprintFunctionLibrary
{
	GENERATED_BODY()

public:
	/** The DPI scale of the game viewport; 1 without one. */
	static float GetViewportScale(const UObject* WorldContextObject);
	/** The viewport's size in pixels; zero without one. */
	static FVector2D GetViewportSize(UObject* WorldContextObject);
	/** The geometry of the viewport's widget layer: layout size, scaled by the viewport scale. */
	static FGeometry GetViewportWidgetGeometry(UObject* WorldContextObject);
	static FGeometry GetPlayerScreenWidgetGeometry(APlayerController* PlayerController);
	/** The pointer on the desktop (the Slate application's cursor). */
	static FVector2D GetMousePositionOnPlatform();
	/** The pointer over the viewport in layout units; zero when it is not over the viewport. */
	static FVector2D GetMousePositionOnViewport(UObject* WorldContextObject);
	/** The pointer over the viewport in layout units, for a player; false when it is not over the viewport. */
	static bool GetMousePositionScaledByDPI(APlayerController* Player, float& LocationX, float& LocationY);
	/** Takes every widget out of the viewport. */
	static void RemoveAllWidgets(UObject* WorldContextObject);

	/** The widget's slot as the panel-specific slot class, or null when it is in another kind of panel (or none). */
	template <class SlotT>
	static SlotT* SlotAs(UWidget* Widget)
	{
		return Widget ? Cast<SlotT>(Widget->Slot) : nullptr;
	}
	static UButtonSlot* SlotAsButtonSlot(UWidget* Widget);
	static UBorderSlot* SlotAsBorderSlot(UWidget* Widget);
	static UCanvasPanelSlot* SlotAsCanvasPanelSlot(UWidget* Widget);
	static UGridSlot* SlotAsGridSlot(UWidget* Widget);
	static UHorizontalBoxSlot* SlotAsHorizontalBoxSlot(UWidget* Widget);
	static UOverlaySlot* SlotAsOverlaySlot(UWidget* Widget);
	static UScaleBoxSlot* SlotAsScaleBoxSlot(UWidget* Widget);
	static UScrollBoxSlot* SlotAsScrollBoxSlot(UWidget* Widget);
	static USizeBoxSlot* SlotAsSizeBoxSlot(UWidget* Widget);
	static UUniformGridSlot* SlotAsUniformGridSlot(UWidget* Widget);
	static UVerticalBoxSlot* SlotAsVerticalBoxSlot(UWidget* Widget);
	static UWidgetSwitcherSlot* SlotAsWidgetSwitcherSlot(UWidget* Widget);
	static UWrapBoxSlot* SlotAsWrapBoxSlot(UWidget* Widget);
};
