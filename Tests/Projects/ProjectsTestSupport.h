/*
 * Helpers shared by the project tests: reading toasts back from the log and placing saveable
 * objects in a running harness. Both ways of adding a saveable end with it registered at the
 * player controller under its id, so the harness must already have a world and an
 * AHVPlayerController.
 */
#pragma once

#include "CoreMinimal.h"
#include "Actors/BaseGLTFActor.h"
#include "Core/HVPlayerController.h"
#include "EngineTestHarness.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/BufferedOutputDevice.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Projects/HVLevelSaveGame.h"
#include "Projects/HVProjectSubsystem.h"
#include "ProjectsTestTypes.h"
#include "UObject/StrongObjectPtr.h"

#include <gtest/gtest.h>

// Wrapping both sides in FString lets literals and strings be mixed, and the UTF-8 form is
// readable in a failure message.
#define EXPECT_FSTR(Actual, Expected) EXPECT_EQ(FStringToUTF8(FString(Actual)), FStringToUTF8(FString(Expected)))

/** The toasts the project subsystem showed while it lives, as "Type: text". */
class FProjectToastCapture
{
public:
	// GLog keeps only a pointer to the device, so the destructor must take it out again before the
	// member goes.
	FProjectToastCapture() { GLog->AddOutputDevice(&Device); }
	~FProjectToastCapture() { GLog->RemoveOutputDevice(&Device); }

	TArray<FString> Toasts()
	{
		TArray<FBufferedLine> Taken;
		// GetContents empties the device, so the lines are collected in Kept and a second call
		// still returns the earlier toasts.
		Device.GetContents(Taken);
		const FString Marker = TEXT("Project notification (");
		for (const FBufferedLine& Line : Taken)
		{
			const FString Text(Line.Data);
			const int32 At = Text.Find(Marker);
			if (At != INDEX_NONE)
			{
				// "Project notification (ENotificationType::Error): Name taken" becomes "Error:
				// Name taken".
				FString Rest = Text.Mid(At + Marker.Len());
				Rest.ReplaceInline(TEXT("ENotificationType::"), TEXT(""));
				Rest.ReplaceInline(TEXT("): "), TEXT(": "));
				Kept.Add(Rest);
			}
		}
		return Kept;
	}

private:
	FBufferedOutputDevice Device;
	TArray<FString> Kept;
};

namespace ProjectsTest
{
inline AHVPlayerController* Controller(const FEngineTestHarness& Harness)
{
	return Cast<AHVPlayerController>(Harness.GetPlayerController());
}

/** A saveable of Kind registered under Id, with Record as its saved form. */
inline UProjectsTestSaveable* Register(FEngineTestHarness& Harness, TArray<TStrongObjectPtr<UObject>>& Keep, ESaveableActorType Kind, const FString& Id, const FInstancedStruct& Record)
{
	UProjectsTestSaveable* Object = NewObject<UProjectsTestSaveable>();
	Object->Kind = Kind;
	Object->Id = Id;
	Object->Record = Record;
	// Held before it is registered, since nothing else is sure to keep the new object alive.
	Keep.Emplace(Object);
	Controller(Harness)->RegisterActor(Id, TScriptInterface<ISaveInterface>(Object));
	return Object;
}

/** A saveable actor of class T registered with the controller; a model gets ModelId and no asset. */
template <class T>
T* SpawnSaveable(FEngineTestHarness& Harness, const FString& ModelId = FString(), const FTransform& Transform = FTransform::Identity)
{
	FActorSpawnParameters Parameters;
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	// Runs before the actor's construction finishes, so the model id is already set when the actor
	// starts up.
	Parameters.CustomPreSpawnInitalization = [ModelId](AActor* Spawned)
	{
		ABaseGLTFActor::PrepareForSpawn(Spawned, nullptr, ModelId, TArray<FName>(), true);
	};
	T* Model = Cast<T>(Harness.GetWorld()->SpawnActor(T::StaticClass(), Transform, Parameters));
	if (Model)
	{
		const FString Id = Model->GetInstanceUniqueId();
		// Skips an actor that registered itself while spawning, which would otherwise be
		// registered twice.
		if (!Controller(Harness)->FindActorById(Id))
		{
			Controller(Harness)->RegisterActor(Id, TScriptInterface<ISaveInterface>(Model));
		}
	}
	return Model;
}

inline TArray<uint8> SaveBytesOf(USaveGame* SaveGame)
{
	TArray<uint8> Bytes;
	// A failure marks the test but still returns, since a fatal assertion needs a void function.
	EXPECT_TRUE(UGameplayStatics::SaveGameToMemory(SaveGame, Bytes));
	return Bytes;
}
} // namespace ProjectsTest
