#include "Components/EditableText.h"

#include "Styling/CoreStyle.h"
#include "Widgets/Input/SEditableText.h"

UEditableText::UEditableText()
	: Font(FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 12))
{
}

TSharedRef<SWidget> UEditableText::RebuildWidget()
{
	MySlateWidget = SNew(SEditableText)
						.MinDesiredWidth(MinimumDesiredWidth)
						.OnTextChanged_UObject(this, &UEditableText::HandleOnTextChanged)
						.OnTextCommitted_UObject(this, &UEditableText::HandleOnTextCommitted);
	return MySlateWidget.ToSharedRef();
}

void UEditableText::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (MySlateWidget)
	{
		MySlateWidget->SetText(Text);
		MySlateWidget->SetHintText(HintText);
		MySlateWidget->SetFont(Font);
		MySlateWidget->SetIsReadOnly(IsReadOnly);
		MySlateWidget->SetJustification(Justification.GetValue());
		MySlateWidget->SetIsPassword(IsPassword);
		MySlateWidget->SetSelectAllTextWhenFocused(SelectAllTextWhenFocused);
		MySlateWidget->SetClearKeyboardFocusOnCommit(ClearKeyboardFocusOnCommit);
		MySlateWidget->SetRevertTextOnEscape(RevertTextOnEscape);
	}
}

void UEditableText::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MySlateWidget.Reset();
}

FText UEditableText::GetText() const
{
	return MySlateWidget ? MySlateWidget->GetText() : Text;
}

void UEditableText::SetText(FText InText)
{
	Text = InText;
	if (MySlateWidget)
	{
		MySlateWidget->SetText(Text);
	}
}

void UEditableText::SetHintText(FText InHintText)
{
	HintText = InHintText;
	if (MySlateWidget)
	{
		MySlateWidget->SetHintText(HintText);
	}
}

void UEditableText::SetIsReadOnly(bool bReadOnly)
{
	IsReadOnly = bReadOnly;
	if (MySlateWidget)
	{
		MySlateWidget->SetIsReadOnly(IsReadOnly);
	}
}

void UEditableText::SetFont(FSlateFontInfo InFontInfo)
{
	Font = InFontInfo;
	if (MySlateWidget)
	{
		MySlateWidget->SetFont(Font);
	}
}

void UEditableText::SetJustification(ETextJustify::Type InJustification)
{
	Justification = InJustification;
	if (MySlateWidget)
	{
		MySlateWidget->SetJustification(InJustification);
	}
}

void UEditableText::SetSelectAllTextWhenFocused(bool bSelectAll)
{
	SelectAllTextWhenFocused = bSelectAll;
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
	OnTextChanged.Broadcast(InText);
}

void UEditableText::HandleOnTextCommitted(const FText& InText, ETextCommit::Type CommitMethod)
{
	Text = InText;
	// The Slate field shows its fixed text again once editing ends; that must now be what was committed.
	if (MySlateWidget)
	{
		MySlateWidget->SetText(Text);
	}
	OnTextCommitted.Broadcast(InText, CommitMethod);
}
