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
#include "Engine/GameViewportClient.h"
#include "GUI/Drawings/GUIBeam.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/GUIPlaceable.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "GUI/Popups/Selections/GUISelectionWidget.h"
#include "Internationalization/Internationalization.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "Misc/FileHelper.h"
#include "Projects/ModelDownloadLibrary.h"
#include "Utils/HVColorPickerUtils.h"
#include "Widgets/Input/SEditableTextBox.h"

void FPopupsTest::SetUp()
{
	FSlateApplication::Create();
	FEngineTestOptions Options;
	Options.ProjectDir = TEXT(HALVORIN_PROJECT_DIR);
	Options.Map = TEXT("EntryMap");
	Harness = MakeUnique<FEngineTestHarness>(Options);
	ASSERT_TRUE(Harness->IsReady());
	ASSERT_NE(Harness->GetEngine()->GameViewport, nullptr);
	Harness->GetEngine()->GameViewport->SetViewportSize(FIntPoint(1280, 720));
	Harness->GetEngine()->GameViewport->SetDPIScaleRule([](FIntPoint)
														{ return 1.0f; });
	ASSERT_TRUE(Harness->OpenMap(TEXT("L_FloorPlan")));
	ASSERT_NE(Controller(), nullptr);
	ASSERT_NE(Canvas(), nullptr);
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("en")));
	FSlateApplication::Get().SetDoubleClickDetection(false);
	SetLengthUnit(EHVLengthUnit::Centimeters);
	TickFrame();
}

void FPopupsTest::TearDown()
{
	HVColorPickerUtils::DestroyColorPicker();
	Keep.Empty();
	SetLengthUnit(EHVLengthUnit::Centimeters);
	Harness.Reset();
	FSlateApplication::Shutdown();
}

void FPopupsTest::TickFrame(float Seconds)
{
	Harness->Tick(Seconds);
	FSlateApplication::Get().Tick();
}

AHVPlayerController* FPopupsTest::Controller() const
{
	return Cast<AHVPlayerController>(Harness->GetPlayerController());
}

UGUIDrawingField* FPopupsTest::Canvas() const
{
	return Controller() ? Controller()->DrawingField.Get() : nullptr;
}

void FPopupsTest::SetLengthUnit(EHVLengthUnit Unit)
{
	if (UHVGameUserSettings* Settings = UHVGameUserSettings::Get())
	{
		Settings->SetSavedLengthUnit(Unit);
	}
}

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

AWallDynamic* FPopupsTest::MakeWall(FVector2D Start, FVector2D End, float Thickness)
{
	UClass* WallClass = Controller()->WallWidgetClass.Get();
	UGUIWall* Wall = WallClass ? CreateWidget<UGUIWall>(Controller(), WallClass) : nullptr;
	if (!Wall)
	{
		ADD_FAILURE() << "the wall widget is not made";
		return nullptr;
	}
	Canvas()->AddWidgetToCanvas(Wall);
	Wall->Init(Canvas());
	Wall->SetAlignmentMode(EWallAlignmentMode::Center);
	Wall->SetWallThickness(Thickness);
	Wall->StartAtPosition(Start);
	Wall->SetWallPoints(Start, End);
	Wall->FinishWall();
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
	FViewportInputRouter::ReleaseKey(Key);
	TickFrame();
}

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

UUndoRedoManager* FPopupsTest::Undo() const
{
	return Controller() ? Controller()->GetUndoRedoManager() : nullptr;
}

void FPopupsTest::StoreModel(const FString& Id, const FTestModel& Model)
{
	const std::vector<uint8_t> Bytes = BuildTestModelGlb(Model);
	TArray<uint8> Data;
	Data.Append(Bytes.data(), int32(Bytes.size()));
	const FString Path = UModelDownloadLibrary::GetModelFilePath(Id);
	ASSERT_FALSE(Path.IsEmpty()) << TCHAR_TO_UTF8(*Id);
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(Data, *Path)) << TCHAR_TO_UTF8(*Path);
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
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	Parameters.CustomPreSpawnInitalization = [Asset, Id](AActor* Spawned)
	{
		ABaseGLTFActor::PrepareForSpawn(Spawned, Asset, Id, TArray<FName>(), false, false);
	};
	AFloorGLTFActor* Model = Cast<AFloorGLTFActor>(Harness->GetWorld()->SpawnActor(AFloorGLTFActor::StaticClass(), FTransform(Location), Parameters));
	TickFrame();
	Quiet();
	return Model;
}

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

AWallPlaceableActor* FPopupsTest::PlaceOpening(EPlaceableTypes Type, AWallDynamic* Wall, float Position)
{
	AWallPlaceableActor* Opening = Cast<AWallPlaceableActor>(Controller()->SpawnWallPlaceable(Type, FString(), FTransform::Identity, FString(), true));
	if (!Opening || !Opening->GUIPlaceable || !Wall || !Wall->GUIWall)
	{
		ADD_FAILURE() << "no opening of kind " << int32(Type);
		return nullptr;
	}
	Opening->GUIPlaceable->AttachPreviewToWall(Wall->GUIWall, Position);
	Opening->GUIPlaceable->FinalizeWallPlacement();
	Opening->RegisterWithController();
	TickFrame();
	Quiet();
	return Opening;
}
