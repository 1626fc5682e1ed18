/*
 * Keeps the settings of a numeric field in a UMG widget and mirrors them into the Slate row that
 * draws it. RebuildWidget makes the row from the properties and SynchronizeProperties pushes them
 * again to a live one. The setters store first and, SetSliderSpeed aside, forward only while
 * MySpinBox exists, so they also work before the row is built and after it is released. Edits
 * travel the other way: the row calls the two handlers, which store the number and then broadcast
 * it.
 */
#include "GUI/Base/GUIPropertySpinBox.h"

#include "GUI/Base/SGUIPropertySpinBox.h"
#include "Styling/CoreStyle.h"

UGUIPropertySpinBox::UGUIPropertySpinBox()
	: FontStyle(FCoreStyle::Get().GetFontStyle(FName(TEXT("NormalFont")))), LabelColor(FLinearColor(FColor(72, 72, 74))), TextColor(FLinearColor(FColor(28, 28, 30))), UnitColor(FLinearColor(FColor(142, 142, 147)))
{
}

// Settings changed while no row existed arrive here, because the arguments are read from the
// properties. The font, the three text colours and SliderSpeed reach the row only here, so a
// change to them shows after the next rebuild.
TSharedRef<SWidget> UGUIPropertySpinBox::RebuildWidget()
{
	MySpinBox = SNew(SGUIPropertySpinBox)
					.WidgetStyle(&WidgetStyle)
					.Value(Value)
					.DefaultValue(DefaultValue)
					.MinValue(MinValue)
					.MaxValue(MaxValue)
					.Delta(Delta)
					.bEnableSlider(bEnableSlider)
					.SliderSpeed(SliderSpeed)
					.LabelColumn(LabelColumn)
					.ValueColumn(ValueColumn)
					.UnitColumn(UnitColumn)
					.LabelPadding(LabelPadding)
					.ValuePadding(ValuePadding)
					.UnitPadding(UnitPadding)
					.ValueJustification(ValueJustification.GetValue())
					.UnitJustification(UnitJustification.GetValue())
					.MinFractionalDigits(MinFractionalDigits)
					.MaxFractionalDigits(MaxFractionalDigits)
					.DesiredHeight(DesiredHeight)
					.LabelText(LabelText)
					.UnitText(UnitText)
					.FontStyle(FontStyle)
					.LabelColor(LabelColor)
					.TextColor(TextColor)
					.UnitColor(UnitColor)
					.OnValueChanged_UObject(this, &UGUIPropertySpinBox::HandleOnValueChanged)
					.OnValueCommitted_UObject(this, &UGUIPropertySpinBox::HandleOnValueCommitted);
	return MySpinBox.ToSharedRef();
}

void UGUIPropertySpinBox::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	// Without a row there is nothing to push to; the next RebuildWidget reads the same properties.
	if (!MySpinBox)
	{
		return;
	}
	MySpinBox->SetWidgetStyle(&WidgetStyle);
	// Through the clamping setter, with the range the row has so far.
	MySpinBox->SetValue(Value);
	MySpinBox->SetDefaultValue(DefaultValue);
	MySpinBox->SetMinValue(MinValue);
	MySpinBox->SetMaxValue(MaxValue);
	MySpinBox->SetLabelText(LabelText);
	MySpinBox->SetUnitText(UnitText);
	MySpinBox->SetDelta(Delta);
	MySpinBox->SetEnableSlider(bEnableSlider);
	MySpinBox->SetLabelColumn(LabelColumn);
	MySpinBox->SetValueColumn(ValueColumn);
	MySpinBox->SetUnitColumn(UnitColumn);
	MySpinBox->SetLabelPadding(LabelPadding);
	MySpinBox->SetValuePadding(ValuePadding);
	MySpinBox->SetUnitPadding(UnitPadding);
	MySpinBox->SetMinFractionalDigits(MinFractionalDigits);
	MySpinBox->SetMaxFractionalDigits(MaxFractionalDigits);
	MySpinBox->SetValueJustification(ValueJustification.GetValue());
	MySpinBox->SetUnitJustification(UnitJustification.GetValue());
	MySpinBox->SetDesiredHeight(DesiredHeight);
}

void UGUIPropertySpinBox::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	// Gives up this widget's share of the row and stops the setters from forwarding until
	// RebuildWidget makes a new one.
	MySpinBox.Reset();
}

void UGUIPropertySpinBox::SetValue(float NewValue)
{
	// With a range of 0 to 10000, 12000 becomes 10000 and -5 becomes 0. The minimum is applied
	// last and wins in a reversed range: 4 with MaxValue 3 and MinValue 5 gives 5.
	const float Clamped = FMath::Max(FMath::Min(NewValue, MaxValue), MinValue);
	// Also ends a feedback loop: HandleOnValueChanged stores Value before it broadcasts, so a
	// listener that sends the same in-range number back stops here.
	if (Clamped == Value)
	{
		return;
	}
	Value = Clamped;
	if (MySpinBox)
	{
		MySpinBox->SetValue(Value);
	}
}

void UGUIPropertySpinBox::ResetToDefault()
{
	SetValue(DefaultValue);
}

// Follows the same path as ResetToDefault, so the default is clamped as well: a DefaultValue of 20
// with a MaxValue of 10 gives 10.
void UGUIPropertySpinBox::RevertToDefaultValue()
{
	SetValue(DefaultValue);
}

void UGUIPropertySpinBox::SetDefaultValue(float NewDefaultValue)
{
	DefaultValue = NewDefaultValue;
	if (MySpinBox)
	{
		MySpinBox->SetDefaultValue(DefaultValue);
	}
}

void UGUIPropertySpinBox::SetMinValue(float NewMinValue)
{
	// Passing the current value to SetValue afterwards pulls it into the new range: 5 with a new
	// minimum of 10 becomes 10.
	MinValue = NewMinValue;
	if (MySpinBox)
	{
		MySpinBox->SetMinValue(MinValue);
	}
}

void UGUIPropertySpinBox::SetMaxValue(float NewMaxValue)
{
	MaxValue = NewMaxValue;
	if (MySpinBox)
	{
		MySpinBox->SetMaxValue(MaxValue);
	}
}

void UGUIPropertySpinBox::SetDelta(float NewDelta)
{
	Delta = NewDelta;
	if (MySpinBox)
	{
		MySpinBox->SetDelta(Delta);
	}
}

void UGUIPropertySpinBox::SetEnableSlider(bool bInEnableSlider)
{
	bEnableSlider = bInEnableSlider;
	if (MySpinBox)
	{
		MySpinBox->SetEnableSlider(bEnableSlider);
	}
}

void UGUIPropertySpinBox::SetSliderSpeed(float NewSpeed)
{
	SliderSpeed = NewSpeed;
}

void UGUIPropertySpinBox::SetMinFractionalDigits(int32 NewMinDigits)
{
	MinFractionalDigits = NewMinDigits;
	if (MySpinBox)
	{
		MySpinBox->SetMinFractionalDigits(MinFractionalDigits);
	}
}

void UGUIPropertySpinBox::SetMaxFractionalDigits(int32 NewMaxDigits)
{
	MaxFractionalDigits = NewMaxDigits;
	if (MySpinBox)
	{
		MySpinBox->SetMaxFractionalDigits(MaxFractionalDigits);
	}
}

void UGUIPropertySpinBox::SetDesiredHeight(float NewHeight)
{
	DesiredHeight = NewHeight;
	if (MySpinBox)
	{
		MySpinBox->SetDesiredHeight(DesiredHeight);
	}
}

void UGUIPropertySpinBox::SetLabelText(FText InLabelText)
{
	LabelText = InLabelText;
	if (MySpinBox)
	{
		MySpinBox->SetLabelText(LabelText);
	}
}

void UGUIPropertySpinBox::SetUnitText(FText InUnitText)
{
	UnitText = InUnitText;
	if (MySpinBox)
	{
		MySpinBox->SetUnitText(UnitText);
	}
}

void UGUIPropertySpinBox::SetLabelColumn(FGUIPropertyColumnInfo NewColumn)
{
	LabelColumn = NewColumn;
	if (MySpinBox)
	{
		MySpinBox->SetLabelColumn(LabelColumn);
	}
}

void UGUIPropertySpinBox::SetValueColumn(FGUIPropertyColumnInfo NewColumn)
{
	ValueColumn = NewColumn;
	if (MySpinBox)
	{
		MySpinBox->SetValueColumn(ValueColumn);
	}
}

void UGUIPropertySpinBox::SetUnitColumn(FGUIPropertyColumnInfo NewColumn)
{
	UnitColumn = NewColumn;
	if (MySpinBox)
	{
		MySpinBox->SetUnitColumn(UnitColumn);
	}
}

void UGUIPropertySpinBox::SetLabelWidth(float NewWidth)
{
	// Under Auto sizing ConfigureColumnBox ignores the width, so the number stored here matters
	// only once the column gets another sizing.
	LabelColumn.Width = NewWidth;
	if (MySpinBox)
	{
		MySpinBox->SetLabelWidth(NewWidth);
	}
}

void UGUIPropertySpinBox::SetValueWidth(float NewWidth)
{
	ValueColumn.Width = NewWidth;
	if (MySpinBox)
	{
		MySpinBox->SetValueWidth(NewWidth);
	}
}

void UGUIPropertySpinBox::SetUnitWidth(float NewWidth)
{
	UnitColumn.Width = NewWidth;
	if (MySpinBox)
	{
		MySpinBox->SetUnitWidth(NewWidth);
	}
}

void UGUIPropertySpinBox::SetLabelPadding(FMargin NewPadding)
{
	LabelPadding = NewPadding;
	if (MySpinBox)
	{
		MySpinBox->SetLabelPadding(LabelPadding);
	}
}

void UGUIPropertySpinBox::SetValuePadding(FMargin NewPadding)
{
	ValuePadding = NewPadding;
	if (MySpinBox)
	{
		MySpinBox->SetValuePadding(ValuePadding);
	}
}

void UGUIPropertySpinBox::SetUnitPadding(FMargin NewPadding)
{
	UnitPadding = NewPadding;
	if (MySpinBox)
	{
		MySpinBox->SetUnitPadding(UnitPadding);
	}
}

void UGUIPropertySpinBox::SetStyle(FGUIPropertySpinBoxStyle InStyle)
{
	// The row gets the address of the member, not of InStyle, which ends with this call.
	WidgetStyle = InStyle;
	if (MySpinBox)
	{
		MySpinBox->SetWidgetStyle(&WidgetStyle);
	}
}

void UGUIPropertySpinBox::HandleOnValueChanged(float InValue)
{
	// Stored before the broadcast, so a listener that calls GetValue already sees the new number.
	// It is taken as the row reports it, without another clamp.
	Value = InValue;
	OnValueChanged.Broadcast(InValue);
}

void UGUIPropertySpinBox::HandleOnValueCommitted(float InValue, ETextCommit::Type CommitMethod)
{
	// Stored here too, so a commit counts even when no change event came before it.
	Value = InValue;
	OnValueCommitted.Broadcast(InValue, CommitMethod);
}
