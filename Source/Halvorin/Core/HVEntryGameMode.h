#pragma once

#include "CoreMinimal.h"
#include "GameFramework/GameModeBase.h"
#include "HVEntryGameMode.generated.h"

class UUserWidget;

/** The game mode of the entry map: each local player gets the project's entry screen, full screen. */
UCLASS()
class AHVEntryGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	virtual void PostLogin(APlayerController* NewPlayer) override;
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason) override;

	UPROPERTY()
	TObjectPtr<UUserWidget> EntryScreen;
};
