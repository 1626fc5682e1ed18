#pragma once

#include "CoreMinimal.h"
#include "Types/SlateEnums.h"

class UEditableTextBox;
class UModelListEntry;
class UOptionButton;
class UTextBlock;
class UUserWidget;

/**
 * What the local, material and generated tiles share: the name box, and the question asked before an item's only
 * copy is removed. The first click of the delete button asks; a second click while the question stands removes;
 * anything that withdraws the question (the pointer leaving the tile, a new item) makes the next click ask again.
 */
struct FLocalTileActions
{
	/** Enter or focus loss store the text as typed (also an empty one); every other commit keeps the stored name. */
	static bool CommitName(UModelListEntry* Entry, const FText& Text, ETextCommit::Type CommitMethod);

	/** Shows the question (or withdraws it when bAsk is false) on the button and the optional question text. */
	static void ShowQuestion(bool bAsk, const TCHAR* QuestionKey, UOptionButton* Button, UTextBlock* QuestionText);

	/** Inverts the entry's favourite mark, stores it in the item's record and shows it on the button. */
	static void ToggleFavorite(UModelListEntry* Entry, UOptionButton* FavoriteButton);

	/** Removes the item's folder, then the entry from the list view that shows Tile (when it is in one). */
	static void DeleteItem(UUserWidget* Tile, UModelListEntry* Entry);

	/** A text of the "UI_Strings" table. */
	static FText UIString(const TCHAR* Key);

	/** Collapses Text, or shows it with the "UI_Strings" text of Key. */
	static void ShowKey(UTextBlock* Text, const TCHAR* Key);

	/** Shows the entry's name in the name box and its favourite mark on the button, each when there. */
	static void ShowEntry(const UModelListEntry* Entry, UEditableTextBox* NameBox, UOptionButton* FavoriteButton);
};

/** A tile's ask-before-removing question, shown with FLocalTileActions::ShowQuestion. */
struct FLocalTileQuestion
{
	/** The first click asks and answers false; a second click while the question stands withdraws it and answers true. */
	bool Click(const TCHAR* Key, UOptionButton* Button, UTextBlock* Text);
	/** Takes the question back, whether it stands or not. */
	void Withdraw(const TCHAR* Key, UOptionButton* Button, UTextBlock* Text);
	/** Takes a standing question back (the pointer left the tile). */
	void WithdrawIfAsked(const TCHAR* Key, UOptionButton* Button, UTextBlock* Text);

	bool IsAsked() const { return bAsked; }

private:
	bool bAsked = false;
};
