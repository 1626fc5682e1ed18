/*
 * Tests how a user widget is loaded from a layout, created, shown, ticked and released. A layout
 * class is loaded by path, CreateWidget makes an instance from it, and the viewport calls then
 * drive the construct and destruct events. The life-cycle test reads these from the shared event
 * list, so it clears the list before it creates anything. Strong pointers hold widgets while they
 * are off screen; one test uses weak pointers instead, to see when garbage collection frees them.
 */
#include "UserWidgetTestFixture.h"
#include "UserWidgetTestTypes.h"

#include "../Core/LogCaptureTestHelpers.h"
#include "Animation/UMGSequencePlayer.h"
#include "Blueprint/ViewportLayers.h"
#include "Blueprint/WidgetTree.h"
#include "Components/CanvasPanelSlot.h"
#include "UObject/SoftObjectPtr.h"
#include "UObject/StrongObjectPtr.h"

namespace
{
	// Gives null when the class cannot be loaded, which the failure tests below compare against.
	UClass* LoadLayout(const TCHAR* Path)
	{
		return LoadClass<UUserWidget>(nullptr, Path);
	}
}

TEST_F(FUserWidgetTest, LayoutBindsChildrenByNameAndSetsTheirProperties)
{
	UClass* Layout = LoadLayout(TEXT("/Game/UI/WBP_Bound.WBP_Bound_C"));
	ASSERT_NE(Layout, nullptr);
	EXPECT_TRUE(Layout->IsChildOf(UTestBoundWidget::StaticClass()));
	EXPECT_EQ(LoadLayout(TEXT("/Game/UI/WBP_Bound.WBP_Bound")), Layout) << "the asset path names the same class";
	EXPECT_EQ(TSoftClassPtr<UUserWidget>(FSoftObjectPath(TEXT("/Game/UI/WBP_Bound.WBP_Bound_C"))).LoadSynchronous(), Layout) << "as configuration names it";

	TStrongObjectPtr<UTestBoundWidget> Widget(CreateWidget<UTestBoundWidget>(Player(), Layout));
	ASSERT_TRUE(Widget.IsValid());
	EXPECT_TRUE(Widget->bIsFocusable) << "class properties of the layout";
	EXPECT_EQ(Widget->GetOwningPlayer(), Player());
	ASSERT_NE(Widget->RootCanvas, nullptr);
	ASSERT_NE(Widget->Box, nullptr);
	EXPECT_EQ(Widget->WidgetTree->RootWidget, Widget->RootCanvas);
	EXPECT_EQ(Widget->WidgetTree->FindWidget(TEXT("Box")), Widget->Box);
	EXPECT_EQ(Widget->GetWidgetFromName(TEXT("Missing")), nullptr);
	EXPECT_EQ(Widget->OptionalOverlay, nullptr) << "an optional child may be absent";
	EXPECT_EQ(Widget->Unbound, nullptr) << "only members marked for binding are bound";
	ASSERT_NE(Widget->FadeIn, nullptr);
	EXPECT_FLOAT_EQ(Widget->FadeIn->GetEndTime(), 0.5f);

	EXPECT_EQ(Widget->Box->Size, FVector2D(40, 12));
	EXPECT_EQ(Widget->Box->GetToolTipText().ToString(), TEXT("Box tip"));
	EXPECT_EQ(Widget->Box->Visibility, ESlateVisibility::Visible);
	EXPECT_EQ(Widget->Box->GetParent(), Widget->RootCanvas);
	EXPECT_EQ(Widget->Box->GetOwningPlayer(), Player()) << "widgets of the tree belong to the owning player";
	// The slot's class comes from the parent panel, so a child of a canvas has a canvas slot and
	// the cast succeeds.
	UCanvasPanelSlot* BoxSlot = Cast<UCanvasPanelSlot>(Widget->Box->Slot);
	ASSERT_NE(BoxSlot, nullptr);
	EXPECT_EQ(BoxSlot->GetAnchors(), FAnchors(0.5f, 0.5f));
	EXPECT_EQ(BoxSlot->GetAlignment(), FVector2D(0.5, 0.5));
	EXPECT_TRUE(BoxSlot->GetAutoSize());
	EXPECT_EQ(BoxSlot->GetZOrder(), 3);

	TStrongObjectPtr<UTestBoundWidget> Second(CreateWidget<UTestBoundWidget>(Player(), Layout));
	ASSERT_TRUE(Second.IsValid());
	EXPECT_NE(Second->Box, Widget->Box) << "each instance has its own tree";
	EXPECT_EQ(Second->FadeIn, Widget->FadeIn) << "animations are shared by the layout's instances";
}

TEST_F(FUserWidgetTest, ABindingTheLayoutCannotSatisfyIsALoadErrorNamingLayoutAndMember)
{
	struct FCase
	{
		const TCHAR* Path;
		const TCHAR* Layout;
		const TCHAR* Member;
	};
	// Box is a required widget of UTestBoundWidget and Pulse a required animation of
	// UTestAnimatedWidget.
	const FCase Cases[] = {
		{ TEXT("/Game/UI/WBP_MissingChild.WBP_MissingChild_C"), TEXT("WBP_MissingChild"), TEXT("Box") },
		{ TEXT("/Game/UI/WBP_WrongType.WBP_WrongType_C"), TEXT("WBP_WrongType"), TEXT("Box") },
		{ TEXT("/Game/UI/WBP_MissingAnimation.WBP_MissingAnimation_C"), TEXT("WBP_MissingAnimation"), TEXT("Pulse") },
	};
	for (const FCase& Case : Cases)
	{
		// A fresh capture per case, so the names logged for one layout cannot satisfy the check of
		// the next.
		FTestLogCapture Log;
		EXPECT_EQ(LoadLayout(Case.Path), nullptr) << FString(Case.Path);
		const FString Text = Log.AllText();
		EXPECT_TRUE(Text.Contains(Case.Layout) && Text.Contains(Case.Member)) << Text;
		// The load fails again and passes a null class on, and CreateWidget answers that with
		// null.
		EXPECT_EQ(CreateWidget<UUserWidget>(Player(), LoadLayout(Case.Path)), nullptr);
	}
}

TEST_F(FUserWidgetTest, LifeCycleRunsInTheEngineOrderAcrossAddRemoveAdd)
{
	// The list is static and may hold events from earlier tests in the same process.
	UserWidgetTestEvents().Reset();
	// The name matters: each event starts with GetName(), so the expected lists below depend on
	// "Parent" and on the layout's "Child".
	TStrongObjectPtr<UTestLifecycleWidget> Widget(CreateWidget<UTestLifecycleWidget>(Player(), LoadLayout(TEXT("/Game/UI/WBP_Lifecycle.WBP_Lifecycle_C")), TEXT("Parent")));
	ASSERT_TRUE(Widget.IsValid());
	UTestLifecycleWidget* Child = Cast<UTestLifecycleWidget>(Widget->GetWidgetFromName(TEXT("Child")));
	ASSERT_NE(Child, nullptr);
	EXPECT_EQ(Child->GetOwningPlayer(), Player());
	const TArray<FString> AfterCreate = { TEXT("Child:Initialized"), TEXT("Parent:Initialized") };
	EXPECT_EQ(UserWidgetTestEvents(), AfterCreate);
	EXPECT_FALSE(Widget->IsInViewport());

	Widget->AddToViewport(10);
	EXPECT_TRUE(Widget->IsInViewport());
	EXPECT_TRUE(Widget->bInViewportAtConstruct);
	// A second add while on screen must do nothing: the expected list has no extra Construct for
	// it.
	Widget->AddToViewport(10);
	Widget->RemoveFromParent();
	EXPECT_FALSE(Widget->IsInViewport());
	Widget->AddToViewport(10);
	CollectGarbage();
	ASSERT_TRUE(IsValid(Child)) << "a widget on screen is kept by its Slate widget";
	Widget->RemoveFromParent();

	// Fourteen events: two Initialized once at creation, then four for each of two adds and two
	// for each of two removals. The child is constructed before its parent and destructed after
	// it.
	const TArray<FString> Expected = {
		TEXT("Child:Initialized"), TEXT("Parent:Initialized"),
		TEXT("Child:PreConstruct"), TEXT("Child:Construct"), TEXT("Parent:PreConstruct"), TEXT("Parent:Construct"),
		TEXT("Parent:Destruct"), TEXT("Child:Destruct"),
		TEXT("Child:PreConstruct"), TEXT("Child:Construct"), TEXT("Parent:PreConstruct"), TEXT("Parent:Construct"),
		TEXT("Parent:Destruct"), TEXT("Child:Destruct"),
	};
	EXPECT_EQ(UserWidgetTestEvents(), Expected);
}

TEST_F(FUserWidgetTest, ConstructedWidgetsTickWithTheEngineAndStopWhenRemoved)
{
	TStrongObjectPtr<UTestLifecycleWidget> Widget(CreateWidget<UTestLifecycleWidget>(Player(), UTestLifecycleWidget::StaticClass()));
	ASSERT_TRUE(Widget.IsValid());
	Harness->AdvanceSeconds(0.5);
	EXPECT_EQ(Widget->Ticks, 0) << "not on screen";
	Widget->AddToViewport();
	Harness->AdvanceSeconds(0.5);
	// Four ticks add up to 0.5 s, so the harness steps 0.125 s at a time here.
	EXPECT_EQ(Widget->Ticks, 4);
	EXPECT_FLOAT_EQ(Widget->TickedSeconds, 0.5f);
	Widget->RemoveFromParent();
	Harness->AdvanceSeconds(0.5);
	EXPECT_EQ(Widget->Ticks, 4);
}

TEST_F(FUserWidgetTest, CreateWidgetRefusesClassesThatAreNotUserWidgets)
{
	FTestLogCapture Log;
	EXPECT_EQ(CreateWidget<UUserWidget>(Player(), TSubclassOf<UUserWidget>(nullptr)), nullptr);
	// This class exists but does not derive from UUserWidget, so it is refused like the null one.
	EXPECT_EQ(CreateWidget<UUserWidget>(Player(), TSubclassOf<UUserWidget>(UTestLeafWidget::StaticClass())), nullptr);
	EXPECT_EQ(LoadLayout(TEXT("/Game/UI/WBP_DoesNotExist.WBP_DoesNotExist_C")), nullptr);
	UUserWidget* Plain = CreateWidget<UUserWidget>(Harness->GetWorld());
	ASSERT_NE(Plain, nullptr);
	EXPECT_EQ(Plain->GetOwningPlayer(), Player()) << "a world owner means its first player";
	EXPECT_EQ(Plain->GetWorld(), Harness->GetWorld());
}

TEST_F(FUserWidgetTest, TheViewportKeepsItsWidgetsAliveAndLetsThemGoWhenRemoved)
{
	// Weak pointers watch the objects without keeping them alive; a strong pointer here would make
	// the final checks fail.
	TWeakObjectPtr<UTestLifecycleWidget> Parent;
	TWeakObjectPtr<UWidget> Child;
	{
		UTestLifecycleWidget* Made = CreateWidget<UTestLifecycleWidget>(Player(), LoadLayout(TEXT("/Game/UI/WBP_Lifecycle.WBP_Lifecycle_C")));
		ASSERT_NE(Made, nullptr);
		Parent = Made;
		Child = Made->GetWidgetFromName(TEXT("Child"));
		Made->AddToViewport();
	}
	TickFrame();
	CollectGarbage();
	ASSERT_TRUE(Parent.IsValid()) << "on screen, nothing else refers to it";
	ASSERT_TRUE(Child.IsValid());
	EXPECT_TRUE(Parent->IsInViewport());

	Parent->RemoveFromParent();
	// The weak pointers turn invalid only when the objects are collected, so the collection has to
	// come between the removal and the checks.
	CollectGarbage();
	EXPECT_FALSE(Parent.IsValid()) << "removed and unreferenced, the tree and its Slate widgets do not hold each other";
	EXPECT_FALSE(Child.IsValid());
}
