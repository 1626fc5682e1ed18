/*
 * Wraps a Slate single-line text field and broadcasts its edits. Text, hint, font and similar
 * calls go to shared forwarding helpers, which take this object as their argument. The remaining
 * switches are stored here and applied by a full SynchronizeProperties. Slate's two text events
 * come back through the handlers at the end.
 */
#include "Components/EditableText.h"

#include "EditableTextForwarding.h"
#include "Styling/CoreStyle.h"

UEditableText::UEditableText()
	: Font(FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 12))
{
}

TSharedRef<SWidget> UEditableText::RebuildWidget()
{
	// Little is set at construction; the other settings reach the field through
	// SynchronizeProperties.
	MySlateWidget = SNew(SEditableText)
						.MinDesiredWidth(MinimumDesiredWidth)
						.OnTextChanged_UObject(this, &UEditableText::HandleOnTextChanged)
						.OnTextCommitted_UObject(this, &UEditableText::HandleOnTextCommitted);
	return MySlateWidget.ToSharedRef();
}

void UEditableText::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	// Comes after the base class has applied the settings common to widgets.
	EditableTextForwarding::Synchronize(*this);
}

void UEditableText::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MySlateWidget.Reset();
}

FText UEditableText::GetText() const
{
	return EditableTextForwarding::GetText(*this);
}

void UEditableText::SetText(FText InText)
{
	EditableTextForwarding::SetText(*this, InText);
}

void UEditableText::SetHintText(FText InHintText)
{
	EditableTextForwarding::SetHintText(*this, InHintText);
}

void UEditableText::SetIsReadOnly(bool bReadOnly)
{
	EditableTextForwarding::SetIsReadOnly(*this, bReadOnly);
}

void UEditableText::SetFont(FSlateFontInfo InFontInfo)
{
	EditableTextForwarding::SetFont(*this, InFontInfo);
}

void UEditableText::SetJustification(ETextJustify::Type InJustification)
{
	EditableTextForwarding::SetJustification(*this, InJustification);
}

void UEditableText::SetSelectAllTextWhenFocused(bool bSelectAll)
{
	SelectAllTextWhenFocused = bSelectAll;
	// Runs the full synchronize instead of a single push, so the other settings are applied again
	// as well.
	SynchronizeProperties();
}

void UEditableText::SetClearKeyboardFocusOnCommit(bool bClear)
{
	ClearKeyboardFocusOnCommit = bClear;
	SynchronizeProperties();
}

void UEditableText::SetRevertTextOnEscape(bool bRevert)
{
	RevertTextOnEscape = bRevert;
	SynchronizeProperties();
}

void UEditableText::SetIsPassword(bool bIsPassword)
{
	IsPassword = bIsPassword;
	SynchronizeProperties();
}

void UEditableText::SetMinimumDesiredWidth(float InMinDesiredWidth)
{
	// The Slate field takes its minimum width when it is built.
	MinimumDesiredWidth = InMinDesiredWidth;
}

void UEditableText::HandleOnTextChanged(const FText& InText)
{
	// Passes the new text on without storing it in this method, and runs for each change, not only
	// on commit.
	OnTextChanged.Broadcast(InText);
}

void UEditableText::HandleOnTextCommitted(const FText& InText, ETextCommit::Type CommitMethod)
{
	// The commit method goes along with the text, so the way the edit ended is not lost on the way
	// to the helper.
	EditableTextForwarding::CommitText(*this, InText, CommitMethod);
}
