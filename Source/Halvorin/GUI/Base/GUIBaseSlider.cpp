/*
 * Wraps an engine slider and keeps its texts in step with the user's moves. NativePreConstruct
 * copies the properties into the child widgets and NativeConstruct binds the slider's event. From
 * then on a move runs through HandleSliderValueChanged, which rewrites the value text and passes
 * the value on. The setters write straight to the children and skip that path.
 */
#include "GUI/Base/GUIBaseSlider.h"

#include "Components/Slider.h"
#include "Components/TextBlock.h"

void UGUIBaseSlider::NativePreConstruct()
{
	Super::NativePreConstruct();
	if (MainSlider)
	{
		MainSlider->SetMinValue(MinValue);
		MainSlider->SetMaxValue(MaxValue);
		MainSlider->SetStepSize(StepSize);
		MainSlider->SetValue(DefaultValue);
	}
	if (TextValue)
	{
		if (bShowValueText)
		{
			TextValue->SetVisibility(ESlateVisibility::Visible);
			// Before the first move the value shows without fraction digits, whatever the step.
			TextValue->SetText(FText::FromString(FString::Printf(TEXT("%.0f%s"), DefaultValue, *UnitText)));
		}
		else
		{
			TextValue->SetVisibility(ESlateVisibility::Collapsed);
		}
	}
	if (TextDescription)
	{
		if (bShowDescriptionText)
		{
			TextDescription->SetVisibility(ESlateVisibility::Visible);
			TextDescription->SetText(DescriptionText);
		}
		else
		{
			TextDescription->SetVisibility(ESlateVisibility::Collapsed);
		}
	}
}

void UGUIBaseSlider::NativeConstruct()
{
	Super::NativeConstruct();
	if (MainSlider)
	{
		// Construction can run more than once for the same widget; a second binding would report
		// each move twice.
		MainSlider->OnValueChanged.AddUniqueDynamic(this, &UGUIBaseSlider::HandleSliderValueChanged);
	}
}

void UGUIBaseSlider::HandleSliderValueChanged(float Value)
{
	if (TextValue)
	{
		// With a step of 0.5 a value of 2.5 shows as "2.5 mm"; with a step of 1 a value of 40
		// shows as "40 mm".
		const TCHAR* Format = StepSize < 1.0f ? TEXT("%.1f%s") : TEXT("%.0f%s");
		TextValue->SetText(FText::FromString(FString::Printf(Format, Value, *UnitText)));
	}
	// Sent after the text is set, so a listener calling SetValueText has the last word. The value
	// passed on is not rounded.
	OnValueChanged.Broadcast(Value);
}

float UGUIBaseSlider::GetValue() const
{
	return MainSlider ? MainSlider->GetValue() : 0.0f;
}

void UGUIBaseSlider::SetValue(float InValue)
{
	if (MainSlider)
	{
		MainSlider->SetValue(InValue);
	}
}

void UGUIBaseSlider::SetDefaultValue(float InMinValue)
{
	// InMinValue becomes the default; MinValue and the slider's range stay as they are.
	DefaultValue = InMinValue;
	if (MainSlider)
	{
		MainSlider->SetValue(DefaultValue);
	}
}

// Like SetValue, this leaves the value text alone until SetValueText or the next move.
void UGUIBaseSlider::RevertToDefaultValue()
{
	if (MainSlider)
	{
		MainSlider->SetValue(DefaultValue);
	}
}

void UGUIBaseSlider::SetDescriptionText(FText InText)
{
	// Stored even without a text block, so the next NativePreConstruct uses it again.
	DescriptionText = InText;
	if (TextDescription)
	{
		TextDescription->SetText(DescriptionText);
	}
}

void UGUIBaseSlider::SetValueText(FText InText)
{
	if (TextValue)
	{
		TextValue->SetText(InText);
	}
}
