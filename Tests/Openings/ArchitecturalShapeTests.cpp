/*
 * Paints the plan symbol of an opening without a window and checks the draw elements it leaves
 * behind. Paint builds the widget from an FShapeLook and returns the element list; OfType, Arcs
 * and Leaves then pick elements by type, point count or layer, and Describe turns a list into text
 * so that two symbols can be compared as wholes. The filters return pointers into the list they
 * are given, so a test that uses them keeps that list in a named local.
 */
#include "CoreMinimal.h"
#include "GUI/Slate/SArchitecturalShape.h"
#include "Layout/Geometry.h"
#include "Layout/SlateRect.h"
#include "Rendering/DrawElements.h"
#include "Styling/WidgetStyle.h"
#include "Types/PaintArgs.h"

#include <gtest/gtest.h>

namespace
{
// The tests fill this by position, as in {Type, mirrored, back-forth, fill}, so the order of the
// fields matters. Fields left out keep the defaults below.
struct FShapeLook
{
	EPlaceableTypes Type = EPlaceableTypes::InDoor;
	bool bMirrored = false;
	bool bBackForth = false;
	FLinearColor Fill = FLinearColor(0.7f, 0.7f, 0.7f, 1.0f);
};

/** The elements the symbol paints into a rectangle of the size, at the window's origin and layer 0. */
TArray<FSlateDrawElement> Paint(const FShapeLook& Look, FVector2D Size)
{
	const TSharedRef<SArchitecturalShape> Shape = SNew(SArchitecturalShape).PlaceableType(Look.Type).bIsMirrored(Look.bMirrored).bIsBackForth(Look.bBackForth).FillColor(Look.Fill);
	const FGeometry Geometry = FGeometry::MakeRoot(Size, FSlateLayoutTransform());
	FSlateWindowElementList Elements;
	// Painting starts at layer 0 and must come back as 3 for whatever look is asked, even a door
	// too narrow for a leaf. The check is an EXPECT because an ASSERT needs a function that
	// returns void.
	const int32 Layer = Shape->OnPaint(FPaintArgs(nullptr, 0.0, 0.0f), Geometry, FSlateRect(0, 0, 1000, 1000), Elements, 0, FWidgetStyle(), true);
	EXPECT_EQ(Layer, 3);
	return Elements.GetDrawElements();
}

// The result points into Elements: passing a temporary, or changing the array afterwards, leaves
// dangling pointers. Paint order is kept, which lets a test take index 0 for the left leaf.
TArray<const FSlateDrawElement*> OfType(const TArray<FSlateDrawElement>& Elements, EElementType Type)
{
	TArray<const FSlateDrawElement*> Found;
	for (const FSlateDrawElement& Element : Elements)
	{
		if (Element.GetElementType() == Type)
		{
			Found.Add(&Element);
		}
	}
	return Found;
}

/** The swing arcs: polylines of 37 points. */
TArray<const FSlateDrawElement*> Arcs(const TArray<FSlateDrawElement>& Elements)
{
	TArray<const FSlateDrawElement*> Found = OfType(Elements, EElementType::ET_Line);
	// 36 steps of the swing give 37 points. Jamb outlines and wall lines are ET_Line elements too,
	// so the type alone would not single out the arcs.
	Found.RemoveAll([](const FSlateDrawElement* Element)
					{ return Element->LocalPoints.Num() != 37; });
	return Found;
}

/** The door leaves: filled boxes one jamb wide, on the leaf layer. */
TArray<const FSlateDrawElement*> Leaves(const TArray<FSlateDrawElement>& Elements)
{
	TArray<const FSlateDrawElement*> Found = OfType(Elements, EElementType::ET_Box);
	// The jamb fills are boxes as well, so the layer is what separates a leaf from them.
	Found.RemoveAll([](const FSlateDrawElement* Element)
					{ return Element->GetLayer() != 2; });
	return Found;
}

FString Describe(const TArray<FSlateDrawElement>& Elements)
{
	FString Text;
	for (const FSlateDrawElement& Element : Elements)
	{
		// The text holds type, layer, position, size and the number of points, but neither colours
		// nor point coordinates. Equal texts therefore do not rule out a difference in those.
		Text += FString::Printf(TEXT("[%d L%d %s %s %d]"), int32(Element.GetElementType()), Element.GetLayer(), *Element.GetPosition().ToString(), *Element.GetSize().ToString(), Element.LocalPoints.Num());
	}
	return Text;
}
} // namespace

TEST(ArchitecturalShape, ADoorNarrowerThanTwoJambsDrawsOnlyItsJambs)
{
	for (const EPlaceableTypes Type : {EPlaceableTypes::InDoor, EPlaceableTypes::DoubleDoor, EPlaceableTypes::UnequalDoor})
	{
		// A jamb is 5 wide, so two of them need 10 and a width of 8 leaves no clear opening for a
		// leaf, an arc or a swing fill.
		const TArray<FSlateDrawElement> Elements = Paint({Type}, FVector2D(8, 20));
		// Two jamb blocks, each a translucent fill and a closed outline.
		EXPECT_EQ(OfType(Elements, EElementType::ET_Box).Num(), 2) << int32(Type);
		EXPECT_EQ(OfType(Elements, EElementType::ET_Line).Num(), 2) << int32(Type);
		EXPECT_EQ(OfType(Elements, EElementType::ET_CustomVerts).Num(), 0) << int32(Type);
	}
	// A window of that width keeps its two wall lines.
	const TArray<FSlateDrawElement> Window = Paint({EPlaceableTypes::Window}, FVector2D(8, 20));
	EXPECT_EQ(OfType(Window, EElementType::ET_Box).Num(), 2);
	// Two jamb outlines and two wall lines make the 4.
	EXPECT_EQ(OfType(Window, EElementType::ET_Line).Num(), 4);
}

TEST(ArchitecturalShape, ALeafReachesAtLeastFortyBeyondTheDepthAndAtMostThreeDepths)
{
	struct FReachCase
	{
		double Width;
		double Height;
		double Reach;
	};
	// The clear width is the width less two jambs of 5. At a depth of 20 both limits are 60 (20 +
	// 40 and 3 x 20), so clear widths of 80 and 190 both give 60. At a depth of 40 the limits are
	// 80 and 120: 190 is cut to 120, while 90 lies between them and is used as it is.
	const FReachCase Cases[] = {{90, 20, 60}, {200, 20, 60}, {200, 40, 120}, {100, 40, 90}};
	for (const FReachCase& Case : Cases)
	{
		const TArray<FSlateDrawElement> Elements = Paint({EPlaceableTypes::InDoor}, FVector2D(Case.Width, Case.Height));
		const TArray<const FSlateDrawElement*> Leaf = Leaves(Elements);
		ASSERT_EQ(Leaf.Num(), 1) << Case.Width << " x " << Case.Height;
		EXPECT_NEAR(Leaf[0]->GetSize().X, 5.0, 1e-4);
		EXPECT_NEAR(Leaf[0]->GetSize().Y, Case.Reach, 1e-4) << Case.Width << " x " << Case.Height;
		const TArray<const FSlateDrawElement*> Arc = Arcs(Elements);
		ASSERT_EQ(Arc.Num(), 1);
		// The swing ends straight across the wall at the reach.
		EXPECT_NEAR(Arc[0]->LocalPoints.Last().Y, Case.Reach, 1e-3);
		// The swing starts at the inner edge of the far jamb, 85 for a width of 90. Along the wall
		// it thus spans the full clear width of 80 even where the reach across the wall is cut to
		// 60.
		EXPECT_NEAR(Arc[0]->LocalPoints[0].X, Case.Width - 5.0, 1e-3);
	}
}

TEST(ArchitecturalShape, TheSwingFillIsCappedAtAThirdAlphaAndLeftOutWhenTransparent)
{
	const TArray<FSlateDrawElement> Opaque = Paint({EPlaceableTypes::InDoor, false, false, FLinearColor(0.7f, 0.7f, 0.7f, 1.0f)}, FVector2D(90, 20));
	const TArray<const FSlateDrawElement*> Fans = OfType(Opaque, EElementType::ET_CustomVerts);
	ASSERT_EQ(Fans.Num(), 1);
	// The 37 arc points and one shared centre make 38 vertices, and each of the 36 steps is one
	// triangle of three indices.
	EXPECT_EQ(Fans[0]->Vertices.Num(), 38);
	EXPECT_EQ(Fans[0]->Indices.Num(), 36 * 3);
	for (const FSlateVertex& Vertex : Fans[0]->Vertices)
	{
		// 77 of 255 is an alpha of about 0.3, although the fill was given as 1. The tolerance of 1
		// takes either rounding of 76.5.
		EXPECT_NEAR(Vertex.Color.A, 77, 1);
	}
	const TArray<FSlateDrawElement> Clear = Paint({EPlaceableTypes::InDoor, false, false, FLinearColor(0.7f, 0.7f, 0.7f, 0.0f)}, FVector2D(90, 20));
	EXPECT_EQ(OfType(Clear, EElementType::ET_CustomVerts).Num(), 0);
	// A transparent fill drops the fan alone; the swing line stays.
	EXPECT_EQ(Arcs(Clear).Num(), 1);
}

TEST(ArchitecturalShape, MirroringLeavesAnEqualDoubleDoorAndMovesTheWideLeafOfAnUnequalOne)
{
	const FVector2D Size(210, 20);
	// Both leaves are equally wide, so swapping them must give the same list, element by element.
	EXPECT_EQ(Describe(Paint({EPlaceableTypes::DoubleDoor, false}, Size)), Describe(Paint({EPlaceableTypes::DoubleDoor, true}, Size)));
	// C = 200: unmirrored the left leaf is 30 % (60), mirrored 70 % (140); its arc starts at the hinge + its width.
	const TArray<FSlateDrawElement> PlainElements = Paint({EPlaceableTypes::UnequalDoor, false}, Size);
	const TArray<FSlateDrawElement> MirroredElements = Paint({EPlaceableTypes::UnequalDoor, true}, Size);
	const TArray<const FSlateDrawElement*> Plain = Arcs(PlainElements);
	const TArray<const FSlateDrawElement*> Mirrored = Arcs(MirroredElements);
	ASSERT_EQ(Plain.Num(), 2);
	ASSERT_EQ(Mirrored.Num(), 2);
	EXPECT_NEAR(Plain[0]->LocalPoints[0].X, 5.0 + 60.0, 1e-3);
	EXPECT_NEAR(Mirrored[0]->LocalPoints[0].X, 5.0 + 140.0, 1e-3);
	// The right leaf hinges at 205, the inner edge of the right jamb (210 - 5). Its arc starts at
	// 205 - 140 = 65, the very point where the left arc starts (5 + 60), so the closed leaves
	// meet. Mirrored, they meet at 145.
	EXPECT_NEAR(Plain[1]->LocalPoints[0].X, 205.0 - 140.0, 1e-3);
	EXPECT_NEAR(Mirrored[1]->LocalPoints[0].X, 205.0 - 60.0, 1e-3);
}

TEST(ArchitecturalShape, BackForthPutsTheHingeOnTheFarEdgeAndTheSwingOnTheOtherSide)
{
	const FVector2D Size(90, 20);
	for (const bool bMirrored : {false, true})
	{
		const TArray<FSlateDrawElement> Elements = Paint({EPlaceableTypes::InDoor, bMirrored, true}, Size);
		const TArray<const FSlateDrawElement*> Arc = Arcs(Elements);
		ASSERT_EQ(Arc.Num(), 1);
		EXPECT_NEAR(Arc[0]->LocalPoints[0].Y, 20.0, 1e-3) << bMirrored;
		// A quarter turn towards -y: the swing ends 60 above the far edge.
		EXPECT_NEAR(Arc[0]->LocalPoints.Last().Y, 20.0 - 60.0, 1e-3) << bMirrored;
		const TArray<const FSlateDrawElement*> Leaf = Leaves(Elements);
		ASSERT_EQ(Leaf.Num(), 1);
		// A box is positioned by its upper left corner, so for a leaf that swings upwards this is
		// the free end at -40 and not the hinge at 20.
		EXPECT_NEAR(Leaf[0]->GetPosition().Y, 20.0 - 60.0, 1e-3) << bMirrored;
		// Mirrored, the leaf lies against the right jamb: 90 less the jamb and the leaf's own 5
		// gives 80.
		EXPECT_NEAR(Leaf[0]->GetPosition().X, bMirrored ? 80.0 : 5.0, 1e-3) << bMirrored;
	}
}

TEST(ArchitecturalShape, LookAlikesDrawTheSameSymbol)
{
	const FVector2D Size(120, 20);
	// One text serves as the measure for the other door kinds, so a change that touches a single
	// kind shows up as a mismatch.
	const FString InDoor = Describe(Paint({EPlaceableTypes::InDoor}, Size));
	EXPECT_EQ(Describe(Paint({EPlaceableTypes::OutDoor}, Size)), InDoor);
	EXPECT_EQ(Describe(Paint({EPlaceableTypes::GlassDoor}, Size)), InDoor);
	EXPECT_EQ(Describe(Paint({EPlaceableTypes::FrenchWindow}, Size)), Describe(Paint({EPlaceableTypes::Window}, Size)));
}
