// The toolbar's strip of saved camera positions: adding, rebuilding from a project and scrolling.
#include "GUI/Panels/GUIDrawingTools.h"

#include "Components/Button.h"
#include "Components/ScrollBox.h"
#include "Components/ScrollBoxSlot.h"
#include "Engine/World.h"
#include "GUI/Panels/CameraPositions/GUICameraPosition.h"
#include "GUI/Panels/CameraPositions/GUICameraPositionPopup.h"
#include "TimerManager.h"

// Returns null when the scroll box, the tile class or the new widget is missing, so callers must
// test the result. A returned tile has its popup but no camera position yet:
// OnAddCameraPositionClicked captures one from the view, while GenerateCameraPositionWidgets
// applies a saved record.
UGUICameraPosition* UGUIDrawingTools::AddCameraPositionTile()
{
	UClass* TileClass = CameraPositionWidgetClass.Get();
	if (!CameraPositionsScrollBox || !TileClass)
	{
		return nullptr;
	}
	UGUICameraPosition* Tile = CreateWidget<UGUICameraPosition>(this, TileClass);
	if (!Tile)
	{
		return nullptr;
	}
	if (UScrollBoxSlot* Slot = CameraPositionsScrollBox->AddChildToScrollBox(Tile))
	{
		Slot->SetPadding(FMargin(1.0f, 0.0f, 1.0f, 0.0f));
		Slot->SetHorizontalAlignment(HAlign_Center);
		Slot->SetVerticalAlignment(VAlign_Center);
	}
	Tile->SetCameraPositionPopup(CameraPositionPopup);
	return Tile;
}

void UGUIDrawingTools::OnAddCameraPositionClicked()
{
	UGUICameraPosition* Tile = AddCameraPositionTile();
	if (!Tile)
	{
		return;
	}
	Tile->CaptureCameraPosition();
	// Asking for the id once creates it and registers the tile with the controller.
	Tile->GetInstanceUniqueId();
	UpdateCameraScrollButtons();
}

// Builds a separate array, so a caller can remove tiles from the scroll box while it walks the
// result. Children of other widget types are left out.
TArray<UGUICameraPosition*> UGUIDrawingTools::GetCameraPositionTiles() const
{
	TArray<UGUICameraPosition*> Tiles;
	if (CameraPositionsScrollBox)
	{
		for (int32 Index = 0; Index < CameraPositionsScrollBox->GetChildrenCount(); ++Index)
		{
			if (UGUICameraPosition* Tile = Cast<UGUICameraPosition>(CameraPositionsScrollBox->GetChildAt(Index)))
			{
				Tiles.Add(Tile);
			}
		}
	}
	return Tiles;
}

void UGUIDrawingTools::GenerateCameraPositionWidgets(const TArray<FInstancedStruct>& Records)
{
	if (!CameraPositionsScrollBox)
	{
		return;
	}
	// Old tiles go as their delete button removes them, so neither their registrations nor their capture actors
	// outlive them and come back with the next save.
	for (UGUICameraPosition* Tile : GetCameraPositionTiles())
	{
		Tile->OnDeleteButtonClicked();
	}
	// Clears whatever the delete handlers left behind, including children that are not camera
	// position tiles.
	CameraPositionsScrollBox->ClearChildren();
	for (const FInstancedStruct& Record : Records)
	{
		if (UGUICameraPosition* Tile = AddCameraPositionTile())
		{
			Tile->ApplySaveData(Record);
		}
	}
	UpdateCameraScrollButtons();
}

void UGUIDrawingTools::ScrollCameraPositions(bool bRight)
{
	if (!CameraPositionsScrollBox)
	{
		return;
	}
	// Used while the strip is empty or the first tile has no desired size, which stays zero until
	// its first layout pass.
	float Step = DefaultCameraScrollStep;
	if (CameraPositionsScrollBox->GetChildrenCount() > 0)
	{
		const UWidget* First = CameraPositionsScrollBox->GetChildAt(0);
		const float FirstHeight = First ? (float)First->GetDesiredSize().Y : 0.0f;
		if (FirstHeight > 0.0f)
		{
			Step = FirstHeight;
		}
	}
	const float Offset = CameraPositionsScrollBox->GetScrollOffset() + (bRight ? Step : -Step);
	// Keeps the target inside the strip. With an offset of 30, a step of 64 and an end of 80, left
	// gives -34 and stops at 0, and right gives 94 and stops at 80.
	CameraPositionsScrollBox->SetScrollOffset(FMath::Clamp(Offset, 0.0f, CameraPositionsScrollBox->GetScrollOffsetOfEnd()));
	RefreshCameraScrollButtons();
}

// When all tiles fit, the end is 0 and both buttons go off. With an end of 80, an offset of 0
// enables only the right one and an offset of 30 enables both.
void UGUIDrawingTools::RefreshCameraScrollButtons()
{
	if (!CameraPositionsScrollBox || !CameraPositionsScrollLeftButton || !CameraPositionsScrollRightButton)
	{
		return;
	}
	const float End = CameraPositionsScrollBox->GetScrollOffsetOfEnd();
	const float Offset = CameraPositionsScrollBox->GetScrollOffset();
	CameraPositionsScrollLeftButton->SetIsEnabled(End > 0.0f && Offset > 0.0f);
	CameraPositionsScrollRightButton->SetIsEnabled(End > 0.0f && Offset < End);
}

// Waits a tick after tiles come or go, because the end offset comes from the layout, which has not
// taken in the change yet. Without a world there is no timer manager, so the refresh runs at once.
void UGUIDrawingTools::UpdateCameraScrollButtons()
{
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().SetTimerForNextTick(this, &UGUIDrawingTools::RefreshCameraScrollButtons);
		return;
	}
	RefreshCameraScrollButtons();
}

void UGUIDrawingTools::OnCameraPositionsScrollLeftClicked()
{
	ScrollCameraPositions(false);
}

void UGUIDrawingTools::OnCameraPositionsScrollRightClicked()
{
	ScrollCameraPositions(true);
}

void UGUIDrawingTools::OnCameraPositionsScrollBoxUserScrolled(float CurrentOffset)
{
	RefreshCameraScrollButtons();
}
