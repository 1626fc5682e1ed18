/*
 * Checks how the base slider turns its value into text, at construction and after a user's move,
 * and which changes reach its listeners. Each row of a table gets a fresh slider from the real
 * layout, has its protected settings written by reflection, is shown, moved, and then reverted by
 * code.
 */
#include "Components/Slider.h"
#include "Components/TextBlock.h"
#include "UObject/UnrealType.h"
#include "GUI/Base/GUIBaseSlider.h"
#include "ToolkitTestFixture.h"

namespace
{
// The protected settings, set by name as a layout's defaults would set them.
template <class T>
void SetByName(UObject* Object, const TCHAR* Name, const T& Value)
{
	// The lookup goes by name alone and the write below it does not compare types, so T must be
	// exactly the property's C++ type.
	FProperty* Property = Object->GetClass()->FindPropertyByName(FName(Name));
	ASSERT_NE(Property, nullptr) << FStringToUTF8(Name);
	*Property->template ContainerPtrToValuePtr<T>(Object) = Value;
}

void Apply(UGUIBaseSlider* Slider, float Default, float Step, const TCHAR* Unit, bool bShowValue)
{
	SetByName(Slider, TEXT("DefaultValue"), Default);
	SetByName(Slider, TEXT("StepSize"), Step);
	// Wrapped so that T is FString; the bare pointer would be written over the string's memory.
	SetByName(Slider, TEXT("UnitText"), FString(Unit));
	SetByName(Slider, TEXT("bShowValueText"), bShowValue);
}
} // namespace

TEST_F(FToolkitTest, BaseSliderFormatsItsValueTextByStepWhileConstructionShowsNoFraction)
{
	struct FCase
	{
		float Default;
		float Step;
		const TCHAR* Unit;
		bool bShowValue;
		const TCHAR* BeforeMove;
		float Move;
		const TCHAR* AfterMove;
	};
	// In the first row 12.4 appears as "12 mm" at construction, but the move to 12.5 shows one
	// decimal because the step is 0.5. With step 1, 33.6 shows as 34.
	const FCase Cases[] = {
		{12.4f, 0.5f, TEXT(" mm"), true, TEXT("12 mm"), 12.5f, TEXT("12.5 mm")},
		{0.0f, 1.0f, TEXT(" mm"), true, TEXT("0 mm"), 33.6f, TEXT("34 mm")},
		{0.0f, 0.1f, TEXT(" mm"), true, TEXT("0 mm"), 0.3f, TEXT("0.3 mm")},
		{7.0f, 1.0f, TEXT(""), true, TEXT("7"), 33.6f, TEXT("34")},
		{7.0f, 1.0f, TEXT(" cm"), false, TEXT(""), 20.0f, TEXT("20 cm")},
	};
	UClass* Layout = LoadClass<UUserWidget>(nullptr, TEXT("/Game/UI/Base/WBP_GUIBaseSlider.WBP_GUIBaseSlider_C"));
	ASSERT_NE(Layout, nullptr);
	for (const FCase& Case : Cases)
	{
		UGUIBaseSlider* Slider = CreateWidget<UGUIBaseSlider>(Player(), Layout);
		ASSERT_NE(Slider, nullptr);
		Keep.Emplace(Slider);
		// The settings go in before TakeWidget builds the slider, since the value and text checked
		// first come from them.
		Apply(Slider, Case.Default, Case.Step, Case.Unit, Case.bShowValue);
		UToolkitTestListener* Listener = MakeListener();
		Slider->OnValueChanged.AddDynamic(Listener, &UToolkitTestListener::OnChanged);
		Show(Slider->TakeWidget(), FVector2D(300, 60));
		USlider* Main = Cast<USlider>(Slider->GetWidgetFromName(TEXT("MainSlider")));
		UTextBlock* ValueText = Cast<UTextBlock>(Slider->GetWidgetFromName(TEXT("TextValue")));
		ASSERT_TRUE(Main && ValueText);
		EXPECT_EQ(Slider->GetValue(), Case.Default);
		EXPECT_EQ(ValueText->GetVisibility(), Case.bShowValue ? ESlateVisibility::Visible : ESlateVisibility::Collapsed);
		if (Case.bShowValue)
		{
			EXPECT_EQ(ValueText->GetText().ToString(), Case.BeforeMove) << FStringToUTF8(Case.BeforeMove);
		}
		// What the engine slider reports when the user moves it.
		Main->OnValueChanged.Broadcast(Case.Move);
		// The text is written even while it is collapsed, as the last row shows.
		EXPECT_EQ(ValueText->GetText().ToString(), Case.AfterMove) << FStringToUTF8(Case.AfterMove);
		// Listeners get the unrounded value: 33.6 although the text says 34.
		EXPECT_EQ(Listener->Values, TArray<float>{Case.Move});

		// Moving back by code neither rewrites the text nor raises the event.
		Slider->RevertToDefaultValue();
		EXPECT_EQ(Slider->GetValue(), Case.Default);
		EXPECT_EQ(ValueText->GetText().ToString(), Case.AfterMove);
		EXPECT_EQ(Listener->Values.Num(), 1);
	}
}
