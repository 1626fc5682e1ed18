#include "WidgetsTestFixture.h"

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Button.h"
#include "Components/CanvasPanel.h"
#include "Components/CheckBox.h"
#include "Components/EditableText.h"
#include "Components/EditableTextBox.h"
#include "Components/Image.h"
#include "Components/NamedSlot.h"
#include "Components/PanelWidget.h"
#include "Components/ScrollBox.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Components/WidgetSwitcher.h"
#include "HAL/FileManager.h"
#include "Internationalization/Internationalization.h"
#include "Misc/Paths.h"

namespace
{
// Half a pixel of slack: arranged geometry is rounded, measured text is not.
constexpr double FitTolerance = 0.5;

/** A widget that gives its content a bounded rectangle: a button, a check box, or a size box with a fixed side. */
bool IsBoundingBox(const UWidget* Widget)
{
	if (Widget->IsA<UButton>() || Widget->IsA<UCheckBox>())
	{
		return true;
	}
	const USizeBox* Box = Cast<USizeBox>(Widget);
	return Box && (Box->bOverride_WidthOverride || Box->bOverride_HeightOverride);
}

bool IsLabel(const UWidget* Widget)
{
	return Widget->IsA<UTextBlock>() || Widget->IsA<UEditableText>() || Widget->IsA<UEditableTextBox>();
}

bool IsShown(const UWidget* Widget)
{
	const ESlateVisibility Visibility = Widget->GetVisibility();
	return Visibility != ESlateVisibility::Collapsed && Visibility != ESlateVisibility::Hidden;
}

FString LabelText(const UWidget* Widget)
{
	if (const UTextBlock* Block = Cast<UTextBlock>(Widget))
	{
		return Block->GetText().ToString();
	}
	if (const UEditableTextBox* Box = Cast<UEditableTextBox>(Widget))
	{
		return Box->GetText().ToString();
	}
	if (const UEditableText* Field = Cast<UEditableText>(Widget))
	{
		return Field->GetText().ToString();
	}
	return FString();
}

/** The widget's last arranged rectangle on screen, upright also when a render transform turned it over. */
FSlateRect AbsoluteRect(const UWidget* Widget)
{
	const FGeometry& Geometry = Widget->GetCachedGeometry();
	const FVector2D A = Geometry.GetAbsolutePosition();
	const FVector2D B = A + Geometry.GetAbsoluteSize();
	return FSlateRect(FMath::Min(A.X, B.X), FMath::Min(A.Y, B.Y), FMath::Max(A.X, B.X), FMath::Max(A.Y, B.Y));
}

FString Describe(const FSlateRect& Rect)
{
	return FString::Printf(TEXT("(%.1f, %.1f)-(%.1f, %.1f)"), Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
}

/** Every layout file under the content's UI folder, as the object path of its class. */
TArray<FString> AllLayoutClassPaths()
{
	const FString ContentDir = FPaths::ProjectContentDir();
	TArray<FString> Files;
	IFileManager::Get().FindFilesRecursive(Files, *(ContentDir / TEXT("UI")), TEXT("*.widget.json"), true, false);
	Files.Sort();
	TArray<FString> Paths;
	for (const FString& File : Files)
	{
		FString Relative = File;
		FPaths::MakePathRelativeTo(Relative, *(ContentDir + TEXT("/")));
		Relative.RemoveFromEnd(TEXT(".widget.json"));
		const FString Name = FPaths::GetCleanFilename(Relative);
		Paths.Add(FString::Printf(TEXT("/Game/%s.%s_C"), *Relative, *Name));
	}
	return Paths;
}

/**
 * Walks a shown widget tree, into the trees of nested user widgets, and checks every shown label against every
 * bounding box around it: the label gets at least its desired size (its text and its own margin) and lies inside
 * the box. Content that scrolls or sits in a named slot or on a canvas is placed by its owner, so those start afresh.
 */
class FLabelFitChecker
{
public:
	explicit FLabelFitChecker(const FString& InLayout)
		: Layout(InLayout)
	{
	}

	void Check(UWidget* Widget)
	{
		if (!Widget || !IsShown(Widget))
		{
			return;
		}
		if (IsLabel(Widget))
		{
			CheckLabel(Widget);
		}
		const bool bBox = IsBoundingBox(Widget);
		if (bBox)
		{
			Boxes.Push(Widget);
		}
		TArray<UWidget*> SavedBoxes;
		const bool bStartsAfresh = Widget->IsA<UScrollBox>() || Widget->IsA<UNamedSlot>() || Widget->IsA<UCanvasPanel>();
		if (bStartsAfresh)
		{
			Swap(SavedBoxes, Boxes);
		}
		if (UUserWidget* User = Cast<UUserWidget>(Widget))
		{
			Check(User->WidgetTree ? User->WidgetTree->RootWidget.Get() : nullptr);
		}
		else if (UWidgetSwitcher* Switcher = Cast<UWidgetSwitcher>(Widget))
		{
			Check(Switcher->GetChildAt(Switcher->GetActiveWidgetIndex()));
		}
		else if (UPanelWidget* Panel = Cast<UPanelWidget>(Widget))
		{
			for (int32 Index = 0; Index < Panel->GetChildrenCount(); ++Index)
			{
				Check(Panel->GetChildAt(Index));
			}
		}
		if (bStartsAfresh)
		{
			Swap(SavedBoxes, Boxes);
		}
		if (bBox)
		{
			Boxes.Pop();
		}
	}

	int32 LabelsChecked() const { return Checked.Num(); }
	/** One line per label that does not fit: the layout, the label, its sizes and the box it leaves. */
	TArray<FString> Problems;

private:
	void CheckLabel(const UWidget* Label)
	{
		if (Boxes.IsEmpty())
		{
			return;
		}
		// A box its owner has not sized yet (a plan label before its wall has a length) shows nothing to fit.
		for (const UWidget* Box : Boxes)
		{
			const FVector2D Size = Box->GetCachedGeometry().GetLocalSize();
			if (Size.X <= 0.0 || Size.Y <= 0.0)
			{
				return;
			}
		}
		Checked.Add(Label);
		const FVector2D Desired = Label->GetDesiredSize();
		const FVector2D Arranged = Label->GetCachedGeometry().GetLocalSize();
		// A text field scrolls its text sideways, so only its height has to hold the font.
		const bool bField = !Label->IsA<UTextBlock>();
		const bool bSqueezed = (!bField && Arranged.X + FitTolerance < Desired.X) || Arranged.Y + FitTolerance < Desired.Y;
		const FSlateRect LabelRect = AbsoluteRect(Label);
		// The innermost box it leaves says best where the label should have gone.
		const UWidget* LeftBox = nullptr;
		for (int32 Index = Boxes.Num() - 1; Index >= 0 && !LeftBox; --Index)
		{
			const FSlateRect BoxRect = AbsoluteRect(Boxes[Index]);
			if (LabelRect.Left + FitTolerance < BoxRect.Left || LabelRect.Top + FitTolerance < BoxRect.Top || LabelRect.Right > BoxRect.Right + FitTolerance ||
				LabelRect.Bottom > BoxRect.Bottom + FitTolerance)
			{
				LeftBox = Boxes[Index];
			}
		}
		// Each page of a switcher walks the tree again; a label is reported once.
		if ((!bSqueezed && !LeftBox) || Reported.Contains(Label))
		{
			return;
		}
		Reported.Add(Label);
		FString Message = FString::Printf(TEXT("%s: %s \"%s\" needs %.1f x %.1f, gets %.1f x %.1f at %s"), *Layout, *Label->GetName(), *LabelText(Label), Desired.X, Desired.Y, Arranged.X,
										  Arranged.Y, *Describe(LabelRect));
		if (LeftBox)
		{
			Message += FString::Printf(TEXT(", outside %s at %s"), *LeftBox->GetName(), *Describe(AbsoluteRect(LeftBox)));
		}
		Problems.Add(Message);
	}

	FString Layout;
	TArray<UWidget*> Boxes;
	TSet<const UWidget*> Checked;
	TSet<const UWidget*> Reported;
};

/** What a layout can show besides its first look: the pages of its switchers and the parts it keeps hidden. */
struct FLayoutStates
{
	TArray<UWidgetSwitcher*> Switchers;
	// Each hidden part that holds a label, with the hidden parts around it, outermost first.
	TArray<TArray<UWidget*>> HiddenParts;
};

bool HoldsLabel(UWidget* Widget)
{
	if (!Widget)
	{
		return false;
	}
	if (IsLabel(Widget))
	{
		return true;
	}
	if (UUserWidget* User = Cast<UUserWidget>(Widget))
	{
		return HoldsLabel(User->WidgetTree ? User->WidgetTree->RootWidget.Get() : nullptr);
	}
	if (UPanelWidget* Panel = Cast<UPanelWidget>(Widget))
	{
		for (int32 Index = 0; Index < Panel->GetChildrenCount(); ++Index)
		{
			if (HoldsLabel(Panel->GetChildAt(Index)))
			{
				return true;
			}
		}
	}
	return false;
}

void CollectStates(UWidget* Widget, TArray<UWidget*>& HiddenAround, FLayoutStates& Out)
{
	if (!Widget)
	{
		return;
	}
	const bool bHidden = !IsShown(Widget);
	if (bHidden)
	{
		HiddenAround.Push(Widget);
		if (HoldsLabel(Widget))
		{
			Out.HiddenParts.Add(HiddenAround);
		}
	}
	if (UWidgetSwitcher* Switcher = Cast<UWidgetSwitcher>(Widget))
	{
		Out.Switchers.Add(Switcher);
	}
	if (UUserWidget* User = Cast<UUserWidget>(Widget))
	{
		CollectStates(User->WidgetTree ? User->WidgetTree->RootWidget.Get() : nullptr, HiddenAround, Out);
	}
	else if (UPanelWidget* Panel = Cast<UPanelWidget>(Widget))
	{
		for (int32 Index = 0; Index < Panel->GetChildrenCount(); ++Index)
		{
			CollectStates(Panel->GetChildAt(Index), HiddenAround, Out);
		}
	}
	if (bHidden)
	{
		HiddenAround.Pop();
	}
}
} // namespace

/**
 * Every layout of the interface, built in the viewport in the given culture: screens (a canvas at the root) fill
 * it, everything else takes its own desired size, as the panels and pop-ups that hold them give it.
 */
class FLayoutLabelFitTest : public FWidgetsTest, public ::testing::WithParamInterface<const TCHAR*>
{
protected:
	void SetUp() override
	{
		FWidgetsTest::SetUp();
		ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(GetParam()) || FInternationalization::Get().GetCurrentCulture()->GetName() == GetParam());
	}

	void TearDown() override
	{
		FInternationalization::Get().SetCurrentCulture(TEXT("en"));
		FWidgetsTest::TearDown();
	}
};

TEST_P(FLayoutLabelFitTest, EveryLabelFitsItsButtonOrFixedBox)
{
	const TArray<FString> Layouts = AllLayoutClassPaths();
	ASSERT_GT(Layouts.Num(), 50) << "the interface's layouts were not found";
	int32 LabelsChecked = 0;
	for (const FString& Path : Layouts)
	{
		UUserWidget* Widget = MakeFromLayout<UUserWidget>(*Path);
		if (!Widget)
		{
			continue;
		}
		const bool bScreen = Widget->WidgetTree && Widget->WidgetTree->RootWidget && Widget->WidgetTree->RootWidget->IsA<UCanvasPanel>();
		if (!bScreen)
		{
			Widget->SetPositionInViewport(FVector2D(0, 0), false);
		}
		Widget->AddToViewport(100);
		TickFrame();
		TickFrame();
		FLayoutStates States;
		TArray<UWidget*> HiddenAround;
		CollectStates(Widget, HiddenAround, States);
		FLabelFitChecker Checker(FPaths::GetBaseFilename(Path));
		Checker.Check(Widget);
		// Every page of every switcher once, the others on their first page.
		for (UWidgetSwitcher* Switcher : States.Switchers)
		{
			const int32 Shown = Switcher->GetActiveWidgetIndex();
			for (int32 Page = 0; Page < Switcher->GetNumWidgets(); ++Page)
			{
				if (Page == Shown)
				{
					continue;
				}
				Switcher->SetActiveWidgetIndex(Page);
				TickFrame();
				Checker.Check(Widget);
			}
			Switcher->SetActiveWidgetIndex(Shown);
		}
		// Each hidden part as its owner shows it (a bottom panel, a question on a tile), one at a time.
		for (const TArray<UWidget*>& Part : States.HiddenParts)
		{
			TArray<ESlateVisibility> Was;
			for (UWidget* Hidden : Part)
			{
				Was.Add(Hidden->GetVisibility());
				Hidden->SetVisibility(ESlateVisibility::Visible);
			}
			TickFrame();
			Checker.Check(Widget);
			for (int32 Index = 0; Index < Part.Num(); ++Index)
			{
				Part[Index]->SetVisibility(Was[Index]);
			}
		}
		for (const FString& Problem : Checker.Problems)
		{
			ADD_FAILURE() << FStringToUTF8(Problem);
		}
		LabelsChecked += Checker.LabelsChecked();
		Widget->RemoveFromParent();
	}
	EXPECT_GT(LabelsChecked, 40) << "the labels in buttons and fixed boxes were not reached";
}

INSTANTIATE_TEST_SUITE_P(Cultures, FLayoutLabelFitTest, ::testing::Values(TEXT("en"), TEXT("tr")),
						 [](const ::testing::TestParamInfo<const TCHAR*>& Info)
						 { return FStringToUTF8(FString(Info.param)); });

/** The check itself, on a button in a fixed 96 x 32 box that holds an icon over its label, as the option buttons do. */
TEST_F(FWidgetsTest, LabelFitCheckFindsALabelTooBigOrPushedOutOfItsBox)
{
	struct FFitCase
	{
		const TCHAR* Text;
		float FontSize;
		float IconHeight;
		bool bFits;
	};
	const FFitCase Cases[] = {
		{TEXT("Save"), 11.0f, 0.0f, true},
		{TEXT("Save"), 24.0f, 0.0f, false},			 // taller than the box
		{TEXT("Double Window"), 11.0f, 0.0f, false}, // wider than the box
		{TEXT("Save"), 11.0f, 32.0f, false},		 // pushed below the box by the icon
		{TEXT("Save"), 8.0f, 12.0f, true},
	};
	for (const FFitCase& Case : Cases)
	{
		UUserWidget* Host = MakeHost([&](UUserWidget& Owner)
									 {
			USizeBox* Box = Owner.WidgetTree->ConstructWidget<USizeBox>();
			Box->SetWidthOverride(96.0f);
			Box->SetHeightOverride(32.0f);
			UButton* Button = Owner.WidgetTree->ConstructWidget<UButton>();
			Box->SetContent(Button);
			UVerticalBox* Column = Owner.WidgetTree->ConstructWidget<UVerticalBox>();
			Button->SetContent(Column);
			if (Case.IconHeight > 0.0f)
			{
				UImage* Icon = Owner.WidgetTree->ConstructWidget<UImage>();
				Icon->SetDesiredSizeOverride(FVector2D(Case.IconHeight, Case.IconHeight));
				Column->AddChild(Icon);
			}
			UTextBlock* Label = Owner.WidgetTree->ConstructWidget<UTextBlock>();
			Label->SetText(FText::FromString(Case.Text));
			FSlateFontInfo Font = Label->Font;
			Font.Size = Case.FontSize;
			Label->SetFont(Font);
			Column->AddChild(Label);
			return Box; });
		Host->SetPositionInViewport(FVector2D(10, 10), false);
		Host->AddToViewport(100);
		TickFrame();
		FLabelFitChecker Checker(TEXT("Host"));
		Checker.Check(Host);
		const FString Row = FString::Printf(TEXT("\"%s\" at %.0f pt under a %.0f icon"), Case.Text, Case.FontSize, Case.IconHeight);
		EXPECT_EQ(Checker.LabelsChecked(), 1) << FStringToUTF8(Row);
		EXPECT_EQ(Checker.Problems.IsEmpty(), Case.bFits) << FStringToUTF8(Row) << ": " << FStringToUTF8(FString::Join(Checker.Problems, TEXT("; ")));
		Host->RemoveFromParent();
	}
}
