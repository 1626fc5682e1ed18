#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "Engine/TimerHandle.h"
#include "Projects/ModelItemData.h"
#include "Types/SlateEnums.h"
#include "GUILocalModelBrowser.generated.h"

class UButton;
class UEditableTextBox;
class UTileView;

/**
 * The user's own models on this computer: imported GLB files and generated models, each a folder of the asset
 * store. The list is rebuilt from disk on every construction, search, mode change and thumbnail of one of its
 * items; the material library is the same widget with a few answers changed.
 */
UCLASS()
class UGUILocalModelBrowser : public UUserWidget
{
	GENERATED_BODY()

public:
	static constexpr float SearchDebounceSeconds = 0.5f;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UButton> ImportButton;

	/** Its entry widget class, set in the layout, is the library's tile class. */
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UTileView> LocalItemsTileView;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UEditableTextBox> SearchBox;

	/** 1 shows only favourites; any other value shows every item. */
	UPROPERTY(BlueprintReadOnly, Category = "Local Library")
	uint8 CurrentMode = 0;

	FTimerHandle SearchDebounceTimer;

	/** The filter applied to the names; empty shows every name. */
	FString SearchText;

	UFUNCTION()
	virtual void OnImportButtonClicked();

	UFUNCTION(BlueprintCallable, Category = "Local Library")
	virtual void RefreshLocalItems();

	UFUNCTION(BlueprintCallable, Category = "Local Library")
	void SetBrowserMode(uint8 NewMode);

	UFUNCTION()
	void OnSearchTextChanged(const FText& Text);

	UFUNCTION()
	void OnSearchTextCommitted(const FText& Text, ETextCommit::Type CommitMethod);

	UFUNCTION()
	virtual void OnThumbnailGeneratedCallback(const FModelItemData& ModelData);

	virtual void GenerateThumbnail(const FString& ItemId);
	virtual bool IsMaterialLibrary() const { return false; }
	virtual FString GetLibraryName() const { return TEXT("Local"); }
	virtual FString GetTypeName() const { return TEXT("object"); }
	virtual FString GetIdPrefix() const { return TEXT("LOCAL_"); }
	virtual TArray<FModelItemData> GetAllLocalItems() const;

	void TriggerSearch();

	/** The record an import writes for a chosen file: a new id of the library's prefix, named after the file. */
	FModelItemData MakeImportRecord(const FString& SourcePath) const;

	/** A new library id: the prefix and the 32 upper-case hexadecimal digits of a new GUID. */
	static FString MakeLocalId(const FString& Prefix);

	/** The local time now, as item records store it. */
	static FString MakeTimeStamp();

protected:
	void NativeConstruct() override;
	void NativeDestruct() override;

	/** The one file the user chose in an open dialog with these filters, or empty when the dialog was cancelled. */
	static FString PickFile(const TArray<TPair<FString, FString>>& Filters);

	/** An Error toast with a "UI_Strings" text. */
	void ShowImportError(const TCHAR* Key) const;
};
