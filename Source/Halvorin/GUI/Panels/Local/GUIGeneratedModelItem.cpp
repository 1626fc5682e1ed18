/*
 * Fills and handles the tile of a generated model on top of the base model tile. InitializeTile
 * copies the list entry's name and quality into the widgets, and a committed name goes back
 * through the shared tile actions. Discarding takes two clicks: DiscardQuestion remembers whether
 * the first has been made, and resetting the tile or moving the pointer off it takes the question
 * back.
 */
#include "GUI/Panels/Local/GUIGeneratedModelItem.h"

#include "Components/EditableTextBox.h"
#include "Components/TextBlock.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Panels/Catalog/ModelListEntry.h"
#include "GUI/Panels/Local/LocalTileActions.h"
#include "Projects/ModelDownloadLibrary.h"

namespace
{
const TCHAR* const DiscardQuestionKey = TEXT("ST_CONFIRM_DISCARD_GENERATED_MODEL");
} // namespace

void UGUIGeneratedModelItem::NativeConstruct()
{
	Super::NativeConstruct();
	if (ModelNameTextBox)
	{
		ModelNameTextBox->OnTextCommitted.AddUniqueDynamic(this, &UGUIGeneratedModelItem::OnNameCommitted);
	}
	if (DiscardButton)
	{
		DiscardButton->bIsAutoSwitchState = false;
		DiscardButton->OnClicked.AddUniqueDynamic(this, &UGUIGeneratedModelItem::OnDiscardClicked);
	}
	FLocalTileActions::ShowQuestion(false, DiscardQuestionKey, DiscardButton, DiscardQuestionText);
}

void UGUIGeneratedModelItem::NativeDestruct()
{
	if (ModelNameTextBox)
	{
		ModelNameTextBox->OnTextCommitted.RemoveDynamic(this, &UGUIGeneratedModelItem::OnNameCommitted);
	}
	if (DiscardButton)
	{
		DiscardButton->OnClicked.RemoveDynamic(this, &UGUIGeneratedModelItem::OnDiscardClicked);
	}
	Super::NativeDestruct();
}

void UGUIGeneratedModelItem::ResetTile(UObject* ListItem)
{
	Super::ResetTile(ListItem);
	// A standing question belongs to the previous item. Left in place, it would let a single click
	// delete the next item shown in this tile.
	DiscardQuestion.Withdraw(DiscardQuestionKey, DiscardButton, DiscardQuestionText);
}

// The first tag containing "Quality", in any letter case, decides, and later tags are not read.
// Tags "Chair" and "high quality" give the high quality text; "Ultra Quality" is returned as it
// stands; no such tag gives the balanced text.
FText UGUIGeneratedModelItem::GetQualityInfo(const TArray<FName>& Tags)
{
	for (const FName& Tag : Tags)
	{
		const FString Text = Tag.ToString();
		if (!Text.Contains(TEXT("Quality"), ESearchCase::IgnoreCase))
		{
			continue;
		}
		if (Text.Contains(TEXT("Fast Quality"), ESearchCase::IgnoreCase))
		{
			return FLocalTileActions::UIString(TEXT("ST_FAST_QUALITY_INFO"));
		}
		if (Text.Contains(TEXT("Balanced Quality"), ESearchCase::IgnoreCase))
		{
			return FLocalTileActions::UIString(TEXT("ST_BALANCED_QUALITY_INFO"));
		}
		if (Text.Contains(TEXT("High Quality"), ESearchCase::IgnoreCase))
		{
			return FLocalTileActions::UIString(TEXT("ST_HIGH_QUALITY_INFO"));
		}
		return FText::FromString(Text);
	}
	return FLocalTileActions::UIString(TEXT("ST_BALANCED_QUALITY_INFO"));
}

void UGUIGeneratedModelItem::InitializeTile()
{
	Super::InitializeTile();
	const UModelListEntry* Entry = GetListEntry();
	if (!Entry)
	{
		return;
	}
	if (ModelNameTextBox)
	{
		ModelNameTextBox->SetText(FText::FromString(Entry->ModelData.Name));
	}
	if (QualityInfoText)
	{
		QualityInfoText->SetText(GetQualityInfo(Entry->ModelData.Tags));
	}
	if (PlacementInstructionsText)
	{
		PlacementInstructionsText->SetText(FLocalTileActions::UIString(TEXT("ST_DRAG_TO_PLACE")));
	}
}

void UGUIGeneratedModelItem::OnNameCommitted(const FText& Text, ETextCommit::Type CommitMethod)
{
	FLocalTileActions::CommitName(GetListEntry(), Text, CommitMethod);
}

void UGUIGeneratedModelItem::OnDiscardClicked()
{
	const UModelListEntry* Entry = GetListEntry();
	// Checked before the click is counted, so a tile without an entry does not start to ask.
	if (!Entry)
	{
		return;
	}
	// The generated model exists only in this folder, so one click only asks.
	if (!DiscardQuestion.Click(DiscardQuestionKey, DiscardButton, DiscardQuestionText))
	{
		return;
	}
	UModelDownloadLibrary::DeleteModelFiles(Entry->ModelData.Id);
	// Only the tile is hidden here; the list entry itself is not removed.
	SetVisibility(ESlateVisibility::Collapsed);
}

void UGUIGeneratedModelItem::NativeOnMouseLeave(const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseLeave(InMouseEvent);
	// Both clicks must fall within one hover: coming back to the tile starts with the question
	// again.
	DiscardQuestion.WithdrawIfAsked(DiscardQuestionKey, DiscardButton, DiscardQuestionText);
}
