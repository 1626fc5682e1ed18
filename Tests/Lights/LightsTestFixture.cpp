/*
 * Opens the floor plan editor around each light test and gives the tests their lights and
 * surfaces. Light classes are loaded by content path, and both spawn helpers use the harness
 * world, so they need a SetUp that got through.
 */
#include "LightsTestFixture.h"

#include "Actors/BaseLightActor.h"
#include "LightsTestTypes.h"

void FLightsTest::SetUp()
{
	StartFloorPlanEditor(true);
	// A fatal failure inside the called function returns only from there, so it is checked here
	// before Harness is used.
	if (HasFatalFailure())
	{
		return;
	}
	Harness->Tick(1.0f / 60.0f);
}

void FLightsTest::TearDown()
{
	StopFloorPlanEditor();
}

UClass* FLightsTest::LightClass(const TCHAR* Kind)
{
	const FString Path = FString::Printf(TEXT("/Game/Actors/Lights/BP_%sLight.BP_%sLight_C"), Kind, Kind);
	return StaticLoadClass(ABaseLightActor::StaticClass(), nullptr, *Path);
}

ABaseLightActor* FLightsTest::SpawnLightOf(UClass* Class, const FVector& Location)
{
	// A class that did not load is reported here, and the null result lets the caller's ASSERT
	// stop the test.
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
