#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Camera/CameraTypes.h"
#include "Subsystems/LocalPlayerSubsystem.h"
#include "Subsystems/SubsystemCollection.h"
#include "LocalPlayer.generated.h"

class APlayerController;
class UGameInstance;
class UGameViewportClient;

/** A person at this machine: the player controller they drive and their part of the viewport. */
UCLASS(Config = Engine)
class ULocalPlayer : public UObject
{
	GENERATED_BODY()

public:
	ULocalPlayer();
	~ULocalPlayer() override;

	virtual void PlayerAdded(UGameViewportClient* InViewportClient, int32 InControllerID);
	virtual void PlayerRemoved();

	UWorld* GetWorld() const override;
	UGameInstance* GetGameInstance() const;
	APlayerController* GetPlayerController(const UWorld* InWorld) const;
	int32 GetControllerId() const { return ControllerId; }
	UGameViewportClient* ViewportClient = nullptr;

	template <class T>
	T* GetSubsystem() const
	{
		return SubsystemCollection.GetSubsystem<T>();
	}
	template <class T>
	static T* GetSubsystem(const ULocalPlayer* LocalPlayer)
	{
		return LocalPlayer ? LocalPlayer->GetSubsystem<T>() : nullptr;
	}

	ULocalPlayerSubsystem* GetSubsystemBase(TSubclassOf<ULocalPlayerSubsystem> SubsystemClass) const
	{
		return static_cast<ULocalPlayerSubsystem*>(SubsystemCollection.GetSubsystemInternal(SubsystemClass.Get()));
	}

	/** The player controller currently driven by this player. */
	UPROPERTY()
	TObjectPtr<APlayerController> PlayerController;

	/** The axis a view's field of view or orthographic width spans when the view does not say. */
	UPROPERTY(Config)
	TEnumAsByte<EAspectRatioAxisConstraint> AspectRatioAxisConstraint = AspectRatio_MaintainXFOV;

	/** The top-left corner and size of this player's view, as fractions of the viewport. */
	FVector2D Origin = FVector2D(0.0, 0.0);
	FVector2D Size = FVector2D(1.0, 1.0);

private:
	FSubsystemCollection<ULocalPlayerSubsystem> SubsystemCollection;
	int32 ControllerId = 0;
};
