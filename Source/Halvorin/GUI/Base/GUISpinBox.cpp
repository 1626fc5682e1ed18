/*
 * Keeps a numeric field's settings in properties and mirrors them into a Slate spin box while one
 * exists. Setters store first and push second, so a call made before the Slate widget is built
 * still counts: RebuildWidget and SynchronizeProperties hand over the stored values later. Input
 * travels the other way, from the Slate delegates through the two handlers into Value and on to
 * the multicast events. A new way of changing the zones has to end in CopyZonesToSlate.
 */
#include "GUI/Base/GUISpinBox.h"

#include "GUI/Base/SGUISpinBox.h"
#include "Styling/CoreStyle.h"

UGUISpinBox::UGUISpinBox()
	: LabelFont(FCoreStyle::Get().GetFontStyle(FName(TEXT("NormalFont")))), WidgetStyle(FCoreStyle::Get().GetWidgetStyle<FSpinBoxStyle>(FName(TEXT("SpinBox")))), ValueFont(FCoreStyle::Get().GetFontStyle(FName(TEXT("NormalFont"))))
{
}

TSharedRef<SWidget> UGUISpinBox::RebuildWidget()
{
	// The style goes in by address; it is a member, so it lives as long as this object. The
	// _UObject bindings hold this object weakly and do not keep it alive.
	MySpinBox = SNew(SGUISpinBox)
					.WidgetStyle(&WidgetStyle)
					.Value(Value)
					.Delta(Delta)
					.bEnableSlider(bEnableSlider)
					.SliderSpeed(SliderSpeed)
					.LabelText(LabelText)
					.LabelFont(LabelFont)
					.LabelColor(LabelColor)
					.LabelPadding(LabelPadding)
					.UnitText(UnitText)
					.UnitPadding(UnitPadding)
					.ValueJustification(ValueJustification.GetValue())
					.ValueFont(ValueFont)
					.ForegroundColor(ForegroundColor)
					.ContentPadding(ContentPadding)
					.MinDesiredWidth(MinDesiredWidth)
					.MinFractionalDigits(MinFractionalDigits)
					.MaxFractionalDigits(MaxFractionalDigits)
					.OnValueChanged_UObject(this, &UGUISpinBox::HandleOnValueChanged)
					.OnValueCommitted_UObject(this, &UGUISpinBox::HandleOnValueCommitted);
	// The zones are not among the arguments above, so the ones already stored need this separate
	// push.
	CopyZonesToSlate();
	return MySpinBox.ToSharedRef();
}

void UGUISpinBox::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (!MySpinBox)
	{
		return;
	}
	CopyZonesToSlate();
	MySpinBox->SetLabelText(LabelText);
	MySpinBox->SetLabelFont(LabelFont);
	MySpinBox->SetLabelColor(LabelColor);
	MySpinBox->SetUnitText(UnitText);
	MySpinBox->SetValueJustification(ValueJustification.GetValue());
	MySpinBox->SetDelta(Delta);
	MySpinBox->SetEnableSlider(bEnableSlider);
	// As stored: a value that the zones would clamp is shown as it is until the user or SetValue changes it.
	MySpinBox->SetValue(Value);
	MySpinBox->SetMinDesiredWidth(MinDesiredWidth);
	MySpinBox->SetSliderSpeed(SliderSpeed);
}

void UGUISpinBox::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	// Gives up this object's reference so that the Slate widget can be destroyed; until the next
	// RebuildWidget the setters change only the properties.
	MySpinBox.Reset();
}

void UGUISpinBox::CopyZonesToSlate()
{
	if (MySpinBox)
	{
		MySpinBox->SetZones(Zones);
	}
}

void UGUISpinBox::SetValue(float NewValue)
{
	// The clamped value is compared, not the request: if the zones cap 150 at 100 and Value is
	// already 100, nothing is pushed.
	const float Clamped = SGUISpinBox::ClampToZones(Zones, NewValue);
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

void UGUISpinBox::AddZone(float InSliderLimit, float InValueLimit)
{
	Zones.Add(FGUISpinBoxZone(InSliderLimit, InValueLimit));
	// A stable sort keeps zones with equal ValueLimit in the order they were added. Value is not
	// clamped to the changed zones here.
	Zones.StableSort([](const FGUISpinBoxZone& A, const FGUISpinBoxZone& B)
					 { return A.ValueLimit < B.ValueLimit; });
	CopyZonesToSlate();
}

void UGUISpinBox::SetZones(TArray<FGUISpinBoxZone> InZones)
{
	Zones = MoveTemp(InZones);
	CopyZonesToSlate();
}

void UGUISpinBox::ClearZones()
{
	Zones.Empty();
	CopyZonesToSlate();
}

void UGUISpinBox::SetupDefaultScaleZones()
{
	ClearZones();
	// With these two zones, bar fraction 0.75 is halfway through the second one and stands for 1 +
	// 0.5 * 99 = 50.5.
	AddZone(0.5f, 1.0f);
	AddZone(1.0f, 100.0f);
}

void UGUISpinBox::SetDelta(float NewDelta)
{
	Delta = NewDelta;
	if (MySpinBox)
	{
		MySpinBox->SetDelta(Delta);
	}
}

void UGUISpinBox::SetEnableSlider(bool bInEnableSlider)
{
	bEnableSlider = bInEnableSlider;
	if (MySpinBox)
	{
		MySpinBox->SetEnableSlider(bEnableSlider);
	}
}

void UGUISpinBox::SetSliderSpeed(float NewSpeed)
{
	SliderSpeed = NewSpeed;
	if (MySpinBox)
	{
		MySpinBox->SetSliderSpeed(SliderSpeed);
	}
}

void UGUISpinBox::SetLabelText(FText InLabelText)
{
	LabelText = InLabelText;
	if (MySpinBox)
	{
		MySpinBox->SetLabelText(LabelText);
	}
}

void UGUISpinBox::SetUnitText(FText InUnitText)
{
	UnitText = InUnitText;
	if (MySpinBox)
	{
		MySpinBox->SetUnitText(UnitText);
	}
}

void UGUISpinBox::SetMinFractionalDigits(int32 NewMinDigits)
{
	MinFractionalDigits = NewMinDigits;
	if (MySpinBox)
	{
		MySpinBox->SetMinFractionalDigits(MinFractionalDigits);
	}
}

void UGUISpinBox::SetMaxFractionalDigits(int32 NewMaxDigits)
{
	MaxFractionalDigits = NewMaxDigits;
	if (MySpinBox)
	{
		MySpinBox->SetMaxFractionalDigits(MaxFractionalDigits);
	}
}

void UGUISpinBox::HandleOnValueChanged(float InValue)
{
	// Stored before the broadcast, so a listener that calls GetValue reads the new value.
	Value = InValue;
	OnValueChanged.Broadcast(InValue);
}

void UGUISpinBox::HandleOnValueCommitted(float InValue, ETextCommit::Type CommitMethod)
{
	Value = InValue;
	OnValueCommitted.Broadcast(InValue, CommitMethod);
}
