#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "GUI/Panels/GUILightItem.h"
#include "LightsTestTypes.generated.h"

class UBoxComponent;

/** A wall or floor for placement traces: one box with a collision profile, centred on the actor. */
UCLASS()
class ALightsTestSurface : public AActor
{
	GENERATED_BODY()

public:
	ALightsTestSurface();

	void Setup(const FVector& Center, const FVector& HalfExtent, FName Profile);

	UPROPERTY()
	TObjectPtr<UBoxComponent> Box;
};

/** A light tile whose drag start and end the tests call as the drag machinery would. */
UCLASS()
class ULightsTestItem : public UGUILightItem
{
	GENERATED_BODY()

public:
	UDragDropOperation* DetectDrag()
	{
		UDragDropOperation* Operation = nullptr;
		NativeOnDragDetected(FGeometry(), FPointerEvent(), Operation);
		return Operation;
	}
	void PreConstruct() { NativePreConstruct(); }
	void Enter() { NativeOnMouseEnter(FGeometry(), FPointerEvent()); }
	void Leave() { NativeOnMouseLeave(FPointerEvent()); }
};
