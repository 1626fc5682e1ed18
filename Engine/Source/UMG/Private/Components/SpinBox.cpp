/*
 * Wraps an SSpinBox of floats, with typed and dragged values flowing back through the handlers
 * into Value and out as broadcasts. Each of the four limits is a number with an override flag; the
 * setters and clearers change that pair and resync the whole widget. Font, justification, minimum
 * width and slider exponent are passed in RebuildWidget and not in SynchronizeProperties, so a
 * resync does not carry changes to them. Once the resources are released, GetValue answers from
 * the stored Value.
 */
#include "Components/SpinBox.h"

#include "Styling/CoreStyle.h"
#include "Widgets/Input/SSpinBox.h"

USpinBox::USpinBox()
	: Font(FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 12))
{
}

TSharedRef<SWidget> USpinBox::RebuildWidget()
{
	MySpinBox = SNew(SSpinBox<float>)
					.OnValueChanged_UObject(this, &USpinBox::HandleOnValueChanged)
					.OnValueCommitted_UObject(this, &USpinBox::HandleOnValueCommitted)
					.OnBeginSliderMovement_UObject(this, &USpinBox::HandleOnBeginSliderMovement)
					.OnEndSliderMovement_UObject(this, &USpinBox::HandleOnEndSliderMovement)
					.Font(Font)
					.Justification(Justification.GetValue())
					.MinDesiredWidth(MinDesiredWidth)
					.SliderExponent(SliderExponent);
	return MySpinBox.ToSharedRef();
}

void USpinBox::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (MySpinBox)
	{
		MySpinBox->SetDelta(Delta);
		// An empty optional leaves that limit unset, which is different from a limit of 0.
		MySpinBox->SetMinValue(bOverride_MinValue ? TOptional<float>(MinValue) : TOptional<float>());
		MySpinBox->SetMaxValue(bOverride_MaxValue ? TOptional<float>(MaxValue) : TOptional<float>());
		MySpinBox->SetMinSliderValue(bOverride_MinSliderValue ? TOptional<float>(MinSliderValue) : TOptional<float>());
		MySpinBox->SetMaxSliderValue(bOverride_MaxSliderValue ? TOptional<float>(MaxSliderValue) : TOptional<float>());
		MySpinBox->SetValue(Value);
	}
}

void USpinBox::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MySpinBox.Reset();
}

float USpinBox::GetValue() const
{
	return MySpinBox ? MySpinBox->GetValue() : Value;
}

void USpinBox::SetValue(float NewValue)
{
	// If the getters return 0 and 10, a NewValue of 12 is stored as 10, and the live box receives
	// the same clamped number.
	Value = FMath::Clamp(NewValue, GetMinValue(), GetMaxValue());
	if (MySpinBox)
	{
		MySpinBox->SetValue(Value);
	}
}

void USpinBox::SetMinValue(float NewValue)
{
	bOverride_MinValue = true;
	MinValue = NewValue;
	SynchronizeProperties();
}

void USpinBox::ClearMinValue()
{
	// The old MinValue stays in its field, and only the flag decides whether it is sent.
	bOverride_MinValue = false;
	SynchronizeProperties();
}

void USpinBox::SetMaxValue(float NewValue)
{
	bOverride_MaxValue = true;
	MaxValue = NewValue;
	SynchronizeProperties();
}

void USpinBox::ClearMaxValue()
{
	bOverride_MaxValue = false;
	SynchronizeProperties();
}

void USpinBox::SetMinSliderValue(float NewValue)
{
	bOverride_MinSliderValue = true;
	MinSliderValue = NewValue;
	SynchronizeProperties();
}

void USpinBox::ClearMinSliderValue()
{
	bOverride_MinSliderValue = false;
	SynchronizeProperties();
}

void USpinBox::SetMaxSliderValue(float NewValue)
{
	bOverride_MaxSliderValue = true;
	MaxSliderValue = NewValue;
	SynchronizeProperties();
}

void USpinBox::ClearMaxSliderValue()
{
	bOverride_MaxSliderValue = false;
	SynchronizeProperties();
}

void USpinBox::SetDelta(float NewValue)
{
	Delta = NewValue;
	if (MySpinBox)
	{
		MySpinBox->SetDelta(NewValue);
	}
}

void USpinBox::HandleOnValueChanged(float InValue)
{
	// Stored first, so a listener that reads the field sees the new value.
	Value = InValue;
	OnValueChanged.Broadcast(InValue);
}

void USpinBox::HandleOnValueCommitted(float InValue, ETextCommit::Type CommitMethod)
{
	Value = InValue;
	OnValueCommitted.Broadcast(InValue, CommitMethod);
}

void USpinBox::HandleOnBeginSliderMovement()
{
	OnBeginSliderMovement.Broadcast();
}

void USpinBox::HandleOnEndSliderMovement(float InValue)
{
	OnEndSliderMovement.Broadcast(InValue);
}
