/*
 * Lays out one guide line for a snap. UpdateSnapLine turns the snap's type and wall into two end
 * points, then colours, sizes, moves and turns the widget to fit them. The length travels through
 * the LineLength member, which UpdateSnapLabels reads for the labels and, for a corner, replaces.
 * Construction gives the image's dynamic material its starting parameters, and each update then
 * changes the colour and dash length on it.
 */
#include "GUI/Drawings/GUISnapLine.h"

#include "Components/CanvasPanelSlot.h"
#include "Components/Image.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "GUI/Drawings/Wall/GUIWallBase.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Utils/HVUtils.h"

namespace
{
// A corner shows only its marker, drawn over this length.
constexpr float CornerMarkerLength = 24.0f;

// Shown is a pointer so that a length of 0 can still be displayed; null collapses the label
// instead. Cell and Text are optional and handled separately.
void SetCell(USizeBox* Cell, UTextBlock* Text, float Width, const float* Shown)
{
	if (Cell)
	{
		Cell->SetWidthOverride(Width);
	}
	if (Text)
	{
		if (Shown)
		{
			Text->SetText(UGUISnapLine::FormatLabel(*Shown));
			Text->SetVisibility(ESlateVisibility::HitTestInvisible);
		}
		else
		{
			Text->SetVisibility(ESlateVisibility::Collapsed);
		}
	}
}
} // namespace

void UGUISnapLine::ApplyLineMaterial(UImage* Image, const FLinearColor& Color, float Thickness, bool bDashed, float InDashLength, float InDashGap)
{
	UMaterialInstanceDynamic* Material = Image ? Image->GetDynamicMaterial() : nullptr;
	if (!Material)
	{
		return;
	}
	Material->SetVectorParameterValue(TEXT("Color"), Color);
	Material->SetScalarParameterValue(TEXT("Thickness"), Thickness);
	if (bDashed)
	{
		Material->SetScalarParameterValue(TEXT("DashEnabled"), 1.0f);
		// Only half of the given length reaches the material, so 100 becomes 50; the gap is passed
		// unchanged.
		Material->SetScalarParameterValue(TEXT("DashLength"), InDashLength * 0.5f);
		Material->SetScalarParameterValue(TEXT("DashGap"), InDashGap);
	}
	else
	{
		Material->SetScalarParameterValue(TEXT("DashEnabled"), 0.0f);
	}
}

void UGUISnapLine::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	if (SnapLineImage && LineMaterial)
	{
		// The brush has to hold the material before NativeConstruct runs, because
		// GetDynamicMaterial builds its instance from the brush.
		SnapLineImage->SetBrushFromMaterial(LineMaterial);
	}
}

void UGUISnapLine::NativeConstruct()
{
	Super::NativeConstruct();
	if (!SnapLineImage)
	{
		return;
	}
	ApplyLineMaterial(SnapLineImage, LineColor, LineThickness, bDashedLine, DashLength, DashGap);
	// UpdateSnapLine never changes the widget's own visibility, so the caller has to show it after
	// construction.
	SetVisibility(ESlateVisibility::Collapsed);
}

FLinearColor UGUISnapLine::GetColorForType(ESnapPointType Type) const
{
	switch (Type)
	{
	case ESnapPointType::Corner:
		return FLinearColor(1.0f, 0.0f, 0.0f, 0.7f);
	case ESnapPointType::ParallelAxis:
	case ESnapPointType::PerpendicularAxis:
		return FLinearColor(0.0f, 1.0f, 0.0f, 0.7f);
	case ESnapPointType::MidPoint:
		return FLinearColor(1.0f, 1.0f, 0.0f, 0.7f);
	case ESnapPointType::SplitPoint:
		return FLinearColor(0.5f, 0.0f, 0.5f, 0.7f);
	case ESnapPointType::None:
	default:
		return LineColor;
	}
}

FText UGUISnapLine::FormatLabel(float Cm)
{
	return FText::FromString(FString::Printf(TEXT("%.2f"), HVUtils::ConvertCmToDisplayUnit(Cm)));
}

void UGUISnapLine::UpdateSnapLine(const FSnapPoint& Snap)
{
	UCanvasPanelSlot* CanvasSlot = Cast<UCanvasPanelSlot>(Slot);
	UMaterialInstanceDynamic* Material = SnapLineImage ? SnapLineImage->GetDynamicMaterial() : nullptr;
	if (!SnapLineImage || !CanvasSlot || !Material)
	{
		return;
	}
	const UGUIWallBase* Wall = Snap.Wall;
	FVector2D To = Snap.Position;
	// Both ends start at the snapped point. A corner, or a snap without a wall, keeps them equal,
	// which gives length 0 and angle 0.
	FVector2D From = To;
	if (Wall)
	{
		const FVector2D AlignedStart = Wall->GetAlignedEndpoint(true);
		const FVector2D AlignedEnd = Wall->GetAlignedEndpoint(false);
		switch (Snap.Type)
		{
		case ESnapPointType::ParallelAxis:
			// A parallel guide starts at the wall end farther from the point, a perpendicular one
			// at the nearer end.
			From = Snap.bIsStartCloser ? AlignedEnd : AlignedStart;
			break;
		case ESnapPointType::PerpendicularAxis:
			From = Snap.bIsStartCloser ? AlignedStart : AlignedEnd;
			break;
		case ESnapPointType::MidPoint:
			// Midpoint and split snaps replace both ends, so the line spans the wall instead of
			// stopping at the snapped point. The split case takes the wall's plain end positions,
			// not the aligned ones.
			To = AlignedEnd;
			From = AlignedStart;
			break;
		case ESnapPointType::SplitPoint:
			To = Wall->EndPosition;
			From = Wall->StartPosition;
			break;
		case ESnapPointType::Corner:
		case ESnapPointType::None:
		default:
			break;
		}
	}
	const FLinearColor Color = GetColorForType(Snap.Type);
	Material->SetVectorParameterValue(TEXT("Color"), Color);
	if (SnapPointImage)
	{
		SnapPointImage->SetBrushTintColor(FSlateColor(Color));
	}
	LineLength = float(FVector2D::Distance(To, From));
	const float LineAngle = float(FMath::RadiansToDegrees(FMath::Atan2(To.Y - From.Y, To.X - From.X)));
	// This must stay between measuring LineLength and using it below: the labels need the measured
	// length, while a corner swaps its 0 for the marker length, which then sizes the slot.
	UpdateSnapLabels(Snap);
	// The dash follows the current line, replacing the length set at construction: a line of 400
	// gets 200.
	Material->SetScalarParameterValue(TEXT("DashLength"), LineLength * 0.5f);
	CanvasSlot->SetSize(FVector2D(LineLength, LineThickness));
	CanvasSlot->SetPosition(From);
	// The line points from its start to the point; the labels turn back so they stay upright.
	for (UTextBlock* Text : {LeftMeasurementText.Get(), RightMeasurementText.Get()})
	{
		if (Text)
		{
			// The whole widget is turned by LineAngle below, so the opposite angle cancels it: on
			// a line at 90 degrees the labels get -90.
			Text->SetRenderTransformAngle(-LineAngle);
		}
	}
	SetRenderTransformAngle(LineAngle);
}

void UGUISnapLine::UpdateSnapLabels(const FSnapPoint& Snap)
{
	switch (Snap.Type)
	{
	case ESnapPointType::Corner:
		SetCell(LeftSizeBox, LeftMeasurementText, 0.0f, nullptr);
		SetCell(RightSizeBox, RightMeasurementText, 0.0f, nullptr);
		if (SnapLineImage)
		{
			// Hidden, unlike Collapsed, keeps the image's place in the layout. The early return
			// below skips the code at the end that would show the line again.
			SnapLineImage->SetVisibility(ESlateVisibility::Hidden);
		}
		if (SnapPointImage)
		{
			SnapPointImage->SetVisibility(ESlateVisibility::HitTestInvisible);
		}
		LineLength = CornerMarkerLength;
		return;
	case ESnapPointType::MidPoint:
	{
		const float Half = LineLength * 0.5f;
		SetCell(LeftSizeBox, LeftMeasurementText, Half, &Half);
		SetCell(RightSizeBox, RightMeasurementText, Half, &Half);
		if (SnapPointImage)
		{
			SnapPointImage->SetVisibility(ESlateVisibility::HitTestInvisible);
		}
		break;
	}
	case ESnapPointType::SplitPoint:
	{
		// Position.X is taken as the length of the left part: with X at 150 on a line of 400, the
		// labels read the equivalents of 150 and 250.
		const float Left = float(Snap.Position.X);
		const float Right = LineLength - Left;
		SetCell(LeftSizeBox, LeftMeasurementText, Left, &Left);
		SetCell(RightSizeBox, RightMeasurementText, Right, &Right);
		if (SnapPointImage)
		{
			SnapPointImage->SetVisibility(ESlateVisibility::HitTestInvisible);
		}
		break;
	}
	case ESnapPointType::None:
	case ESnapPointType::ParallelAxis:
	case ESnapPointType::PerpendicularAxis:
	default:
	{
		// One label covers the full length, so the right cell shrinks to zero width.
		const float Whole = LineLength;
		SetCell(LeftSizeBox, LeftMeasurementText, Whole, &Whole);
		SetCell(RightSizeBox, RightMeasurementText, 0.0f, nullptr);
		if (SnapPointImage)
		{
			SnapPointImage->SetRenderTranslation(FVector2D::ZeroVector);
			SnapPointImage->SetVisibility(ESlateVisibility::Hidden);
		}
		break;
	}
	}
	if (SnapLineImage)
	{
		// Needed after a corner snap, which hid the line image.
		SnapLineImage->SetVisibility(ESlateVisibility::HitTestInvisible);
	}
}
