// The point, rect and spot light panels on real lights of the editing map, edited through the Slate driver.
#include "Actors/PointLightActor.h"
#include "Actors/RectLightActor.h"
#include "Actors/SpotLightActor.h"
#include "Components/Button.h"
#include "Components/EditableTextBox.h"
#include "Components/TextBlock.h"
#include "Core/HVGameUserSettings.h"
#include "GUI/Base/GUIPropertySpinBox.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Panels/Properties/GUI_PP_PointLight.h"
#include "GUI/Panels/Properties/GUI_PP_RectLight.h"
#include "GUI/Panels/Properties/GUI_PP_SpotLight.h"
#include "GUI/Slate/SHVColorPicker.h"
#include "LightPanelsTestFixture.h"
#include "ProceduralMeshComponent.h"
#include "Utils/HVColorPickerUtils.h"
#include "ViewModels/LightViewModel.h"
#include "Widgets/Colors/SColorPicker.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/SWindow.h"

namespace
{
// Light colours are linear, so they are converted to sRGB and written as #RRGGBBAA, the form the
// panel's box shows. Opaque white gives #FFFFFFFF. Comparing codes also avoids tiny float
// differences.
FString CodeOf(const FLinearColor& Color)
{
	return TEXT("#") + Color.ToFColor(true).ToHex();
}
} // namespace

// The label names a bulb size for the light's flux and so moves in steps: about 377 and 519 lm
// both show 40, and about 38, 100 and 176 lm all show 15.
TEST_F(FLightPanelsTest, WattLabelShowsTheBulbOfTheLightsFluxAndASpotFollowsItsCone)
{
	// OuterCone is null for the kinds that have no cone.
	struct FCase
	{
		const TCHAR* Kind;
		const TCHAR* Intensity;
		const TCHAR* OuterCone;
		const TCHAR* Watts;
	};
	// Point 4 pi I, rect 2 pi I, spot 2 pi (1 - cos outer) I, in lumens.
	const FCase Cases[] = {
		{TEXT("Point"), TEXT("8"), nullptr, TEXT("15")},	 // about 100 lm
		{TEXT("Point"), TEXT("30"), nullptr, TEXT("40")},	 // about 377 lm
		{TEXT("Point"), TEXT("160"), nullptr, TEXT("100")},	 // about 2011 lm
		{TEXT("Rect"), TEXT("100"), nullptr, TEXT("60")},	 // about 628 lm
		{TEXT("Spot"), TEXT("100"), TEXT("44"), TEXT("15")}, // about 176 lm
		{TEXT("Spot"), TEXT("100"), TEXT("80"), TEXT("40")}, // about 519 lm
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << TCHAR_TO_UTF8(Case.Kind) << " " << TCHAR_TO_UTF8(Case.Intensity) << " " << (Case.OuterCone ? TCHAR_TO_UTF8(Case.OuterCone) : "-"));
		ABaseLightActor* Light = SpawnLightOf(Case.Kind);
		ASSERT_NE(Light, nullptr);
		UTextBlock* Watts = nullptr;
		// The spot takes its own path because its flux also depends on the outer cone, which has
		// to be typed as well.
		if (FString(Case.Kind) == TEXT("Spot"))
		{
			UGUI_PP_SpotLight* Panel = MakePanel<UGUI_PP_SpotLight>(TEXT("SpotLight"), Light);
			ASSERT_NE(Panel, nullptr);
			TypeInto(Panel->IntensitySlider, Case.Intensity);
			// The cone alone moves the label: it is typed after the intensity.
			TypeInto(Panel->OuterConeAngleSlider, TEXT("20"));
			const FString Before = Panel->LightWattTextBlock->GetText().ToString();
			// Going from 20 to 44 degrees the flux rises from about 38 to 176 lm and the label
			// stays at 15. Going to 80 degrees gives about 519 lm and 40, so that row shows the
			// label following the cone.
			TypeInto(Panel->OuterConeAngleSlider, Case.OuterCone);
			EXPECT_FLOAT_EQ(Cast<ASpotLightActor>(Light)->GetOuterConeAngle(), FCString::Atof(Case.OuterCone));
			EXPECT_EQ(Before, TEXT("15")) << "a 20 degree cone of 100 cd gives about 38 lm";
			Watts = Panel->LightWattTextBlock;
		}
		else
		{
			const FString Kind = FString(Case.Kind) + TEXT("Light");
			UGUI_PP_Base* Panel = MakePanelOf(*Kind, Light);
			ASSERT_NE(Panel, nullptr);
			// A cast to the wrong panel class gives null, so exactly one of the two pointers is
			// set, and it picks the controls below.
			UGUI_PP_PointLight* Point = Cast<UGUI_PP_PointLight>(Panel);
			UGUI_PP_RectLight* Rect = Cast<UGUI_PP_RectLight>(Panel);
			ASSERT_TRUE(Point || Rect);
			TypeInto(Point ? Point->IntensitySlider : Rect->IntensitySlider, Case.Intensity);
			Watts = Point ? Point->LightWattTextBlock : Rect->LightWattTextBlock;
		}
		EXPECT_FLOAT_EQ(Light->GetLightIntensity(), FCString::Atof(Case.Intensity));
		EXPECT_EQ(Watts->GetText().ToString(), Case.Watts);
	}
}

TEST_F(FLightPanelsTest, LengthsShowInTheDisplayUnitAndSetupNeverWritesTheLight)
{
	// Set before the panel is made, so that its boxes are set up in metres.
	UHVGameUserSettings::Get()->SetSavedLengthUnit(EHVLengthUnit::Meters);
	APointLightActor* Light = SpawnLight<APointLightActor>(TEXT("Point"));
	ASSERT_NE(Light, nullptr);
	// Brighter than the box allows: the box shows its maximum, the light keeps its own value.
	Light->SetLightIntensity(5000.0f);
	// Lights store centimetres: 1000 is the 10 m expected in the box.
	Light->SetAttenuationRadius(1000.0f);
	UGUI_PP_PointLight* Panel = MakePanel<UGUI_PP_PointLight>(TEXT("PointLight"), Light);
	ASSERT_NE(Panel, nullptr);
	// The box stops at its maximum of 160. Were this clamped value written back during setup, the
	// light would lose its 5000.
	EXPECT_EQ(Panel->IntensitySlider->GetValue(), 160.0f);
	EXPECT_EQ(Panel->TemperatureSlider->UnitText.ToString(), TEXT("K"));
	EXPECT_FLOAT_EQ(Panel->AttenuationRadiusSlider->GetValue(), 10.0f);
	// The limit is converted along with the value, so the box ends at 20 m, which is 2000 in the
	// light's own unit.
	EXPECT_FLOAT_EQ(Panel->AttenuationRadiusSlider->MaxValue, 20.0f);
	EXPECT_EQ(Panel->AttenuationRadiusSlider->UnitText.ToString(), TEXT("m"));
	EXPECT_FLOAT_EQ(Panel->SourceRadiusSlider->GetValue(), 0.5f);
	// A frame passes so that a late write from the panel's setup would show up in the next check.
	TickFrame();
	EXPECT_EQ(Light->GetLightIntensity(), 5000.0f);

	// Typed metres reach the light as centimetres: 4.5 becomes 450.
	TypeInto(Panel->AttenuationRadiusSlider, TEXT("4.5"));
	EXPECT_FLOAT_EQ(Light->GetAttenuationRadius(), 450.0f);
	TypeInto(Panel->SourceRadiusSlider, TEXT("0.25"));
	EXPECT_FLOAT_EQ(Light->GetSourceRadius(), 25.0f);
	EXPECT_EQ(Light->GetLightIntensity(), 5000.0f) << "only the edited field reaches the light";

	// The height handler takes the display unit too, the rotation handlers degrees.
	Panel->OnObjectZLocationChanged(2.5f);
	EXPECT_NEAR(Light->GetActorLocation().Z, 250.0, 1e-3);
	Panel->OnObjectZRotationChanged(30.0f);
	// The panel's Z rotation is read back from the actor's roll, not its yaw.
	EXPECT_NEAR(Light->GetActorRotation().Roll, 30.0, 1e-3);
}

TEST_F(FLightPanelsTest, TypedColourCodesSetTheLightAndAnythingElseRestoresTheCode)
{
	APointLightActor* Light = SpawnLight<APointLightActor>(TEXT("Point"));
	ASSERT_NE(Light, nullptr);
	UGUI_PP_PointLight* Panel = MakePanel<UGUI_PP_PointLight>(TEXT("PointLight"), Light);
	ASSERT_NE(Panel, nullptr);
	EXPECT_EQ(Panel->HexEditableTextBox->GetText().ToString(), TEXT("#FFFFFFFF"));

	struct FCase
	{
		const TCHAR* Typed;
		const TCHAR* Shown;
	};
	// The # is optional and blanks around the code are dropped. Three or four digits are doubled
	// one by one, so F80C becomes FF8800CC, and a code without alpha gets FF.
	const FCase Accepted[] = {
		{TEXT("#ff8800"), TEXT("#FF8800FF")},
		{TEXT("0000FF"), TEXT("#0000FFFF")},
		{TEXT("F80"), TEXT("#FF8800FF")},
		{TEXT("F80C"), TEXT("#FF8800CC")},
		{TEXT("  #12345678 "), TEXT("#12345678")},
	};
	for (const FCase& Case : Accepted)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.Typed));
		TypeInto(Panel->HexEditableTextBox, Case.Typed);
		EXPECT_EQ(Panel->HexEditableTextBox->GetText().ToString(), Case.Shown);
		// Box, light and colour button must agree after each accepted code.
		EXPECT_EQ(CodeOf(Light->GetLightColor()), Case.Shown);
		EXPECT_EQ(CodeOf(Panel->LightColorButton->BackgroundColor), Case.Shown);
	}

	// Sets a known colour that is not white, so a box restored to the light's colour can be told
	// from one reset to the default.
	TypeInto(Panel->HexEditableTextBox, TEXT("F80"));
	const FLinearColor Before = Light->GetLightColor();
	// In order: five digits, letters that are not hex, no digits, seven digits, and a blank inside
	// the code.
	for (const TCHAR* Rejected : {TEXT("12345"), TEXT("GG0000"), TEXT("#"), TEXT("FF88001"), TEXT("F 80")})
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Rejected));
		TypeInto(Panel->HexEditableTextBox, Rejected);
		EXPECT_EQ(Panel->HexEditableTextBox->GetText().ToString(), TEXT("#FF8800FF"));
		EXPECT_EQ(Light->GetLightColor(), Before);
	}

	// Only Enter and leaving the box commit; a cleared or programmatic commit changes nothing.
	for (const ETextCommit::Type Kind : {ETextCommit::Default, ETextCommit::OnCleared})
	{
		// The handler is called directly so that each commit type can be passed in by hand.
		Panel->OnHexColorCommitted(FText::FromString(TEXT("00FF00")), Kind);
		EXPECT_EQ(Light->GetLightColor(), Before);
		EXPECT_EQ(Panel->HexEditableTextBox->GetText().ToString(), TEXT("#FF8800FF"));
	}
	// The same text that was ignored above is now applied, so only the commit type makes the
	// difference.
	Panel->OnHexColorCommitted(FText::FromString(TEXT("00FF00")), ETextCommit::OnUserMovedFocus);
	EXPECT_EQ(CodeOf(Light->GetLightColor()), TEXT("#00FF00FF"));
}

TEST_F(FLightPanelsTest, ResetEnablesAfterAChangeAndRestoresTheDefaults)
{
	for (const TCHAR* Kind : {TEXT("Point"), TEXT("Rect"), TEXT("Spot")})
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Kind));
		ABaseLightActor* Light = SpawnLightOf(Kind);
		ASSERT_NE(Light, nullptr);
		UGUI_PP_Base* Panel = MakePanelOf(*(FString(Kind) + TEXT("Light")), Light);
		ASSERT_NE(Panel, nullptr);
		UButton* Reset = nullptr;
		UGUIPropertySpinBox* Intensity = nullptr;
		UEditableTextBox* Code = nullptr;
		ULightViewModel* ViewModel = nullptr;
		// The controls are reached through the concrete panel class, so one of the three branches
		// fills the four pointers and the rest of the test is the same for each kind.
		if (UGUI_PP_PointLight* Point = Cast<UGUI_PP_PointLight>(Panel))
		{
			Reset = Point->ResetButton, Intensity = Point->IntensitySlider, Code = Point->HexEditableTextBox, ViewModel = Point->ViewModel;
		}
		else if (UGUI_PP_RectLight* Rect = Cast<UGUI_PP_RectLight>(Panel))
		{
			Reset = Rect->ResetButton, Intensity = Rect->IntensitySlider, Code = Rect->HexEditableTextBox, ViewModel = Rect->ViewModel;
		}
		else if (UGUI_PP_SpotLight* Spot = Cast<UGUI_PP_SpotLight>(Panel))
		{
			Reset = Spot->ResetButton, Intensity = Spot->IntensitySlider, Code = Spot->HexEditableTextBox, ViewModel = Spot->ViewModel;
		}
		ASSERT_TRUE(Reset && Intensity && Code && ViewModel);
		// A new rect light's barn doors differ from the defaults the reset restores; the others start at them.
		EXPECT_EQ(Reset->GetIsEnabled(), ViewModel->ModifiedMask != 0);
		// ModifiedMask has a bit set while some property differs from its default, which for a new
		// light holds only for the rect kind.
		EXPECT_EQ(Reset->GetIsEnabled(), FString(Kind) == TEXT("Rect"));
		// Brings the rect light to its defaults, so the three kinds go on from the same state. For
		// the other two the button is still disabled.
		ClickOn(Reset);
		EXPECT_FALSE(Reset->GetIsEnabled());

		// 20 differs from the default of 8, which is enough to enable the button.
		TypeInto(Intensity, TEXT("20"));
		EXPECT_TRUE(Reset->GetIsEnabled());
		TypeInto(Code, TEXT("FF0000"));
		// One reset has to undo both edits, intensity and colour, in the light as well as in the
		// boxes.
		ClickOn(Reset);
		EXPECT_FALSE(Reset->GetIsEnabled());
		EXPECT_FLOAT_EQ(Light->GetLightIntensity(), 8.0f);
		EXPECT_FLOAT_EQ(Intensity->GetValue(), 8.0f);
		EXPECT_EQ(Code->GetText().ToString(), TEXT("#FFFFFFFF"));
		EXPECT_EQ(CodeOf(Light->GetLightColor()), TEXT("#FFFFFFFF"));

		// A colour alone counts as a change, and white again as none.
		TypeInto(Code, TEXT("00F"));
		EXPECT_TRUE(Reset->GetIsEnabled());
		TypeInto(Code, TEXT("FFF"));
		EXPECT_FALSE(Reset->GetIsEnabled());
	}
}

TEST_F(FLightPanelsTest, PickerShowsPicksAndCancellingRestoresTheColourItOpenedWith)
{
	ASpotLightActor* Light = SpawnLight<ASpotLightActor>(TEXT("Spot"));
	ASSERT_NE(Light, nullptr);
	UGUI_PP_SpotLight* Panel = MakePanel<UGUI_PP_SpotLight>(TEXT("SpotLight"), Light);
	ASSERT_NE(Panel, nullptr);
	// A colour other than white, so that returning to the opening colour can't be confused with a
	// reset to the default.
	TypeInto(Panel->HexEditableTextBox, TEXT("3366CC"));
	const FLinearColor Opened = Light->GetLightColor();

	ClickOn(Panel->LightColorButton);
	TSharedPtr<SWindow> Window = HVColorPickerUtils::GetColorPickerWindow();
	ASSERT_TRUE(Window.IsValid()) << "the colour button opens the picker";
	EXPECT_EQ(Window->GetTitle().ToString(), TEXT("Colour Picker"));
	// The window holds a wrapper widget, and the colour picker proper sits inside it. The static
	// cast is unchecked and relies on the window's content being that wrapper.
	TSharedPtr<SColorPicker> Picker = StaticCastSharedRef<SHVColorPicker>(Window->GetContent())->GetColorPicker();
	ASSERT_TRUE(Picker.IsValid());
	EXPECT_EQ(Picker->GetOriginalColor(), Opened);

	// A pick takes effect at once, without confirming: box, light and button follow while the
	// window is still open.
	Picker->SetCurrentColor(FLinearColor(1, 0, 0, 1));
	EXPECT_EQ(Panel->HexEditableTextBox->GetText().ToString(), TEXT("#FF0000FF"));
	EXPECT_EQ(CodeOf(Light->GetLightColor()), TEXT("#FF0000FF"));
	EXPECT_EQ(Panel->LightColorButton->BackgroundColor, FLinearColor(1, 0, 0, 1));

	// The picker's window needs a Slate tick for its layout. Before that the cancel button's
	// cached geometry gives no usable point to click.
	App().Tick();
	ClickAt(Picker->GetCancelButton()->GetCachedGeometry().GetRenderBoundingRect().GetCenter());
	// Compared as linear values without rounding, so the colour kept from the opening has to come
	// back unchanged.
	EXPECT_EQ(Light->GetLightColor(), Opened);
	EXPECT_EQ(Panel->HexEditableTextBox->GetText().ToString(), TEXT("#3366CCFF"));

	// Closing the panel closes a picker that is still open.
	ClickOn(Panel->LightColorButton);
	ASSERT_TRUE(HVColorPickerUtils::GetColorPickerWindow().IsValid());
	// A picker left open would go on editing on behalf of a panel that is gone.
	Panel->RemoveFromParent();
	EXPECT_FALSE(HVColorPickerUtils::GetColorPickerWindow().IsValid());
}

TEST_F(FLightPanelsTest, GuideTogglesStartFromTheLightsFlagsAndSwitchItsWireframe)
{
	struct FCase
	{
		const TCHAR* Kind;
		TFunction<UOptionButton*(UGUI_PP_Base*)> Button;
		// Returns a reference because the test both reads the flag after clicks and sets it before
		// making the second panel.
		TFunction<bool&(ABaseLightActor*)> Flag;
	};
	// The casts are not checked for null, so Kind must match the panel and light classes used in
	// its row.
	const FCase Cases[] = {
		{TEXT("Point"), [](UGUI_PP_Base* Panel)
		 { return Cast<UGUI_PP_PointLight>(Panel)->HideAttenuationRadiusButton.Get(); },
		 [](ABaseLightActor* Light) -> bool&
		 { return Cast<APointLightActor>(Light)->bIsAttenuationRadiusVisible; }},
		{TEXT("Point"), [](UGUI_PP_Base* Panel)
		 { return Cast<UGUI_PP_PointLight>(Panel)->HideSourceRadiusButton.Get(); },
		 [](ABaseLightActor* Light) -> bool&
		 { return Cast<APointLightActor>(Light)->bIsSourceRadiusVisible; }},
		{TEXT("Rect"), [](UGUI_PP_Base* Panel)
		 { return Cast<UGUI_PP_RectLight>(Panel)->HideAttenuationRadiusButton.Get(); },
		 [](ABaseLightActor* Light) -> bool&
		 { return Cast<ARectLightActor>(Light)->bIsAttenuationRadiusVisible; }},
		{TEXT("Rect"), [](UGUI_PP_Base* Panel)
		 { return Cast<UGUI_PP_RectLight>(Panel)->HideBarnDoorButton.Get(); },
		 [](ABaseLightActor* Light) -> bool&
		 { return Cast<ARectLightActor>(Light)->bIsBarnDoorVisible; }},
		{TEXT("Spot"), [](UGUI_PP_Base* Panel)
		 { return Cast<UGUI_PP_SpotLight>(Panel)->HideSourceRadiusButton.Get(); },
		 [](ABaseLightActor* Light) -> bool&
		 { return Cast<ASpotLightActor>(Light)->bIsSourceRadiusVisible; }},
	};
	// The same kind occurs in several rows, so the row number tells a failing one apart.
	int32 Row = 0;
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << "row " << Row++ << " " << TCHAR_TO_UTF8(Case.Kind));
		ABaseLightActor* Light = SpawnLightOf(Case.Kind);
		ASSERT_NE(Light, nullptr);
		// The light is selected and its wireframe built before the panel exists, which gives the
		// section count with the guide off as a baseline.
		Light->SetSelected(true);
		Light->BuildVisualizationMesh();
		const int32 Without = Light->VisualizationComponent->GetNumSections();

		UGUI_PP_Base* Panel = MakePanelOf(*(FString(Case.Kind) + TEXT("Light")), Light);
		ASSERT_NE(Panel, nullptr);
		UOptionButton* Button = Case.Button(Panel);
		ASSERT_NE(Button, nullptr);
		EXPECT_FALSE(Button->IsWidgetSelected());
		// The click goes to the button inside the option button, which switches the selected state
		// and the light's flag together.
		ClickOn(Button->Button);
		EXPECT_TRUE(Button->IsWidgetSelected());
		EXPECT_TRUE(Case.Flag(Light));
		EXPECT_GT(Light->VisualizationComponent->GetNumSections(), Without) << "the shown guide is drawn at once";
		ClickOn(Button->Button);
		EXPECT_FALSE(Case.Flag(Light));
		// Switching the guide off must remove its sections again, back to the baseline, and not
		// just clear the flag.
		EXPECT_EQ(Light->VisualizationComponent->GetNumSections(), Without);

		// A second panel on a light whose guide is on starts selected.
		Case.Flag(Light) = true;
		// The flag was set directly on the light, so the new panel can only have it from there and
		// not from the old panel's button.
		Panel->RemoveFromParent();
		UGUI_PP_Base* Again = MakePanelOf(*(FString(Case.Kind) + TEXT("Light")), Light);
		ASSERT_NE(Again, nullptr);
		EXPECT_TRUE(Case.Button(Again)->IsWidgetSelected());
		Again->RemoveFromParent();
		// Clears the selection before the next row selects a light of its own.
		Light->SetSelected(false);
	}
}

TEST_F(FLightPanelsTest, APanelForAnotherObjectOrWithoutViewModelChangesNothing)
{
	// A spot light in a point-light panel: no actor for the toggles, the shared fields still edit the light.
	ASpotLightActor* Spot = SpawnLight<ASpotLightActor>(TEXT("Spot"));
	ASSERT_NE(Spot, nullptr);
	UGUI_PP_PointLight* Panel = MakePanel<UGUI_PP_PointLight>(TEXT("PointLight"), Spot);
	ASSERT_NE(Panel, nullptr);
	// The cast to a point light fails for a spot, so the panel has no actor for its guide toggles,
	// and the click below must leave the spot's flag alone.
	EXPECT_EQ(Panel->PointLightActor, nullptr);
	ClickOn(Panel->HideSourceRadiusButton->Button);
	EXPECT_FALSE(Spot->bIsSourceRadiusVisible);
	// The intensity box still works, because it does not depend on PointLightActor.
	TypeInto(Panel->IntensitySlider, TEXT("12"));
	EXPECT_FLOAT_EQ(Spot->GetLightIntensity(), 12.0f);

	// Never bound: handlers and commits return at once.
	UGUI_PP_RectLight* Unbound = MakePanel<UGUI_PP_RectLight>(TEXT("RectLight"), nullptr);
	ASSERT_NE(Unbound, nullptr);
	EXPECT_EQ(Unbound->ViewModel, nullptr);
	// Without a view model these handlers have nothing to write to. Getting through the calls
	// without a crash is the check.
	Unbound->IntensityChanged(50.0f);
	Unbound->ResetButtonClicked();
	Unbound->ToggleBarnDoorClicked();
	Unbound->OnColorSelected(FLinearColor::Red);
	// The text is not a valid code, so the handler takes its restore path, with no light to take a
	// colour from.
	Unbound->OnHexColorCommitted(FText::FromString(TEXT("zz")), ETextCommit::OnEnter);
	EXPECT_EQ(Unbound->HexEditableTextBox->GetText().ToString(), TEXT("#FFFFFFFF")) << "a rejected code shows white without a colour";
}
