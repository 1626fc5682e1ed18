/*
 * Edits several selected walls at once through their temporary group. A committed height or
 * thickness is read in the display unit, converted to centimetres and given to each wall among the
 * members, after which the fields are refilled from the first member. Lock and delete act on the
 * whole group.
 */
#include "GUI/Popups/Selections/GUISelection_GroupWall.h"

#include "Actors/WallDynamic.h"
#include "Components/EditableTextBox.h"
#include "Components/TextBlock.h"
#include "Core/HVPlayerController.h"
#include "GUI/Base/OptionButton.h"
#include "Managers/TemporaryGroupActor.h"
#include "Utils/HVUtils.h"

void UGUISelection_GroupWall::BindDelegates()
{
	if (HeightInput)
	{
		HeightInput->OnTextCommitted.AddUniqueDynamic(this, &UGUISelection_GroupWall::OnHeightCommitted);
	}
	if (ThicknessInput)
	{
		ThicknessInput->OnTextCommitted.AddUniqueDynamic(this, &UGUISelection_GroupWall::OnThicknessCommitted);
	}
	if (LockButton)
	{
		LockButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_GroupWall::OnLockButtonClicked);
	}
	if (DeleteButton)
	{
		DeleteButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_GroupWall::OnDeleteButtonClicked);
	}
}

void UGUISelection_GroupWall::InitWidget(TScriptInterface<IInteractable> NewSelectedObject, AHVPlayerController* InHVPlayerController)
{
	Super::InitWidget(NewSelectedObject, InHVPlayerController);
	if (!HVPlayerController)
	{
		return;
	}
	TargetGroup = Cast<ATemporaryGroupActor>(NewSelectedObject.GetObject());
	if (TargetGroup)
	{
		SetButtonSelected(LockButton, TargetGroup->LockEnabled());
		// Fills the fields with real values before the user can edit them.
		RefreshInputs();
	}
	BindDeleteKey();
	// Both fields use the same display unit, the one their text is converted from on commit.
	const FText Suffix = HVUtils::GetLengthUnitSuffix();
	if (HeightUnitText)
	{
		HeightUnitText->SetText(Suffix);
	}
	if (ThicknessUnitText)
	{
		ThicknessUnitText->SetText(Suffix);
	}
}

void UGUISelection_GroupWall::OnDeleteButtonClicked()
{
	if (!TargetGroup)
	{
		return;
	}
	ATemporaryGroupActor* Group = TargetGroup;
	TargetGroup = nullptr;
	// Kept in a local before the deletion, so the selection can still be cleared if the pop-up
	// changes meanwhile.
	AHVPlayerController* Controller = HVPlayerController;
	Group->DeleteObject();
	if (Controller)
	{
		// An empty interface clears the selection, so the controller does not keep pointing at the
		// deleted group.
		Controller->HandleObjectSelection(TScriptInterface<IInteractable>());
	}
}

void UGUISelection_GroupWall::OnHeightCommitted(const FText& Text, ETextCommit::Type CommitMethod)
{
	// Only Enter applies the value; leaving the field by clicking elsewhere does not touch the
	// walls.
	if (!TargetGroup || CommitMethod != ETextCommit::OnEnter)
	{
		return;
	}
	const float Height = ReadDisplayLength(Text);
	// The limit itself is refused as well, and the walls keep their heights.
	if (Height <= MinGroupWallHeight)
	{
		return;
	}
	for (AWallDynamic* Wall : GetMemberWalls())
	{
		// Each wall records its own old state, so this must come before its height changes.
		Wall->RecordUndoSnapshot();
		Wall->SetWallHeight(Height);
	}
	RefreshInputs();
}

void UGUISelection_GroupWall::OnThicknessCommitted(const FText& Text, ETextCommit::Type CommitMethod)
{
	if (!TargetGroup || CommitMethod != ETextCommit::OnEnter)
	{
		return;
	}
	// Unlike the height, a value that is too small is not refused but raised to the minimum, so
	// text that is not a number cannot give less than that.
	const float Thickness = FMath::Max(ReadDisplayLength(Text), MinGroupWallThickness);
	for (AWallDynamic* Wall : GetMemberWalls())
	{
		Wall->RecordUndoSnapshot();
		Wall->SetWallThickness(Thickness);
	}
	RefreshInputs();
}

void UGUISelection_GroupWall::OnLockButtonClicked()
{
	if (TargetGroup)
	{
		TargetGroup->LockObject(IsButtonSelected(LockButton));
	}
}

// Members that are not walls are skipped, so a mixed group yields only its walls and a missing
// group an empty list.
TArray<AWallDynamic*> UGUISelection_GroupWall::GetMemberWalls() const
{
	TArray<AWallDynamic*> Walls;
	if (TargetGroup)
	{
		for (const TScriptInterface<IInteractable>& Member : TargetGroup->GroupMembers)
		{
			if (AWallDynamic* Wall = Cast<AWallDynamic>(Member.GetObject()))
			{
				Walls.Add(Wall);
			}
		}
	}
	return Walls;
}

void UGUISelection_GroupWall::RefreshInputs()
{
	if (!TargetGroup || TargetGroup->GroupMembers.IsEmpty())
	{
		return;
	}
	// Only the first member is read: with walls 250 and 300 high, in that order, the field shows
	// 250 in the display unit. If the first member is not a wall, the fields stay as they are.
	const AWallDynamic* First = Cast<AWallDynamic>(TargetGroup->GroupMembers[0].GetObject());
	if (!First)
	{
		return;
	}
	if (HeightInput)
	{
		HeightInput->SetText(FormatDisplayLength(First->GetWallHeight()));
	}
	if (ThicknessInput)
	{
		ThicknessInput->SetText(FormatDisplayLength(First->GetWallThickness()));
	}
}
