#include "Components/MultiLineEditableTextBox.h"

#include "Styling/CoreStyle.h"
#include "Widgets/Input/SMultiLineEditableTextBox.h"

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
	if (MySlateWidget)
	{
		MySlateWidget->SetText(Text);
		MySlateWidget->SetHintText(HintText);
		MySlateWidget->SetFont(Font);
		MySlateWidget->SetIsReadOnly(IsReadOnly);
		MySlateWidget->SetJustification(Justification.GetValue());
		TSharedRef<SMultiLineEditableText> Inner = MySlateWidget->GetEditableText();
		Inner->SetSelectAllTextWhenFocused(SelectAllTextWhenFocused);
		Inner->SetClearKeyboardFocusOnCommit(ClearKeyboardFocusOnCommit);
		Inner->SetRevertTextOnEscape(RevertTextOnEscape);
	}
}

void UMultiLineEditableTextBox::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MySlateWidget.Reset();
}

FText UMultiLineEditableTextBox::GetText() const
{
	return MySlateWidget ? MySlateWidget->GetText() : Text;
}

void UMultiLineEditableTextBox::SetText(FText InText)
{
	Text = InText;
	if (MySlateWidget)
	{
		MySlateWidget->SetText(Text);
	}
}

void UMultiLineEditableTextBox::SetHintText(FText InHintText)
{
	HintText = InHintText;
	if (MySlateWidget)
	{
		MySlateWidget->SetHintText(HintText);
	}
}

void UMultiLineEditableTextBox::SetIsReadOnly(bool bReadOnly)
{
	IsReadOnly = bReadOnly;
	if (MySlateWidget)
	{
		MySlateWidget->SetIsReadOnly(IsReadOnly);
	}
}

void UMultiLineEditableTextBox::SetFont(FSlateFontInfo InFontInfo)
{
	Font = InFontInfo;
	if (MySlateWidget)
	{
		MySlateWidget->SetFont(Font);
	}
}

void UMultiLineEditableTextBox::SetJustification(ETextJustify::Type InJustification)
{
	Justification = InJustification;
	if (MySlateWidget)
	{
		MySlateWidget->SetJustification(InJustification);
	}
}

void UMultiLineEditableTextBox::SetSelectAllTextWhenFocused(bool bSelectAll)
{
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
	OnTextChanged.Broadcast(InText);
}

void UMultiLineEditableTextBox::HandleOnTextCommitted(const FText& InText, ETextCommit::Type CommitMethod)
{
	Text = InText;
	// The Slate field shows its fixed text again once editing ends; that must now be what was committed.
	if (MySlateWidget)
	{
		MySlateWidget->SetText(Text);
	}
	OnTextCommitted.Broadcast(InText, CommitMethod);
}
