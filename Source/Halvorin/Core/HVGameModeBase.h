#pragma once

#include "CoreMinimal.h"
#include "GameFramework/GameModeBase.h"
#include "HVGameModeBase.generated.h"

/** The game mode of the editing map; its player controller class comes from content, not from code. */
UCLASS(Config = Game)
class AHVGameModeBase : public AGameModeBase
{
	GENERATED_BODY()
};
