#pragma once

#include "CoreMinimal.h"
#include "GUI/Panels/Local/GUILocalModelBrowser.h"
#include "GUILocalMaterialBrowser.generated.h"

/** The user's own materials: each one the material template with a chosen image as its base colour. */
UCLASS()
class UGUILocalMaterialBrowser : public UGUILocalModelBrowser
{
	GENERATED_BODY()

public:
	void OnImportButtonClicked() override;
	bool IsMaterialLibrary() const override { return true; }
	FString GetLibraryName() const override { return TEXT("Local Material"); }
	FString GetTypeName() const override { return TEXT("material"); }
	FString GetIdPrefix() const override { return TEXT("LOCALMAT_"); }
	TArray<FModelItemData> GetAllLocalItems() const override;

	/** "DefaultMaterial.glb" in the "Templates" folder of the project's content. */
	static FString GetTemplatePath();
};
