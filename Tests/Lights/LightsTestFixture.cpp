#include "LightsTestFixture.h"

#include "Actors/BaseLightActor.h"
#include "Engine/GameViewportClient.h"
#include "LightsTestTypes.h"
#include "Managers/UndoRedo/UndoRedoManager.h"

void FLightsTest::SetUp()
{
	FSlateApplication::Create();
	FEngineTestOptions Options;
	Options.ProjectDir = TEXT(HALVORIN_PROJECT_DIR);
	Options.Map = TEXT("EntryMap");
	Harness = MakeUnique<FEngineTestHarness>(Options);
	ASSERT_TRUE(Harness->IsReady());
	ASSERT_NE(Harness->GetEngine()->GameViewport, nullptr);
	Harness->GetEngine()->GameViewport->SetViewportSize(FIntPoint(1280, 720));
	ASSERT_TRUE(Harness->OpenMap(TEXT("L_FloorPlan")));
	ASSERT_NE(Controller(), nullptr);
	ASSERT_NE(Undo(), nullptr);
	Harness->Tick(1.0f / 60.0f);
}

void FLightsTest::TearDown()
{
	Harness.Reset();
	FSlateApplication::Shutdown();
}

AHVPlayerController* FLightsTest::Controller() const
{
	return Cast<AHVPlayerController>(Harness->GetPlayerController());
}

UUndoRedoManager* FLightsTest::Undo() const
{
	return Controller() ? Controller()->GetUndoRedoManager() : nullptr;
}

UClass* FLightsTest::LightClass(const TCHAR* Kind)
{
	const FString Path = FString::Printf(TEXT("/Game/Actors/Lights/BP_%sLight.BP_%sLight_C"), Kind, Kind);
	return StaticLoadClass(ABaseLightActor::StaticClass(), nullptr, *Path);
}

ABaseLightActor* FLightsTest::SpawnLightOf(UClass* Class, const FVector& Location)
{
	if (!Class)
	{
		ADD_FAILURE() << "no light class";
		return nullptr;
	}
	return Cast<ABaseLightActor>(Harness->GetWorld()->SpawnActor(Class, &Location, &FRotator::ZeroRotator));
}

ALightsTestSurface* FLightsTest::SpawnSurface(const FVector& Center, const FVector& HalfExtent, FName Profile)
{
	ALightsTestSurface* Surface = Harness->GetWorld()->SpawnActor<ALightsTestSurface>();
	Surface->Setup(Center, HalfExtent, Profile);
	return Surface;
}
