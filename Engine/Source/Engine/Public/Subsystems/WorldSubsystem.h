#pragma once

#include "CoreMinimal.h"
#include "Subsystems/Subsystem.h"
#include "Engine/EngineTypes.h"
#include "WorldSubsystem.generated.h"

class UWorld;

/** One per world, made when the world is created and ended when it is destroyed. */
UCLASS(Abstract)
class UWorldSubsystem : public USubsystem
{
	GENERATED_BODY()

public:
	bool ShouldCreateSubsystem(UObject* Outer) const override;
	UWorld* GetWorld() const override;
	UWorld& GetWorldRef() const { return *GetWorld(); }
	/** After every world subsystem has been initialised. */
	virtual void PostInitialize() {}
	/** When the world begins play, before its actors do. */
	virtual void OnWorldBeginPlay(UWorld& InWorld) {}

protected:
	virtual bool DoesSupportWorldType(const EWorldType::Type WorldType) const;
};
