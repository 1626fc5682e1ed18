// The copy menu's diagram: where its boxes and dashes go for each kind of copy, and how the renderer draws it,
// compared with committed reference images. A mismatch writes the actual picture and a difference picture and names
// them. To renew a reference after an intended change, run the suite with HALVORIN_UPDATE_REFERENCE_IMAGES=1 and
// review the images.
#include "CoreMinimal.h"
#include "Framework/Application/SlateApplication.h"
#include "GUI/Panels/GUIReplicationPreview.h"
#include "GUI/Panels/SReplicationPreview.h"
#include "Layout/Geometry.h"
#include "Layout/SlateRect.h"
#include "ReferenceImage.h"
#include "Rendering/DrawElements.h"
#include "SlateCairoRenderer.h"
#include "Styling/WidgetStyle.h"
#include "Types/PaintArgs.h"
#include "UObject/StrongObjectPtr.h"

#include <gtest/gtest.h>

namespace
{
/** The diagram's values; the brushes are the wrapper's defaults. */
struct FPreviewValues
{
	// The cases fill these fields by position, kind, count, distance and object size first, so
	// reordering them would change the meaning of the cases.
	EReplicationType Type = EReplicationType::Linear;
	int32 Count = 4;
	float Distance = 100.0f;
	float ObjectSize = 100.0f;
	float Angle = 360.0f;
	float BoxSize = 16.0f;
};

/** What the diagram should show, worked out from its values and size. */
struct FExpectedDrawing
{
	// The order matters: the drawn boxes are compared with these centres index by index.
	TArray<FVector2D> Centres;
	double Side = 0.0;
	int32 Dashes = 0;
};

// Works out the layout apart from the widget, so a change to the widget's formulas has to be made
// here too. The distance means the spacing of a row, the whole span of a fill or the radius of a
// ring.
FExpectedDrawing Expect(const FPreviewValues& Values, double W, double H)
{
	FExpectedDrawing Result;
	// At least two boxes are assumed, which also keeps the N - 1 divisor of the fill from becoming
	// zero.
	const int32 N = FMath::Max(Values.Count, 2);
	const double S = FMath::Max(double(Values.ObjectSize), 10.0);
	const double D = Values.Distance;
	if (Values.Type == EReplicationType::Circular)
	{
		// K is pixels per unit, with 12 pixels kept free on each side. For radius 100 and size 80
		// in 200 x 150 it is 126 / max(350, 240) = 0.36, so the ring's radius is 36 and a box is
		// 28.8 wide.
		const double K = (FMath::Min(W, H) - 24.0) / FMath::Max(1.25 * S + 2.5 * D, 3.0 * S);
		const double R = K * D;
		Result.Side = FMath::Max(FMath::Min(S * K, 0.35 * H), 6.0);
		Result.Dashes = 36;
		for (int32 I = 0; I < N; ++I)
		{
			// Taking off 90 degrees puts the first box at the top, because Y grows downwards: the
			// sine of -90 degrees is -1, which gives H / 2 - R.
			const double Angle = FMath::DegreesToRadians(360.0 * I / N - 90.0);
			Result.Centres.Add(FVector2D(W / 2 + R * FMath::Cos(Angle), H / 2 + R * FMath::Sin(Angle)));
		}
		return Result;
	}
	const bool bFill = Values.Type == EReplicationType::Fill;
	const double J = (N - 1) * D;
	// The length runs from the outer edge of the first object to that of the last, so half an
	// object is added at each end of the distance between their centres.
	const double L = bFill ? S + D : J + S;
	// For four objects of size 100 spaced by 100, L is 400 and K is 176 / max(300, 500) = 0.352.
	// The boxes are 35.2 wide and their centres lie at 47.2, 82.4, 117.6 and 152.8.
	const double K = (W - 24.0) / FMath::Max(3.0 * S, 1.25 * L);
	Result.Side = FMath::Max(FMath::Min(S * K, 0.4 * H), 6.0);
	// Dashes start every 14 pixels. At a width of 200 they start at 12, 26 and so on up to 180,
	// which makes 13.
	for (double X = 12.0; X < W - 12.0; X += 14.0)
	{
		++Result.Dashes;
	}
	for (int32 I = 0; I < N; ++I)
	{
		// Both forms centre the row on W / 2. A fill of 5 over 300 has offsets of -150, -75, 0, 75
		// and 150 before scaling.
		const double X = bFill ? (I * D / (N - 1) - D / 2) * K + W / 2 : (I * D - J / 2) * K + W / 2;
		Result.Centres.Add(FVector2D(X, H / 2));
	}
	return Result;
}

/** The wrapper with the values, and its Slate widget. */
class FPreviewTest : public ::testing::Test
{
protected:
	// Slate has to be running before the wrapper builds its widget.
	void SetUp() override { FSlateApplication::Create(); }
	void TearDown() override
	{
		// The wrapper lets go of its Slate widget while the application still exists, so this must
		// stay ahead of Shutdown. A test that painted nothing has no wrapper to release.
		if (Preview)
		{
			Preview->ReleaseSlateResources(true);
		}
		Preview.Reset();
		FSlateApplication::Shutdown();
	}

	// One wrapper serves all paints of a test. Each value is set again on every call, so nothing
	// remains from the case before.
	TSharedRef<SReplicationPreview> Make(const FPreviewValues& Values)
	{
		if (!Preview)
		{
			Preview.Reset(NewObject<UGUIReplicationPreview>());
		}
		Preview->SetReplicationType(Values.Type);
		Preview->SetCount(Values.Count);
		Preview->SetDistance(Values.Distance);
		Preview->SetObjectRealSize(Values.ObjectSize);
		Preview->SetAngle(Values.Angle);
		Preview->SetBoxSize(Values.BoxSize);
		// TakeWidget builds the Slate widget on first use, and ToSharedRef below needs it to
		// exist.
		Preview->TakeWidget();
		return Preview->GetSlatePreview().ToSharedRef();
	}

	/** The diagram painted at the origin in W x H, on layer 0. */
	int32 Paint(const FPreviewValues& Values, double W, double H, FSlateWindowElementList& Elements, FVector2D At = FVector2D::ZeroVector)
	{
		const TSharedRef<SReplicationPreview> Widget = Make(Values);
		const FGeometry Geometry = FGeometry::MakeRoot(FVector2D(W, H), FSlateLayoutTransform(At));
		// The result is the highest layer used. The culling rectangle of 1000 x 1000 is far larger
		// than the sizes painted, so it leaves nothing out.
		return Widget->Paint(FPaintArgs(nullptr, 0.0, 0.0f), Geometry, FSlateRect(0, 0, 1000, 1000), Elements, 0, FWidgetStyle(), true);
	}

	// The background and the copies are both boxes and differ only by layer. RemoveAll keeps the
	// order of what remains, which the comparison by index relies on.
	static TArray<const FSlateDrawElement*> OnLayer(const FSlateWindowElementList& Elements, EElementType Type, int32 Layer)
	{
		TArray<const FSlateDrawElement*> Result = Elements.GetElementsOfType(Type);
		Result.RemoveAll([Layer](const FSlateDrawElement* Element)
						 { return Element->GetLayer() != Layer; });
		return Result;
	}

	// The strong pointer keeps the wrapper from being garbage collected between paints.
	TStrongObjectPtr<UGUIReplicationPreview> Preview;
};
} // namespace

TEST_F(FPreviewTest, EveryKindDrawsItsBoxesAndDashesWhereTheFormulasPutThem)
{
	struct FCase
	{
		const char* What;
		FPreviewValues Values;
	};
	const FCase Cases[] = {
		{"linear 4 by 100", {EReplicationType::Linear, 4, 100.0f, 100.0f}},
		{"linear, small object far apart", {EReplicationType::Linear, 3, 400.0f, 20.0f}},
		{"fill 5 over 300", {EReplicationType::Fill, 5, 300.0f, 60.0f}},
		{"fill 2 puts the boxes d x k apart about the centre", {EReplicationType::Fill, 2, 150.0f, 50.0f}},
		{"circular 6 on radius 100", {EReplicationType::Circular, 6, 100.0f, 80.0f}},
		{"circular, a large object on a small ring", {EReplicationType::Circular, 3, 20.0f, 200.0f}},
		{"a count of 0 is drawn as two", {EReplicationType::Linear, 0, 100.0f, 100.0f}},
		{"a count of 1 is drawn as two on the ring", {EReplicationType::Circular, 1, 100.0f, 100.0f}},
		{"a zero object size is drawn as 10", {EReplicationType::Linear, 3, 100.0f, 0.0f}},
		{"a tiny object on a long row keeps boxes of 6", {EReplicationType::Linear, 8, 1000.0f, 0.0f}},
	};
	const double W = 200.0;
	const double H = 150.0;
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		FSlateWindowElementList Elements;
		// Layer 2 is the topmost: the background lies on 0, the dashes on 1 and the boxes on 2.
		EXPECT_EQ(Paint(Case.Values, W, H, Elements), 2);
		const FExpectedDrawing Want = Expect(Case.Values, W, H);

		const TArray<const FSlateDrawElement*> Background = OnLayer(Elements, EElementType::ET_Box, 0);
		ASSERT_EQ(Background.Num(), 1);
		EXPECT_EQ(Background[0]->GetPosition(), FVector2D(0, 0));
		EXPECT_EQ(Background[0]->GetSize(), FVector2D(W, H));
		EXPECT_NEAR(Background[0]->GetTint().A, 0.05f, 1e-4f);

		const TArray<const FSlateDrawElement*> Dashes = OnLayer(Elements, EElementType::ET_Line, 1);
		ASSERT_EQ(Dashes.Num(), Want.Dashes);
		for (const FSlateDrawElement* Dash : Dashes)
		{
			ASSERT_EQ(Dash->Points.Num(), 2);
			EXPECT_FLOAT_EQ(Dash->Thickness, 1.5f);
			EXPECT_EQ(Dash->GetTint(), FLinearColor(0.6f, 0.6f, 0.6f, 0.5f));
		}
		if (Case.Values.Type == EReplicationType::Circular)
		{
			// The first dash starts at the top of the ring; every dash spans 5 degrees of it.
			const double Radius = (Want.Centres[0] - FVector2D(W / 2, H / 2)).Size();
			EXPECT_NEAR(Dashes[0]->Points[0].X, W / 2, 1e-3);
			EXPECT_NEAR(Dashes[0]->Points[0].Y, H / 2 - Radius, 1e-3);
			// A chord is twice the radius times the sine of half its angle. On a radius of 36, 5
			// degrees give about 3.14 pixels.
			const double Chord = 2.0 * Radius * FMath::Sin(FMath::DegreesToRadians(2.5));
			for (const FSlateDrawElement* Dash : Dashes)
			{
				EXPECT_NEAR((Dash->Points[0] - FVector2D(W / 2, H / 2)).Size(), Radius, 1e-3);
				EXPECT_NEAR((Dash->Points[1] - Dash->Points[0]).Size(), Chord, 1e-3);
			}
		}
		else
		{
			EXPECT_EQ(Dashes[0]->Points[0], FVector2D(12, H / 2));
			EXPECT_EQ(Dashes[0]->Points[1], FVector2D(20, H / 2));
			EXPECT_EQ(Dashes.Last()->Points[1].X, FMath::Min(Dashes.Last()->Points[0].X + 8.0, W - 12.0)) << "the last dash is cut at W - 12";
			EXPECT_LE(Dashes.Last()->Points[1].X, W - 12.0);
		}

		const TArray<const FSlateDrawElement*> Boxes = OnLayer(Elements, EElementType::ET_Box, 2);
		ASSERT_EQ(Boxes.Num(), Want.Centres.Num());
		for (int32 Index = 0; Index < Boxes.Num(); ++Index)
		{
			EXPECT_NEAR(Boxes[Index]->GetSize().X, Want.Side, 1e-3) << Index;
			EXPECT_NEAR(Boxes[Index]->GetSize().Y, Want.Side, 1e-3) << Index;
			// The position is the top left corner, so half the size is added to reach the centre.
			const FVector2D Centre = Boxes[Index]->GetPosition() + Boxes[Index]->GetSize() * 0.5;
			EXPECT_NEAR(Centre.X, Want.Centres[Index].X, 1e-3) << Index;
			EXPECT_NEAR(Centre.Y, Want.Centres[Index].Y, 1e-3) << Index;
			const FLinearColor Tint = Index == 0 ? FLinearColor(0.75f, 0.2f, 0.3f, 1.0f) : FLinearColor(0.5f, 0.5f, 0.5f, 1.0f);
			EXPECT_EQ(Boxes[Index]->GetTint(), Tint) << Index;
		}
		EXPECT_GE(Want.Side, 6.0);
		EXPECT_EQ(Elements.GetClipStackDepth(), 0) << "the clip is popped";
		if (Case.Values.Type == EReplicationType::Fill && Case.Values.Count == 2)
		{
			// The scale is worked out again here without Expect. For 150 over objects of 50 it is
			// 176 / 250 = 0.704, which puts the boxes 105.6 apart.
			const double K = (W - 24.0) / FMath::Max(3.0 * Case.Values.ObjectSize, 1.25 * (Case.Values.ObjectSize + Case.Values.Distance));
			EXPECT_NEAR(Want.Centres[1].X - Want.Centres[0].X, Case.Values.Distance * K, 1e-3);
			EXPECT_NEAR(Want.Centres[0].X + Want.Centres[1].X, W, 1e-3);
		}
	}
}

TEST_F(FPreviewTest, AZeroSizeDrawsNothingAndAngleAndBoxSizeChangeNothing)
{
	for (const FVector2D Size : {FVector2D(0, 150), FVector2D(200, 0), FVector2D(-5, 40)})
	{
		FSlateWindowElementList Elements;
		// The result stays at 0, the layer passed in, for a missing width, a missing height and a
		// negative width.
		EXPECT_EQ(Paint({EReplicationType::Circular, 4, 100.0f, 100.0f}, Size.X, Size.Y, Elements), 0);
		EXPECT_EQ(Elements.GetDrawElements().Num(), 0) << Size.X << " x " << Size.Y;
	}

	FSlateWindowElementList Plain;
	Paint({EReplicationType::Linear, 4, 100.0f, 100.0f}, 200.0, 150.0, Plain);
	FSlateWindowElementList Changed;
	FPreviewValues Values{EReplicationType::Linear, 4, 100.0f, 100.0f};
	Values.Angle = 45.0f;
	Values.BoxSize = 64.0f;
	Paint(Values, 200.0, 150.0, Changed);
	const TArray<const FSlateDrawElement*> Before = Plain.GetElementsOfType(EElementType::ET_Box);
	const TArray<const FSlateDrawElement*> After = Changed.GetElementsOfType(EElementType::ET_Box);
	ASSERT_EQ(Before.Num(), After.Num());
	for (int32 Index = 0; Index < Before.Num(); ++Index)
	{
		EXPECT_EQ(Before[Index]->GetPosition(), After[Index]->GetPosition());
		EXPECT_EQ(Before[Index]->GetSize(), After[Index]->GetSize());
	}
	const TSharedRef<SReplicationPreview> Widget = Make(Values);
	// The desired size is computed by the prepass, so it has to run before the size is read.
	Widget->SlatePrepass();
	EXPECT_EQ(Widget->GetDesiredSize(), FVector2D(200, 150));
}

TEST_F(FPreviewTest, EachKindMatchesItsReferenceImage)
{
	struct FCase
	{
		const TCHAR* Name;
		FPreviewValues Values;
	};
	const FCase Cases[] = {
		{TEXT("CopyPreviewLinear"), {EReplicationType::Linear, 4, 100.0f, 60.0f}},
		{TEXT("CopyPreviewFill"), {EReplicationType::Fill, 5, 300.0f, 60.0f}},
		{TEXT("CopyPreviewCircular"), {EReplicationType::Circular, 6, 100.0f, 60.0f}},
	};
	const FIntPoint Size(200, 150);
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FStringToUTF8(Case.Name));
		FSlateWindowElementList Elements;
		Paint(Case.Values, Size.X, Size.Y, Elements);
		TArray<FColor> Pixels;
		// Each kind gets its own element list, pixels and renderer, so no picture carries over
		// anything from the one before.
		FSlateCairoRenderer Renderer;
		ASSERT_TRUE(Renderer.DrawWindow(Elements, Size, Pixels, FLinearColor(1.0f, 1.0f, 1.0f, 1.0f), FVector2D::ZeroVector));
		ExpectMatchesReference(Case.Name, Pixels, Size);
	}
}
