#include "GUI/Drawings/GUIWallHandle.h"

#include "Components/Image.h"
#include "GUI/Drawings/Wall/GUIWallBase.h"

void UGUIWallHandle::Init(TScriptInterface<IGUIHandleOwner> Owner, uint8 Index)
{
	Super::Init(Owner, Index);
	OwningWall = Cast<UGUIWallBase>(Owner.GetObject());
}

void UGUIWallHandle::UpdateHandleVisuals()
{
	SetHandleSize(bIsConnected ? ConnectedSize : DefaultHandleSize);
	if (bIsDragging)
	{
		SetImageTint(DraggingColor);
	}
	else if (bIsHovered)
	{
		SetImageTint(HoveredColor);
	}
	else
	{
		SetImageTint(bIsSelected || !bIsConnected ? NormalColor : ConnectedColor);
	}
}

void UGUIWallHandle::SetSelected(bool bSelected)
{
	// Wall handles stay visible: the joins they show matter on every wall.
	bIsSelected = bSelected;
	UpdateHandleVisuals();
}

void UGUIWallHandle::SetLocked(bool bLocked)
{
	bIsLocked = bLocked;
	SetIsEnabled(!bLocked);
	UpdateHandleVisuals();
}

UGUIWallHandle* UGUIWallHandle::GetFarHandle() const
{
	if (!OwningWall)
	{
		return nullptr;
	}
	return IsStartHandle() ? OwningWall->RightHandle.Get() : OwningWall->LeftHandle.Get();
}

FVector2D UGUIWallHandle::GetDrawnPoint() const
{
	return OwningWall ? OwningWall->GetAlignedEndpoint(IsStartHandle()) : FVector2D::ZeroVector;
}

TArray<UGUIWallHandle*> UGUIWallHandle::GetValidConnections() const
{
	TArray<UGUIWallHandle*> Result;
	for (UGUIWallHandle* Handle : ConnectedHandles)
	{
		if (IsValid(Handle) && IsValid(Handle->OwningWall))
		{
			Result.Add(Handle);
		}
	}
	return Result;
}

void UGUIWallHandle::Connect(UGUIWallHandle* Other)
{
	if (!Other || Other == this || ConnectedHandles.Contains(Other))
	{
		return;
	}
	ConnectedHandles.Add(Other);
	bIsConnected = true;
	UpdateHandleVisuals();
}

void UGUIWallHandle::RemoveFromList(UGUIWallHandle* Other)
{
	ConnectedHandles.Remove(Other);
	if (ConnectedHandles.Num() == 0)
	{
		bIsConnected = false;
	}
}

void UGUIWallHandle::RemoveAllConnections()
{
	bIsConnected = false;
	const TArray<TObjectPtr<UGUIWallHandle>> Listed = ConnectedHandles;
	for (UGUIWallHandle* Other : Listed)
	{
		if (Other)
		{
			Other->RemoveFromList(this);
		}
		ConnectedHandles.Remove(Other);
		if (Other)
		{
			Other->UpdateHandleVisuals();
		}
	}
	ConnectedHandles.Reset();
	UpdateHandleVisuals();
}

void UGUIWallHandle::DisconnectAndUpdate()
{
	UGUIWallHandle* Last = ConnectedHandles.Num() > 0 ? ConnectedHandles.Last().Get() : nullptr;
	RemoveAllConnections();
	if (!Last)
	{
		ResetOwnEnd();
		return;
	}
	Last->RemoveFromList(this);
	RemoveFromList(Last);
	Last->UpdateHandleVisuals();
	UpdateHandleVisuals();
	// The wall left behind is squared off, or re-mitred with the ends still joined there.
	if (IsValid(Last->OwningWall))
	{
		Last->OwningWall->ResetEndJoin(Last->IsStartHandle());
	}
	ResetOwnEnd();
}

void UGUIWallHandle::ResetOwnEnd()
{
	if (IsValid(OwningWall))
	{
		OwningWall->ResetEndJoin(IsStartHandle());
	}
}

void UGUIWallHandle::NativeOnDragDetected(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent, UDragDropOperation*& OutOperation)
{
	Super::NativeOnDragDetected(InGeometry, InMouseEvent, OutOperation);
	if (!OutOperation)
	{
		return;
	}
	if (bIsSelected)
	{
		// The selected wall's end is pulled out of its corner; the other walls stay.
		DisconnectAndUpdate();
		return;
	}
	// The joined walls follow the drag; each leaves a ghost where it was.
	for (UGUIWallHandle* Other : GetValidConnections())
	{
		Other->OwningWall->CreateWallGhost();
	}
}

void UGUIWallHandle::DragCancelled(UDragDropOperation* InOperation)
{
	Super::DragCancelled(InOperation);
	// A copy: ending a joined wall's drag re-joins its ends, which changes this list.
	const TArray<TObjectPtr<UGUIWallHandle>> Joined = ConnectedHandles;
	for (UGUIWallHandle* Other : Joined)
	{
		if (Other && IsValid(Other->OwningWall))
		{
			Other->OwningWall->DragCancelled();
		}
	}
}
