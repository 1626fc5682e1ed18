/*
 * Exposes a single-line Slate text box as a widget object. The properties hold the settings and
 * EditableTextForwarding carries them to the Slate widget, so a value set while no Slate widget
 * exists is applied after the next build. Typing reaches HandleOnTextChanged and ends in
 * HandleOnTextCommitted, which is where typed text enters the Text property.
 */
#include "Components/EditableTextBox.h"

#include "EditableTextForwarding.h"
#include "Styling/CoreStyle.h"

UEditableTextBox::UEditableTextBox()
	: Font(FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 12))
{
}

TSharedRef<SWidget> UEditableTextBox::RebuildWidget()
{
	// The _UObject bindings hold this object weakly, so a Slate box that outlives it calls
	// nothing.
	MySlateWidget = SNew(SEditableTextBox)
						.MinDesiredWidth(MinimumDesiredWidth)
						.OnTextChanged_UObject(this, &UEditableTextBox::HandleOnTextChanged)
						.OnTextCommitted_UObject(this, &UEditableTextBox::HandleOnTextCommitted);
	return MySlateWidget.ToSharedRef();
}

void UEditableTextBox::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	EditableTextForwarding::Synchronize(*this);
}

void UEditableTextBox::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MySlateWidget.Reset();
}

FText UEditableTextBox::GetText() const
{
	return EditableTextForwarding::GetText(*this);
}

void UEditableTextBox::SetText(FText InText)
{
	EditableTextForwarding::SetText(*this, InText);
}

void UEditableTextBox::SetHintText(FText InHintText)
{
	EditableTextForwarding::SetHintText(*this, InHintText);
}

void UEditableTextBox::SetIsReadOnly(bool bReadOnly)
{
	EditableTextForwarding::SetIsReadOnly(*this, bReadOnly);
}

void UEditableTextBox::SetFont(FSlateFontInfo InFontInfo)
{
	EditableTextForwarding::SetFont(*this, InFontInfo);
}

void UEditableTextBox::SetJustification(ETextJustify::Type InJustification)
{
	EditableTextForwarding::SetJustification(*this, InJustification);
}

void UEditableTextBox::SetSelectAllTextWhenFocused(bool bSelectAll)
{
	// This flag has no forward of its own, so the property is stored and the whole set is pushed
	// again.
	SelectAllTextWhenFocused = bSelectAll;
	SynchronizeProperties();
}

void UEditableTextBox::SetClearKeyboardFocusOnCommit(bool bClear)
{
	ClearKeyboardFocusOnCommit = bClear;
	SynchronizeProperties();
}

void UEditableTextBox::SetRevertTextOnEscape(bool bRevert)
{
	RevertTextOnEscape = bRevert;
	SynchronizeProperties();
}

void UEditableTextBox::SetIsPassword(bool bIsPassword)
{
	IsPassword = bIsPassword;
	SynchronizeProperties();
}

// Synchronize pushes no width, so a box already built keeps its old one until RebuildWidget runs
// again.
void UEditableTextBox::SetMinimumDesiredWidth(float InMinDesiredWidth)
{
	// The Slate field takes its minimum width when it is built.
	MinimumDesiredWidth = InMinDesiredWidth;
}

void UEditableTextBox::HandleOnTextChanged(const FText& InText)
{
	// Text stays as it was here: GetText reads the Slate box while one exists, and CommitText
	// stores the final text.
	OnTextChanged.Broadcast(InText);
}

void UEditableTextBox::HandleOnTextCommitted(const FText& InText, ETextCommit::Type CommitMethod)
{
	EditableTextForwarding::CommitText(*this, InText, CommitMethod);
}
