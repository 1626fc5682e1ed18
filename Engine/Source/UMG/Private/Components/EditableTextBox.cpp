#include "Components/EditableTextBox.h"

#include "Styling/CoreStyle.h"
#include "Widgets/Input/SEditableTextBox.h"

UEditableTextBox::UEditableTextBox()
	: Font(FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 12))
{
}

TSharedRef<SWidget> UEditableTextBox::RebuildWidget()
{
	MySlateWidget = SNew(SEditableTextBox)
						.MinDesiredWidth(MinimumDesiredWidth)
						.OnTextChanged_UObject(this, &UEditableTextBox::HandleOnTextChanged)
						.OnTextCommitted_UObject(this, &UEditableTextBox::HandleOnTextCommitted);
	return MySlateWidget.ToSharedRef();
}

void UEditableTextBox::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (MySlateWidget)
	{
		MySlateWidget->SetText(Text);
		MySlateWidget->GetEditableText()->SetHintText(HintText);
		MySlateWidget->SetFont(Font);
		MySlateWidget->GetEditableText()->SetIsReadOnly(IsReadOnly);
		MySlateWidget->GetEditableText()->SetJustification(Justification.GetValue());
		TSharedRef<SEditableText> Inner = MySlateWidget->GetEditableText();
		Inner->SetIsPassword(IsPassword);
		Inner->SetSelectAllTextWhenFocused(SelectAllTextWhenFocused);
		Inner->SetClearKeyboardFocusOnCommit(ClearKeyboardFocusOnCommit);
		Inner->SetRevertTextOnEscape(RevertTextOnEscape);
	}
}

void UEditableTextBox::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MySlateWidget.Reset();
}

FText UEditableTextBox::GetText() const
{
	return MySlateWidget ? MySlateWidget->GetText() : Text;
}

void UEditableTextBox::SetText(FText InText)
{
	Text = InText;
	if (MySlateWidget)
	{
		MySlateWidget->SetText(Text);
	}
}

void UEditableTextBox::SetHintText(FText InHintText)
{
	HintText = InHintText;
	if (MySlateWidget)
	{
		MySlateWidget->GetEditableText()->SetHintText(HintText);
	}
}

void UEditableTextBox::SetIsReadOnly(bool bReadOnly)
{
	IsReadOnly = bReadOnly;
	if (MySlateWidget)
	{
		MySlateWidget->GetEditableText()->SetIsReadOnly(IsReadOnly);
	}
}

void UEditableTextBox::SetFont(FSlateFontInfo InFontInfo)
{
	Font = InFontInfo;
	if (MySlateWidget)
	{
		MySlateWidget->SetFont(Font);
	}
}

void UEditableTextBox::SetJustification(ETextJustify::Type InJustification)
{
	Justification = InJustification;
	if (MySlateWidget)
	{
		MySlateWidget->GetEditableText()->SetJustification(InJustification);
	}
}

void UEditableTextBox::SetSelectAllTextWhenFocused(bool bSelectAll)
{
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

void UEditableTextBox::SetMinimumDesiredWidth(float InMinDesiredWidth)
{
	// The Slate field takes its minimum width when it is built.
	MinimumDesiredWidth = InMinDesiredWidth;
}

void UEditableTextBox::HandleOnTextChanged(const FText& InText)
{
	OnTextChanged.Broadcast(InText);
}

void UEditableTextBox::HandleOnTextCommitted(const FText& InText, ETextCommit::Type CommitMethod)
{
	Text = InText;
	// The Slate field shows its fixed text again once editing ends; that must now be what was committed.
	if (MySlateWidget)
	{
		MySlateWidget->SetText(Text);
	}
	OnTextCommitted.Broadcast(InText, CommitMethod);
}
