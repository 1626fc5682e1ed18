#pragma once

#include "CoreMinimal.h"
#include "Actors/Ambiance/AmbianceSaveData.h"
#include "Actors/Interfaces/SaveInterface.h"
#include "Blueprint/UserWidget.h"
#include "GUI/Panels/CameraPositions/CameraPositionSaveData.h"
#include "StructUtils/InstancedStruct.h"
#include "UObject/Object.h"
#include "CameraPositionTestTypes.generated.h"

class UCanvasPanel;
class UCanvasPanelSlot;
class UHorizontalBox;

/** A record of a later form that extends the tile's own. */
USTRUCT()
struct FCameraPositionTestDerivedSaveData : public FCameraPositionSaveData
{
	GENERATED_BODY()

	UPROPERTY()
	FString Caption;
};

/** Stands in for the ambiance panel under the id "Ambiance": hands out its record and keeps what it is given. */
UCLASS()
class UCameraPositionTestAmbiance : public UObject, public ISaveInterface
{
	GENERATED_BODY()

public:
	FString GetInstanceUniqueId() override { return TEXT("Ambiance"); }
	FInstancedStruct ToSaveData() override { return FInstancedStruct::Make(Current); }
	void ApplySaveData(const FInstancedStruct& SaveData) override;
	ESaveableActorType GetSaveableActorType() const override { return ESaveableActorType::Ambiance; }

	FAmbianceSaveData Current;
	TArray<FInstancedStruct> Applied;
};

/** A strip of tiles (a horizontal box) and room for the pop-up, both on one canvas filling the viewport. */
UCLASS()
class UCameraPositionTestStrip : public UUserWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(Transient)
	TObjectPtr<UCanvasPanel> Canvas;
	UPROPERTY(Transient)
	TObjectPtr<UHorizontalBox> Strip;
	UPROPERTY(Transient)
	TObjectPtr<UCanvasPanelSlot> StripSlot;

	/** Where the strip's top-left corner sits on the canvas. */
	static const FVector2D StripPosition;

protected:
	void NativeOnInitialized() override;
};
