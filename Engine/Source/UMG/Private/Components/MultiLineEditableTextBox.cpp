/*
 * Wraps SMultiLineEditableTextBox, with the same flow as the unboxed multi-line text widget: both
 * pass themselves to EditableTextForwarding, so a change to those helpers affects both classes.
 * RebuildWidget connects the change and commit callbacks, and SynchronizeProperties applies the
 * properties afterwards. ReleaseSlateResources drops the Slate widget, and the next RebuildWidget
 * makes a new one with the callbacks bound again.
 */
#include "Components/MultiLineEditableTextBox.h"

#include "EditableTextForwarding.h"
#include "Styling/CoreStyle.h"

UMultiLineEditableTextBox::UMultiLineEditableTextBox()
	: Font(FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 12))
{
}

TSharedRef<SWidget> UMultiLineEditableTextBox::RebuildWidget()
{
	MySlateWidget = SNew(SMultiLineEditableTextBox)
						.OnTextChanged_UObject(this, &UMultiLineEditableTextBox::HandleOnTextChanged)
						.OnTextCommitted_UObject(this, &UMultiLineEditableTextBox::HandleOnTextCommitted);
	return MySlateWidget.ToSharedRef();
}

void UMultiLineEditableTextBox::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	// Runs after the base class has applied the properties common to widgets.
	EditableTextForwarding::Synchronize(*this);
}

void UMultiLineEditableTextBox::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MySlateWidget.Reset();
}

FText UMultiLineEditableTextBox::GetText() const
{
	return EditableTextForwarding::GetText(*this);
}

void UMultiLineEditableTextBox::SetText(FText InText)
{
	EditableTextForwarding::SetText(*this, InText);
}

void UMultiLineEditableTextBox::SetHintText(FText InHintText)
{
	EditableTextForwarding::SetHintText(*this, InHintText);
}

void UMultiLineEditableTextBox::SetIsReadOnly(bool bReadOnly)
{
	EditableTextForwarding::SetIsReadOnly(*this, bReadOnly);
}

void UMultiLineEditableTextBox::SetFont(FSlateFontInfo InFontInfo)
{
	EditableTextForwarding::SetFont(*this, InFontInfo);
}

void UMultiLineEditableTextBox::SetJustification(ETextJustify::Type InJustification)
{
	EditableTextForwarding::SetJustification(*this, InJustification);
}

void UMultiLineEditableTextBox::SetSelectAllTextWhenFocused(bool bSelectAll)
{
	// Stored before the synchronize, which reads the object and would otherwise push the old flag.
	// The next two setters depend on the same order.
	SelectAllTextWhenFocused = bSelectAll;
	SynchronizeProperties();
}

void UMultiLineEditableTextBox::SetClearKeyboardFocusOnCommit(bool bClear)
{
	ClearKeyboardFocusOnCommit = bClear;
	SynchronizeProperties();
}

void UMultiLineEditableTextBox::SetRevertTextOnEscape(bool bRevert)
{
	RevertTextOnEscape = bRevert;
	SynchronizeProperties();
}

void UMultiLineEditableTextBox::HandleOnTextChanged(const FText& InText)
{
	// Passes each edit straight on to listeners without storing it here.
	OnTextChanged.Broadcast(InText);
}

void UMultiLineEditableTextBox::HandleOnTextCommitted(const FText& InText, ETextCommit::Type CommitMethod)
{
	// The commit method travels with the text, so the helper can tell an Enter press from a loss
	// of focus.
	EditableTextForwarding::CommitText(*this, InText, CommitMethod);
}
