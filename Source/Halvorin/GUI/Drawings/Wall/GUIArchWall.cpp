/*
 * Bends a wall into a circular arc and keeps its footprint, plan widget, labels and actor in step
 * with its two end points and CurveHeight. Dragging the curve handle or typing a height ends in
 * SetCurveHeight, while UpdateWallMeasurements takes the chord from the end points. Both rebuild
 * through CalculateWallPolygon, which samples two offset arcs, fits their ends to joined walls and
 * hands the band to the actor and the plan. Length, Angle and CurveHeight are read throughout, so
 * they must be current before the footprint is calculated.
 */
#include "GUI/Drawings/Wall/GUIArchWall.h"

#include "Actors/ArchWallDynamic.h"
#include "Components/EditableTextBox.h"
#include "Components/OverlaySlot.h"
#include "Components/SizeBox.h"
#include "Components/VerticalBox.h"
#include "Components/VerticalBoxSlot.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/GUIMeasurement.h"
#include "GUI/Drawings/GUIWallHandle.h"
#include "GUI/Slate/CustomPolygon.h"

namespace
{
// Within this of the chord the arc is a straight line, for the arc points and the actor alike.
constexpr double StraightHeight = 0.1;
// Within this the footprint is drawn and built as a straight wall's.
constexpr double StraightDrawHeight = 1.0;
// Serves as the zero test for chord lengths, radii and sweeps in degrees alike.
constexpr double DegenerateTolerance = 1e-8;
constexpr int32 MinArcSegments = 16;
// Join values reach at most this share of the chord into the wall.
constexpr double MaxJoinShare = 0.45;
// A neighbour within this many degrees of the end tangent's line gets no join.
constexpr double ParallelJoinDegrees = 15.0;
// A pointer this close to the chord, beyond half the thickness, keeps the wall straight.
constexpr double StraightDragMargin = 2.0;

void SetWidgetVisibility(UWidget* Widget, ESlateVisibility Visibility)
{
	if (Widget)
	{
		Widget->SetVisibility(Visibility);
	}
}
} // namespace

// CalculateWallPolygon casts WallActor to this class to pass on the arc's length and height; an
// actor of another class would get the footprint alone.
UClass* UGUIArchWall::GetWallActorClass() const
{
	return AArchWallDynamic::StaticClass();
}

// With the pivot in the middle, the half turns given to the container later leave it in place.
void UGUIArchWall::NativePreConstruct()
{
	Super::NativePreConstruct();
	if (MeasurementContainer)
	{
		MeasurementContainer->SetRenderTransformPivot(FVector2D(0.5, 0.5));
	}
}

// The curve handle gets index 2, which OnHandleDragStart uses to tell a bend from a drag of an
// end. The unique bindings keep a repeated call from handling one commit twice.
void UGUIArchWall::Init(UGUIDrawingField* Canvas)
{
	Super::Init(Canvas);
	if (CurveHandle)
	{
		CurveHandle->Init(TScriptInterface<IGUIHandleOwner>(this), 2);
		CurveHandle->SetVisibility(ESlateVisibility::Visible);
	}
	if (LengthMeasurement && LengthMeasurement->MeasurementText)
	{
		LengthMeasurement->MeasurementText->OnTextCommitted.AddUniqueDynamic(this, &UGUIArchWall::OnLengthCommitted);
	}
	if (CurveHeightMeasurement && CurveHeightMeasurement->MeasurementText)
	{
		CurveHeightMeasurement->MeasurementText->OnTextCommitted.AddUniqueDynamic(this, &UGUIArchWall::OnCurveHeightCommitted);
	}
	UpdateWallMeasurements();
}

// The radius follows from the half chord and the height, and the centre lies one radius back from
// the apex. Length 400 and height 100 give (40000 + 10000) / 200 = 250 and a centre at y = -150;
// height -100 puts it at y = 150.
bool UGUIArchWall::GetArcCircle(double& OutRadius, double& OutCenterY) const
{
	const double H = CurveHeight;
	if (FMath::Abs(H) <= StraightHeight)
	{
		OutRadius = 0.0;
		OutCenterY = 0.0;
		return false;
	}
	const double L = Length;
	OutRadius = (L * L * 0.25 + H * H) / (2.0 * FMath::Abs(H));
	OutCenterY = H > 0.0 ? H - OutRadius : H + OutRadius;
	return true;
}

TArray<FVector2D> UGUIArchWall::GenerateArcPoints(float Offset, float StartTrim, float EndExtension) const
{
	TArray<FVector2D> Points;
	const double L = Length;
	const double H = CurveHeight;
	double R = 0.0;
	double CenterY = 0.0;
	if (!GetArcCircle(R, CenterY))
	{
		// Without a circle there is no angle to trim by, so the lengths apply directly along x.
		Points.Add(FVector2D(StartTrim, Offset));
		Points.Add(FVector2D(L + EndExtension, Offset));
		return Points;
	}
	// These are the angles of the chord's ends seen from the centre. With length 400 and height
	// 100 they are about 143.13 and 36.87 degrees, a sweep of -106.26; height -100 mirrors this to
	// +106.26.
	const double ThetaStart = FMath::RadiansToDegrees(FMath::Atan2(-CenterY, -L * 0.5));
	const double ThetaEnd = FMath::RadiansToDegrees(FMath::Atan2(-CenterY, L * 0.5));
	// Trims become angles on the centre-line radius, whatever the Offset, so both edges of the
	// band turn by the same angle for the same value. The start angle is reduced and the end angle
	// increased: that lengthens an arc with a positive sweep and shortens one with a negative
	// sweep, which is why CalculateWallPolygon picks its signs by the side of the bulge.
	const double TrimDegrees = R > DegenerateTolerance ? FMath::RadiansToDegrees(StartTrim / R) : 0.0;
	const double ExtensionDegrees = R > DegenerateTolerance ? FMath::RadiansToDegrees(EndExtension / R) : 0.0;
	const double Start = ThetaStart - TrimDegrees;
	double Sweep = (ThetaEnd + ExtensionDegrees) - Start;
	// Brings the sweep into the range above -180 up to 180 before its direction is chosen.
	while (Sweep > 180.0)
	{
		Sweep -= 360.0;
	}
	while (Sweep <= -180.0)
	{
		Sweep += 360.0;
	}
	// A flat arc goes the short way round, one of more than a half circle the long way.
	const bool bNegativeSweep = FMath::Abs(H) > L * 0.5 ? H <= 0.0 : H > 0.0;
	if (bNegativeSweep && Sweep > 0.0)
	{
		Sweep -= 360.0;
	}
	else if (!bNegativeSweep && Sweep < 0.0)
	{
		Sweep += 360.0;
	}
	// Callers must expect an empty array here; CalculateWallPolygon checks the count before it
	// indexes.
	if (FMath::Abs(Sweep) <= DegenerateTolerance)
	{
		return Points;
	}
	const int32 Segments = FMath::Max(ArcSegments, MinArcSegments);
	// Keeps a positive Offset on the +y side: the radius grows when the arc bulges to +y and
	// shrinks when it bulges to -y, where the centre is on the +y side.
	const double Sigma = H >= 0.0 ? 1.0 : -1.0;
	const double Radius = R + Offset * Sigma;
	Points.Reserve(Segments + 1);
	for (int32 Index = 0; Index <= Segments; ++Index)
	{
		const double Theta = FMath::DegreesToRadians(Start + Sweep * Index / Segments);
		Points.Add(FVector2D(L * 0.5 + Radius * FMath::Cos(Theta), CenterY + Radius * FMath::Sin(Theta)));
	}
	return Points;
}

// Takes the perpendicular of the radius at that end and flips it to point out of the wall. With
// length 400 and height 100 the start gives (-150, -200) / 250 = (-0.6, -0.8), and the end is
// flipped to (0.6, -0.8). The test on X relies on the arc being less than a half circle, which the
// height clamps ensure.
FVector2D UGUIArchWall::GetArcTangent(bool bStart, bool bInPlan) const
{
	double R = 0.0;
	double CenterY = 0.0;
	if (!GetArcCircle(R, CenterY))
	{
		const FVector2D Chord = bInPlan ? WallDirection : FVector2D(1.0, 0.0);
		return bStart ? -Chord : Chord;
	}
	const double EndX = bStart ? 0.0 : Length;
	FVector2D Tangent = SafeNormal(FVector2D(CenterY, EndX - Length * 0.5));
	if ((bStart && Tangent.X > 0.0) || (!bStart && Tangent.X < 0.0))
	{
		Tangent = -Tangent;
	}
	if (!bInPlan)
	{
		return Tangent;
	}
	const double Radians = FMath::DegreesToRadians(double(Angle));
	const double Cos = FMath::Cos(Radians);
	const double Sin = FMath::Sin(Radians);
	return FVector2D(Tangent.X * Cos - Tangent.Y * Sin, Tangent.X * Sin + Tangent.Y * Cos);
}

float UGUIArchWall::GetHandleAngle(bool bStart) const
{
	const FVector2D Tangent = GetArcTangent(bStart, true);
	double Degrees = FMath::RadiansToDegrees(FMath::Atan2(Tangent.Y, Tangent.X));
	Degrees = FMath::Fmod(Degrees, 360.0);
	if (Degrees < 0.0)
	{
		Degrees += 360.0;
	}
	// Adding 360 to a tiny negative angle can round to exactly 360, which must come out as 0 to
	// keep the result below a full turn.
	return float(Degrees >= 360.0 ? 0.0 : Degrees);
}

void UGUIArchWall::ShowCurveHeightLabel()
{
	if (CurveHeightMeasurement)
	{
		// A straight arch (or one thinner than its wall) shows no bulge rather than a negative one.
		CurveHeightMeasurement->SetMeasurement(FMath::Max(FMath::Abs(CurveHeight) - Thickness * 0.5f, 0.0f));
	}
}

// With length 400 and thickness 20 the limit is 189: a request of 200 becomes 189, 5 snaps to 0,
// and 50 stays and is labelled 40. On a chord shorter than twice the thickness plus 2 the limit
// falls below half the thickness, so the wall stays straight whatever is asked.
void UGUIArchWall::SetCurveHeight(float NewCurveHeight)
{
	const float HalfThickness = Thickness * 0.5f;
	const float Limit = FMath::Max((Length - Thickness) * 0.5f - 1.0f, 0.0f);
	float X = FMath::Clamp(NewCurveHeight, -Limit, Limit);
	if (X > -HalfThickness && X < HalfThickness)
	{
		X = 0.0f;
	}
	// Set before the early return, so the label is refreshed even when the requested height
	// changes nothing.
	if (CurveHeightMeasurement)
	{
		const float Shown = X >= HalfThickness ? X - HalfThickness : (X <= -HalfThickness ? X + HalfThickness : 0.0f);
		CurveHeightMeasurement->SetMeasurement(FMath::Abs(Shown));
	}
	if (FMath::Abs(CurveHeight - X) <= StraightHeight)
	{
		return;
	}
	CurveHeight = X;
	CalculateWallPolygon();
	UpdateDynamicWall();
	// Bending turns the end tangents, and with them the angles GetHandleAngle reports, so
	// connected ends need their joints calculated again. CurveHeight must already hold the new
	// value.
	for (UGUIWallHandle* Handle : {LeftHandle.Get(), RightHandle.Get()})
	{
		if (Handle && Handle->bIsConnected)
		{
			CalculateJoint(Handle, nullptr, nullptr);
		}
	}
}

// A shorter chord may no longer carry the old bulge: height 100 on a chord cut to 100 becomes 49.
// The exact comparison is sound because Clamp returns a value within the limits unchanged.
void UGUIArchWall::SetWallLength(float NewLength)
{
	Super::SetWallLength(NewLength);
	const float Limit = FMath::Max(NewLength * 0.5f - 1.0f, 0.0f);
	const float Clamped = FMath::Clamp(CurveHeight, -Limit, Limit);
	if (Clamped != CurveHeight)
	{
		CurveHeight = Clamped;
		ShowCurveHeightLabel();
		CalculateWallPolygon();
		UpdateDynamicWall();
	}
}

void UGUIArchWall::SetWallThickness(float NewThickness)
{
	Super::SetWallThickness(NewThickness);
	ShowCurveHeightLabel();
}

// Visible is taken as a request that depends on selection; other values pass through as they are.
// SelfHitTestInvisible lets the pointer through the container while its text boxes can still be
// clicked.
void UGUIArchWall::SetMeasurementsVisibility(ESlateVisibility NewVisibility)
{
	ESlateVisibility Resolved = NewVisibility;
	if (NewVisibility == ESlateVisibility::Visible)
	{
		Resolved = bIsSelected ? ESlateVisibility::SelfHitTestInvisible : ESlateVisibility::Hidden;
	}
	Super::SetMeasurementsVisibility(Resolved);
	SetWidgetVisibility(MeasurementContainer, Resolved);
}

void UGUIArchWall::UpdateWallMeasurements()
{
	// The old values are kept to decide at the end whether the joints must follow.
	const float OldLength = Length;
	const float OldCurveHeight = CurveHeight;
	const FVector2D Delta = EndPosition - StartPosition;
	const double Span = Delta.Size();
	Length = float(Span);
	// When both ends coincide there is no direction, so the last direction and angle stay and the
	// division by zero is avoided.
	if (Span > DegenerateTolerance)
	{
		WallDirection = Delta / Span;
		Angle = float(FMath::RadiansToDegrees(FMath::Atan2(Delta.Y, Delta.X)));
	}
	const float Limit = FMath::Max(Length * 0.5f - 1.0f, 0.0f);
	CurveHeight = FMath::Clamp(CurveHeight, -Limit, Limit);
	SetRenderTransformAngle(Angle);
	if (LengthMeasurement)
	{
		LengthMeasurement->SetMeasurement(Length);
	}
	ShowCurveHeightLabel();
	if (MeasurementContainer)
	{
		float Normalised = FMath::Fmod(Angle, 360.0f);
		if (Normalised > 180.0f)
		{
			Normalised -= 360.0f;
		}
		else if (Normalised <= -180.0f)
		{
			Normalised += 360.0f;
		}
		// Labels turn over so that their text never reads upside down.
		const bool bFlip = Normalised < -90.0f || Normalised >= 90.0f;
		MeasurementContainer->SetRenderTransformAngle(bFlip ? 180.0f : 0.0f);
		for (UGUIMeasurement* Label : {LengthMeasurement.Get(), CurveHeightMeasurement.Get()})
		{
			if (Label)
			{
				Label->SetFlipText(bFlip);
			}
		}
	}
	CalculateWallPolygon();
	// A wall that merely moved or turned, with its length and height kept, does not recalculate
	// its joints here.
	if (FMath::Abs(CurveHeight - OldCurveHeight) > 0.01f || FMath::Abs(Length - OldLength) > 0.01f)
	{
		for (UGUIWallHandle* Handle : {LeftHandle.Get(), RightHandle.Get()})
		{
			if (Handle && Handle->bIsConnected)
			{
				CalculateJoint(Handle, nullptr, nullptr);
			}
		}
	}
}

float UGUIArchWall::ComputeEndJoinOffset(bool bStart, bool bLargestAngle, float Value) const
{
	float NeighbourAngle = 0.0f;
	const UGUIWallBase* Neighbour = GetNeighborWall(bStart, bLargestAngle, &NeighbourAngle);
	if (!Neighbour)
	{
		return Value;
	}
	// Folds the difference into 0 to 180, so 350 and 10 degrees count as 20 apart. Nearly parallel
	// walls, in the same or the opposite direction, would meet far away, hence no join for them.
	double Between = FMath::Fmod(FMath::Abs(double(NeighbourAngle) - GetHandleAngle(bStart)), 360.0);
	if (Between > 180.0)
	{
		Between = 360.0 - Between;
	}
	if (Between < ParallelJoinDegrees || Between > 180.0 - ParallelJoinDegrees)
	{
		return 0.0f;
	}
	// With thicknesses 20 and 30, a value of 45 is cut to 30.
	const float Limit = FMath::Max(Thickness, Neighbour->Thickness);
	return FMath::Clamp(Value, -Limit, Limit);
}

void UGUIArchWall::CalculateWallPolygon()
{
	const double H = CurveHeight;
	AArchWallDynamic* ArchActor = Cast<AArchWallDynamic>(WallActor);
	// A nearly flat wall uses the base class's footprint. The translation and handle alignment are
	// reset as well, because an earlier bend may have left its own.
	if (FMath::Abs(H) <= StraightDrawHeight)
	{
		if (ArchActor)
		{
			ArchActor->UpdateArcParameters(Length, CurveHeight);
		}
		Super::CalculateWallPolygon();
		if (MainWallSizeBox)
		{
			MainWallSizeBox->SetWidthOverride(Length);
			MainWallSizeBox->SetHeightOverride(Thickness);
		}
		SetRenderTranslation(FVector2D::ZeroVector);
		UpdateHandleAlignment(VAlign_Center);
		return;
	}

	const double T = Thickness;
	const double L = Length;
	const double S = H <= 0.0 ? 1.0 : -1.0;
	// With both ends limited to 0.45 of the chord, at least a tenth of it remains between them, so
	// joins from opposite ends cannot cross.
	const double Reach = MaxJoinShare * L;
	const double SA = FMath::Clamp(double(StartJoinFaceA), -Reach, Reach);
	const double SB = FMath::Clamp(double(StartJoinFaceB), -Reach, Reach);
	const double EA = FMath::Clamp(double(EndJoinFaceA), -Reach, Reach);
	const double EB = FMath::Clamp(double(EndJoinFaceB), -Reach, Reach);

	// Outer is the edge at +T/2 in y and Inner the one at -T/2. Outer is therefore the convex edge
	// when H is positive and the concave one when H is negative.
	const TArray<FVector2D> OuterUntrimmed = GenerateArcPoints(float(T * 0.5), 0.0f, 0.0f);
	const TArray<FVector2D> InnerUntrimmed = GenerateArcPoints(float(-T * 0.5), 0.0f, 0.0f);
	const FVector2D StartTangent = GetArcTangent(true, false);
	const FVector2D EndTangent = GetArcTangent(false, false);

	// The two edges of an end ask for opposite extremes of the neighbour angles, and the choice
	// swaps with the side of the bulge, as do the join faces they read.
	const double A = ComputeEndJoinOffset(true, H <= 0.0, float(H > 0.0 ? -SB : SA));
	const double B = ComputeEndJoinOffset(false, H <= 0.0, float(H > 0.0 ? -EB : EA));
	const double A2 = ComputeEndJoinOffset(true, H > 0.0, float(H <= 0.0 ? SB : SA));
	const double B2 = ComputeEndJoinOffset(false, H > 0.0, float(H <= 0.0 ? EB : EA));
	// For a negative H, S is 1: values up to 1 leave the sampled arc untouched and 10 becomes 9.
	// The arc is then sampled 9 past the end, and its first or last point is replaced by one 10
	// along the tangent, which forms the straight end piece.
	const auto Adjust = [S](double X)
	{
		if (FMath::Abs(X) <= S)
		{
			return 0.0;
		}
		return X > 0.0 ? X - S : X + S;
	};
	TArray<FVector2D> Outer = GenerateArcPoints(float(T * 0.5), float(Adjust(A)), float(Adjust(B)));
	TArray<FVector2D> Inner = GenerateArcPoints(float(-T * 0.5), float(S * Adjust(-A2)), float(S * Adjust(-B2)));
	// The lines below index the first and last points, which an empty arc does not have.
	if (Outer.Num() < 2 || Inner.Num() < 2 || OuterUntrimmed.Num() < 2 || InnerUntrimmed.Num() < 2)
	{
		Super::CalculateWallPolygon();
		return;
	}
	// The end points lie on the end tangents, with the join offsets as they are.
	Outer[0] = OuterUntrimmed[0] + StartTangent * (S * A);
	Outer.Last() = OuterUntrimmed.Last() + EndTangent * (S * B);
	// The inner values count the other way: a negative A2 or B2 moves the point out of the wall.
	Inner[0] = InnerUntrimmed[0] - StartTangent * A2;
	Inner.Last() = InnerUntrimmed.Last() - EndTangent * B2;

	// The outer edge runs from start to end and the inner one back again, so the band is a single
	// closed loop. The default 32 segments give 66 points.
	TArray<FVector2D> Polygon = Outer;
	for (int32 Index = Inner.Num() - 1; Index >= 0; --Index)
	{
		Polygon.Add(Inner[Index]);
	}

	if (ArchActor)
	{
		ArchActor->UpdateArcParameters(Length, CurveHeight);
	}
	if (WallActor)
	{
		// The arc frame already has the centre line on the actor's X axis.
		WallActor->UpdateBaseVertices(Polygon);
	}

	// The plan draws the band moved so that all of it lies below the widget's top.
	const double Q = H <= 0.0 ? FMath::Abs(H) : -T * 0.5;
	const double Shift = Q + T * 0.5;
	Footprint.Reset(Polygon.Num());
	for (const FVector2D& Point : Polygon)
	{
		Footprint.Add(FVector2D(Point.X, Point.Y + Shift));
	}
	const double BandHeight = FMath::Abs(H) + T * 0.5;
	if (MainWallSizeBox)
	{
		MainWallSizeBox->SetWidthOverride(Length);
		MainWallSizeBox->SetHeightOverride(float(BandHeight));
	}
	// The chord lies at y = Shift in the widget and the widget's middle at BandHeight / 2, so the
	// difference between them brings the chord to where the middle was. With thickness 20, height
	// -100 moves by 55 - 110 = -55 and height 100 by 55 - 0 = 55. A render translation applies
	// after the rotation, so it must follow the plan's normal.
	const double Radians = FMath::DegreesToRadians(double(Angle));
	const FVector2D Normal(-FMath::Sin(Radians), FMath::Cos(Radians));
	// The chord stays on the wall's end points.
	SetRenderTranslation(Normal * (BandHeight * 0.5 - Shift));
	SetSlotPosition();
	if (WallPolygon)
	{
		WallPolygon->SetVertices(Footprint);
	}
	// The chord runs along the widget's bottom for a negative H and along its top otherwise, and
	// the end handles must sit on it.
	UpdateHandleAlignment(H < 0.0 ? VAlign_Bottom : VAlign_Top);
}

void UGUIArchWall::UpdateHandleAlignment(EVerticalAlignment Alignment)
{
	const double PivotY = Alignment == VAlign_Top ? 0.25 : (Alignment == VAlign_Bottom ? 0.75 : 0.5);
	const TPair<UGUIWallHandle*, double> Handles[] = {{LeftHandle.Get(), 0.25}, {RightHandle.Get(), 0.75}};
	for (const TPair<UGUIWallHandle*, double>& Entry : Handles)
	{
		if (!Entry.Key)
		{
			continue;
		}
		if (UOverlaySlot* OverlaySlot = Cast<UOverlaySlot>(Entry.Key->Slot))
		{
			OverlaySlot->SetVerticalAlignment(Alignment);
		}
		Entry.Key->SetRenderTransformPivot(FVector2D(Entry.Value, PivotY));
	}
	if (MeasurementContainer)
	{
		MeasurementContainer->SetRenderTransformAngle(Alignment == VAlign_Bottom ? 180.0f : 0.0f);
	}
	if (CurveHeightMeasurement)
	{
		CurveHeightMeasurement->SetFlipText(Alignment != VAlign_Top);
	}
	if (LengthMeasurement)
	{
		// The label's slot type depends on the panel that holds it, so both kinds are handled.
		if (UVerticalBoxSlot* BoxSlot = Cast<UVerticalBoxSlot>(LengthMeasurement->Slot))
		{
			BoxSlot->SetVerticalAlignment(Alignment);
		}
		else if (UOverlaySlot* LabelSlot = Cast<UOverlaySlot>(LengthMeasurement->Slot))
		{
			LabelSlot->SetVerticalAlignment(Alignment);
		}
		LengthMeasurement->SetRenderTranslation(FVector2D(0.0, Alignment == VAlign_Top ? -Thickness : Thickness));
	}
	if (ThicknessMeasurement)
	{
		ThicknessMeasurement->SetFlipText(Alignment != VAlign_Bottom);
	}
}

void UGUIArchWall::OnHandleDragStart(uint8 HandleIndex)
{
	if (HandleIndex != 2)
	{
		Super::OnHandleDragStart(HandleIndex);
		return;
	}
	// A bend is one undo step, as a drag of an end is.
	if (WallActor)
	{
		WallActor->BeginUndoTransaction();
	}
	SaveUndoSnapshots();
	if (DrawingField)
	{
		DrawingField->PointerMoveList.AddUniqueDynamic(this, &UGUIArchWall::OnCurveHandleDragged);
		DrawingField->HideGuideLines();
	}
}

void UGUIArchWall::OnHandleDragEnd()
{
	// The call carries no index, so the curve handle's own flag tells which drag ended; it must
	// still be set at this point.
	if (!CurveHandle || !CurveHandle->bIsDragging)
	{
		Super::OnHandleDragEnd();
		return;
	}
	if (DrawingField)
	{
		DrawingField->PointerMoveList.RemoveDynamic(this, &UGUIArchWall::OnCurveHandleDragged);
	}
	UpdateDynamicWall();
	// Together with the snapshot at the drag's start, this puts the states before and after the
	// bend into the one transaction closed below.
	SaveUndoSnapshots();
	if (WallActor)
	{
		WallActor->EndUndoTransaction();
	}
}

// Measures the pointer's signed distance from the chord and adds half the thickness. With
// thickness 20 a pointer 30 away gives height 40, which is labelled 30 again, and one 1 away gives
// 11, below the 12 needed, so the wall goes straight.
void UGUIArchWall::OnCurveHandleDragged(FVector2D DragPosition)
{
	const FVector2D Middle = (StartPosition + EndPosition) * 0.5;
	const FVector2D Normal(-WallDirection.Y, WallDirection.X);
	double Distance = FVector2D::DotProduct(DragPosition - Middle, Normal);
	const double HalfThickness = Thickness * 0.5;
	Distance = Distance > 0.0 ? Distance + HalfThickness : Distance - HalfThickness;
	SetCurveHeight(FMath::Abs(Distance) >= HalfThickness + StraightDragMargin ? float(Distance) : 0.0f);
}

void UGUIArchWall::OnCurveHeightCommitted(const FText& Text, ETextCommit::Type CommitMethod)
{
	// Losing focus also commits the text, and the focus change below would cause that; the test
	// keeps such commits from applying the value again.
	if (CommitMethod != ETextCommit::OnEnter)
	{
		return;
	}
	const float Value = FMath::Abs(ReadTypedLength(Text));
	// Held locally so that the transaction ends on the actor it began on.
	AWallDynamic* Actor = WallActor;
	if (Actor)
	{
		Actor->BeginUndoTransaction();
	}
	SaveUndoSnapshots();
	SetCurveHeight(CurveHeight < 0.0f ? -Value : Value);
	if (DrawingField)
	{
		DrawingField->SetKeyboardFocus();
	}
	if (Actor)
	{
		Actor->EndUndoTransaction();
	}
}

void UGUIArchWall::OnLengthCommitted(const FText& Text, ETextCommit::Type CommitMethod)
{
	if (CommitMethod != ETextCommit::OnEnter)
	{
		return;
	}
	const float Value = ReadTypedLength(Text);
	AWallDynamic* Actor = WallActor;
	if (Actor)
	{
		Actor->BeginUndoTransaction();
	}
	// Taken before the length changes, so the snapshot holds the old state.
	SaveUndoSnapshots();
	SetWallLength(Value);
	if (DrawingField)
	{
		DrawingField->SetKeyboardFocus();
	}
	if (Actor)
	{
		Actor->EndUndoTransaction();
	}
}

UGUIWallBase* UGUIArchWall::CreateWallGhost()
{
	UGUIWallBase* Ghost = Super::CreateWallGhost();
	if (UGUIArchWall* ArchGhost = Cast<UGUIArchWall>(Ghost))
	{
		// SetCurveHeight returns early when the ghost's height is already within 0.1, so the
		// footprint is calculated explicitly afterwards.
		ArchGhost->SetCurveHeight(CurveHeight);
		ArchGhost->CalculateWallPolygon();
	}
	return Ghost;
}

UGUIWallBase* UGUIArchWall::DuplicateWall()
{
	UGUIWallBase* Copy = Super::DuplicateWall();
	UGUIArchWall* ArchCopy = Cast<UGUIArchWall>(Copy);
	if (!ArchCopy || !DrawingField)
	{
		return Copy;
	}
	// Copied without the clamps, as the value already fits this wall. Length and Angle are not set
	// here, so the footprint relies on what the base class gave the copy.
	ArchCopy->CurveHeight = CurveHeight;
	ArchCopy->SetRenderTranslation(FVector2D::ZeroVector);
	// The copy's apex sits under the pointer.
	const FVector2D Direction = WallDirection;
	const FVector2D Normal(-Direction.Y, Direction.X);
	// For a pointer at (500, 300), direction (1, 0), length 400 and height 100, the middle is
	// (500, 200) and the ends are (300, 200) and (700, 200).
	const FVector2D Middle = DrawingField->GetPreviousMousePosition() - Normal * CurveHeight;
	ArchCopy->StartPosition = Middle - Direction * (Length * 0.5);
	ArchCopy->EndPosition = Middle + Direction * (Length * 0.5);
	ArchCopy->SetSlotPosition();
	ArchCopy->CalculateWallPolygon();
	ArchCopy->UpdateDynamicWall();
	return Copy;
}
