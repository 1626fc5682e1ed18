/*
 * Holds the behaviour that library tiles share, as static helpers working on an entry and on
 * widgets that may be null. Edits change the entry's ModelData in memory first and then save the
 * whole record. FLocalTileQuestion keeps the asked flag of one tile, while FLocalTileActions only
 * draws it.
 */
#include "GUI/Panels/Local/LocalTileActions.h"

#include "Blueprint/IUserListEntry.h"
#include "Components/EditableTextBox.h"
#include "Components/ListView.h"
#include "Components/TextBlock.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Panels/Catalog/ModelListEntry.h"
#include "Projects/ModelDownloadLibrary.h"

bool FLocalTileActions::CommitName(UModelListEntry* Entry, const FText& Text, ETextCommit::Type CommitMethod)
{
	// Escape arrives as OnCleared and is turned away here, so the entry keeps its name.
	if (!Entry || (CommitMethod != ETextCommit::OnEnter && CommitMethod != ETextCommit::OnUserMovedFocus))
	{
		return false;
	}
	Entry->ModelData.Name = Text.ToString();
	// The result is that of the save, not whether the name differed.
	return UModelDownloadLibrary::SaveModelData(Entry->ModelData);
}

void FLocalTileActions::ToggleFavorite(UModelListEntry* Entry, UOptionButton* FavoriteButton)
{
	if (!FavoriteButton || !Entry || Entry->ModelData.Id.IsEmpty())
	{
		return;
	}
	Entry->ModelData.Favorite = !Entry->ModelData.Favorite;
	UModelDownloadLibrary::SaveModelData(Entry->ModelData);
	FavoriteButton->SetSelected(Entry->ModelData.Favorite);
}

void FLocalTileActions::DeleteItem(UUserWidget* Tile, UModelListEntry* Entry)
{
	if (!Tile || !Entry)
	{
		return;
	}
	UModelDownloadLibrary::DeleteModelFiles(Entry->ModelData.Id);
	// Last: the list may hand this tile to another item or let it go.
	if (UListView* List = Cast<UListView>(IUserListEntry::GetOwningListView(Tile)))
	{
		List->RemoveItem(Entry);
	}
}

void FLocalTileActions::ShowQuestion(bool bAsk, const TCHAR* QuestionKey, UOptionButton* Button, UTextBlock* QuestionText)
{
	if (Button)
	{
		Button->SetSelected(bAsk);
	}
	// A null key is how ShowKey is told to collapse the text.
	ShowKey(QuestionText, bAsk ? QuestionKey : nullptr);
}

FText FLocalTileActions::UIString(const TCHAR* Key)
{
	return FText::FromStringTable(FName(TEXT("UI_Strings")), Key);
}

void FLocalTileActions::ShowKey(UTextBlock* Text, const TCHAR* Key)
{
	if (!Text)
	{
		return;
	}
	if (!Key)
	{
		// Collapsed rather than Hidden, so the text takes no room in the tile.
		Text->SetVisibility(ESlateVisibility::Collapsed);
		return;
	}
	Text->SetText(UIString(Key));
	Text->SetVisibility(ESlateVisibility::Visible);
}

void FLocalTileActions::ShowEntry(const UModelListEntry* Entry, UEditableTextBox* NameBox, UOptionButton* FavoriteButton)
{
	if (!Entry)
	{
		return;
	}
	if (NameBox)
	{
		NameBox->SetText(FText::FromString(Entry->ModelData.Name));
	}
	if (FavoriteButton)
	{
		FavoriteButton->SetSelected(Entry->ModelData.Favorite);
	}
}

// Clicks alternate: the first sets bAsked and returns false, the second clears it and returns
// true, and a third asks again.
bool FLocalTileQuestion::Click(const TCHAR* Key, UOptionButton* Button, UTextBlock* Text)
{
	if (!bAsked)
	{
		bAsked = true;
		FLocalTileActions::ShowQuestion(true, Key, Button, Text);
		return false;
	}
	// Withdrawn before returning, since the caller may then remove the item and lose this tile to
	// another one.
	Withdraw(Key, Button, Text);
	return true;
}

void FLocalTileQuestion::Withdraw(const TCHAR* Key, UOptionButton* Button, UTextBlock* Text)
{
	bAsked = false;
	FLocalTileActions::ShowQuestion(false, Key, Button, Text);
}

void FLocalTileQuestion::WithdrawIfAsked(const TCHAR* Key, UOptionButton* Button, UTextBlock* Text)
{
	if (bAsked)
	{
		Withdraw(Key, Button, Text);
	}
}
