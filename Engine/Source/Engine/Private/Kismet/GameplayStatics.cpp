#include "Kismet/GameplayStatics.h"

#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Sound/SoundBase.h"

namespace
{
UWorld* WorldOf(const UObject* WorldContextObject)
{
	return GEngine ? GEngine->GetWorldFromContextObject(WorldContextObject, EGetWorldErrorMode::LogAndReturnNull) : (WorldContextObject ? WorldContextObject->GetWorld() : nullptr);
}
} // namespace

void UGameplayStatics::OpenLevel(const UObject* WorldContextObject, FName LevelName, bool bAbsolute, FString Options)
{
	UWorld* World = WorldOf(WorldContextObject);
	if (!World || !GEngine || LevelName == NAME_None)
	{
		return;
	}
	FString URL = LevelName.ToString();
	if (!Options.IsEmpty())
	{
		URL += TEXT("?") + Options;
	}
	GEngine->SetClientTravel(World, *URL, bAbsolute ? TRAVEL_Absolute : TRAVEL_Relative);
}

void UGameplayStatics::OpenLevelBySoftObjectPtr(const UObject* WorldContextObject, const FString& LevelPath, bool bAbsolute, FString Options)
{
	OpenLevel(WorldContextObject, FName(*LevelPath), bAbsolute, Options);
}

FString UGameplayStatics::GetCurrentLevelName(const UObject* WorldContextObject, bool bRemovePrefixString)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetMapName() : FString();
}

UGameInstance* UGameplayStatics::GetGameInstance(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetGameInstance() : nullptr;
}

AGameModeBase* UGameplayStatics::GetGameMode(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetAuthGameMode() : nullptr;
}

APlayerController* UGameplayStatics::GetPlayerController(const UObject* WorldContextObject, int32 PlayerIndex)
{
	UWorld* World = WorldOf(WorldContextObject);
	if (!World)
	{
		return nullptr;
	}
	const TArray<APlayerController*> Controllers = World->GetPlayerControllers();
	return Controllers.IsValidIndex(PlayerIndex) ? Controllers[PlayerIndex] : nullptr;
}

APawn* UGameplayStatics::GetPlayerPawn(const UObject* WorldContextObject, int32 PlayerIndex)
{
	APlayerController* Controller = GetPlayerController(WorldContextObject, PlayerIndex);
	return Controller ? Controller->GetPawn() : nullptr;
}

void UGameplayStatics::GetAllActorsOfClass(const UObject* WorldContextObject, TSubclassOf<AActor> ActorClass, TArray<AActor*>& OutActors)
{
	OutActors.Reset();
	UWorld* World = WorldOf(WorldContextObject);
	if (!World || !ActorClass)
	{
		return;
	}
	for (TActorIterator<AActor> It(World, ActorClass); It; ++It)
	{
		OutActors.Add(*It);
	}
}

void UGameplayStatics::GetAllActorsWithTag(const UObject* WorldContextObject, FName Tag, TArray<AActor*>& OutActors)
{
	OutActors.Reset();
	UWorld* World = WorldOf(WorldContextObject);
	if (!World || Tag == NAME_None)
	{
		return;
	}
	for (TActorIterator<AActor> It(World); It; ++It)
	{
		if (It->ActorHasTag(Tag))
		{
			OutActors.Add(*It);
		}
	}
}

AActor* UGameplayStatics::GetActorOfClass(const UObject* WorldContextObject, TSubclassOf<AActor> ActorClass)
{
	UWorld* World = WorldOf(WorldContextObject);
	if (!World || !ActorClass)
	{
		return nullptr;
	}
	TActorIterator<AActor> It(World, ActorClass);
	return It ? *It : nullptr;
}

double UGameplayStatics::GetTimeSeconds(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetTimeSeconds() : 0.0;
}

void UGameplayStatics::PlaySound2D(const UObject* WorldContextObject, USoundBase* Sound, float VolumeMultiplier, float PitchMultiplier, float StartTime)
{
	if (Sound)
	{
		GetPlayedSounds().Add(Sound->GetPathName());
	}
}

TArray<FString>& UGameplayStatics::GetPlayedSounds()
{
	static TArray<FString> Sounds;
	return Sounds;
}
