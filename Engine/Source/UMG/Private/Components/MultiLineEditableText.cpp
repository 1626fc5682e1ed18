/*
 * Wraps SMultiLineEditableText. RebuildWidget creates the Slate widget with its callbacks only,
 * and SynchronizeProperties hands this object to EditableTextForwarding to apply the rest. The
 * text, hint, read-only, font and justification calls use the same helpers, while the three focus,
 * commit and escape flags are stored here and followed by a full synchronize. Edits come back from
 * Slate through the two handlers.
 */
#include "Components/MultiLineEditableText.h"

#include "EditableTextForwarding.h"
#include "Styling/CoreStyle.h"

UMultiLineEditableText::UMultiLineEditableText()
	: Font(FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 12))
{
}

TSharedRef<SWidget> UMultiLineEditableText::RebuildWidget()
{
	MySlateWidget = SNew(SMultiLineEditableText)
						.OnTextChanged_UObject(this, &UMultiLineEditableText::HandleOnTextChanged)
						.OnTextCommitted_UObject(this, &UMultiLineEditableText::HandleOnTextCommitted);
	return MySlateWidget.ToSharedRef();
}

void UMultiLineEditableText::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	EditableTextForwarding::Synchronize(*this);
}

void UMultiLineEditableText::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MySlateWidget.Reset();
}

FText UMultiLineEditableText::GetText() const
{
	return EditableTextForwarding::GetText(*this);
}

void UMultiLineEditableText::SetText(FText InText)
{
	EditableTextForwarding::SetText(*this, InText);
}

void UMultiLineEditableText::SetHintText(FText InHintText)
{
	EditableTextForwarding::SetHintText(*this, InHintText);
}

void UMultiLineEditableText::SetIsReadOnly(bool bReadOnly)
{
	EditableTextForwarding::SetIsReadOnly(*this, bReadOnly);
}

void UMultiLineEditableText::SetFont(FSlateFontInfo InFontInfo)
{
	EditableTextForwarding::SetFont(*this, InFontInfo);
}

void UMultiLineEditableText::SetJustification(ETextJustify::Type InJustification)
{
	EditableTextForwarding::SetJustification(*this, InJustification);
}

void UMultiLineEditableText::SetSelectAllTextWhenFocused(bool bSelectAll)
{
	// The flag must be stored first, because SynchronizeProperties takes no arguments and works
	// from the object's current state.
	SelectAllTextWhenFocused = bSelectAll;
	SynchronizeProperties();
}

void UMultiLineEditableText::SetClearKeyboardFocusOnCommit(bool bClear)
{
	ClearKeyboardFocusOnCommit = bClear;
	SynchronizeProperties();
}

void UMultiLineEditableText::SetRevertTextOnEscape(bool bRevert)
{
	RevertTextOnEscape = bRevert;
	SynchronizeProperties();
}

void UMultiLineEditableText::HandleOnTextChanged(const FText& InText)
{
	// Only notifies listeners; the new text is not stored in this handler.
	OnTextChanged.Broadcast(InText);
}

void UMultiLineEditableText::HandleOnTextCommitted(const FText& InText, ETextCommit::Type CommitMethod)
{
	// Unlike a plain change, a commit goes through the shared helper, which also receives how the
	// commit came about.
	EditableTextForwarding::CommitText(*this, InText, CommitMethod);
}
