#include "Components/CheckBox.h"

#include "Styling/CoreStyle.h"
#include "Widgets/Input/SCheckBox.h"

UCheckBox::UCheckBox()
	: WidgetStyle(FCoreStyle::Get().GetWidgetStyle<FCheckBoxStyle>(FName(TEXT("Checkbox"))))
{
}

TSharedRef<SWidget> UCheckBox::RebuildWidget()
{
	MyCheckbox = SNew(SCheckBox)
					 .Style(&WidgetStyle)
					 .IsFocusable(IsFocusable)
					 .OnCheckStateChanged_UObject(this, &UCheckBox::SlateOnCheckStateChangedCallback);
	if (GetChildrenCount() > 0)
	{
		OnSlotAdded(GetContentSlot());
	}
	return MyCheckbox.ToSharedRef();
}

void UCheckBox::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (MyCheckbox)
	{
		MyCheckbox->SetStyle(&WidgetStyle);
		MyCheckbox->SetIsChecked(CheckedState);
	}
}

void UCheckBox::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MyCheckbox.Reset();
}

void UCheckBox::OnSlotAdded(UPanelSlot* InSlot)
{
	if (MyCheckbox && InSlot && InSlot->Content)
	{
		MyCheckbox->SetContent(InSlot->Content->TakeWidget());
	}
}

void UCheckBox::OnSlotRemoved(UPanelSlot* InSlot)
{
	if (MyCheckbox)
	{
		MyCheckbox->SetContent(SNullWidget::NullWidget);
	}
}

bool UCheckBox::IsChecked() const
{
	return GetCheckedState() == ECheckBoxState::Checked;
}

ECheckBoxState UCheckBox::GetCheckedState() const
{
	return MyCheckbox ? MyCheckbox->GetCheckedState() : CheckedState;
}

void UCheckBox::SetIsChecked(bool InIsChecked)
{
	SetCheckedState(InIsChecked ? ECheckBoxState::Checked : ECheckBoxState::Unchecked);
}

void UCheckBox::SetCheckedState(ECheckBoxState InCheckedState)
{
	CheckedState = InCheckedState;
	if (MyCheckbox)
	{
		MyCheckbox->SetIsChecked(CheckedState);
	}
}

bool UCheckBox::IsPressed() const
{
	return MyCheckbox && MyCheckbox->IsPressed();
}

void UCheckBox::SetStyle(const FCheckBoxStyle& InStyle)
{
	WidgetStyle = InStyle;
	if (MyCheckbox)
	{
		MyCheckbox->SetStyle(&WidgetStyle);
	}
}

void UCheckBox::SlateOnCheckStateChangedCallback(ECheckBoxState NewState)
{
	CheckedState = NewState;
	// The Slate box keeps its own state only while unbound; a fixed value pushed by us must follow the click.
	if (MyCheckbox)
	{
		MyCheckbox->SetIsChecked(CheckedState);
	}
	OnCheckStateChanged.Broadcast(NewState == ECheckBoxState::Checked);
}
