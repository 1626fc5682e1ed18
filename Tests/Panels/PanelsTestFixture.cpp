/*
 * Shows one property panel at a time in a Slate window and drives it with simulated mouse and
 * keyboard input. MakePanelOfKind clears the previous panel, loads the layout, binds it to the
 * object and ticks, after which Type can find the fields on screen and click them. Panel and
 * Window are the shared state; RemovePanel resets both and runs before every new panel and at
 * tear-down. SpawnBox depends on SetUp having stored the box model under the same id.
 */
#include "PanelsTestFixture.h"

#include "Actors/FloorGLTFActor.h"
#include "Actors/StairDynamic.h"
#include "Blueprint/UserWidget.h"
#include "Core/HVGameUserSettings.h"
#include "Engine/World.h"
#include "GUI/Base/GUIPropertySpinBox.h"
#include "GUI/Base/SGUIPropertySpinBox.h"
#include "GUI/Panels/Properties/GUI_PP_Base.h"
#include "Internationalization/Internationalization.h"
#include "ModelsTestGlb.h"
#include "Projects/ModelDownloadLibrary.h"
#include "ViewModels/HVViewModelSubsystem.h"
#include "Widgets/Input/SEditableText.h"
#include "Widgets/SWindow.h"

void FPropertyPanelTest::SetUp()
{
	// The tests compare displayed texts, so the language is fixed before anything is made that
	// could pick one up.
	FInternationalization::Get().SetCurrentCulture(TEXT("en"));
	FOpeningsTest::SetUp();
	if (HasFatalFailure())
	{
		return;
	}
	ASSERT_NE(Subsystem(), nullptr);
	SetUnit(EHVLengthUnit::Centimeters);
	FTestModel Box;
	Box.Parts = {{"Box", {-100, -25, 0}, {100, 25, 80}, 0}};
	StoreModel(TEXT("pp-box"), Box);
}

void FPropertyPanelTest::TearDown()
{
	RemovePanel();
	if (UHVGameUserSettings* Settings = UHVGameUserSettings::Get())
	{
		// The settings object and the culture belong to the whole process, so a unit or language
		// that a test switched would otherwise reach the next one.
		Settings->SetSavedLengthUnit(EHVLengthUnit::Centimeters);
	}
	FOpeningsTest::TearDown();
	FInternationalization::Get().SetCurrentCulture(TEXT("en"));
}

UHVViewModelSubsystem* FPropertyPanelTest::Subsystem() const
{
	return Harness->GetWorldSubsystem<UHVViewModelSubsystem>();
}

void FPropertyPanelTest::SetUnit(EHVLengthUnit Unit)
{
	UHVGameUserSettings* Settings = UHVGameUserSettings::Get();
	ASSERT_NE(Settings, nullptr);
	Settings->SetSavedLengthUnit(Unit);
}

UGUI_PP_Base* FPropertyPanelTest::MakePanelOfKind(const TCHAR* Kind, UObject* Object)
{
	RemovePanel();
	// The kind "Wall" gives WBP_PP_Wall.WBP_PP_Wall_C; the ending _C names the class generated
	// from the widget blueprint.
	const FString Path = FString::Printf(TEXT("/Game/UI/Panels/Properties/WBP_PP_%s.WBP_PP_%s_C"), Kind, Kind);
	UClass* Class = StaticLoadClass(UGUI_PP_Base::StaticClass(), nullptr, *Path);
	if (!Class)
	{
		ADD_FAILURE() << "no panel layout " << TCHAR_TO_UTF8(*Path);
		return nullptr;
	}
	Panel = CreateWidget<UGUI_PP_Base>(Controller(), Class);
	if (!Panel)
	{
		ADD_FAILURE() << "the panel is not made";
		return nullptr;
	}
	// Keeps the panel from garbage collection, also after RemovePanel, so that a test can still
	// look at an earlier panel.
	Keep.Emplace(Panel);
	Panel->SetObject(TScriptInterface<IInteractable>(Object));
	Window = SNew(SWindow).CreateTitleBar(false).ScreenPosition(FVector2D(0, 0)).ClientSize(FVector2D(400, 640))[Panel->TakeWidget()];
	App().AddWindow(Window.ToSharedRef());
	// These frames let the delayed binding run and give the fields the geometry that Type reads.
	TickFrame();
	TickFrame();
	return Panel;
}

// May be called with nothing shown, as the first MakePanelOfKind of a test does.
void FPropertyPanelTest::RemovePanel()
{
	if (Window.IsValid())
	{
		App().DestroyWindowImmediately(Window.ToSharedRef());
		Window.Reset();
	}
	if (Panel)
	{
		Panel->RemoveFromParent();
		Panel->ReleaseSlateResources(true);
		Panel = nullptr;
	}
}

void FPropertyPanelTest::Type(UGUIPropertySpinBox* SpinBox, const FString& Text)
{
	ASSERT_NE(SpinBox, nullptr);
	ASSERT_TRUE(SpinBox->GetSlateSpinBox().IsValid());
	const TSharedPtr<SEditableText> Field = SpinBox->GetSlateSpinBox()->GetEditableText();
	// The geometry comes from the last frame, so the panel must have been laid out; half the size
	// gives the field's middle.
	const FGeometry& Geometry = Field->GetCachedGeometry();
	App().MoveMouse(Geometry.LocalToAbsolute(Geometry.GetLocalSize() * 0.5));
	App().PressMouseButton();
	App().ReleaseMouseButton();
	TickFrame();
	ASSERT_TRUE(Field->HasKeyboardFocus()) << "the field of " << TCHAR_TO_UTF8(*SpinBox->LabelText.ToString()) << " takes no focus";
	App().TypeText(Text);
	App().TypeKey(EKeys::Enter);
	TickFrame();
}

FString FPropertyPanelTest::Shown(const UGUIPropertySpinBox* SpinBox)
{
	return SpinBox && SpinBox->GetSlateSpinBox() ? SpinBox->GetSlateSpinBox()->GetValueText().ToString() : FString();
}

AFloorGLTFActor* FPropertyPanelTest::SpawnBox()
{
	UglTFRuntimeAsset* Asset = nullptr;
	if (!UModelDownloadLibrary::GetGLTFAssetForModelId(TEXT("pp-box"), Asset) || !Asset)
	{
		ADD_FAILURE() << "the box model does not load";
		return nullptr;
	}
	FActorSpawnParameters Parameters;
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	Parameters.CustomPreSpawnInitalization = [Asset](AActor* Spawned)
	{
		// Runs on the new actor before its construction and BeginPlay, so the asset is already in
		// place for them.
		ABaseGLTFActor::PrepareForSpawn(Spawned, Asset, TEXT("pp-box"), TArray<FName>(), false, false);
	};
	return Cast<AFloorGLTFActor>(Harness->GetWorld()->SpawnActor(AFloorGLTFActor::StaticClass(), FTransform::Identity, Parameters));
}

AStairDynamic* FPropertyPanelTest::SpawnStair()
{
	AStairDynamic* Stair = Harness->GetWorld()->SpawnActor<AStairDynamic>();
	if (!Stair)
	{
		ADD_FAILURE() << "no stair";
	}
	return Stair;
}
