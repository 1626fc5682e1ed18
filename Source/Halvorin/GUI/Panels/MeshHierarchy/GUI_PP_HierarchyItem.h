#pragma once

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "UObject/Object.h"
#include "GUI_PP_HierarchyItem.generated.h"

/** The catalog material ids offered for one material slot of a mesh. */
USTRUCT(BlueprintType)
struct FMaterialIdList
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Materials")
	TArray<FString> Ids;
};

/** One node of a placed model's mesh hierarchy: a scene component of the model, or the header row with its name. */
UCLASS(BlueprintType)
class UGUI_PP_HierarchyItem : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY(BlueprintReadOnly, Category = "Hierarchy")
	TWeakObjectPtr<USceneComponent> SceneComponent;

	UPROPERTY(BlueprintReadOnly, Category = "Hierarchy")
	FString ComponentName;

	UPROPERTY(BlueprintReadOnly, Category = "Hierarchy")
	bool bIsMesh = false;

	UPROPERTY(BlueprintReadOnly, Category = "Hierarchy")
	bool bIsHeader = false;

	UPROPERTY(BlueprintReadOnly, Category = "Hierarchy")
	int32 Depth = 0;

	UPROPERTY(BlueprintReadOnly, Category = "Hierarchy")
	TArray<TObjectPtr<UGUI_PP_HierarchyItem>> Children;

	UPROPERTY(BlueprintReadOnly, Category = "Hierarchy")
	bool bIsExpanded = false;

	/** Per material slot index of the mesh. */
	UPROPERTY(BlueprintReadOnly, Category = "Hierarchy")
	TMap<int32, FMaterialIdList> AvailableMaterialOptions;

	/** Takes the component, its shown name, the depth and whether it is a mesh. */
	void InitFromComponent(USceneComponent* InComponent, int32 InDepth);

	/** Every offered id over all slots. */
	int32 GetMaterialOptionCount() const;

	/** An object name without its last "_" and what follows (the whole name when it has no "_"). */
	static FString MakeDisplayName(const FString& ObjectName);
};
