#pragma once

#include "CoreMinimal.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Drawings/DrawingTypes.h"
#include "Templates/SubclassOf.h"
#include "GUITool.generated.h"

class UGUITool;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnToolSelected, UGUITool*, Tool);

/**
 * A drawing-tool button of the main toolbar: the tool it stands for, the door or window kind of the placeable tool,
 * and the plan widget class the tool creates, all set in the toolbar's layout. A click first runs the button's own
 * selection switch and OnClicked, then OnToolSelected.
 */
UCLASS()
class UGUITool : public UOptionButton
{
	GENERATED_BODY()

public:
	UPROPERTY(BlueprintAssignable)
	FOnToolSelected OnToolSelected;

	UPROPERTY(EditAnywhere)
	EDrawingTools ToolType = EDrawingTools::None;

	UPROPERTY(EditAnywhere)
	EPlaceableTypes PlaceableType = EPlaceableTypes::None;

	UPROPERTY(EditAnywhere)
	TSubclassOf<UUserWidget> AssociatedClass;

	UFUNCTION(BlueprintCallable)
	EDrawingTools GetToolType() const { return ToolType; }

	UFUNCTION(BlueprintCallable)
	EPlaceableTypes GetPlaceableType() const { return PlaceableType; }

	UFUNCTION(BlueprintCallable)
	TSubclassOf<UUserWidget> GetAssociatedClass() const { return AssociatedClass; }

	UFUNCTION()
	void OnToolButtonClicked();

protected:
	void NativeConstruct() override;
};
