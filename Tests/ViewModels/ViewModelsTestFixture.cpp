/*
 * Prepares the world for the view-model tests and makes the actors they work on. SetUp stores the
 * box model under the id that SpawnBox later loads, so the base SetUp and the store have to come
 * first. The spawn helpers return a value and so cannot use ASSERT; they record a non-fatal
 * failure and return null, which leaves the null check to the calling test.
 */
#include "ViewModelsTestFixture.h"

#include "Actors/BaseLightActor.h"
#include "Actors/BeamDynamic.h"
#include "Actors/FloorGLTFActor.h"
#include "Actors/StairDynamic.h"
#include "Core/HVSpectatorPawn.h"
#include "Engine/World.h"
#include "GUI/Drawings/GUIBeam.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "ModelsTestGlb.h"
#include "Projects/ModelDownloadLibrary.h"
#include "ViewModels/HVViewModelSubsystem.h"
#include "ViewModelsTestTypes.h"

void FViewModelsTest::SetUp()
{
	FOpeningsTest::SetUp();
	// A fatal failure in the base SetUp returns only from that function, so without this check the
	// code below would run on a half-built fixture.
	if (HasFatalFailure())
	{
		return;
	}
	ASSERT_NE(Subsystem(), nullptr);
	FTestModel Box;
	Box.Parts = {{"Box", {-50, -25, -10}, {50, 25, 70}, 0}};
	StoreModel(TEXT("vm-box"), Box);
}

UHVViewModelSubsystem* FViewModelsTest::Subsystem() const
{
	return Harness->GetWorldSubsystem<UHVViewModelSubsystem>();
}

UViewModelsTestListener* FViewModelsTest::MakeListener()
{
	UViewModelsTestListener* Listener = NewObject<UViewModelsTestListener>();
	// Listeners are bound weakly, so without this reference a garbage collection could remove one
	// and its recording would stop silently.
	Keep.Emplace(Listener);
	return Listener;
}

AFloorGLTFActor* FViewModelsTest::SpawnBox(const FTransform& Transform)
{
	UglTFRuntimeAsset* Asset = nullptr;
	if (!UModelDownloadLibrary::GetGLTFAssetForModelId(TEXT("vm-box"), Asset) || !Asset)
	{
		ADD_FAILURE() << "the box model does not load";
		return nullptr;
	}
	FActorSpawnParameters Parameters;
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	// Runs before the actor's construction finishes, so the asset and model id are already in
	// place when construction needs them.
	Parameters.CustomPreSpawnInitalization = [Asset](AActor* Spawned)
	{
		ABaseGLTFActor::PrepareForSpawn(Spawned, Asset, TEXT("vm-box"), TArray<FName>(), false, false);
	};
	return Cast<AFloorGLTFActor>(Harness->GetWorld()->SpawnActor(AFloorGLTFActor::StaticClass(), Transform, Parameters));
}

ABaseLightActor* FViewModelsTest::SpawnLight(const TCHAR* Kind, const FVector& Location)
{
	// "Point" gives BP_PointLight.BP_PointLight_C; the _C suffix names the class generated from
	// the Blueprint asset.
	const FString Path = FString::Printf(TEXT("/Game/Actors/Lights/BP_%sLight.BP_%sLight_C"), Kind, Kind);
	UClass* Class = StaticLoadClass(ABaseLightActor::StaticClass(), nullptr, *Path);
	if (!Class)
	{
		ADD_FAILURE() << "no light class " << TCHAR_TO_UTF8(Kind);
		return nullptr;
	}
	return Cast<ABaseLightActor>(Harness->GetWorld()->SpawnActor(Class, &Location, &FRotator::ZeroRotator));
}

ABeamDynamic* FViewModelsTest::MakeBeam(EBeamType Type)
{
	Canvas()->MousePositionOnCanvas = FVector2D::ZeroVector;
	ABeamDynamic* Beam = Cast<ABeamDynamic>(Controller()->SpawnBeam(Type, true));
	if (!Beam || !Beam->GUIBeam)
	{
		ADD_FAILURE() << "no beam";
		return nullptr;
	}
	// Z is the beam's own Elevation, so the beam is put at the plan origin without choosing
	// another level.
	Beam->GUIBeam->UpdateFromActorTransform(FVector(0.0, 0.0, Beam->GUIBeam->Elevation), FRotator::ZeroRotator);
	Beam->GUIBeam->UpdateDynamicBeam();
	Quiet();
	return Beam;
}

AStairDynamic* FViewModelsTest::SpawnStair()
{
	AStairDynamic* Stair = Harness->GetWorld()->SpawnActor<AStairDynamic>();
	if (!Stair)
	{
		ADD_FAILURE() << "no stair";
	}
	return Stair;
}

AHVSpectatorPawn* FViewModelsTest::SpectatorPawn() const
{
	return Cast<AHVSpectatorPawn>(Controller()->GetHVSpectatorPawn());
}
