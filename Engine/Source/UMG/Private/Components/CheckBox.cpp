/*
 * Wraps a three-state Slate check box and keeps a stored state beside it. Code sets the state
 * through SetCheckedState, which updates both copies without broadcasting from here; a user's
 * click comes back through the Slate callback, which updates both and then broadcasts. Reads
 * prefer the Slate box and fall back on the stored state when none is built. The style struct is
 * described to the reflection system here as well.
 */
#include "Components/CheckBox.h"

#include "Styling/CoreStyle.h"
#include "UObject/GeneratedCppIncludes.h"
#include "Widgets/Input/SCheckBox.h"

UScriptStruct* TBaseStructure<FCheckBoxStyle>::Get()
{
	using namespace UECodeGen_Private;
	// Built once, on the first call, and shared by later callers. The names given to AddProperty
	// are what reflection knows the fields by, so renaming one affects whatever looks it up by
	// name.
	static UScriptStruct* const Struct = ConstructScriptStruct<FCheckBoxStyle>({TEXT("/Script/UMG"), TEXT("CheckBoxStyle"), nullptr, STRUCT_Native,
																				[](UScriptStruct* Owner)
																				{
																					const EPropertyFlags Flags = CPF_Edit | CPF_BlueprintVisible;
																	AddProperty(Owner, &FCheckBoxStyle::UncheckedImage, TEXT("UncheckedImage"), Flags, {});
																	AddProperty(Owner, &FCheckBoxStyle::UncheckedHoveredImage, TEXT("UncheckedHoveredImage"), Flags, {});
																	AddProperty(Owner, &FCheckBoxStyle::UncheckedPressedImage, TEXT("UncheckedPressedImage"), Flags, {});
																	AddProperty(Owner, &FCheckBoxStyle::CheckedImage, TEXT("CheckedImage"), Flags, {});
																	AddProperty(Owner, &FCheckBoxStyle::CheckedHoveredImage, TEXT("CheckedHoveredImage"), Flags, {});
																	AddProperty(Owner, &FCheckBoxStyle::CheckedPressedImage, TEXT("CheckedPressedImage"), Flags, {});
																	AddProperty(Owner, &FCheckBoxStyle::UndeterminedImage, TEXT("UndeterminedImage"), Flags, {});
																	AddProperty(Owner, &FCheckBoxStyle::UndeterminedHoveredImage, TEXT("UndeterminedHoveredImage"), Flags, {});
																	AddProperty(Owner, &FCheckBoxStyle::UndeterminedPressedImage, TEXT("UndeterminedPressedImage"), Flags, {});
																	AddProperty(Owner, &FCheckBoxStyle::BackgroundImage, TEXT("BackgroundImage"), Flags, {});
																	AddProperty(Owner, &FCheckBoxStyle::Padding, TEXT("Padding"), Flags, {});
																	AddProperty(Owner, &FCheckBoxStyle::ForegroundColor, TEXT("ForegroundColor"), Flags, {});
																	AddProperty(Owner, &FCheckBoxStyle::HoveredForeground, TEXT("HoveredForeground"), Flags, {});
																	AddProperty(Owner, &FCheckBoxStyle::PressedForeground, TEXT("PressedForeground"), Flags, {});
																	AddProperty(Owner, &FCheckBoxStyle::CheckedForeground, TEXT("CheckedForeground"), Flags, {});
																	AddProperty(Owner, &FCheckBoxStyle::CheckedHoveredForeground, TEXT("CheckedHoveredForeground"), Flags, {});
																	AddProperty(Owner, &FCheckBoxStyle::CheckedPressedForeground, TEXT("CheckedPressedForeground"), Flags, {});
																	AddProperty(Owner, &FCheckBoxStyle::UndeterminedForeground, TEXT("UndeterminedForeground"), Flags, {});
																	AddProperty(Owner, &FCheckBoxStyle::BorderBackgroundColor, TEXT("BorderBackgroundColor"), Flags, {});
																				},
																				{}});
	return Struct;
}

static const UECodeGen_Private::TRegisterCompiledInType<&TBaseStructure<FCheckBoxStyle>::Get> Z_Register_CheckBoxStyle;

UCheckBox::UCheckBox()
	: WidgetStyle(FCoreStyle::Get().GetWidgetStyle<FCheckBoxStyle>(FName(TEXT("Checkbox"))))
{
}

TSharedRef<SWidget> UCheckBox::RebuildWidget()
{
	// The style goes in by address, so it has to live as long as this widget and not in a
	// temporary. The initial state is not passed here; SynchronizeProperties supplies it.
	MyCheckbox = SNew(SCheckBox)
					 .Style(&WidgetStyle)
					 .IsFocusable(IsFocusable)
					 .OnCheckStateChanged_UObject(this, &UCheckBox::SlateOnCheckStateChangedCallback);
	// OnSlotAdded ignores children while there is no Slate box, so content added earlier is
	// attached now.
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
		// Pushes the stored state, which is why clicks must be written back to CheckedState:
		// otherwise any synchronize would undo them.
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
	// An empty slot is skipped, leaving the current Slate content as it is.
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
	// An undetermined box counts as not checked; use GetCheckedState to tell it from an unchecked
	// one.
	return GetCheckedState() == ECheckBoxState::Checked;
}

ECheckBoxState UCheckBox::GetCheckedState() const
{
	// The stored state answers before the first build and after a release.
	return MyCheckbox ? MyCheckbox->GetCheckedState() : CheckedState;
}

void UCheckBox::SetIsChecked(bool InIsChecked)
{
	// A bool can give only two of the three states, so undetermined has to be set through
	// SetCheckedState.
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
		// Passes the same address again so that the Slate box takes up the new contents.
		MyCheckbox->SetStyle(&WidgetStyle);
	}
}

void UCheckBox::SlateOnCheckStateChangedCallback(ECheckBoxState NewState)
{
	// Stored before the broadcast, so a listener that reads the state sees the new value.
	CheckedState = NewState;
	// The Slate box keeps its own state only while unbound; a fixed value pushed by us must follow the click.
	if (MyCheckbox)
	{
		MyCheckbox->SetIsChecked(CheckedState);
	}
	// Listeners get a bool, so a change to undetermined arrives as false, just like unchecked.
	OnCheckStateChanged.Broadcast(NewState == ECheckBoxState::Checked);
}
