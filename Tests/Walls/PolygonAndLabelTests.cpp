// The polygon widget's triangulation, pointer test and painting, and the length label's formats, unit changes
// and input filter.
#include "Blueprint/UserWidget.h"
#include "Components/EditableTextBox.h"
#include "Core/HVGameUserSettings.h"
#include "GUI/Drawings/GUIMeasurement.h"
#include "GUI/Slate/CustomPolygon.h"
#include "GUI/Slate/CustomPolygonWidget.h"
#include "Rendering/DrawElements.h"
#include "WallTestFixture.h"
#include "Widgets/SWindow.h"

namespace
{
// Adds up half the cross product of each group of three points. Taking the absolute value makes
// the winding irrelevant: (0, 0), (100, 0), (100, 100) gives 5000 in either order. Overlapping
// triangles would raise the sum and missing ones lower it. Points left over after the last full
// group are ignored.
double TriangleArea(const TArray<FVector2D>& Points)
{
	double Area = 0.0;
	for (int32 Index = 0; Index + 2 < Points.Num(); Index += 3)
	{
		Area += FMath::Abs(FVector2D::CrossProduct(Points[Index + 1] - Points[Index], Points[Index + 2] - Points[Index])) * 0.5;
	}
	return Area;
}

/** Paints the polygon alone in a window and counts what it drew. */
struct FPaintCount
{
	int32 Lines = 0;
	int32 Fills = 0;
};

FPaintCount PaintAlone(FSlateApplication& App, const TSharedRef<SCustomPolygon>& Polygon)
{
	// In a window of its own, without a title bar, the polygon is the sole content, so the
	// elements counted are its own.
	TSharedRef<SWindow> Window = SNew(SWindow).CreateTitleBar(false).ClientSize(FVector2D(300, 300))[Polygon];
	App.AddWindow(Window);
	App.Tick();
	FPaintCount Count;
	// The counts are copied out before the window is destroyed. If the window has no element list,
	// both stay at 0.
	if (const FSlateWindowElementList* Elements = App.GetDrawElements(Window))
	{
		Count.Lines = Elements->GetElementsOfType(EElementType::ET_Line).Num();
		Count.Fills = Elements->GetElementsOfType(EElementType::ET_CustomVerts).Num();
	}
	App.DestroyWindowImmediately(Window);
	return Count;
}

class FLabelTest : public FWallTest
{
protected:
	UGUIMeasurement* MakeLabel()
	{
		UClass* Layout = LoadClass<UUserWidget>(nullptr, TEXT("/Game/UI/Drawings/WBP_GUIMeasurement.WBP_GUIMeasurement_C"));
		if (!Layout)
		{
			ADD_FAILURE() << "the label layout does not load";
			return nullptr;
		}
		UGUIMeasurement* Label = CreateWidget<UGUIMeasurement>(Controller(), Layout);
		// The label goes on screen because a label that has been taken off no longer follows unit
		// changes. The frame after it lets the label settle before it is used.
		Label->AddToViewport(5);
		TickFrame();
		return Label;
	}

	FString TextOf(const UGUIMeasurement* Label) const { return Label->MeasurementText->GetText().ToString(); }

	// The unit lives in the shared user settings, so each label test sets the one it needs instead
	// of relying on what was there before.
	void SetUnit(EHVLengthUnit Unit) { UHVGameUserSettings::Get()->SetSavedLengthUnit(Unit); }
};
} // namespace

TEST_F(FWallTest, PolygonCornersAreTriangulatedOnceInEitherWindingAndDegenerateOnesOnlyOutlined)
{
	struct FCase
	{
		const TCHAR* Name;
		TArray<FVector2D> Corners;
		double Area;
		FVector2D DesiredSize;
		int32 Lines;
		int32 Fills;
	};
	// A closed shape with n corners, from three up, draws n edges, and one fill if it has an area.
	// The desired size is the bounds plus 10 each way, as in 300 + 10 by 20 + 10, or 50 by 50 when
	// there is no area. The L is a 100 by 40 bar and a 40 by 60 leg, 4000 + 2400 = 6400, and its
	// extra corner at (0, 50) adds an edge but no area.
	const FCase Cases[] = {
		{TEXT("counter-clockwise square"), {FVector2D(0, 0), FVector2D(0, 100), FVector2D(100, 100), FVector2D(100, 0)}, 10000.0, FVector2D(110, 110), 4, 1},
		{TEXT("clockwise square"), {FVector2D(0, 0), FVector2D(100, 0), FVector2D(100, 100), FVector2D(0, 100)}, 10000.0, FVector2D(110, 110), 4, 1},
		{TEXT("concave L with a collinear corner"), {FVector2D(0, 0), FVector2D(100, 0), FVector2D(100, 40), FVector2D(40, 40), FVector2D(40, 100), FVector2D(0, 100), FVector2D(0, 50)}, 6400.0, FVector2D(110, 110), 7, 1},
		{TEXT("a wall end tip on its drawn line"), {FVector2D(0, 0), FVector2D(300, 0), FVector2D(300, 10), FVector2D(300, 20), FVector2D(0, 20)}, 6000.0, FVector2D(310, 30), 5, 1},
		{TEXT("collinear corners"), {FVector2D(0, 0), FVector2D(50, 0), FVector2D(100, 0)}, 0.0, FVector2D(50, 50), 3, 0},
		{TEXT("two corners"), {FVector2D(0, 0), FVector2D(100, 100)}, 0.0, FVector2D(50, 50), 0, 0},
	};
	for (const FCase& Case : Cases)
	{
		TSharedRef<SCustomPolygon> Polygon = SNew(SCustomPolygon).Vertices(Case.Corners).FillColor(FLinearColor(0.2f, 0.3f, 0.4f, 1.0f));
		EXPECT_NEAR(TriangleArea(Polygon->GetTrianglePoints()), Case.Area, 1e-6) << FStringToUTF8(Case.Name);
		// The desired size is worked out in the prepass, so reading it before this call would not
		// give the size for these corners.
		Polygon->SlatePrepass(1.0f);
		EXPECT_EQ(Polygon->GetDesiredSize(), Case.DesiredSize) << FStringToUTF8(Case.Name);
		const FPaintCount Painted = PaintAlone(App(), Polygon);
		EXPECT_EQ(Painted.Lines, Case.Lines) << FStringToUTF8(Case.Name);
		EXPECT_EQ(Painted.Fills, Case.Fills) << FStringToUTF8(Case.Name);
	}

	// An open outline skips its closing segment; a transparent fill is not drawn.
	TSharedRef<SCustomPolygon> Open = SNew(SCustomPolygon).Vertices({FVector2D(0, 0), FVector2D(100, 0), FVector2D(100, 100)}).bIsClosed(false);
	const FPaintCount OpenPainted = PaintAlone(App(), Open);
	// Three corners make three segments when closed, so leaving out the closing one gives two.
	EXPECT_EQ(OpenPainted.Lines, 2);
	EXPECT_EQ(OpenPainted.Fills, 0);

	// The same corners again rebuild nothing.
	TSharedRef<SCustomPolygon> Square = SNew(SCustomPolygon).Vertices(Cases[0].Corners);
	const int32 Builds = Square->GetCacheBuildCount();
	// The argument is a separate array with equal contents, so skipping the rebuild has to rest on
	// comparing the corners. The next call passes the same square in the other winding, and a
	// changed order does count as a change.
	Square->SetVertices(TArray<FVector2D>(Cases[0].Corners));
	EXPECT_EQ(Square->GetCacheBuildCount(), Builds);
	Square->SetVertices(Cases[1].Corners);
	EXPECT_EQ(Square->GetCacheBuildCount(), Builds + 1);
}

TEST_F(FWallTest, ThePolygonsPointerTestFollowsItsTrueShapeAndItsBoundsEdgeIsOutside)
{
	TSharedRef<SCustomPolygon> Polygon = SNew(SCustomPolygon).Vertices({FVector2D(0, 0), FVector2D(100, 0), FVector2D(100, 40), FVector2D(40, 40), FVector2D(40, 100), FVector2D(0, 100)});
	struct FCase
	{
		FVector2D Point;
		bool bInside;
	};
	// The L fills x up to 40 over the whole height and x up to 100 above y = 40, so (80, 80) falls
	// in its notch. The points (0, 50) and (50, 0) lie on edges that the L shares with its bounds
	// and count as outside.
	const FCase Cases[] = {
		{FVector2D(20, 20), true},
		{FVector2D(80, 20), true},
		{FVector2D(20, 80), true},
		{FVector2D(80, 80), false}, // inside the bounds, outside the L
		{FVector2D(0, 50), false},
		{FVector2D(50, 0), false},
		{FVector2D(100, 20), false}, // on the bounds' edge
		{FVector2D(-5, 50), false},
		{FVector2D(150, 150), false},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Polygon->IsLocalPointInsidePolygon(Case.Point), Case.bInside) << FStringToUTF8(Case.Point.ToString());
	}
	TSharedRef<SCustomPolygon> TwoCorners = SNew(SCustomPolygon).Vertices({FVector2D(0, 0), FVector2D(100, 100)});
	// The point lies right on the segment between the two corners, but two corners enclose
	// nothing.
	EXPECT_FALSE(TwoCorners->IsLocalPointInsidePolygon(FVector2D(50, 50)));
}

TEST_F(FWallTest, ThePolygonWidgetForwardsItsPropertiesToTheSlatePolygon)
{
	UCustomPolygonWidget* Widget = NewObject<UCustomPolygonWidget>();
	Keep.Emplace(Widget);
	EXPECT_EQ(Widget->Vertices.Num(), 4);
	EXPECT_FLOAT_EQ(Widget->LineThickness, 2.0f);
	// Set before the Slate polygon exists, so the value has to be kept by the widget and handed
	// over when TakeWidget builds it. The setters further down act on a polygon that is already
	// built.
	Widget->SetLineThickness(3.0f);
	TSharedRef<SWidget> Built = Widget->TakeWidget();
	ASSERT_TRUE(Widget->GetPolygon().IsValid());
	EXPECT_FLOAT_EQ(Widget->GetPolygon()->GetLineThickness(), 3.0f);
	EXPECT_EQ(Widget->GetPolygon()->GetFillColor(), FLinearColor(0.1f, 0.1f, 0.1f, 0.5f));
	// The four default corners make two triangles, which is 6 points. The three corners set next
	// make one triangle, which is 3.
	EXPECT_EQ(Widget->GetPolygon()->GetTrianglePoints().Num(), 6);
	Widget->SetVertices({FVector2D(0, 0), FVector2D(10, 0), FVector2D(10, 10)});
	EXPECT_EQ(Widget->GetPolygon()->GetTrianglePoints().Num(), 3);
	Widget->SetPolygonColor(FLinearColor(1, 0, 0, 1));
	EXPECT_EQ(Widget->GetPolygon()->GetPolygonColor(), FLinearColor(1, 0, 0, 1));
	Widget->SetIsClosed(false);
	EXPECT_FALSE(Widget->GetPolygon()->IsClosed());
	Widget->ReleaseSlateResources(true);
	// Built still holds the Slate widget, so an invalid pointer here shows that the polygon widget
	// gave up its own reference.
	EXPECT_FALSE(Widget->GetPolygon().IsValid());
}

TEST_F(FLabelTest, ALengthIsShownInTheUsersUnitAndEveryLabelFollowsAUnitChange)
{
	UGUIMeasurement* First = MakeLabel();
	UGUIMeasurement* Second = MakeLabel();
	ASSERT_NE(First, nullptr);
	ASSERT_NE(Second, nullptr);
	First->SetMeasurement(250.0f);
	Second->SetMeasurement(0.4f);
	struct FCase
	{
		EHVLengthUnit Unit;
		const TCHAR* First;
		const TCHAR* Second;
	};
	// Lengths are held in centimetres: 250 is 2500 mm, 2.50 m and 250 / 2.54 = 98.4 inches. The
	// 0.4 is shown as if it were 1 cm, which gives 10 mm, 1.0 cm, 0.01 m and 1 / 2.54 = 0.4
	// inches, so the last value is not the stored number showing through.
	const FCase Cases[] = {
		{EHVLengthUnit::Millimeters, TEXT("2500"), TEXT("10")},
		{EHVLengthUnit::Centimeters, TEXT("250.0"), TEXT("1.0")},
		{EHVLengthUnit::Meters, TEXT("2.50"), TEXT("0.01")},
		{EHVLengthUnit::Inch, TEXT("98.4"), TEXT("0.4")},
	};
	for (const FCase& Case : Cases)
	{
		SetUnit(Case.Unit);
		EXPECT_EQ(TextOf(First), Case.First) << int32(Case.Unit);
		EXPECT_EQ(TextOf(Second), Case.Second) << int32(Case.Unit);
	}
	// A label taken off the screen no longer follows.
	Second->RemoveFromParent();
	// The loop ended on inches, so the removed label keeps its 0.4. If it still followed, it would
	// now read 1.0.
	SetUnit(EHVLengthUnit::Centimeters);
	EXPECT_EQ(TextOf(First), TEXT("250.0"));
	EXPECT_EQ(TextOf(Second), TEXT("0.4"));
}

TEST_F(FLabelTest, InsetsShortenTheShownLengthAndCentreTheTextOnWhatIsLeft)
{
	SetUnit(EHVLengthUnit::Centimeters);
	UGUIMeasurement* Label = MakeLabel();
	ASSERT_NE(Label, nullptr);
	Label->SetMeasurement(200.0f);
	// The shown length is 200 - 10 - 30 = 160. The free stretch is no longer centred on the line,
	// so the text moves by (10 - 30) / 2 = -10, towards the end with the smaller inset.
	Label->SetOffsets(10.0f, 30.0f);
	EXPECT_EQ(TextOf(Label), TEXT("160.0"));
	ASSERT_NE(Label->MeasurementText->GetParent(), nullptr);
	EXPECT_EQ(Label->MeasurementText->GetParent()->GetRenderTransform().Translation, FVector2D(-10, 0));
	// Changes of 0.1 or less are ignored.
	Label->SetOffsets(10.05f, 30.08f);
	// The two changes are 0.05 and 0.08, both under the limit, so the earlier inset stays.
	EXPECT_FLOAT_EQ(Label->StartOffset, 10.0f);
	Label->SetFlipText(true);
	EXPECT_FLOAT_EQ(Label->MeasurementText->GetRenderTransformAngle(), 180.0f);
}

TEST_F(FLabelTest, TheInputFilterKeepsDigitsAndOneDecimalPointAsTheUnitAllows)
{
	struct FCase
	{
		EHVLengthUnit Unit;
		const TCHAR* Typed;
		const TCHAR* Kept;
	};
	// A comma counts as a decimal point. Metres keep two decimals, centimetres and inches one, and
	// what goes beyond is cut off, not rounded: 98.45 becomes 98.4. Millimetres keep none, so the
	// point itself is dropped and 12.5 becomes 125. Signs, letters and spaces go too, which can
	// leave an empty text.
	const FCase Cases[] = {
		{EHVLengthUnit::Meters, TEXT("2,5"), TEXT("2.5")},
		{EHVLengthUnit::Meters, TEXT("1,234"), TEXT("1.23")},
		{EHVLengthUnit::Inch, TEXT("98.4"), TEXT("98.4")},
		{EHVLengthUnit::Inch, TEXT("98.45"), TEXT("98.4")},
		{EHVLengthUnit::Millimeters, TEXT("12.5"), TEXT("125")},
		{EHVLengthUnit::Centimeters, TEXT("-3.75"), TEXT("3.7")},
		{EHVLengthUnit::Centimeters, TEXT("1.2.3 cm"), TEXT("1.2")},
		{EHVLengthUnit::Centimeters, TEXT("abc"), TEXT("")},
	};
	UGUIMeasurement* Label = MakeLabel();
	ASSERT_NE(Label, nullptr);
	for (const FCase& Case : Cases)
	{
		SetUnit(Case.Unit);
		// As the user types: the text box reports the change and the label rewrites it.
		Label->MeasurementText->SetText(FText::FromString(Case.Typed));
		// The box already holds the typed text at this point. That matters for a row such as 98.4,
		// where the filter has nothing to change and the text must simply stay.
		Label->MeasurementText->OnTextChanged.Broadcast(FText::FromString(Case.Typed));
		EXPECT_EQ(TextOf(Label), Case.Kept) << FStringToUTF8(Case.Typed) << " in unit " << int32(Case.Unit);
	}
	// What a label shows in any unit passes its own filter unchanged.
	for (EHVLengthUnit Unit : {EHVLengthUnit::Millimeters, EHVLengthUnit::Centimeters, EHVLengthUnit::Meters, EHVLengthUnit::Inch})
	{
		// For 250 cm the texts are 2500, 250.0, 2.50 and 98.4. If the filter allowed fewer
		// decimals than the formatter prints, a label would cut its own text.
		const FString Shown = UGUIMeasurement::FormatMeasurement(250.0f, Unit);
		EXPECT_EQ(UGUIMeasurement::FilterNumberText(Shown, UGUIMeasurement::GetAllowedDecimals(Unit)), Shown) << int32(Unit);
	}
}
