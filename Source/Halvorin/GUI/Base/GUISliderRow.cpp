/*
 * Holds the settings of a labelled slider row in a UMG widget and supplies them to the Slate row
 * that draws it. RebuildWidget binds attributes that read the properties, while brushes and styles
 * go in as addresses of members. The setters store a property and, SetAutoUpdateValue aside, also
 * forward it while MySliderRow exists. User changes come back through HandleRowValueChanged, which
 * broadcasts them and stores them only when bAutoUpdateValue is set.
 */
#include "GUI/Base/GUISliderRow.h"

#include "GUI/Base/SGUISliderRow.h"
#include "Styling/CoreStyle.h"

namespace
{
// An attribute that reads a property of the row afresh at every use, so property changes show at once.
template <class T, class FGetter>
TAttribute<T> BindToRow(UGUISliderRow* Row, FGetter Getter)
{
	// The Slate row can outlive this object, so the attribute holds it weakly: it neither keeps
	// the object alive nor reads it after its end.
	TWeakObjectPtr<UGUISliderRow> WeakRow(Row);
	return TAttribute<T>::CreateLambda([WeakRow, Getter]() -> T
									   {
										   const UGUISliderRow* Live = WeakRow.Get();
										   // Once the object is gone the attribute gives a default
										   // T: 0 for a float, an empty text, or a Fixed column of
										   // width 100. Both results are made a T so that the two
										   // branches agree in type.
										   return Live ? T(Getter(*Live)) : T(); });
}
} // namespace

// Copies the engine's core styles into members. The Slate row is later given the addresses of
// these copies, so editing one affects this widget and not the shared core style.
UGUISliderRow::UGUISliderRow()
	: LabelText(FText::FromString(TEXT("Slider Label"))), UnitText(FText::FromString(TEXT(" mm"))), SliderStyle(FCoreStyle::Get().GetWidgetStyle<FSliderStyle>(FName(TEXT("Slider")))),
	  LabelStyle(FCoreStyle::Get().GetWidgetStyle<FTextBlockStyle>(FName(TEXT("NormalText")))), ResetButtonStyle(FCoreStyle::Get().GetWidgetStyle<FButtonStyle>(FName(TEXT("Button")))),
	  ValueStyle(FCoreStyle::Get().GetWidgetStyle<FEditableTextStyle>(FName(TEXT("NormalEditableText"))))
{
	// White at half opacity; the other fields of the brush keep their defaults.
	DefaultTickBrush.TintColor = FSlateColor(FLinearColor(1.0f, 1.0f, 1.0f, 0.5f));
}

TSharedRef<SWidget> UGUISliderRow::RebuildWidget()
{
	using FRow = UGUISliderRow;
	// The getters capture nothing and receive the object from BindToRow, which keeps the check for
	// a dead object in one place. The brush and style arguments are raw addresses into this object
	// and stay valid only as long as it lives.
	MySliderRow = SNew(SGUISliderRow)
					  .Label(BindToRow<FText>(this, [](const FRow& Row)
											  { return Row.LabelText; }))
					  .Value(BindToRow<float>(this, [](const FRow& Row)
											  { return Row.Value; }))
					  .MinValue(BindToRow<float>(this, [](const FRow& Row)
												 { return Row.MinValue; }))
					  .MaxValue(BindToRow<float>(this, [](const FRow& Row)
												 { return Row.MaxValue; }))
					  .DefaultValue(BindToRow<float>(this, [](const FRow& Row)
													 { return Row.DefaultValue; }))
					  .StepSize(BindToRow<float>(this, [](const FRow& Row)
												 { return Row.StepSize; }))
					  .UnitText(BindToRow<FText>(this, [](const FRow& Row)
												 { return Row.UnitText; }))
					  .MinFractionalDigits(BindToRow<int32>(this, [](const FRow& Row)
															{ return Row.MinFractionalDigits; }))
					  .MaxFractionalDigits(BindToRow<int32>(this, [](const FRow& Row)
															{ return Row.MaxFractionalDigits; }))
					  .LabelColumn(BindToRow<FGUIPropertyColumnInfo>(this, [](const FRow& Row)
																	 { return Row.LabelColumn; }))
					  .SliderColumn(BindToRow<FGUIPropertyColumnInfo>(this, [](const FRow& Row)
																	  { return Row.SliderColumn; }))
					  .ValueColumn(BindToRow<FGUIPropertyColumnInfo>(this, [](const FRow& Row)
																	 { return Row.ValueColumn; }))
					  .SliderPadding(BindToRow<FMargin>(this, [](const FRow& Row)
														{ return Row.SliderPadding; }))
					  .ValuePadding(BindToRow<FMargin>(this, [](const FRow& Row)
													   { return Row.ValuePadding; }))
					  .ResetButtonSize(BindToRow<FVector2D>(this, [](const FRow& Row)
															{ return Row.ResetButtonSize; }))
					  .ResetButtonPadding(BindToRow<FMargin>(this, [](const FRow& Row)
															 { return Row.ResetButtonPadding; }))
					  .ResetIconBrush(&ResetIconBrush)
					  .ValueBackgroundBrush(&ValueBackgroundBrush)
					  .ValueHoverBackgroundBrush(&ValueHoverBackgroundBrush)
					  .ValueFocusedBackgroundBrush(&ValueFocusedBackgroundBrush)
					  .ShowDefaultTick(BindToRow<bool>(this, [](const FRow& Row)
													   { return Row.bShowDefaultTick; }))
					  .DefaultTickSize(BindToRow<FVector2D>(this, [](const FRow& Row)
															{ return Row.DefaultTickSize; }))
					  .DefaultTickBrush(&DefaultTickBrush)
					  .SliderFillBrush(&SliderFillBrush)
					  .SliderTrackHeight(BindToRow<float>(this, [](const FRow& Row)
														  { return Row.SliderTrackHeight; }))
					  .IndentHandle(BindToRow<bool>(this, [](const FRow& Row)
													{ return Row.bIndentHandle; }))
					  .DesiredHeight(BindToRow<float>(this, [](const FRow& Row)
													  { return Row.DesiredHeight; }))
					  .AutoWrapText(BindToRow<bool>(this, [](const FRow& Row)
													{ return Row.bAutoWrapText; }))
					  .WrapTextAt(BindToRow<float>(this, [](const FRow& Row)
												   { return Row.WrapTextAt; }))
					  .WrappingPolicy(BindToRow<ETextWrappingPolicy>(this, [](const FRow& Row)
																	 { return Row.WrappingPolicy; }))
					  .SliderStyle(&SliderStyle)
					  .LabelStyle(&LabelStyle)
					  .ResetButtonStyle(&ResetButtonStyle)
					  .ValueStyle(&ValueStyle)
					  .OnValueChanged_UObject(this, &UGUISliderRow::HandleRowValueChanged);
	return MySliderRow.ToSharedRef();
}

void UGUISliderRow::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	// No row exists before the first build or after a release, and the properties alone then hold
	// the settings.
	if (!MySliderRow)
	{
		return;
	}
	SGUISliderRow& Row = *MySliderRow;
	Row.SetLabelText(LabelText);
	// Passed on as stored, without the clamp that this class's SetValue applies.
	Row.SetValue(Value);
	Row.SetMinValue(MinValue);
	Row.SetMaxValue(MaxValue);
	Row.SetDefaultValue(DefaultValue);
	Row.SetStepSize(StepSize);
	Row.SetUnitText(UnitText);
	Row.SetLabelColumn(LabelColumn);
	Row.SetSliderColumn(SliderColumn);
	Row.SetValueColumn(ValueColumn);
	Row.SetSliderPadding(SliderPadding);
	Row.SetValuePadding(ValuePadding);
	Row.SetResetButtonSize(ResetButtonSize);
	Row.SetResetButtonPadding(ResetButtonPadding);
	Row.SetShowDefaultTick(bShowDefaultTick);
	Row.SetDefaultTickSize(DefaultTickSize);
	Row.SetSliderTrackHeight(SliderTrackHeight);
	Row.SetDesiredHeight(DesiredHeight);
	Row.SetIndentHandle(bIndentHandle);
	Row.SetMinFractionalDigits(MinFractionalDigits);
	Row.SetMaxFractionalDigits(MaxFractionalDigits);
	// The brushes and styles are passed again although their addresses are the same as at the
	// build: the contents behind them may have been edited since.
	Row.SetResetIconBrush(&ResetIconBrush);
	Row.SetValueBackgroundBrush(&ValueBackgroundBrush);
	Row.SetValueHoverBackgroundBrush(&ValueHoverBackgroundBrush);
	Row.SetValueFocusedBackgroundBrush(&ValueFocusedBackgroundBrush);
	Row.SetDefaultTickBrush(&DefaultTickBrush);
	Row.SetSliderFillBrush(&SliderFillBrush);
	Row.SetSliderStyle(&SliderStyle);
	Row.SetLabelStyle(&LabelStyle);
	Row.SetResetButtonStyle(&ResetButtonStyle);
	Row.SetValueStyle(&ValueStyle);
	// Last, so that after a synchronisation the label wraps at WrapTextAt itself rather than at the computed width.
	Row.SetAutoWrapText(bAutoWrapText);
	// Has to follow SetAutoWrapText for the reason given above; moved ahead of it, the explicit
	// width would no longer have the last word.
	Row.SetWrapTextAt(WrapTextAt);
	Row.SetWrappingPolicy(WrappingPolicy);
}

void UGUISliderRow::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	// From here on the setters only store. The properties, the current Value included, survive and
	// fill the next row.
	MySliderRow.Reset();
}

void UGUISliderRow::HandleRowValueChanged(float InValue)
{
	// With the switch off, Value keeps its old number and the listener decides: it can call
	// SetValue with the number it accepts, or leave the value as it was.
	if (bAutoUpdateValue)
	{
		// Stored before the broadcast, so listeners that read the property see the new number. A
		// listener that passes the same in-range number to SetValue then ends at its equality
		// test.
		Value = InValue;
	}
	// Sent in both modes and with the number the row reported, even when Value was not updated.
	OnValueChanged.Broadcast(InValue);
}

// Meant for changes from code: nothing is broadcast here, so a caller that wants its listeners
// told has to do that itself.
void UGUISliderRow::SetValue(float NewValue)
{
	// The minimum is applied last. In a range of 0 to 10, 12 gives 10 and -3 gives 0; in a
	// reversed range with MinValue 8 and MaxValue 2, the result is 8 for any number.
	const float Clamped = FMath::Max(FMath::Min(NewValue, MaxValue), MinValue);
	// Compares the clamped number, so asking for 12 while Value is already at a maximum of 10
	// changes nothing and does not touch the row.
	if (Clamped == Value)
	{
		return;
	}
	Value = Clamped;
	if (MySliderRow)
	{
		MySliderRow->SetValue(Value);
	}
}

void UGUISliderRow::SetDefaultValue(float InValue)
{
	// Taken without a clamp, so a default outside the range is stored as given.
	DefaultValue = InValue;
	if (MySliderRow)
	{
		MySliderRow->SetDefaultValue(InValue);
	}
}

void UGUISliderRow::SetMinValue(float InValue)
{
	// Value is not clamped again: with Value 5 a new minimum of 10 leaves the property at 5, and
	// the next SetValue(5) turns it into 10.
	MinValue = InValue;
	if (MySliderRow)
	{
		MySliderRow->SetMinValue(InValue);
	}
}

void UGUISliderRow::SetMaxValue(float InValue)
{
	// As with the minimum, Value stays where it is until the next SetValue. When both limits
	// change, set both before calling SetValue, or it clamps to a mix of the old and new range.
	MaxValue = InValue;
	if (MySliderRow)
	{
		MySliderRow->SetMaxValue(InValue);
	}
}

void UGUISliderRow::SetStepSize(float InValue)
{
	// Only the row receives the step; SetValue in this class does not round to it, so code can
	// store a number that lies between two steps.
	StepSize = InValue;
	if (MySliderRow)
	{
		MySliderRow->SetStepSize(InValue);
	}
}

void UGUISliderRow::SetLabelText(FText InText)
{
	LabelText = InText;
	if (MySliderRow)
	{
		MySliderRow->SetLabelText(InText);
	}
}

void UGUISliderRow::SetUnitText(FText InText)
{
	UnitText = InText;
	if (MySliderRow)
	{
		MySliderRow->SetUnitText(InText);
	}
}

void UGUISliderRow::SetAutoUpdateValue(bool bNewAutoUpdateValue)
{
	// Nothing to forward: HandleRowValueChanged reads the switch at each change, so it takes
	// effect from the next one.
	bAutoUpdateValue = bNewAutoUpdateValue;
}

void UGUISliderRow::SetLabelColumn(FGUIPropertyColumnInfo NewColumn)
{
	// Replaces sizing and width together, whereas SetLabelWidth keeps the sizing.
	LabelColumn = NewColumn;
	if (MySliderRow)
	{
		MySliderRow->SetLabelColumn(NewColumn);
	}
}

void UGUISliderRow::SetSliderColumn(FGUIPropertyColumnInfo NewColumn)
{
	SliderColumn = NewColumn;
	if (MySliderRow)
	{
		MySliderRow->SetSliderColumn(NewColumn);
	}
}

void UGUISliderRow::SetValueColumn(FGUIPropertyColumnInfo NewColumn)
{
	ValueColumn = NewColumn;
	if (MySliderRow)
	{
		MySliderRow->SetValueColumn(NewColumn);
	}
}

void UGUISliderRow::SetLabelWidth(float NewWidth)
{
	// The meaning of the number follows the sizing the column already has: an exact width for
	// Fixed, a minimum for MinAuto, minimum and weight for Fill, nothing for Auto.
	LabelColumn.Width = NewWidth;
	if (MySliderRow)
	{
		MySliderRow->SetLabelWidth(NewWidth);
	}
}

void UGUISliderRow::SetSliderWidth(float NewWidth)
{
	// The property is updated along with the row, so a later synchronisation or rebuild does not
	// bring the old width back.
	SliderColumn.Width = NewWidth;
	if (MySliderRow)
	{
		MySliderRow->SetSliderWidth(NewWidth);
	}
}

void UGUISliderRow::SetValueWidth(float NewWidth)
{
	ValueColumn.Width = NewWidth;
	if (MySliderRow)
	{
		MySliderRow->SetValueWidth(NewWidth);
	}
}

void UGUISliderRow::SetSliderPadding(FMargin InPadding)
{
	SliderPadding = InPadding;
	if (MySliderRow)
	{
		MySliderRow->SetSliderPadding(InPadding);
	}
}

void UGUISliderRow::SetValuePadding(FMargin InPadding)
{
	ValuePadding = InPadding;
	if (MySliderRow)
	{
		MySliderRow->SetValuePadding(InPadding);
	}
}

void UGUISliderRow::SetResetButtonPadding(FMargin InPadding)
{
	ResetButtonPadding = InPadding;
	if (MySliderRow)
	{
		MySliderRow->SetResetButtonPadding(InPadding);
	}
}

void UGUISliderRow::SetResetButtonSize(FVector2D InSize)
{
	// Stored as given, with no lower limit applied here.
	ResetButtonSize = InSize;
	if (MySliderRow)
	{
		MySliderRow->SetResetButtonSize(InSize);
	}
}

void UGUISliderRow::SetDefaultTickSize(FVector2D NewDefaultTickSize)
{
	DefaultTickSize = NewDefaultTickSize;
	if (MySliderRow)
	{
		MySliderRow->SetDefaultTickSize(NewDefaultTickSize);
	}
}

void UGUISliderRow::SetShowDefaultTick(bool bInShowDefaultTick)
{
	bShowDefaultTick = bInShowDefaultTick;
	if (MySliderRow)
	{
		MySliderRow->SetShowDefaultTick(bInShowDefaultTick);
	}
}

void UGUISliderRow::SetIndentHandle(bool bInIndentHandle)
{
	bIndentHandle = bInIndentHandle;
	if (MySliderRow)
	{
		MySliderRow->SetIndentHandle(bInIndentHandle);
	}
}

void UGUISliderRow::SetSliderTrackHeight(float NewHeight)
{
	SliderTrackHeight = NewHeight;
	if (MySliderRow)
	{
		MySliderRow->SetSliderTrackHeight(NewHeight);
	}
}

void UGUISliderRow::SetDesiredHeight(float NewHeight)
{
	DesiredHeight = NewHeight;
	if (MySliderRow)
	{
		MySliderRow->SetDesiredHeight(NewHeight);
	}
}

void UGUISliderRow::SetMinFractionalDigits(int32 NewMinDigits)
{
	// Not compared with MaxFractionalDigits here; each of the two setters stores its number alone,
	// so the order in which they are called does not change what the properties end up holding.
	MinFractionalDigits = NewMinDigits;
	if (MySliderRow)
	{
		MySliderRow->SetMinFractionalDigits(NewMinDigits);
	}
}

void UGUISliderRow::SetMaxFractionalDigits(int32 NewMaxDigits)
{
	MaxFractionalDigits = NewMaxDigits;
	if (MySliderRow)
	{
		MySliderRow->SetMaxFractionalDigits(NewMaxDigits);
	}
}

void UGUISliderRow::SetResetIconBrush(FSlateBrush InBrush)
{
	// Copied into the member first, because InBrush ends with this call and the row is given an
	// address. The other brush setters follow the same order for the same reason.
	ResetIconBrush = InBrush;
	if (MySliderRow)
	{
		// The address is the one the row already had from the build; passing it again tells the
		// row about the new contents.
		MySliderRow->SetResetIconBrush(&ResetIconBrush);
	}
}

void UGUISliderRow::SetValueBackgroundBrush(FSlateBrush InBrush)
{
	ValueBackgroundBrush = InBrush;
	if (MySliderRow)
	{
		MySliderRow->SetValueBackgroundBrush(&ValueBackgroundBrush);
	}
}

void UGUISliderRow::SetValueHoverBackgroundBrush(FSlateBrush InBrush)
{
	ValueHoverBackgroundBrush = InBrush;
	if (MySliderRow)
	{
		MySliderRow->SetValueHoverBackgroundBrush(&ValueHoverBackgroundBrush);
	}
}

void UGUISliderRow::SetValueFocusedBackgroundBrush(FSlateBrush InBrush)
{
	// Each background state has its own member, so replacing this brush leaves the normal and
	// hover brushes alone.
	ValueFocusedBackgroundBrush = InBrush;
	if (MySliderRow)
	{
		MySliderRow->SetValueFocusedBackgroundBrush(&ValueFocusedBackgroundBrush);
	}
}

void UGUISliderRow::SetDefaultTickBrush(FSlateBrush NewDefaultTickBrush)
{
	// Replaces the whole brush, including the half-opaque white tint set in the constructor.
	DefaultTickBrush = NewDefaultTickBrush;
	if (MySliderRow)
	{
		MySliderRow->SetDefaultTickBrush(&DefaultTickBrush);
	}
}

void UGUISliderRow::SetSliderFillBrush(FSlateBrush NewBrush)
{
	SliderFillBrush = NewBrush;
	if (MySliderRow)
	{
		MySliderRow->SetSliderFillBrush(&SliderFillBrush);
	}
}

void UGUISliderRow::SetAutoWrapText(bool bNewAutoWrapText)
{
	bAutoWrapText = bNewAutoWrapText;
	if (MySliderRow)
	{
		// SynchronizeProperties relies on this call coming before SetWrapTextAt; code that sets
		// both on a live row should keep that order if the explicit width is to hold.
		MySliderRow->SetAutoWrapText(bNewAutoWrapText);
	}
}

void UGUISliderRow::SetWrapTextAt(float InWrapTextAt)
{
	// Kept even while automatic wrapping is on, so the number is there for the next
	// synchronisation, which applies it after the wrap switch.
	WrapTextAt = InWrapTextAt;
	if (MySliderRow)
	{
		MySliderRow->SetWrapTextAt(InWrapTextAt);
	}
}

void UGUISliderRow::SetWrappingPolicy(ETextWrappingPolicy InWrappingPolicy)
{
	WrappingPolicy = InWrappingPolicy;
	if (MySliderRow)
	{
		MySliderRow->SetWrappingPolicy(InWrappingPolicy);
	}
}
