/*
 * Checks the base behaviour of UMG widgets and panels without a Slate application or a window. The
 * widget cases follow one leaf from before its Slate widget exists to after it is built, and the
 * panel cases compare the UObject side, made of slots and parents, with the overlay beneath.
 * Counters and recorded slot events in the test types show which virtual calls were made.
 */
#include "UMGCoreTestTypes.h"

#include "Components/ContentWidget.h"
#include "UObject/StrongObjectPtr.h"
#include "Widgets/SNullWidget.h"

#include <gtest/gtest.h>

TEST(UMGCoreWidget, TheSlateWidgetIsBuiltOnceWhileSomeoneHoldsIt)
{
	TStrongObjectPtr<UTestLeafWidget> Leaf(NewObject<UTestLeafWidget>());
	EXPECT_FALSE(Leaf->GetCachedWidget().IsValid());

	TSharedRef<SWidget> First = Leaf->TakeWidget();
	TSharedRef<SWidget> Second = Leaf->TakeWidget();
	// The addresses are compared to show that the second call returned the same widget and did not
	// build an equal one.
	EXPECT_EQ(&First.Get(), &Second.Get());
	EXPECT_EQ(Leaf->Rebuilds, 1);
	EXPECT_EQ(Leaf->Rebuilt, 1);

	Leaf->ReleaseSlateResources(true);
	EXPECT_FALSE(Leaf->GetCachedWidget().IsValid()) << "the object holds it only weakly once its own reference is dropped";
	Leaf->TakeWidget();
	EXPECT_EQ(Leaf->Rebuilds, 2);
}

TEST(UMGCoreWidget, PropertiesSetBeforeOrAfterBuildingReachTheSlateWidget)
{
	TStrongObjectPtr<UTestLeafWidget> Before(NewObject<UTestLeafWidget>());
	// From here to TakeWidget there is no Slate widget, so the object must store each value and
	// apply it when it builds.
	Before->SetVisibility(ESlateVisibility::Hidden);
	Before->SetIsEnabled(false);
	Before->SetRenderOpacity(0.3f);
	Before->SetRenderTranslation(FVector2D(0, -20));
	Before->SetRenderTransformAngle(90.0f);
	Before->SetRenderTransformPivot(FVector2D(0, 0.5));
	Before->SetToolTipText(FText::FromString(TEXT("Tip")));
	Before->SetCursor(EMouseCursor::Hand);
	TSharedRef<SWidget> Slate = Before->TakeWidget();
	EXPECT_EQ(Slate->GetVisibility(), EVisibility::Hidden);
	EXPECT_FALSE(Slate->IsEnabled());
	EXPECT_FLOAT_EQ(Slate->GetRenderOpacity(), 0.3f);
	ASSERT_TRUE(Slate->GetRenderTransform().IsSet());
	// Turning (1, 0) by 90 degrees gives (0, 1), and the translation of -20 then moves it to (0,
	// -19). Translating first would turn the offset as well. The tolerance allows for rounding in
	// the sine and cosine.
	const FVector2D Turned = Slate->GetRenderTransform()->TransformPoint(FVector2D(1, 0));
	EXPECT_NEAR(Turned.X, 0.0, 1e-6);
	EXPECT_NEAR(Turned.Y, -19.0, 1e-6) << "scale, shear, angle, then translation";
	EXPECT_EQ(Slate->GetRenderTransformPivot(), FVector2D(0, 0.5));
	EXPECT_EQ(Slate->GetToolTipText().ToString(), TEXT("Tip"));
	ASSERT_TRUE(Slate->GetCursor().IsSet());
	EXPECT_EQ(Slate->GetCursor().GetValue(), EMouseCursor::Hand);

	// The Slate widget exists now, so these calls must change it directly; Slate is still the
	// widget taken above.
	Before->SetVisibility(ESlateVisibility::SelfHitTestInvisible);
	Before->SetRenderTransform(FWidgetTransform());
	Before->ResetCursor();
	EXPECT_EQ(Slate->GetVisibility(), EVisibility::SelfHitTestInvisible);
	EXPECT_EQ(Before->GetVisibility(), ESlateVisibility::SelfHitTestInvisible);
	EXPECT_TRUE(Before->IsVisible());
	EXPECT_FALSE(Slate->GetRenderTransform().IsSet()) << "an identity transform is no transform";
	EXPECT_FALSE(Slate->GetCursor().IsSet());
}

TEST(UMGCoreWidget, DesiredSizeAndGeometryWithoutASlateWidgetAreZero)
{
	TStrongObjectPtr<UTestLeafWidget> Leaf(NewObject<UTestLeafWidget>());
	EXPECT_EQ(Leaf->GetDesiredSize(), FVector2D::ZeroVector);
	EXPECT_EQ(Leaf->GetCachedGeometry().GetLocalSize(), FVector2D::ZeroVector);
	// There is nothing to measure yet, and the call has to cope with that.
	Leaf->ForceLayoutPrepass();

	// Must come before TakeWidget, since the leaf reads Size while building.
	Leaf->Size = FVector2D(40, 12);
	TSharedRef<SWidget> Slate = Leaf->TakeWidget();
	Leaf->ForceLayoutPrepass();
	EXPECT_EQ(Leaf->GetDesiredSize(), FVector2D(40, 12));
}

TEST(UMGCorePanel, ChildrenMoveBetweenPanelsAndSlotsFollowThem)
{
	TStrongObjectPtr<UTestStackPanel> Left(NewObject<UTestStackPanel>(nullptr, NAME_None));
	TStrongObjectPtr<UTestStackPanel> Right(NewObject<UTestStackPanel>());
	// The names are fixed because the recorded slot events contain them.
	UTestLeafWidget* A = NewObject<UTestLeafWidget>(Left.Get(), TEXT("A"));
	UTestLeafWidget* B = NewObject<UTestLeafWidget>(Left.Get(), TEXT("B"));

	UPanelSlot* SlotA = Left->AddChild(A);
	ASSERT_NE(SlotA, nullptr);
	Left->AddChild(B);
	EXPECT_EQ(Left->GetChildrenCount(), 2);
	EXPECT_EQ(Left->GetChildAt(1), B);
	EXPECT_EQ(A->Slot, SlotA);
	EXPECT_EQ(A->GetParent(), Left.Get());
	EXPECT_EQ(SlotA->Parent, Left.Get());
	EXPECT_EQ(Left->GetChildAt(5), nullptr);
	EXPECT_EQ(Left->AddChild(nullptr), nullptr);

	// Adding to Right has to take the child out of Left first, which is what leaves "Removed:A" in
	// Left's events.
	Right->AddChild(A);
	EXPECT_EQ(Left->GetChildrenCount(), 1) << "a widget has one parent";
	EXPECT_EQ(Left->GetChildAt(0), B);
	EXPECT_EQ(A->GetParent(), Right.Get());
	EXPECT_EQ(SlotA->Content, nullptr) << "the old slot lets go of the widget";

	// The same removal, started from the child; B's slot must be cleared just as if the panel had
	// removed it.
	B->RemoveFromParent();
	EXPECT_EQ(B->GetParent(), nullptr);
	EXPECT_EQ(B->Slot, nullptr);
	EXPECT_EQ(Left->GetChildrenCount(), 0);
	const TArray<FString> Expected = { TEXT("Added:A"), TEXT("Added:B"), TEXT("Removed:A"), TEXT("Removed:B") };
	EXPECT_EQ(Left->SlotEvents, Expected);

	// Right now holds Left, so putting Right into Left would close a loop. The refused call must
	// also leave Right without a parent.
	Right->AddChild(Left.Get());
	EXPECT_EQ(Left->AddChild(Right.Get()), nullptr) << "a panel cannot hold its own ancestor";
	EXPECT_EQ(Left->AddChild(Left.Get()), nullptr);
	EXPECT_EQ(Right->GetParent(), nullptr);
}

TEST(UMGCorePanel, TheSlatePanelFollowsChildrenAddedAndRemovedAfterItWasBuilt)
{
	TStrongObjectPtr<UTestStackPanel> Panel(NewObject<UTestStackPanel>());
	UTestLeafWidget* A = NewObject<UTestLeafWidget>(Panel.Get(), TEXT("A"));
	UTestLeafWidget* B = NewObject<UTestLeafWidget>(Panel.Get(), TEXT("B"));
	Panel->AddChild(A);
	// Splits the two ways into the overlay: A is added by RebuildWidget during this call, B by
	// OnSlotAdded after it.
	TSharedRef<SWidget> Slate = Panel->TakeWidget();
	EXPECT_EQ(Panel->MyOverlay->GetNumWidgets(), 1);
	Panel->AddChild(B);
	EXPECT_EQ(Panel->MyOverlay->GetNumWidgets(), 2);
	// Matching addresses show that the overlay's second child is the very widget B built, in the
	// order of adding.
	EXPECT_EQ(&Slate->GetChildren()->GetChildAt(1).Get(), B->GetCachedWidget().Get());
	// Both children must leave the live overlay too, not just the list of slots.
	Panel->ClearChildren();
	EXPECT_EQ(Panel->MyOverlay->GetNumWidgets(), 0);
	EXPECT_EQ(Panel->GetChildrenCount(), 0);
}
