/*
 * Supplies test doubles that record what happens to placed models. The surface gives traces
 * something to hit, the floor model notes its finished transform changes, and the listener appends
 * each event's argument to a list for tests to compare.
 */
#include "ModelsTestTypes.h"

#include "Components/BoxComponent.h"
#include "Engine/World.h"
#include "TimerManager.h"

AModelsTestSurface::AModelsTestSurface()
{
	Box = CreateDefaultSubobject<UBoxComponent>(TEXT("Box"));
	RootComponent = Box;
}

void AModelsTestSurface::Setup(const FVector& Center, const FVector& HalfExtent, FName Profile)
{
	SetActorLocation(Center);
	Box->SetBoxExtent(HalfExtent);
	Box->SetCollisionProfileName(Profile);
}

void AModelsTestFloorModel::FinalizeTransformUpdate()
{
	// Calls without a pending change are not counted; the flag is read before the base class
	// handles the update.
	if (bTransformDirty)
	{
		++FinalizeCount;
		FinalizeTimes.Add(GetWorld()->GetTimerManager().GetCurrentTime());
	}
	Super::FinalizeTransformUpdate();
}

void UModelsTestListener::HandleDestroyed(TScriptInterface<IInteractable> DestroyedObject)
{
	Destroyed.Add(DestroyedObject.GetObject());
}

void UModelsTestListener::HandleDragEnded(ABaseGLTFActor* Actor)
{
	DragEnded.Add(Actor);
}

void UModelsTestListener::HandleTransform(FTransform NewTransform)
{
	Transforms.Add(NewTransform);
}

void UModelsTestListener::HandleReplace(const FString& InstanceUniqueID)
{
	Replaced.Add(InstanceUniqueID);
}
