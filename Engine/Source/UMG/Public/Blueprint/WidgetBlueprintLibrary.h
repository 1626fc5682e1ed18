#pragma once

#include "CoreMinimal.h"
#include "Input/Events.h"
#include "Input/Reply.h"
#include "InputCoreTypes.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "Styling/SlateBrush.h"
#include "Templates/SubclassOf.h"
#include "WidgetBlueprintLibrary.generated.h"

class UDragDropOperation;
class UMaterialInstanceDynamic;
class UMaterialInterface;
class UTexture2D;
class UUserWidget;
class UWidget;

/** An event answer as widget code builds it: a Slate reply plus the requests added to it. */
USTRUCT(BlueprintType)
struct FEventReply
{
	GENERATED_BODY()

	FEventReply(bool bIsHandled = false)
		: NativeReply(bIsHandled ? FReply::Handled() : FReply::Unhandled())
	{
	}

	FReply NativeReply;
};

/** Helpers for widget event code: replies with capture, focus and drag requests, drag state, brushes. */
UCLASS()
class UWidgetBlueprintLibrary : public UBlueprintFunctionLibrary
{
	GENERATED_BODY()

public:
	static FEventReply Handled();
	static FEventReply Unhandled();

	/** Handled with drag detection on the widget when the event's button is DragKey; unhandled otherwise. */
	static FEventReply DetectDragIfPressed(const FPointerEvent& PointerEvent, UWidget* WidgetDetectingDrag, FKey DragKey);
	static FEventReply DetectDrag(FEventReply& Reply, UWidget* WidgetDetectingDrag, FKey DragKey);
	/** Asks for the mouse for the widget (which must have its Slate widget). */
	static FEventReply CaptureMouse(FEventReply& Reply, UWidget* CapturingWidget);
	static FEventReply ReleaseMouseCapture(FEventReply& Reply);
	static FEventReply SetUserFocus(FEventReply& Reply, UWidget* FocusWidget, bool bInAllUsers = false);
	static FEventReply ClearUserFocus(FEventReply& Reply, bool bInAllUsers = false);
	static FEventReply EndDragDrop(FEventReply& Reply);
	static FEventReply LockMouse(FEventReply& Reply, UWidget* CapturingWidget) { return CaptureMouse(Reply, CapturingWidget); }
	static FEventReply UnlockMouse(FEventReply& Reply) { return Reply; }

	static UDragDropOperation* CreateDragDropOperation(TSubclassOf<UDragDropOperation> OperationClass);
	static bool IsDragDropping();
	/** The UMG operation being dragged now, if the drag is one. */
	static UDragDropOperation* GetDragDroppingContent();
	/** Ends the running drag as cancelled. */
	static void CancelDragDrop();

	static void SetFocusToGameViewport();
	static bool HasKeyboardFocus(const UWidget* Widget);

	static FSlateBrush MakeBrushFromTexture(UTexture2D* Texture, int32 Width = 0, int32 Height = 0);
	static FSlateBrush MakeBrushFromMaterial(UMaterialInterface* Material, int32 Width = 32, int32 Height = 32);
	static FSlateBrush MakeBrushFromAsset(UObject* BrushAsset);
	static FSlateBrush NoResourceBrush();
	static UObject* GetBrushResource(const FSlateBrush& Brush) { return Brush.GetResourceObject(); }
	/** The brush's material made dynamic (replacing it in the brush); null when it has none. */
	static UMaterialInstanceDynamic* GetDynamicMaterial(FSlateBrush& Brush);

	// Pointer event getters, as the engine names them.
	static FVector2D PointerEvent_GetScreenSpacePosition(const FPointerEvent& Input) { return Input.GetScreenSpacePosition(); }
	static FVector2D PointerEvent_GetLastScreenSpacePosition(const FPointerEvent& Input) { return Input.GetLastScreenSpacePosition(); }
	static FVector2D PointerEvent_GetCursorDelta(const FPointerEvent& Input) { return Input.GetCursorDelta(); }
	static bool PointerEvent_IsMouseButtonDown(const FPointerEvent& Input, FKey MouseButton) { return Input.IsMouseButtonDown(MouseButton); }
	static FKey PointerEvent_GetEffectingButton(const FPointerEvent& Input) { return Input.GetEffectingButton(); }
	static float PointerEvent_GetWheelDelta(const FPointerEvent& Input) { return Input.GetWheelDelta(); }

	/** Every user widget of the class (and, unless bTopLevelOnly is false, only those in the viewport). */
	static void GetAllWidgetsOfClass(UObject* WorldContextObject, TArray<UUserWidget*>& FoundWidgets, TSubclassOf<UUserWidget> WidgetClass, bool TopLevelOnly = true);
};
