/*
 * Sets up an engine with an open map and drives property panels the way a user would. SetUp starts
 * Slate and the engine harness, and the helpers then spawn lights and build panels. Mouse and
 * keyboard input goes through the Slate application, and the typing helpers click into a field
 * first so that it has the focus. Click positions come from the geometry cached by the last Slate
 * frame, so a widget has to be ticked before it is clicked. Panels stay in Keep until TearDown
 * takes them off the screen and shuts everything down in reverse order.
 */
#include "LightPanelsTestFixture.h"

#include "Actors/BaseLightActor.h"
#include "Blueprint/UserWidget.h"
#include "Blueprint/ViewportLayers.h"
#include "Components/EditableTextBox.h"
#include "Core/HVGameUserSettings.h"
#include "Engine/GameViewportClient.h"
#include "GUI/Base/GUIPropertySpinBox.h"
#include "GUI/Base/SGUIPropertySpinBox.h"
#include "GUI/Panels/Properties/GUI_PP_Base.h"
#include "Internationalization/Internationalization.h"
#include "Utils/HVColorPickerUtils.h"
#include "Widgets/Input/SEditableText.h"
#include "Widgets/Input/SEditableTextBox.h"

void FLightPanelsTest::SetUp()
{
	FSlateApplication::Create();
	FEngineTestOptions Options;
	Options.ProjectDir = TEXT(HALVORIN_PROJECT_DIR);
	Options.Map = TEXT("EntryMap");
	Harness = MakeUnique<FEngineTestHarness>(Options);
	// A failed ASSERT returns from SetUp at once. The test body is then skipped, but TearDown
	// still runs.
	ASSERT_TRUE(Harness->IsReady());
	ASSERT_NE(Harness->GetEngine()->GameViewport, nullptr);
	Harness->GetEngine()->GameViewport->SetViewportSize(FIntPoint(1280, 720));
	ASSERT_TRUE(Harness->OpenMap(TEXT("L_FloorPlan")));
	ASSERT_NE(Controller(), nullptr);
	ASSERT_NE(FViewportLayers::GetForGameViewport(), nullptr);
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("en")));
	App().SetDoubleClickDetection(false);
	TickFrame();
}

void FLightPanelsTest::TearDown()
{
	HVColorPickerUtils::DestroyColorPicker();
	for (const TStrongObjectPtr<UObject>& Object : Keep)
	{
		if (UUserWidget* Widget = Cast<UUserWidget>(Object.Get()))
		{
			Widget->RemoveFromParent();
		}
	}
	// The strong references go before the engine does, so no widget is held past the harness that
	// it was created in.
	Keep.Empty();
	if (UHVGameUserSettings* Settings = UHVGameUserSettings::Get())
	{
		Settings->SetSavedLengthUnit(EHVLengthUnit::Centimeters);
	}
	Harness.Reset();
	FSlateApplication::Shutdown();
}

void FLightPanelsTest::TickFrame(float Seconds)
{
	Harness->Tick(Seconds);
	App().Tick();
}

AHVPlayerController* FLightPanelsTest::Controller() const
{
	return Cast<AHVPlayerController>(Harness->GetPlayerController());
}

ABaseLightActor* FLightPanelsTest::SpawnLightOf(const TCHAR* Kind)
{
	// "Spot" becomes /Game/Actors/Lights/BP_SpotLight.BP_SpotLight_C. The _C suffix names the
	// class generated from the blueprint, not the blueprint asset.
	const FString Path = FString::Printf(TEXT("/Game/Actors/Lights/BP_%sLight.BP_%sLight_C"), Kind, Kind);
	UClass* Class = StaticLoadClass(ABaseLightActor::StaticClass(), nullptr, *Path);
	if (!Class)
	{
		ADD_FAILURE() << "no light class " << TCHAR_TO_UTF8(Kind);
		return nullptr;
	}
	const FVector Location(0, 0, 200);
	return Cast<ABaseLightActor>(Harness->GetWorld()->SpawnActor(Class, &Location, &FRotator::ZeroRotator));
}

UGUI_PP_Base* FLightPanelsTest::MakePanelOf(const TCHAR* Kind, UObject* Object)
{
	const FString Path = FString::Printf(TEXT("/Game/UI/Panels/Properties/WBP_PP_%s.WBP_PP_%s_C"), Kind, Kind);
	UClass* Layout = LoadClass<UUserWidget>(nullptr, *Path);
	if (!Layout)
	{
		ADD_FAILURE() << "layout does not load: " << TCHAR_TO_UTF8(*Path);
		return nullptr;
	}
	UGUI_PP_Base* Panel = CreateWidget<UGUI_PP_Base>(Controller(), Layout);
	if (!Panel)
	{
		ADD_FAILURE() << "no panel from " << TCHAR_TO_UTF8(*Path);
		return nullptr;
	}
	// The strong reference keeps the garbage collector from taking the panel while a test holds
	// only a raw pointer.
	Keep.Emplace(Panel);
	TScriptInterface<IInteractable> Target;
	Target.SetObject(Object);
	Target.SetInterface(Cast<IInteractable>(Object));
	// The object is set before the panel is added to the viewport, so it is already there in the
	// first frames.
	Panel->SetObject(Target);
	Panel->AddToViewport(10);
	Panel->SetPositionInViewport(FVector2D(0, 0));
	Panel->SetDesiredSizeInViewport(FVector2D(360, 700));
	TickFrame();
	TickFrame();
	return Panel;
}

void FLightPanelsTest::ClickAt(FVector2D Screen)
{
	App().MoveMouse(Screen);
	App().PressMouseButton();
	App().ReleaseMouseButton();
	TickFrame();
}

void FLightPanelsTest::ClickOn(const UWidget* Widget)
{
	const FGeometry& Geometry = Widget->GetCachedGeometry();
	ClickAt(Geometry.LocalToAbsolute(Geometry.GetLocalSize() * 0.5));
}

void FLightPanelsTest::TypeInto(UGUIPropertySpinBox* Box, const FString& Text)
{
	TSharedPtr<SEditableText> Field = Box->GetSlateSpinBox() ? Box->GetSlateSpinBox()->GetEditableText() : nullptr;
	// This ASSERT leaves only TypeInto. The calling test carries on with the failure recorded.
	ASSERT_TRUE(Field.IsValid());
	const FGeometry& Geometry = Field->GetCachedGeometry();
	ClickAt(Geometry.LocalToAbsolute(Geometry.GetLocalSize() * 0.5));
	ASSERT_TRUE(Field->HasKeyboardFocus()) << "the value field takes the keyboard";
	App().TypeText(Text);
	App().TypeKey(EKeys::Enter);
	TickFrame();
}

void FLightPanelsTest::TypeInto(UEditableTextBox* Box, const FString& Text)
{
	TSharedPtr<SEditableTextBox> Field = Box->GetSlateWidget();
	ASSERT_TRUE(Field.IsValid());
	const FGeometry& Geometry = Field->GetCachedGeometry();
	ClickAt(Geometry.LocalToAbsolute(Geometry.GetLocalSize() * 0.5));
	// The box is a compound widget whose inner text field may hold the focus, so a focused
	// descendant counts as well.
	ASSERT_TRUE(Field->HasKeyboardFocus() || Field->HasFocusedDescendants()) << "the code field takes the keyboard";
	App().TypeText(Text);
	App().TypeKey(EKeys::Enter);
	TickFrame();
}

FString FLightPanelsTest::ShownText(const UGUIPropertySpinBox* Box)
{
	TSharedPtr<SGUIPropertySpinBox> Slate = Box->GetSlateSpinBox();
	// An empty result can mean an empty field or a spin box without its Slate widget.
	return Slate && Slate->GetEditableText() ? Slate->GetEditableText()->GetText().ToString() : FString();
}
