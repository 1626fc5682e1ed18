#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "GUILocalModelGenerator.generated.h"

class UButton;
class UGUIGeneratedModelItem;
class UOptionButton;
class UTextBlock;

/**
 * The local library's image-to-3D page: the user picks photographs of an object and a quality, the web service
 * turns them into a model, and the panel downloads it as a new item of the local model library, shown on its own
 * tile. The buttons stay disabled for the whole run, so one panel starts one generation at a time.
 */
UCLASS()
class UGUILocalModelGenerator : public UUserWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UButton> Btn_UploadImages;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UButton> Btn_GenerateModel;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UOptionButton> Btn_QualityFast;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UOptionButton> Btn_QualityBalanced;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UOptionButton> Btn_QualityHigh;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UTextBlock> StatusText;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIGeneratedModelItem> GeneratedModelItem;

	/** Full paths of the chosen photographs, in the dialog's order. */
	TArray<FString> SelectedImagePaths;

	/** The model being downloaded; empty when none is. */
	FString GeneratedModelId;

	FString GeneratedModelName;

	/** 0 fast, 1 balanced, 2 high. */
	int32 Quality = 1;

	UFUNCTION()
	void OnUploadImagesClicked();

	UFUNCTION()
	void OnGenerateModelClicked();

	UFUNCTION()
	void OnQualityFastClicked();

	UFUNCTION()
	void OnQualityBalancedClicked();

	UFUNCTION()
	void OnQualityHighClicked();

	UFUNCTION()
	void OnGlbDownloaded(bool bSuccess);

	/** Asks for photographs with a multiple-selection dialog; true when at least one was chosen. */
	bool PickImageFiles(TArray<FString>& OutPaths);

	void SetBusy(bool bBusy);
	void UpdateQualityButtons();
	void DownloadGeneratedModel(const FString& FileUrl);

	/** The value the service takes for a quality: "fast", "balanced" or "quality"; balanced for any other. */
	static FString GetQualityValue(int32 InQuality);

	/** The tag stored in the generated item's record; none for an unknown quality. */
	static FString GetQualityTag(int32 InQuality);

	/** The first photograph's name without folder and extension, with " (+N)" for N further photographs. */
	static FString MakeModelName(const TArray<FString>& ImagePaths);

protected:
	void NativeConstruct() override;

	void SetStatus(const FText& Text);
};
