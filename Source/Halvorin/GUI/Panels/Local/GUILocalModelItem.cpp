/*
 * Connects a library tile's widgets to the shared tile actions: the name box and the favourite
 * button change the entry's record, and the delete button goes through DeleteQuestion. The
 * question is withdrawn when the tile gets another item or the pointer leaves, so a confirmation
 * counts only for the item it was asked about.
 */
#include "GUI/Panels/Local/GUILocalModelItem.h"

#include "Components/EditableTextBox.h"
#include "Components/TextBlock.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Panels/Catalog/ModelListEntry.h"
#include "GUI/Panels/Local/LocalTileActions.h"

namespace
{
const TCHAR* const DeleteQuestionKey = TEXT("ST_CONFIRM_DELETE_LOCAL_ITEM");
} // namespace

void UGUILocalModelItem::NativeConstruct()
{
	Super::NativeConstruct();
	if (ModelNameTextBox)
	{
		ModelNameTextBox->OnTextCommitted.AddUniqueDynamic(this, &UGUILocalModelItem::OnNameCommitted);
	}
	if (DeleteButton)
	{
		// The button shows the question itself; its state is not the user's to flip.
		DeleteButton->bIsAutoSwitchState = false;
		DeleteButton->OnClicked.AddUniqueDynamic(this, &UGUILocalModelItem::OnDeleteClicked);
	}
	// Puts the button and the text in the unasked state, whatever the layout left them in.
	FLocalTileActions::ShowQuestion(false, DeleteQuestionKey, DeleteButton, DeleteQuestionText);
}

void UGUILocalModelItem::NativeDestruct()
{
	if (ModelNameTextBox)
	{
		ModelNameTextBox->OnTextCommitted.RemoveDynamic(this, &UGUILocalModelItem::OnNameCommitted);
	}
	if (DeleteButton)
	{
		DeleteButton->OnClicked.RemoveDynamic(this, &UGUILocalModelItem::OnDeleteClicked);
	}
	Super::NativeDestruct();
}

void UGUILocalModelItem::ResetTile(UObject* ListItem)
{
	Super::ResetTile(ListItem);
	// List views reuse tile widgets; a question left standing would let the first click on the new
	// item delete it.
	DeleteQuestion.Withdraw(DeleteQuestionKey, DeleteButton, DeleteQuestionText);
}

void UGUILocalModelItem::InitializeTile()
{
	Super::InitializeTile();
	FLocalTileActions::ShowEntry(GetListEntry(), ModelNameTextBox, FavoriteButton);
}

void UGUILocalModelItem::OnFavoriteButtonClicked()
{
	// A library item's mark lives in its own record only; no web request.
	FLocalTileActions::ToggleFavorite(GetListEntry(), FavoriteButton);
}

void UGUILocalModelItem::OnNameCommitted(const FText& Text, ETextCommit::Type CommitMethod)
{
	FLocalTileActions::CommitName(GetListEntry(), Text, CommitMethod);
}

void UGUILocalModelItem::OnDeleteClicked()
{
	UModelListEntry* Entry = GetListEntry();
	// Checked before Click, so a tile without an entry never starts a question.
	if (!Entry)
	{
		return;
	}
	// The folder is the item's only copy, so one click only asks.
	if (DeleteQuestion.Click(DeleteQuestionKey, DeleteButton, DeleteQuestionText))
	{
		FLocalTileActions::DeleteItem(this, Entry);
	}
}

void UGUILocalModelItem::NativeOnMouseLeave(const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseLeave(InMouseEvent);
	DeleteQuestion.WithdrawIfAsked(DeleteQuestionKey, DeleteButton, DeleteQuestionText);
}
