/*
 * Checks what the draw element list records when widgets paint into it: element kinds, layers,
 * absolute positions, clipping and custom geometry. Each test fills its own list through the
 * static Make functions and reads it back, so no window or renderer is involved. Calls that could
 * draw nothing are mixed in to show that they leave no element behind.
 */
#include "Rendering/DrawElements.h"
#include "Layout/Geometry.h"
#include "Styling/CoreStyle.h"

#include <gtest/gtest.h>

TEST(SlateDrawElements, RecordsKindsLayersAndAbsolutePoints)
{
	FSlateWindowElementList List;
	// The root is offset by (10, 20), so absolute and local coordinates differ: the local point
	// (5, 5) must come out as (15, 25).
	const FGeometry Geometry = FGeometry::MakeRoot(FVector2D(100, 100), FSlateLayoutTransform(FVector2D(10, 20)));
	const FSlateBrush* White = FCoreStyle::Get().GetBrush(FName(TEXT("WhiteBrush")));

	FSlateDrawElement::MakeBox(List, 3, Geometry.ToPaintGeometry(), White, ESlateDrawEffect::DisabledEffect, FLinearColor::Red);
	// This box, the next one with a null brush and the line with a single point add nothing, which
	// leaves two elements from five calls.
	FSlateDrawElement::MakeBox(List, 3, Geometry.ToPaintGeometry(), FCoreStyle::Get().GetBrush(FName(TEXT("NoBorder"))));
	FSlateDrawElement::MakeBox(List, 3, Geometry.ToPaintGeometry(), nullptr);
	FSlateDrawElement::MakeLines(List, 4, Geometry.ToPaintGeometry(), TArray<FVector2D>{FVector2D(0, 0), FVector2D(5, 5)}, ESlateDrawEffect::None, FLinearColor::Blue, false, 1.5f);
	FSlateDrawElement::MakeLines(List, 4, Geometry.ToPaintGeometry(), TArray<FVector2D>{FVector2D(0, 0)});

	const TArray<FSlateDrawElement>& Elements = List.GetDrawElements();
	ASSERT_EQ(Elements.Num(), 2);
	EXPECT_EQ(Elements[0].GetElementType(), EElementType::ET_Box);
	EXPECT_EQ(Elements[0].GetLayer(), 3);
	EXPECT_EQ(Elements[0].GetDrawEffects(), ESlateDrawEffect::DisabledEffect);
	EXPECT_EQ(Elements[0].GetTint(), FLinearColor::Red);
	EXPECT_EQ(Elements[0].GetPosition(), FVector2D(10, 20));
	EXPECT_EQ(Elements[0].GetSize(), FVector2D(100, 100));
	EXPECT_EQ(Elements[1].GetElementType(), EElementType::ET_Line);
	// The absolute and the local points are both kept, so each is checked at the same index.
	ASSERT_EQ(Elements[1].Points.Num(), 2);
	EXPECT_EQ(Elements[1].Points[1], FVector2D(15, 25));
	EXPECT_EQ(Elements[1].LocalPoints[1], FVector2D(5, 5));
	EXPECT_FALSE(Elements[1].bAntialias);
	EXPECT_EQ(Elements[1].Thickness, 1.5f);
	EXPECT_EQ(List.GetMaxLayer(), 4);
}

TEST(SlateDrawElements, ClipStackIsRecordedPerElement)
{
	FSlateWindowElementList List;
	const FGeometry Geometry = FGeometry::MakeRoot(FVector2D(50, 50), FSlateLayoutTransform());
	const FSlateBrush* White = FCoreStyle::Get().GetBrush(FName(TEXT("WhiteBrush")));

	FSlateDrawElement::MakeBox(List, 0, Geometry.ToPaintGeometry(), White);
	// The zones nest: the box below is drawn under both, the text after one pop is under the first
	// alone, and the last box is under none.
	List.PushClip(FSlateClippingZone(FSlateRect(0, 0, 20, 20)));
	List.PushClip(FSlateClippingZone(FSlateRect(5, 5, 30, 30)));
	FSlateDrawElement::MakeBox(List, 1, Geometry.ToPaintGeometry(), White);
	List.PopClip();
	FSlateDrawElement::MakeText(List, 2, Geometry.ToPaintGeometry(), FString(TEXT("Hi")), FCoreStyle::Get().GetFontStyle(FName(TEXT("NormalFont"))));
	List.PopClip();
	// One pop more than there were pushes: it is ignored, so the depth ends at 0 and only two pop
	// elements are recorded.
	List.PopClip();
	FSlateDrawElement::MakeBox(List, 3, Geometry.ToPaintGeometry(), White);

	const TArray<const FSlateDrawElement*> Boxes = List.GetElementsOfType(EElementType::ET_Box);
	ASSERT_EQ(Boxes.Num(), 3);
	// An index of -1 marks an element drawn with no clip active.
	EXPECT_EQ(Boxes[0]->GetClippingIndex(), -1);
	ASSERT_GE(Boxes[1]->GetClippingIndex(), 0);
	// The clipping index selects a recorded state that holds every zone active when the element
	// was made, two for this box. The index must be checked first, since -1 cannot be used to look
	// up a state.
	EXPECT_EQ(List.GetClippingStates()[Boxes[1]->GetClippingIndex()].Num(), 2);
	EXPECT_EQ(Boxes[2]->GetClippingIndex(), -1);

	const TArray<const FSlateDrawElement*> Texts = List.GetElementsOfType(EElementType::ET_Text);
	ASSERT_EQ(Texts.Num(), 1);
	EXPECT_EQ(List.GetClippingStates()[Texts[0]->GetClippingIndex()].Num(), 1);
	// Pushes and pops are elements of the same list, which is why the boxes and texts are fetched
	// by type.
	EXPECT_EQ(List.GetElementsOfType(EElementType::ET_PushClip).Num(), 2);
	EXPECT_EQ(List.GetElementsOfType(EElementType::ET_PopClip).Num(), 2);
	EXPECT_EQ(List.GetClipStackDepth(), 0);
}

TEST(SlateDrawElements, CustomVertsDropTrianglesThatIndexPastTheVertices)
{
	FSlateWindowElementList List;
	TArray<FSlateVertex> Vertices;
	for (int32 Index = 0; Index < 3; ++Index)
	{
		Vertices.Add(FSlateVertex::Make(FVector2f((float)Index, 0), FVector2f(0, 0), FColor::White));
	}
	// Seven indices over three vertices: 0, 1, 2 is kept, 0, 1, 7 is dropped because 7 is past the
	// last vertex, and the lone 2 makes no triangle. Three indices remain, while the vertices stay
	// untouched.
	FSlateDrawElement::MakeCustomVerts(List, 2, FSlateResourceHandle(), Vertices, TArray<SlateIndex>{0, 1, 2, 0, 1, 7, 2});
	ASSERT_EQ(List.GetDrawElements().Num(), 1);
	const FSlateDrawElement& Element = List.GetDrawElements()[0];
	EXPECT_EQ(Element.GetElementType(), EElementType::ET_CustomVerts);
	EXPECT_EQ(Element.Indices.Num(), 3);
	// An invalid resource handle does not stop the element from being recorded.
	EXPECT_FALSE(Element.ResourceHandle.IsValid());
	EXPECT_EQ(Element.Vertices.Num(), 3);
}
