/*
 * Carries out the pop-up's two actions on the selected tile and keeps the pop-up placed against
 * it. Both buttons act on the tile first and then clear the selection, which also hides the
 * pop-up. The tile is held weakly, so code here fetches it through a getter that yields null once
 * it is gone.
 */
#include "GUI/Panels/CameraPositions/GUICameraPositionPopup.h"

#include "Components/Button.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/PanelWidget.h"
#include "GUI/Panels/CameraPositions/GUICameraPosition.h"

const FVector2D UGUICameraPositionPopup::DefaultAlignment(0.5, 1.0);

void UGUICameraPositionPopup::NativeConstruct()
{
	Super::NativeConstruct();
	if (UpdateButton)
	{
		// NativeConstruct can run again when the widget is added anew; the unique binding keeps
		// one click from acting twice.
		UpdateButton->OnClicked.AddUniqueDynamic(this, &UGUICameraPositionPopup::OnUpdateClicked);
	}
	if (DeleteButton)
	{
		DeleteButton->OnClicked.AddUniqueDynamic(this, &UGUICameraPositionPopup::OnDeleteClicked);
	}
}

void UGUICameraPositionPopup::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	if (bAutoPositionPopup && IsVisible())
	{
		UpdatePopupPosition();
	}
}

UGUICameraPosition* UGUICameraPositionPopup::GetCurrentCameraPosition() const
{
	UGUICameraPosition* Current = CurrentCameraPosition.Get();
	return IsValid(Current) ? Current : nullptr;
}

void UGUICameraPositionPopup::OnUpdateClicked()
{
	if (UGUICameraPosition* Current = GetCurrentCameraPosition())
	{
		Current->CaptureCameraPosition();
	}
	ClearCurrentCameraPosition();
}

void UGUICameraPositionPopup::OnDeleteClicked()
{
	if (UGUICameraPosition* Current = GetCurrentCameraPosition())
	{
		Current->OnDeleteButtonClicked();
	}
	ClearCurrentCameraPosition();
}

void UGUICameraPositionPopup::ClearCurrentCameraPosition()
{
	if (UGUICameraPosition* Current = GetCurrentCameraPosition())
	{
		// The outline has to be restored before the reset below, which drops the pointer to the
		// tile.
		Current->SetBorderOutlineColor(Current->NormalBorderOutlineColor);
	}
	CurrentCameraPosition.Reset();
	SetVisibility(ESlateVisibility::Collapsed);
}

void UGUICameraPositionPopup::UpdatePopupPosition()
{
	UGUICameraPosition* Current = GetCurrentCameraPosition();
	if (!Current)
	{
		return;
	}
	UCanvasPanelSlot* CanvasSlot = Cast<UCanvasPanelSlot>(Slot);
	const FVector2D Alignment = CanvasSlot ? CanvasSlot->GetAlignment() : DefaultAlignment;
	const FGeometry& TileGeometry = Current->GetCachedGeometry();
	const FVector2D TileSize = TileGeometry.GetLocalSize();
	// Y is flipped so that opposite edges meet: a 200 by 100 tile gives (100, 0) for alignment
	// (0.5, 1) and (100, 100) for (0.5, 0).
	const FVector2D Anchor(TileSize.X * Alignment.X, (1.0 - Alignment.Y) * TileSize.Y);
	const FVector2D Absolute = TileGeometry.LocalToAbsolute(Anchor);
	const UPanelWidget* Parent = GetParent();
	const FVector2D InParent = Parent ? Parent->GetCachedGeometry().AbsoluteToLocal(Absolute) : Absolute;
	if (CanvasSlot)
	{
		CanvasSlot->SetPosition(InParent + PopupOffset);
	}
}
