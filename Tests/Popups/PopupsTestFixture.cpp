/*
 * Starts and stops the editor around each test and supplies the steps the tests are built from:
 * making objects, selecting them, sending input and reading the pop-up. Plan objects go through
 * their plan widgets, while models and lights are spawned straight into the world. Mouse and
 * keyboard input passes through the viewport input router, so clicks and keys meet the same focus
 * and hit testing as a user's. Most helpers let one or more frames pass before they return,
 * because pop-ups, actors and layout are updated over frames. Failed creation is reported by a
 * null pointer, often with a recorded failure, so callers check the result before using it.
 */
#include "PopupsTestFixture.h"

#include "Actors/BaseLightActor.h"
#include "Actors/BeamDynamic.h"
#include "Actors/FloorGLTFActor.h"
#include "Actors/WallPlaceableActor.h"
#include "Actors/WallDynamic.h"
#include "Blueprint/UserWidget.h"
#include "Blueprint/ViewportInputRouter.h"
#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Components/EditableTextBox.h"
#include "Core/HVGameUserSettings.h"
#include "GUI/Drawings/GUIBeam.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/GUIPlaceable.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "GUI/Popups/Selections/GUISelectionWidget.h"
#include "Internationalization/Internationalization.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "Projects/ModelDownloadLibrary.h"
#include "Utils/HVColorPickerUtils.h"
#include "Widgets/Input/SEditableTextBox.h"

void FPopupsTest::SetUp()
{
	StartFloorPlanEditor(true);
	// A fatal assertion inside a called function leaves only that function, so the rest of the
	// setup has to be skipped here.
	if (HasFatalFailure())
	{
		return;
	}
	// The tests compare shown text such as "cm" and "12.5", which depends on the language.
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("en")));
	// Some tests click one button twice in quick succession, and these must count as two separate
	// clicks.
	FSlateApplication::Get().SetDoubleClickDetection(false);
	SetLengthUnit(EHVLengthUnit::Centimeters);
	TickFrame();
}

void FPopupsTest::TearDown()
{
	HVColorPickerUtils::DestroyColorPicker();
	// The strong references are dropped before the editor stops, so that they do not hold its
	// widgets past their world.
	Keep.Empty();
	// A test may have changed the unit in the saved settings, which must not carry over to the
	// next one.
	SetLengthUnit(EHVLengthUnit::Centimeters);
	StopFloorPlanEditor();
}

void FPopupsTest::SetLengthUnit(EHVLengthUnit Unit)
{
	if (UHVGameUserSettings* Settings = UHVGameUserSettings::Get())
	{
		Settings->SetSavedLengthUnit(Unit);
	}
}

// Spawns the beam at the pointer and then sets its exact place through the plan widget, keeping
// the widget's own elevation. Returns null with a recorded failure if the beam or its plan widget
// is missing.
ABeamDynamic* FPopupsTest::MakeBeam(EBeamType Type, FVector2D Center)
{
	Canvas()->MousePositionOnCanvas = Center;
	ABeamDynamic* Beam = Cast<ABeamDynamic>(Controller()->SpawnBeam(Type, true));
	if (!Beam || !Beam->GUIBeam)
	{
		ADD_FAILURE() << "no beam of type " << int32(Type);
		return nullptr;
	}
	Beam->GUIBeam->UpdateFromActorTransform(FVector(Center.X, Center.Y, Beam->GUIBeam->Elevation), FRotator::ZeroRotator);
	Beam->GUIBeam->UpdateDynamicBeam();
	Quiet();
	return Beam;
}

// Draws the wall on the plan and lets it settle before reading its actor, which is what callers
// receive.
AWallDynamic* FPopupsTest::MakeWall(FVector2D Start, FVector2D End, float Thickness)
{
	UGUIWall* Wall = AddFinishedWall<UGUIWall>(Controller()->WallWidgetClass.Get(), "wall", Start, End, Thickness, EWallAlignmentMode::Center);
	if (!Wall)
	{
		return nullptr;
	}
	TickFrame();
	Quiet();
	if (!Wall->WallActor)
	{
		ADD_FAILURE() << "the wall has no actor";
	}
	return Wall->WallActor;
}

UGUISelectionWidget* FPopupsTest::CurrentPopup() const
{
	return Cast<UGUISelectionWidget>(Controller()->CurrentSelectionWidget.Get());
}

// A null object gives an empty target and so clears the selection. Two frames pass because ClickOn
// needs a pop-up that has already been laid out.
UGUISelectionWidget* FPopupsTest::Select(UObject* Object)
{
	TScriptInterface<IInteractable> Target;
	Target.SetObject(Object);
	Target.SetInterface(Cast<IInteractable>(Object));
	Controller()->HandleObjectSelection(Target);
	TickFrame();
	TickFrame();
	return CurrentPopup();
}

// Asks for the pop-up directly and leaves out the call to HandleObjectSelection, which suits a
// multi-selection that has just been made.
UGUISelectionWidget* FPopupsTest::ShowPopupFor(UObject* Object)
{
	TScriptInterface<IInteractable> Target;
	Target.SetObject(Object);
	Target.SetInterface(Cast<IInteractable>(Object));
	Controller()->ShowSelectionWidget(Target);
	TickFrame();
	TickFrame();
	return CurrentPopup();
}

void FPopupsTest::ClickAt(FVector2D Screen)
{
	FViewportInputRouter::MoveMouse(Screen);
	FViewportInputRouter::PressMouseButton(EKeys::LeftMouseButton);
	FViewportInputRouter::ReleaseMouseButton(EKeys::LeftMouseButton);
	TickFrame();
}

// Clicks the middle of the widget: for a size of 40 by 20 that is the local point (10 + 10, 10),
// turned into screen coordinates. A collapsed or not yet drawn widget has no size and fails here
// instead of sending a stray click.
void FPopupsTest::ClickOn(const UWidget* Widget)
{
	ASSERT_NE(Widget, nullptr);
	const FGeometry& Geometry = Widget->GetCachedGeometry();
	ASSERT_GT(Geometry.GetLocalSize().X, 0.0) << "the widget is laid out";
	ClickAt(Geometry.LocalToAbsolute(Geometry.GetLocalSize() * 0.5));
}

void FPopupsTest::PressKey(FKey Key)
{
	// The controller's input reads held keys once per frame.
	FViewportInputRouter::PressKey(Key);
	TickFrame();
	// The release gets a frame of its own, so a second press of the same key is seen as a new one.
	FViewportInputRouter::ReleaseKey(Key);
	TickFrame();
}

// Clicks for focus, types and commits with Enter. The old text is not cleared here, so the box
// must replace it on focus for the typed value to stand alone.
void FPopupsTest::TypeInto(UEditableTextBox* Box, const FString& Text)
{
	ASSERT_NE(Box, nullptr);
	TSharedPtr<SEditableTextBox> Field = Box->GetSlateWidget();
	ASSERT_TRUE(Field.IsValid());
	ClickOn(Box);
	ASSERT_TRUE(Field->HasKeyboardFocus() || Field->HasFocusedDescendants()) << "the text box takes the keyboard";
	FSlateApplication::Get().TypeText(Text);
	PressKey(EKeys::Enter);
}

FString FPopupsTest::ShownText(const UEditableTextBox* Box)
{
	return Box ? Box->GetText().ToString() : FString();
}

// Must run before SpawnModel, which loads the asset by the same id.
void FPopupsTest::StoreModel(const FString& Id, const FTestModel& Model)
{
	StoreModelFile(Id, BuildTestModelGlb(Model));
}

AFloorGLTFActor* FPopupsTest::SpawnModel(const FString& Id, const FVector& Location)
{
	UglTFRuntimeAsset* Asset = nullptr;
	if (!UModelDownloadLibrary::GetGLTFAssetForModelId(Id, Asset) || !Asset)
	{
		ADD_FAILURE() << "the model does not load: " << TCHAR_TO_UTF8(*Id);
		return nullptr;
	}
	FActorSpawnParameters Parameters;
	// Lets a model appear even where it touches another, as the vase on the table does.
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	// Runs before the actor finishes spawning, so it has its asset and id from the start. Both are
	// captured by value.
	Parameters.CustomPreSpawnInitalization = [Asset, Id](AActor* Spawned)
	{
		ABaseGLTFActor::PrepareForSpawn(Spawned, Asset, Id, TArray<FName>(), false, false);
	};
	AFloorGLTFActor* Model = Cast<AFloorGLTFActor>(Harness->GetWorld()->SpawnActor(AFloorGLTFActor::StaticClass(), FTransform(Location), Parameters));
	TickFrame();
	Quiet();
	return Model;
}

// Kind is put into the path twice: "Spot" gives BP_SpotLight.BP_SpotLight_C, where the _C ending
// names the class generated from the Blueprint.
ABaseLightActor* FPopupsTest::SpawnLight(const TCHAR* Kind, const FVector& Location)
{
	const FString Path = FString::Printf(TEXT("/Game/Actors/Lights/BP_%sLight.BP_%sLight_C"), Kind, Kind);
	UClass* Class = StaticLoadClass(ABaseLightActor::StaticClass(), nullptr, *Path);
	if (!Class)
	{
		ADD_FAILURE() << "no light class " << TCHAR_TO_UTF8(Kind);
		return nullptr;
	}
	ABaseLightActor* Light = Cast<ABaseLightActor>(Harness->GetWorld()->SpawnActor(Class, &Location, &FRotator::ZeroRotator));
	TickFrame();
	return Light;
}

// Needs the plan widgets of both the opening and the wall, since the opening is placed on the
// wall's widget and not in the world.
AWallPlaceableActor* FPopupsTest::PlaceOpening(EPlaceableTypes Type, AWallDynamic* Wall, float Position)
{
	AWallPlaceableActor* Opening = SpawnOpeningFromData(Type);
	if (!Opening || !Opening->GUIPlaceable || !Wall || !Wall->GUIWall)
	{
		ADD_FAILURE() << "no opening of kind " << int32(Type);
		return nullptr;
	}
	PutOnWall(Opening, Wall->GUIWall, Position);
	return Opening;
}
