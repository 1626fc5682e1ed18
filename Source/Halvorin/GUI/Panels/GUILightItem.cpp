/*
 * Shows a light as a palette tile and lets the user drag it into the level. A left press arms drag
 * detection, and the detected drag spawns the light at once and carries it as the operation's
 * payload. While the toolbar exists, its drag-over event is bound to the light's
 * UpdatePlacementPosition. A cancelled drag undoes that binding but keeps the light and registers
 * it as created. PlayerController links the tile to both the toolbar and that registration.
 */
#include "GUI/Panels/GUILightItem.h"

#include "GUI/Panels/GUIDrawingTools.h"

#include "Actors/BaseLightActor.h"
#include "Blueprint/DragDropOperation.h"
#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Components/Image.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Core/HVPlayerController.h"
#include "Engine/World.h"

// Where the light stands from its spawning until something moves it.
const FVector UGUILightItem::SpawnLocation(0.0, 0.0, 200.0);

// Also runs in the widget designer, so the tile's name, icon and sizes can be previewed there.
void UGUILightItem::NativePreConstruct()
{
	Super::NativePreConstruct();
	if (ItemName)
	{
		ItemName->SetText(ItemNameText);
	}
	if (ItemImage)
	{
		// The false keeps the texture's own size out of the brush; ImageSize on the next line
		// decides instead.
		ItemImage->SetBrushFromTexture(ItemIcon, false);
		ItemImage->SetDesiredSizeOverride(ImageSize);
	}
	SetBorderColor(UnHoveredBorderColor);
	if (ContentSizeBox)
	{
		ContentSizeBox->SetWidthOverride(float(ContentSize.X));
		ContentSizeBox->SetHeightOverride(float(ContentSize.Y));
	}
}

void UGUILightItem::SetBorderColor(const FLinearColor& Color)
{
	if (ItemBorder)
	{
		ItemBorder->SetBrushTintColor(FSlateColor(Color));
		ItemBorder->SetColorAndOpacity(Color);
	}
}

// Text and image share one hover colour here but return to separate colours on leave.
void UGUILightItem::NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseEnter(InGeometry, InMouseEvent);
	SetBorderColor(HoveredBorderColor);
	if (ItemName)
	{
		ItemName->SetColorAndOpacity(FSlateColor(HoveredContentColor));
	}
	if (ItemImage)
	{
		ItemImage->SetColorAndOpacity(HoveredContentColor);
	}
}

void UGUILightItem::NativeOnMouseLeave(const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseLeave(InMouseEvent);
	SetBorderColor(UnHoveredBorderColor);
	if (ItemName)
	{
		ItemName->SetColorAndOpacity(FSlateColor(UnHoveredTextColor));
	}
	if (ItemImage)
	{
		ItemImage->SetColorAndOpacity(UnHoveredImageColor);
	}
}

FReply UGUILightItem::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	// Other buttons stay unhandled, so parent widgets can still react to them.
	if (!InMouseEvent.IsMouseButtonDown(EKeys::LeftMouseButton))
	{
		return FReply::Unhandled();
	}
	// The reply only asks Slate to watch the pointer; NativeOnDragDetected follows once it has
	// moved far enough with the button held.
	return UWidgetBlueprintLibrary::DetectDragIfPressed(InMouseEvent, this, EKeys::LeftMouseButton).NativeReply;
}

// Like the three helpers below, this dereferences the controller and its toolbar unchecked, so
// callers must test HasDrawingTools first.
void UGUILightItem::SetDragInProgress(bool bInProgress)
{
	PlayerController->DrawingTools->SetDragInProgress(bInProgress);
}

void UGUILightItem::BindDrawingToolsDragOver(ABaseLightActor* Light)
{
	// Adding uniquely keeps a single binding even if the same light is bound twice.
	PlayerController->DrawingTools->OnDrawingToolsDragOver.AddUniqueDynamic(Light, &ABaseLightActor::UpdatePlacementPosition);
}

void UGUILightItem::UnbindDrawingToolsDragOver(ABaseLightActor* Light)
{
	PlayerController->DrawingTools->OnDrawingToolsDragOver.RemoveDynamic(Light, &ABaseLightActor::UpdatePlacementPosition);
}

void UGUILightItem::ShowLightIcons()
{
	PlayerController->DrawingTools->ShowLightIcons();
}

bool UGUILightItem::HasDrawingTools() const
{
	return PlayerController && PlayerController->DrawingTools;
}

void UGUILightItem::NativeOnDragDetected(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent, UDragDropOperation*& OutOperation)
{
	Super::NativeOnDragDetected(InGeometry, InMouseEvent, OutOperation);
	UClass* Class = LightActorClass.Get();
	UWorld* World = GetWorld();
	// Checked before spawning, so a wrong class leaves no actor behind and no operation is set.
	if (!Class || !Class->IsChildOf(ABaseLightActor::StaticClass()) || !World)
	{
		return;
	}
	ABaseLightActor* Light = Cast<ABaseLightActor>(World->SpawnActor(Class, &SpawnLocation, &FRotator::ZeroRotator));
	if (!Light)
	{
		return;
	}
	UDragDropOperation* Operation = UWidgetBlueprintLibrary::CreateDragDropOperation(UDragDropOperation::StaticClass());
	// The payload is how DragCancelled gets the light back.
	Operation->Payload = Light;
	Operation->OnDragCancelled.AddDynamic(this, &UGUILightItem::DragCancelled);
	OutOperation = Operation;
	SetCursor(EMouseCursor::GrabHandClosed);
	// Without the toolbar the drag still goes on, but the light is not bound to follow it.
	if (HasDrawingTools())
	{
		SetDragInProgress(true);
		BindDrawingToolsDragOver(Light);
		ShowLightIcons();
	}
}

void UGUILightItem::DragCancelled(UDragDropOperation* InOperation)
{
	if (!PlayerController)
	{
		return;
	}
	ABaseLightActor* Light = InOperation ? Cast<ABaseLightActor>(InOperation->Payload) : nullptr;
	if (HasDrawingTools())
	{
		// Reverses the steps of NativeOnDragDetected, so that later drags no longer move this
		// light.
		SetDragInProgress(false);
		if (Light)
		{
			UnbindDrawingToolsDragOver(Light);
		}
	}
	// Recorded with or without the toolbar: the light stays either way, so undo must be able to take it away.
	if (Light)
	{
		PlayerController->RegisterActorCreated(Light->GetInstanceUniqueId(), TScriptInterface<ISaveInterface>(Light));
	}
	SetCursor(EMouseCursor::GrabHand);
}
