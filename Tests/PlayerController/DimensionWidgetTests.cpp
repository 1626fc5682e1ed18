// The gizmo's editable dimension label over the scene: what it reports, when, and that it keeps clicks to itself.
#include "Components/Border.h"
#include "Components/EditableText.h"
#include "DimensionTestTypes.h"
#include "Engine/GameViewportClient.h"
#include "GUI/Drawings/DimensionWidget.h"
#include "InputCoreTypes.h"
#include "Managers/SelectionManager.h"
#include "PlayerControllerTestFixture.h"
#include "SelectionTestTypes.h"

namespace
{
// Puts the real label layout on screen over the editing map, with a listener bound in place of the
// dimension actor. Tests either click and type through the interface or call the commit handler
// directly.
class FDimensionWidgetTest : public FPlayerControllerTest
{
protected:
	void SetUp() override
	{
		FPlayerControllerTest::SetUp();
		// A failed assertion in the base SetUp only leaves that function, so it has to be checked
		// here before the controller is used.
		if (HasFatalFailure())
		{
			return;
		}
		UClass* Layout = LoadClass<UUserWidget>(nullptr, TEXT("/Game/UI/Drawings/WBP_DimensionWidget.WBP_DimensionWidget_C"));
		ASSERT_NE(Layout, nullptr);
		Label = CreateWidget<UDimensionWidget>(Controller(), Layout);
		ASSERT_NE(Label, nullptr);
		ASSERT_NE(Label->InputDistance, nullptr);
		ASSERT_NE(Label->BorderBackground, nullptr);
		// The fixture's plain pointers do not stop garbage collection, and a dynamic delegate
		// refers to its listener only weakly; Keep holds both objects.
		Keep.Emplace(Label);
		Listener = NewObject<UDimensionValueListener>();
		Keep.Emplace(Listener);
		Label->OnValueCommitted.AddDynamic(Listener, &UDimensionValueListener::HandleValue);
		Label->UpdateDistanceText(TEXT("125.00 cm"));
		Label->AddToViewport(10);
		// Alignment 0.5 puts the label's middle on the given position. At 120 x 30 around (400,
		// 300) it covers 340 to 460 across and 285 to 315 down.
		Label->SetAlignmentInViewport(FVector2D(0.5, 0.5));
		Label->SetPositionInViewport(LabelCentre);
		Label->SetDesiredSizeInViewport(FVector2D(120, 30));
		// Two frames let the label be laid out, since clicks are matched against its laid-out
		// geometry.
		TickFrame();
		TickFrame();
	}

	// Offers each half of the click to the widgets first and passes it to the controller only if
	// none took it. Press and release are decided separately, with a frame after each.
	void ClickAt(FVector2D Screen)
	{
		App().MoveMouse(Screen);
		Harness->GetEngine()->GameViewport->SetMousePosition(Screen);
		if (!App().PressMouseButton(EKeys::LeftMouseButton))
		{
			Controller()->InputKey(EKeys::LeftMouseButton, IE_Pressed);
		}
		TickFrame(0.016f);
		if (!App().ReleaseMouseButton(EKeys::LeftMouseButton))
		{
			Controller()->InputKey(EKeys::LeftMouseButton, IE_Released);
		}
		TickFrame(0.016f);
	}

	// Places an object under a screen point. In the plan view the camera looks straight down, so
	// the ray's origin already has the right X and Y and only the height is set to 0.
	ATestInteractable* SpawnAt(FVector2D Screen)
	{
		FVector Origin, Direction;
		EXPECT_TRUE(Controller()->DeprojectScreenPositionToWorld(Screen.X, Screen.Y, Origin, Direction));
		ATestInteractable* Object = Harness->GetWorld()->SpawnActor<ATestInteractable>(FVector(Origin.X, Origin.Y, 0.0), FRotator::ZeroRotator);
		Object->SetKind(ETestObjectKind::Model);
		return Object;
	}

	bool TextHasFocus() const { return Label->InputDistance->HasKeyboardFocus() || Label->InputDistance->HasFocusedDescendants(); }

	/** The label has the keyboard; the user replaces its text and leaves it by Enter or by clicking elsewhere. */
	void Type(const FString& Text, bool bEnter)
	{
		ASSERT_TRUE(TextHasFocus());
		Label->InputDistance->SetText(FText::GetEmpty());
		App().TypeText(Text);
		if (bEnter)
		{
			App().TypeKey(EKeys::Enter);
			TickFrame();
		}
		else
		{
			// Far from the label, so the click takes the keyboard away without Enter.
			ClickAt(FVector2D(900, 600));
		}
	}

	const FVector2D LabelCentre = FVector2D(400, 300);
	UDimensionWidget* Label = nullptr;
	UDimensionValueListener* Listener = nullptr;
};
} // namespace

TEST_F(FDimensionWidgetTest, TheTypedNumberIsReportedAsTypedOnEnterOnly)
{
	EXPECT_EQ(Label->InputDistance->GetText().ToString(), TEXT("125.00 cm"));
	// A click into the text gives it the keyboard.
	App().MoveMouse(LabelCentre);
	App().PressMouseButton();
	App().ReleaseMouseButton();
	TickFrame();
	Type(TEXT("250"), true);
	EXPECT_EQ(Listener->Values, TArray<float>({250.0f}));
	// A second click straight after Enter gives it the keyboard again.
	App().MoveMouse(LabelCentre);
	App().PressMouseButton();
	App().ReleaseMouseButton();
	TickFrame();
	Type(TEXT("300"), false);
	EXPECT_FALSE(TextHasFocus());
	EXPECT_EQ(Listener->Values, TArray<float>({250.0f})) << "leaving the field by a click reports nothing";

	struct FCase
	{
		const TCHAR* Typed;
		float Value;
	};
	// The leading number as typed, whatever follows it and whatever the label's unit: reading it is the actor's.
	const FCase Cases[] = {
		{TEXT("1.5m"), 1.5f},
		{TEXT("1,5"), 1.5f},
		{TEXT(" 42 cm"), 42.0f},
		{TEXT("cm 42"), 0.0f},
		{TEXT(""), 0.0f},
		{TEXT("1e999"), 0.0f},
	};
	// A comma counts as the decimal sign, and text without a leading number, empty text and an
	// overflowing number all give 0. Each commit still reports exactly one value, never none.
	for (const FCase& Case : Cases)
	{
		Listener->Values.Reset();
		Label->HandleOnTextCommitted(FText::FromString(Case.Typed), ETextCommit::OnEnter);
		EXPECT_EQ(Listener->Values, TArray<float>({Case.Value})) << FStringToUTF8(Case.Typed);
	}
	Listener->Values.Reset();
	for (ETextCommit::Type Method : {ETextCommit::Default, ETextCommit::OnUserMovedFocus, ETextCommit::OnCleared})
	{
		Label->HandleOnTextCommitted(FText::FromString(TEXT("250")), Method);
	}
	EXPECT_TRUE(Listener->Values.IsEmpty()) << "only Enter commits";
}

TEST_F(FDimensionWidgetTest, AClickOnTheLabelNeverReachesTheObjectBehindIt)
{
	// Fifty right of the centre is still on the label, whose half width is 60, so this object lies
	// under the frame.
	ATestInteractable* Behind = SpawnAt(LabelCentre + FVector2D(50, 0));
	ATestInteractable* Beside = SpawnAt(FVector2D(700, 450));
	// Proves that a click in this scene does select, without which the checks below would pass for
	// the wrong reason. It also leaves a selection that a leaking click would clear.
	ClickAt(FVector2D(700, 450));
	ASSERT_TRUE(Beside->GetSelected()) << "a click on the scene selects";
	// On the frame, beside the text, and on the text itself.
	for (const FVector2D& At : {LabelCentre + FVector2D(50, 0), LabelCentre})
	{
		ClickAt(At);
		EXPECT_FALSE(Behind->GetSelected()) << FStringToUTF8(At.ToString());
		EXPECT_TRUE(Beside->GetSelected()) << FStringToUTF8(At.ToString()) << ": nor is the selection cleared";
	}
}

TEST_F(FDimensionWidgetTest, TheHighlightTintsTheFrame)
{
	const FLinearColor Highlight(1.0f, 0.0f, 0.509f, 0.5f);
	Label->SetBorderColor(Highlight);
	EXPECT_EQ(Label->BorderBackground->BrushColor, Highlight);
	Label->SetBorderColor(FLinearColor(0.0f, 0.0f, 0.0f, 0.5f));
	EXPECT_EQ(Label->BorderBackground->BrushColor, FLinearColor(0.0f, 0.0f, 0.0f, 0.5f));
}
