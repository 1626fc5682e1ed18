/*
 * Shows a plan length as an editable number with a dimension line and end ticks around it. The
 * length and both end offsets are kept in centimetres; the saved unit matters only when the number
 * is written out or typed text is filtered. Setters store their value and refresh the size box and
 * text, while the line is worked out anew at each paint from the stored offsets, the text's size
 * and its parent's shift. That shift is the state both sides share: the offset setter writes it
 * and the paint pass reads it to find the text's centre.
 */
#include "GUI/Drawings/GUIMeasurement.h"

#include "Components/EditableTextBox.h"
#include "Components/SizeBox.h"
#include "Components/SizeBoxSlot.h"
#include "Core/HVGameUserSettings.h"
#include "Rendering/DrawElements.h"
#include "Styling/WidgetStyle.h"
#include "Utils/HVUtils.h"

// Leaves OutUnit untouched when there are no settings, so callers must go by the return value or
// preset a fallback.
bool UGUIMeasurement::GetCurrentUnit(EHVLengthUnit& OutUnit)
{
	if (const UHVGameUserSettings* Settings = UHVGameUserSettings::Get())
	{
		OutUnit = Settings->GetSavedLengthUnit();
		return true;
	}
	return false;
}

// For the four named units these counts must equal the decimals FormatMeasurement prints; a lower
// count would cut digits off the label's own text.
int32 UGUIMeasurement::GetAllowedDecimals(EHVLengthUnit Unit)
{
	switch (Unit)
	{
	case EHVLengthUnit::Meters:
		return 2;
	// Inches are shown with one decimal, so the box must take the text it shows back as it is.
	case EHVLengthUnit::Centimeters:
	case EHVLengthUnit::Inch:
		return 1;
	case EHVLengthUnit::Millimeters:
	default:
		return 0;
	}
}

FString UGUIMeasurement::FormatMeasurement(float Cm, EHVLengthUnit Unit)
{
	const float Value = HVUtils::ConvertCmToUnit(Cm, Unit);
	switch (Unit)
	{
	case EHVLengthUnit::Millimeters:
		return FString::Printf(TEXT("%.0f"), Value);
	case EHVLengthUnit::Meters:
		return FString::Printf(TEXT("%.2f"), Value);
	case EHVLengthUnit::Centimeters:
	case EHVLengthUnit::Inch:
	default:
		return FString::Printf(TEXT("%.1f"), Value);
	}
}

// Surplus decimals are dropped, not rounded, and so is every other character, signs included. With
// two decimals allowed, "12a,345" becomes "12.34".
FString UGUIMeasurement::FilterNumberText(const FString& Text, int32 AllowedDecimals)
{
	FString Result;
	bool bHasSeparator = false;
	int32 Decimals = 0;
	for (const TCHAR Character : Text)
	{
		if (Character >= TEXT('0') && Character <= TEXT('9'))
		{
			if (!bHasSeparator)
			{
				Result.AppendChar(Character);
			}
			else if (Decimals < AllowedDecimals)
			{
				Result.AppendChar(Character);
				++Decimals;
			}
		}
		// A Turkish decimal comma becomes the point every reader of these labels takes.
		else if ((Character == TEXT('.') || Character == TEXT(',')) && AllowedDecimals > 0 && !bHasSeparator)
		{
			Result.AppendChar(TEXT('.'));
			bHasSeparator = true;
		}
	}
	return Result;
}

void UGUIMeasurement::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	if (MeasurementText)
	{
		// Bound here because initialisation runs once per widget, whereas construction can repeat.
		MeasurementText->OnTextChanged.AddDynamic(this, &UGUIMeasurement::OnTextChanged);
	}
}

void UGUIMeasurement::NativePreConstruct()
{
	Super::NativePreConstruct();
	if (!MeasurementText || !MeasurementSizeBox)
	{
		return;
	}
	MeasurementText->SetRenderTransformAngle(bFlipText ? 180.0f : 0.0f);
	UpdateVisuals();
	// SetOffsets and NativePaint both take the text to sit in the middle before any shift, so this
	// centring has to stay.
	if (USizeBoxSlot* TextSlot = Cast<USizeBoxSlot>(MeasurementText->Slot))
	{
		TextSlot->SetHorizontalAlignment(HAlign_Center);
		TextSlot->SetVerticalAlignment(VAlign_Center);
		TextSlot->SetPadding(FMargin(0.0f));
	}
}

void UGUIMeasurement::NativeConstruct()
{
	Super::NativeConstruct();
	if (UHVGameUserSettings* Settings = UHVGameUserSettings::Get())
	{
		// The widget can be constructed again, and AddDynamic must not meet an existing binding.
		if (!Settings->OnLengthUnitChanged.IsAlreadyBound(this, &UGUIMeasurement::OnLengthUnitChanged))
		{
			Settings->OnLengthUnitChanged.AddDynamic(this, &UGUIMeasurement::OnLengthUnitChanged);
		}
	}
}

void UGUIMeasurement::NativeDestruct()
{
	if (UHVGameUserSettings* Settings = UHVGameUserSettings::Get())
	{
		Settings->OnLengthUnitChanged.RemoveDynamic(this, &UGUIMeasurement::OnLengthUnitChanged);
	}
	Super::NativeDestruct();
}

// NewUnit is not used: UpdateVisuals reads the saved unit again, so the setting must be stored
// before the event is broadcast.
void UGUIMeasurement::OnLengthUnitChanged(EHVLengthUnit NewUnit)
{
	UpdateVisuals();
}

// The box spans the full Measurement, one layout unit per centimetre, while the number leaves out
// both offsets: 300 with offsets 40 and 10 gives a 300-unit box labelled 250 cm.
void UGUIMeasurement::UpdateVisuals()
{
	if (MeasurementSizeBox)
	{
		if (bIsVertical)
		{
			MeasurementSizeBox->SetHeightOverride(Measurement);
			// The minimum across the line leaves room for the text when the ticks are short.
			MeasurementSizeBox->SetWidthOverride(FMath::Max(TickLength, 30.0f));
		}
		else
		{
			MeasurementSizeBox->SetWidthOverride(Measurement);
			MeasurementSizeBox->SetHeightOverride(FMath::Max(TickLength, 20.0f));
		}
	}
	if (MeasurementText)
	{
		// A length below 1 cm is shown as 1 cm.
		const float Shown = FMath::Max(Measurement - StartOffset - EndOffset, 1.0f);
		EHVLengthUnit Unit = EHVLengthUnit::Centimeters;
		const FString Text = GetCurrentUnit(Unit) ? FormatMeasurement(Shown, Unit) : FString::Printf(TEXT("%.1f"), Shown);
		MeasurementText->SetText(FText::FromString(Text));
	}
}

void UGUIMeasurement::SetMeasurement(const float& Value)
{
	Measurement = Value;
	UpdateVisuals();
}

void UGUIMeasurement::SetFlipText(bool bFlip)
{
	// Stored even without a text box, since NativePreConstruct applies the angle from this field.
	bFlipText = bFlip;
	if (MeasurementText)
	{
		MeasurementText->SetRenderTransformAngle(bFlip ? 180.0f : 0.0f);
	}
}

void UGUIMeasurement::SetOffsets(const float& Start, const float& End)
{
	// Compared with the stored offsets, not the last requested ones, so small steps add up: from
	// 0, a request for 0.06 is ignored but the next for 0.12 is taken.
	if (FMath::Abs(Start - StartOffset) <= 0.1f && FMath::Abs(End - EndOffset) <= 0.1f)
	{
		return;
	}
	StartOffset = Start;
	EndOffset = End;
	if (MeasurementText)
	{
		if (UWidget* Parent = MeasurementText->GetParent())
		{
			// Moves the text to the middle of the shortened line. With length 300 and offsets 40
			// and 10 the line runs from 40 to 290; its middle, 165, is 150 plus a shift of 15.
			const float Shift = (Start - End) * 0.5f;
			Parent->SetRenderTranslation(bIsVertical ? FVector2D(0.0, Shift) : FVector2D(Shift, 0.0));
		}
	}
	UpdateVisuals();
}

void UGUIMeasurement::OnTextChanged(const FText& Text)
{
	EHVLengthUnit Unit = EHVLengthUnit::Millimeters;
	const int32 Decimals = GetCurrentUnit(Unit) ? GetAllowedDecimals(Unit) : 0;
	const FString Original = Text.ToString();
	const FString Filtered = FilterNumberText(Original, Decimals);
	// Filtering text that is already filtered changes nothing, so a change event raised by this
	// SetText ends here.
	if (Filtered != Original && MeasurementText)
	{
		MeasurementText->SetText(FText::FromString(Filtered));
	}
}

int32 UGUIMeasurement::NativePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
								   const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const int32 Result = Super::NativePaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle, bParentEnabled);
	if (!bShowLine)
	{
		return Result;
	}
	// These pointers refer to this call's arguments and are valid only until it returns; the reset
	// at the end drops them.
	PaintContext.Geometry = &AllottedGeometry;
	PaintContext.Elements = &OutDrawElements;
	PaintContext.Layer = LayerId;
	PaintContext.Effects = bParentEnabled && GetIsEnabled() ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
	PaintContext.Tint = LineColor * InWidgetStyle.GetColorAndOpacityTint();

	const FVector2D Size = AllottedGeometry.GetLocalSize();
	const float AxisLength = float(bIsVertical ? Size.Y : Size.X);
	const float Start = StartOffset;
	const float End = AxisLength - EndOffset;
	// Offsets that use up the whole length leave neither line nor ticks.
	if (Start < End)
	{
		bool bGap = false;
		float GapStart = 0.0f;
		float GapEnd = 0.0f;
		if (MeasurementText)
		{
			const ESlateVisibility TextVisibility = MeasurementText->GetVisibility();
			const FVector2D TextSize = MeasurementText->GetDesiredSize();
			if (TextVisibility != ESlateVisibility::Collapsed && TextVisibility != ESlateVisibility::Hidden && TextSize.X > 0.0 && TextSize.Y > 0.0)
			{
				const UWidget* Parent = MeasurementText->GetParent();
				const FVector2D Translation = Parent ? Parent->GetRenderTransform().Translation : FVector2D::ZeroVector;
				const float Centre = AxisLength * 0.5f + float(bIsVertical ? Translation.Y : Translation.X);
				const float HalfText = float(bIsVertical ? TextSize.Y : TextSize.X) * 0.5f;
				// The line runs 60 units into the text on both sides: only a long text opens a gap.
				GapStart = Centre - HalfText + 60.0f;
				GapEnd = Centre + HalfText - 60.0f;
				// The gap is the text's extent minus 120. Around centre 165, an extent of 150
				// opens a gap from 150 to 180, while 100 gives 175 and 155, so the line stays
				// whole.
				bGap = GapEnd > GapStart;
			}
		}
		if (bGap)
		{
			// The clamps keep both pieces between the ticks when the gap reaches past an end; a
			// piece left empty is skipped by DrawSegment.
			DrawSegment(Start, FMath::Min(GapStart, End));
			DrawSegment(FMath::Max(GapEnd, Start), End);
		}
		else
		{
			DrawSegment(Start, End);
		}
		DrawTick(Start);
		DrawTick(End);
	}
	PaintContext = FPaintContext();
	return Result;
}

// Works only while NativePaint has the paint context filled. From and To are local positions along
// the line's axis.
void UGUIMeasurement::DrawSegment(float From, float To) const
{
	if (!PaintContext.Geometry || !(From < To))
	{
		return;
	}
	const FVector2D Size = PaintContext.Geometry->GetLocalSize();
	TArray<FVector2D> Points;
	if (bIsVertical)
	{
		Points = {FVector2D(Size.X * 0.5, From), FVector2D(Size.X * 0.5, To)};
	}
	else
	{
		Points = {FVector2D(From, Size.Y * 0.5), FVector2D(To, Size.Y * 0.5)};
	}
	FSlateDrawElement::MakeLines(*PaintContext.Elements, PaintContext.Layer, PaintContext.Geometry->ToPaintGeometry(), Points, PaintContext.Effects, PaintContext.Tint, true, LineThickness);
}

void UGUIMeasurement::DrawTick(float At) const
{
	if (!PaintContext.Geometry)
	{
		return;
	}
	const FVector2D Size = PaintContext.Geometry->GetLocalSize();
	const double Half = TickLength * 0.5;
	TArray<FVector2D> Points;
	if (bIsVertical)
	{
		Points = {FVector2D(Size.X * 0.5 - Half, At), FVector2D(Size.X * 0.5 + Half, At)};
	}
	else
	{
		Points = {FVector2D(At, Size.Y * 0.5 - Half), FVector2D(At, Size.Y * 0.5 + Half)};
	}
	FSlateDrawElement::MakeLines(*PaintContext.Elements, PaintContext.Layer, PaintContext.Geometry->ToPaintGeometry(), Points, PaintContext.Effects, PaintContext.Tint, true, LineThickness);
}
