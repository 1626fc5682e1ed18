#include "Components/MultiLineEditableText.h"

#include "Styling/CoreStyle.h"
#include "Widgets/Input/SMultiLineEditableText.h"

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
	if (MySlateWidget)
	{
		MySlateWidget->SetText(Text);
		MySlateWidget->SetHintText(HintText);
		MySlateWidget->SetFont(Font);
		MySlateWidget->SetIsReadOnly(IsReadOnly);
		MySlateWidget->SetJustification(Justification.GetValue());
		MySlateWidget->SetSelectAllTextWhenFocused(SelectAllTextWhenFocused);
		MySlateWidget->SetClearKeyboardFocusOnCommit(ClearKeyboardFocusOnCommit);
		MySlateWidget->SetRevertTextOnEscape(RevertTextOnEscape);
	}
}

void UMultiLineEditableText::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MySlateWidget.Reset();
}

FText UMultiLineEditableText::GetText() const
{
	return MySlateWidget ? MySlateWidget->GetText() : Text;
}

void UMultiLineEditableText::SetText(FText InText)
{
	Text = InText;
	if (MySlateWidget)
	{
		MySlateWidget->SetText(Text);
	}
}

void UMultiLineEditableText::SetHintText(FText InHintText)
{
	HintText = InHintText;
	if (MySlateWidget)
	{
		MySlateWidget->SetHintText(HintText);
	}
}

void UMultiLineEditableText::SetIsReadOnly(bool bReadOnly)
{
	IsReadOnly = bReadOnly;
	if (MySlateWidget)
	{
		MySlateWidget->SetIsReadOnly(IsReadOnly);
	}
}

void UMultiLineEditableText::SetFont(FSlateFontInfo InFontInfo)
{
	Font = InFontInfo;
	if (MySlateWidget)
	{
		MySlateWidget->SetFont(Font);
	}
}

void UMultiLineEditableText::SetJustification(ETextJustify::Type InJustification)
{
	Justification = InJustification;
	if (MySlateWidget)
	{
		MySlateWidget->SetJustification(InJustification);
	}
}

void UMultiLineEditableText::SetSelectAllTextWhenFocused(bool bSelectAll)
{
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
	OnTextChanged.Broadcast(InText);
}

void UMultiLineEditableText::HandleOnTextCommitted(const FText& InText, ETextCommit::Type CommitMethod)
{
	Text = InText;
	// The Slate field shows its fixed text again once editing ends; that must now be what was committed.
	if (MySlateWidget)
	{
		MySlateWidget->SetText(Text);
	}
	OnTextCommitted.Broadcast(InText, CommitMethod);
}
