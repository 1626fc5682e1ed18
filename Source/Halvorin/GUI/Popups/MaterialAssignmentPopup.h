#pragma once

#include "CoreMinimal.h"
#include "Actors/Materials/MaterialTextureData.h"
#include "GUI/Base/GUIDraggableWidget.h"
#include "MaterialAssignmentPopup.generated.h"

class AActor;
class UButton;
class UMeshComponent;

/**
 * Asks how widely a dropped material applies: to the slot under the pointer, or to every slot of the object that
 * used the same material, with one shared instance or one each. It holds the scene only weakly, so an object deleted
 * meanwhile turns every button into a plain close.
 */
UCLASS()
class UMaterialAssignmentPopup : public UGUIDraggableWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> Button_ApplySingle;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> Button_ApplyAllShared;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> Button_ApplyAllUnique;

	/** Keeps what to apply where, then shows the pop-up next to the pointer. */
	void Setup(AActor* Actor, UMeshComponent* Mesh, int32 InSlotIndex, const FMaterialTextureData& Data, bool bInUseMaterialDefaults);

	UFUNCTION()
	void OnApplySingleClicked();
	UFUNCTION()
	void OnApplyAllSharedClicked();
	UFUNCTION()
	void OnApplyAllUniqueClicked();

	TWeakObjectPtr<AActor> TargetActor;
	TWeakObjectPtr<UMeshComponent> TargetMesh;
	int32 SlotIndex = 0;
	FMaterialTextureData MaterialData;
	bool bUseMaterialDefaults = false;

protected:
	void NativeConstruct() override;

private:
	/** Applies through the object when it and the component still exist, then closes in every case. */
	void Apply(TFunctionRef<void(class ITextureAssignable&, UMeshComponent&)> Operation);
};
