#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "GUILocalPanel.generated.h"

class UOptionButton;
class UWidgetSwitcher;

/** The left panel's local library: the model library, the material library and the image-to-3D generator. */
UCLASS()
class UGUILocalPanel : public UUserWidget
{
	GENERATED_BODY()

public:
	static constexpr int32 ModelsPage = 0;
	static constexpr int32 MaterialsPage = 1;
	static constexpr int32 GeneratorPage = 2;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UOptionButton> Btn_LocalModels;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UOptionButton> Btn_LocalMaterials;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UOptionButton> Btn_LocalGenerator;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UWidgetSwitcher> Switcher_Panels;

	UFUNCTION()
	void OnModelsButtonClicked();

	UFUNCTION()
	void OnMaterialsButtonClicked();

	UFUNCTION()
	void OnGeneratorButtonClicked();

protected:
	void NativeConstruct() override;

	/** Shows the page of Button unless it already shows, and marks only Button selected. */
	void ShowPage(UOptionButton* Button, int32 Page, bool bEvenWhenSelected = false);
};
