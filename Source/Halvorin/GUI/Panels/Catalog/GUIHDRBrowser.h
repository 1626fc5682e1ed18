#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "GUI/Panels/Catalog/HDRItemData.h"
#include "HttpFwd.h"
#include "Templates/SubclassOf.h"
#include "GUIHDRBrowser.generated.h"

class AHVStudioLightManager;
class UGUIHDRItem;
class UScrollBox;
class UUniformGridPanel;

/**
 * The environment images of the web service as tiles; a click on a stored one decodes it, turns it into a cubemap
 * on a worker task and lights the scene with it through the studio light manager.
 */
UCLASS()
class UGUIHDRBrowser : public UUserWidget
{
	GENERATED_BODY()

public:
	static constexpr int32 Columns = 2;
	static constexpr float ListTimeoutSeconds = 10.0f;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UUniformGridPanel> HDRGridPanel;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UScrollBox> HDRScrollBox;

	UPROPERTY(EditAnywhere, Category = "HDR")
	TSubclassOf<UGUIHDRItem> HDRItemWidgetClass;

	/** The environment list: a path under the service root. */
	UPROPERTY(EditAnywhere, Category = "HDR")
	FString ApiEndpoint = TEXT("api/v1/hdrs");

	/** Set by the owner; without it a chosen environment's cubemap is made and dropped. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "HDR")
	TObjectPtr<AHVStudioLightManager> LightManager;

	UFUNCTION()
	void OnHDRItemClicked(const FHDRItemData& SelectedHDR, UGUIHDRItem* ItemWidget);

	/** GETs the environment list and makes one tile per usable entry; signed out, nothing is sent. */
	void RequestEnvironments();

	/** The tiles in list order. */
	UPROPERTY(Transient)
	TArray<TObjectPtr<UGUIHDRItem>> Tiles;

protected:
	void NativeOnInitialized() override;
	void HandleEnvironments(FHttpResponsePtr Response, bool bConnected);
	void AddTile(const FHDRItemData& Data);
};
