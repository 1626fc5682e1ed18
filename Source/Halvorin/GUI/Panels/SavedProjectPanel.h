#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "Projects/ServerProjectData.h"
#include "Templates/SubclassOf.h"
#include "SavedProjectPanel.generated.h"

class UButton;
class UImage;
class UOptionButton;
class USavedProjectItem;
class USaveProjectWidget;
class UTextBlock;
class UWrapBox;
enum class EProjectSwitchChoice : uint8;

/**
 * The list of the user's projects as tiles, in two tabs: the own projects and the purchased ones. It shows what
 * the local project folders hold, newest first, and rebuilds itself whenever a web list has been mirrored into
 * them. It also starts a new project, asking first whether to keep the open design's unsaved changes.
 */
UCLASS()
class USavedProjectPanel : public UUserWidget
{
	GENERATED_BODY()

public:
	static constexpr int32 SaveDialogZOrder = 100;
	static constexpr int32 SwitchDialogZOrder = 1000;

	UPROPERTY(EditAnywhere, Category = "Classes")
	TSubclassOf<USavedProjectItem> SavedProjectItemClass;

	UPROPERTY(EditAnywhere, Category = "Classes")
	TSubclassOf<USaveProjectWidget> SaveProjectWidgetClass;

	/** The purchased tab is shown. */
	UPROPERTY()
	bool bShowPurchased = false;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UWrapBox> ProjectWrapBox;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> CloseButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> NewProjectButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> MyProjectsButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> PurchasedButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> RefreshButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UImage> OrganizationLogoImage;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UTextBlock> OrganizationNameText;

	/** Rebuilds the tiles from the shown tab's folders. */
	UFUNCTION()
	void RefreshList();

	UFUNCTION()
	void OnMyProjectsClicked();
	UFUNCTION()
	void OnPurchasedClicked();
	UFUNCTION()
	void OnRefreshButtonClicked();
	UFUNCTION()
	void OnNewProjectClicked();
	UFUNCTION()
	void OnCloseClicked();

	/** The valid project entries of Folder's numbered sub-folders, newest first; unreadable stamps last. */
	static TArray<FServerProjectData> ReadProjectEntries(const FString& Folder);

protected:
	void NativeOnInitialized() override;
	void NativeConstruct() override;
	void NativeDestruct() override;

	/** The answer to the question asked before a new project replaces the open design. */
	void HandleNewProjectChoice(EProjectSwitchChoice Choice);

	/** A map is about to load: the panel leaves with the map it was opened on. */
	void HandlePreLoadMap(const FString& MapName);

private:
	/** A new save dialog for this panel at SaveDialogZOrder; null without a usable class. */
	USaveProjectWidget* OpenSaveDialog();

	/** The UI-only input scope this panel opened, closed once. */
	bool bInputModeHeld = false;
};
