/*
 * Static helpers that let widget code build replies to Slate input events, steer drag and drop and
 * focus, make brushes and find live widgets. The reply helpers only record a request in the
 * FEventReply they are given; it takes effect when the handler returns that reply to Slate. The
 * drag, focus and query helpers talk to the running Slate application directly, so they first test
 * that it exists. Null widgets, classes and textures are tolerated and lead to an unchanged reply,
 * a default or an empty result.
 */
#include "Blueprint/WidgetBlueprintLibrary.h"

#include "Blueprint/DragDropOperation.h"
#include "Blueprint/UserWidget.h"
#include "Blueprint/ViewportLayers.h"
#include "Components/Widget.h"
#include "Engine/Texture2D.h"
#include "Framework/Application/SlateApplication.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Materials/MaterialInterface.h"

FEventReply UWidgetBlueprintLibrary::Handled()
{
	return FEventReply(true);
}

FEventReply UWidgetBlueprintLibrary::Unhandled()
{
	return FEventReply(false);
}

// Gives a handled reply when the event matches DragKey or is a touch, otherwise an unhandled one
// so that the event can travel on. The reply is handled even if the widget has no Slate widget
// yet; only the drag request is then missing.
FEventReply UWidgetBlueprintLibrary::DetectDragIfPressed(const FPointerEvent& PointerEvent, UWidget* WidgetDetectingDrag, FKey DragKey)
{
	// Touches have no button: any touch may start a drag, as in the engine.
	if (PointerEvent.GetEffectingButton() == DragKey || PointerEvent.IsTouchEvent())
	{
		// DetectDrag takes its reply by non-const reference, so a named local is needed here
		// rather than a temporary.
		FEventReply Reply(true);
		return DetectDrag(Reply, WidgetDetectingDrag, DragKey);
	}
	return FEventReply(false);
}

// Adds the request to the caller's Reply and also returns a copy of it, which lets calls be
// chained. The other helpers that take a Reply work the same way.
FEventReply UWidgetBlueprintLibrary::DetectDrag(FEventReply& Reply, UWidget* WidgetDetectingDrag, FKey DragKey)
{
	if (WidgetDetectingDrag)
	{
		// A UWidget has a Slate widget only once it has been built. Until then the reply passes
		// through without the request.
		if (TSharedPtr<SWidget> Slate = WidgetDetectingDrag->GetCachedWidget())
		{
			Reply.NativeReply.DetectDrag(Slate.ToSharedRef(), DragKey);
		}
	}
	return Reply;
}

FEventReply UWidgetBlueprintLibrary::CaptureMouse(FEventReply& Reply, UWidget* CapturingWidget)
{
	if (CapturingWidget)
	{
		if (TSharedPtr<SWidget> Slate = CapturingWidget->GetCachedWidget())
		{
			Reply.NativeReply.CaptureMouse(Slate.ToSharedRef());
		}
	}
	return Reply;
}

FEventReply UWidgetBlueprintLibrary::ReleaseMouseCapture(FEventReply& Reply)
{
	Reply.NativeReply.ReleaseMouseCapture();
	return Reply;
}

FEventReply UWidgetBlueprintLibrary::SetUserFocus(FEventReply& Reply, UWidget* FocusWidget, bool bInAllUsers)
{
	if (FocusWidget)
	{
		if (TSharedPtr<SWidget> Slate = FocusWidget->GetCachedWidget())
		{
			Reply.NativeReply.SetUserFocus(Slate.ToSharedRef(), EFocusCause::SetDirectly, bInAllUsers);
		}
	}
	return Reply;
}

FEventReply UWidgetBlueprintLibrary::ClearUserFocus(FEventReply& Reply, bool bInAllUsers)
{
	Reply.NativeReply.ClearUserFocus(EFocusCause::SetDirectly, bInAllUsers);
	return Reply;
}

// Ends the drag through the reply, from within an event handler. CancelDragDrop is the counterpart
// that acts at once, outside any reply.
FEventReply UWidgetBlueprintLibrary::EndDragDrop(FEventReply& Reply)
{
	Reply.NativeReply.EndDragDrop();
	return Reply;
}

UDragDropOperation* UWidgetBlueprintLibrary::CreateDragDropOperation(TSubclassOf<UDragDropOperation> OperationClass)
{
	UClass* Class = OperationClass.Get() ? OperationClass.Get() : UDragDropOperation::StaticClass();
	// The transient package is only the outer and does not keep the operation alive; the caller
	// has to hold a reference to it.
	return NewObject<UDragDropOperation>(GetTransientPackage(), Class);
}

bool UWidgetBlueprintLibrary::IsDragDropping()
{
	// The order matters: FSlateApplication::Get() must not be reached before Slate is initialized.
	// GetDragDroppingContent and CancelDragDrop rely on this test as well.
	return FSlateApplication::IsInitialized() && FSlateApplication::Get().IsDragDropping();
}

UDragDropOperation* UWidgetBlueprintLibrary::GetDragDroppingContent()
{
	if (!IsDragDropping())
	{
		return nullptr;
	}
	TSharedPtr<FDragDropOperation> Content = FSlateApplication::Get().GetDragDroppingContent();
	// Slate may be dragging something that did not come from UMG. The static cast below checks
	// nothing at run time, so the type has to be tested first.
	if (Content && Content->IsOfType<FUMGDragDropOp>())
	{
		return StaticCastSharedPtr<FUMGDragDropOp>(Content)->GetOperation();
	}
	return nullptr;
}

void UWidgetBlueprintLibrary::CancelDragDrop()
{
	if (IsDragDropping())
	{
		FSlateApplication::Get().CancelDragDrop();
	}
}

void UWidgetBlueprintLibrary::SetFocusToGameViewport()
{
	if (!FSlateApplication::IsInitialized())
	{
		return;
	}
	FViewportLayers* Layers = FViewportLayers::GetForGameViewport(false);
	if (Layers && Layers->GetWindow())
	{
		FSlateApplication::Get().SetKeyboardFocus(Layers->GetWindow(), EFocusCause::SetDirectly);
	}
	else
	{
		// Without a viewport window there is nothing to focus, so focus is taken away from
		// whatever holds it.
		FSlateApplication::Get().ClearKeyboardFocus(EFocusCause::SetDirectly);
	}
}

bool UWidgetBlueprintLibrary::HasKeyboardFocus(const UWidget* Widget)
{
	return Widget && Widget->HasKeyboardFocus();
}

FSlateBrush UWidgetBlueprintLibrary::MakeBrushFromTexture(UTexture2D* Texture, int32 Width, int32 Height)
{
	FSlateBrush Brush;
	Brush.DrawAs = ESlateBrushDrawType::Image;
	if (Texture)
	{
		Brush.SetResourceObject(Texture);
		// Each side falls back to the texture on its own: a 256x128 texture with Width 64 and
		// Height 0 gives 64x128.
		Brush.ImageSize = FVector2D(Width > 0 ? Width : Texture->GetSizeX(), Height > 0 ? Height : Texture->GetSizeY());
	}
	return Brush;
}

FSlateBrush UWidgetBlueprintLibrary::MakeBrushFromMaterial(UMaterialInterface* Material, int32 Width, int32 Height)
{
	FSlateBrush Brush;
	Brush.DrawAs = ESlateBrushDrawType::Image;
	Brush.SetResourceObject(Material);
	Brush.ImageSize = FVector2D(Width, Height);
	return Brush;
}

FSlateBrush UWidgetBlueprintLibrary::MakeBrushFromAsset(UObject* BrushAsset)
{
	FSlateBrush Brush;
	Brush.DrawAs = ESlateBrushDrawType::Image;
	Brush.SetResourceObject(BrushAsset);
	return Brush;
}

FSlateBrush UWidgetBlueprintLibrary::NoResourceBrush()
{
	return FSlateNoResource();
}

// Returns the brush's dynamic material, making one on first use. The new instance replaces the
// brush's resource, so a later call on the same brush finds it again. A brush holding no material
// gives null.
UMaterialInstanceDynamic* UWidgetBlueprintLibrary::GetDynamicMaterial(FSlateBrush& Brush)
{
	UObject* Resource = Brush.GetResourceObject();
	// A dynamic instance is itself a UMaterialInterface, so this cast has to come first; otherwise
	// each call would wrap the previous instance in another one.
	if (UMaterialInstanceDynamic* Dynamic = Cast<UMaterialInstanceDynamic>(Resource))
	{
		return Dynamic;
	}
	UMaterialInterface* Material = Cast<UMaterialInterface>(Resource);
	if (!Material)
	{
		return nullptr;
	}
	UMaterialInstanceDynamic* Dynamic = UMaterialInstanceDynamic::Create(Material, nullptr);
	Brush.SetResourceObject(Dynamic);
	return Dynamic;
}

void UWidgetBlueprintLibrary::GetAllWidgetsOfClass(UObject* WorldContextObject, TArray<UUserWidget*>& FoundWidgets, TSubclassOf<UUserWidget> WidgetClass, bool TopLevelOnly)
{
	// Emptied before any early return, so a null class yields an empty list and not the caller's
	// old contents.
	FoundWidgets.Reset();
	UClass* Class = WidgetClass.Get();
	if (!Class)
	{
		return;
	}
	if (TopLevelOnly)
	{
		if (FViewportLayers* Layers = FViewportLayers::GetForGameViewport(false))
		{
			for (UUserWidget* Widget : Layers->GetWidgets())
			{
				if (Widget && Widget->IsA(Class))
				{
					FoundWidgets.Add(Widget);
				}
			}
		}
		return;
	}
	for (const TWeakObjectPtr<UUserWidget>& Weak : UUserWidget::GetConstructedWidgets())
	{
		// The list of constructed widgets holds weak pointers, so entries whose widget has been
		// destroyed come back null and are skipped.
		UUserWidget* Widget = Weak.Get();
		// Worlds are compared only when the context object supplies one; without it, widgets of
		// every world match.
		if (Widget && Widget->IsA(Class) && (!WorldContextObject || !WorldContextObject->GetWorld() || Widget->GetWorld() == WorldContextObject->GetWorld()))
		{
			FoundWidgets.Add(Widget);
		}
	}
}
