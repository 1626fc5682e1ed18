#pragma once

#include "CoreMinimal.h"
#include "Actors/Interfaces/SceneObjectTypes.h"
#include "Blueprint/UserWidget.h"
#include "Engine/TimerHandle.h"
#include "HttpFwd.h"
#include "StructUtils/InstancedStruct.h"
#include "Templates/SubclassOf.h"
#include "Types/SlateEnums.h"
#include "GUIModelBrowser_Replace.generated.h"

class ABaseGLTFActor;
class AHVPlayerController;
class UButton;
class UEditableTextBox;
class UGUIPlaceable;
class UModelListEntry;
class UTileView;
class UglTFRuntimeAsset;

/**
 * Swaps a placed model, door, window or niche for another catalog item of the same placement kind, keeping its
 * place and its instance id; the restore button brings back the object as it was when the panel was opened for
 * it. Candidates come page by page from the web service. Each replacement and each restore is one undo step.
 */
UCLASS()
class UGUIModelBrowser_Replace : public UUserWidget
{
	GENERATED_BODY()

public:
	static constexpr int32 PageSize = 20;
	static constexpr float SearchDebounceSeconds = 0.5f;
	static constexpr float PageTimeoutSeconds = 5.0f;

	UPROPERTY(EditAnywhere, Category = "Replace")
	TSubclassOf<UGUIPlaceable> PlaceableWidgetClass;

	/** The candidate search: a path under the service root. */
	UPROPERTY(EditAnywhere, Category = "Replace")
	FString ApiEndpoint;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UEditableTextBox> SearchBox;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UTileView> ModelsTileView;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UButton> RestoreButton;

	UPROPERTY(Transient)
	FString ReplaceInstanceUniqueID;

	UPROPERTY(Transient)
	FInstancedStruct ReplaceCachedSaveData;

	UPROPERTY(Transient)
	FString ReplaceCachedModelId;

	UPROPERTY(Transient)
	ESelectableTypes ReplaceCachedModelType = ESelectableTypes::None;

	UPROPERTY(Transient)
	TObjectPtr<UglTFRuntimeAsset> ReplaceCachedGltfAsset;

	UPROPERTY(Transient)
	TArray<FName> ReplaceCachedTags;

	UPROPERTY(Transient)
	FString CurrentSearchQuery;

	// --- Paging state ---
	FHttpRequestPtr PendingPageRequest;
	int32 CurrentPage = 1;
	int32 LastPage = 1;
	int32 FirstLoadedPage = 1;
	int32 LastLoadedPage = 0;
	bool bLoadingPreviousPage = false;
	bool bLoadingNextPage = false;
	FTimerHandle SearchDebounceTimer;

	/** Remembers the object and lists its candidates; false when nothing new is shown (empty, same or no model). */
	UFUNCTION(BlueprintCallable, Category = "Replace")
	bool OnReplaceObject(const FString& InInstanceUniqueID);

	UFUNCTION()
	void OnModelClicked(UObject* Object);

	UFUNCTION()
	void OnRestoreButtonClicked();

	UFUNCTION()
	void OnSearchTextChanged(const FText& Text);

	UFUNCTION()
	void OnSearchTextCommitted(const FText& Text, ETextCommit::Type CommitMethod);

	void LoadPage(int32 PageNumber);
	void ClearCandidates();
	void ProcessPageResponse(const FString& ResponseText);
	void HandleListScrolled(float Offset);
	void UpdateCurrentPageFromScroll();
	void OnSearchDebounceElapsed();
	/** Lists the first page of candidates for Query in place of the ones shown. */
	void StartSearch(const FString& Query);

protected:
	void NativeOnInitialized() override;
	void HandlePageResponse(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bConnected);
	void HandleListScrolledEvent(float ItemOffset, float DistanceRemaining) { HandleListScrolled(ItemOffset); }
	void CancelPendingPage();
	AHVPlayerController* GetController() const;
	/** A placed model at the old object's place with the asset, id and tags, each slot with its own material. */
	ABaseGLTFActor* SpawnModel(bool bNiche, const FTransform& Transform, UglTFRuntimeAsset* Asset, const FString& ModelId, const TArray<FName>& Tags);
	void ReplaceOpening(const UModelListEntry& Entry, AHVPlayerController& Controller);
	void ReplaceModel(const UModelListEntry& Entry, AHVPlayerController& Controller);

	UPROPERTY(Transient)
	TArray<TObjectPtr<UObject>> OwnedEntries;
};
