/*
 * Clicks the favourite button of the model pop-up and compares three things: the button's state,
 * the record stored for the model and the requests the web service received. The fixture starts
 * Slate and the engine, then builds a pop-up around a model actor spawned from a small generated
 * file. A test signs in, makes the pop-up for a catalog or a local id and clicks, and the click
 * helper waits until work has settled before anything is checked.
 */
#include "CoreMinimal.h"
#include "Engine/GameViewportClient.h"
#include "Framework/Application/SlateApplication.h"
#include "Actors/FloorGLTFActor.h"
#include "Blueprint/UserWidget.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Popups/Selections/GUISelection_GLTF.h"
#include "Projects/ModelDownloadLibrary.h"
#include "ModelsTestGlb.h"
#include "Misc/FileHelper.h"
#include "Projects/ModelItemData.h"
#include "UObject/StrongObjectPtr.h"
#include "WebServiceTestBase.h"

/**
 * The model pop-up's favourite button against the local web service, signed in as the demo user, in the editing
 * map of the project's own content.
 */
class FPopupsCatalogFavoriteTest : public FWebServiceTestBase
{
protected:
	void StartEngine() override
	{
		// Slate has to exist before the engine harness starts, and StopEngine takes the two down
		// in the opposite order.
		FSlateApplication::Create();
		FEngineTestOptions Options;
		Options.ProjectDir = TEXT(HALVORIN_PROJECT_DIR);
		Options.Map = TEXT("EntryMap");
		Harness = MakeUnique<FEngineTestHarness>(Options);
		ASSERT_TRUE(Harness->IsReady());
		ASSERT_TRUE(Harness->OpenMap(TEXT("L_FloorPlan")));
		Auth = Harness->GetGameInstanceSubsystem<UHVAuthSubsystem>();
		ASSERT_NE(Auth, nullptr);
	}

	void StopEngine() override
	{
		// The strong pointer would otherwise keep the widget alive while the engine it belongs to
		// is being shut down.
		Popup.Reset();
		FWebServiceTestBase::StopEngine();
		FSlateApplication::Shutdown();
	}

	/** A pop-up of the content's layout for a model of the catalog item Id, whose stored record says it is no favourite. */
	UGUISelection_GLTF* MakePopup(const FString& Id)
	{
		FModelItemData Data;
		Data.Id = Id;
		EXPECT_TRUE(UModelDownloadLibrary::SaveModelData(Data));
		UClass* Layout = LoadClass<UUserWidget>(nullptr, TEXT("/Game/UI/Popups/Selections/WBP_GUISelection_GLTF.WBP_GUISelection_GLTF_C"));
		APlayerController* Controller = Harness->GetPlayerController();
		UGUISelection_GLTF* Made = Layout && Controller ? CreateWidget<UGUISelection_GLTF>(Controller, Layout) : nullptr;
		EXPECT_NE(Made, nullptr);
		if (!Made)
		{
			return nullptr;
		}
		Popup.Reset(Made);
		FTestModel Box;
		Box.Parts = {{"Body", {-5, -5, 0}, {5, 5, 20}, 0}};
		const std::vector<uint8_t> Bytes = BuildTestModelGlb(Box);
		TArray<uint8> File;
		File.Append(Bytes.data(), int32(Bytes.size()));
		// The model has to lie at the library's path for this id before the asset is asked for by
		// that id below.
		EXPECT_TRUE(FFileHelper::SaveArrayToFile(File, *UModelDownloadLibrary::GetModelFilePath(Id)));
		UglTFRuntimeAsset* Asset = nullptr;
		EXPECT_TRUE(UModelDownloadLibrary::GetGLTFAssetForModelId(Id, Asset) && Asset);
		FActorSpawnParameters Parameters;
		// Runs on the new actor before its construction is finished, so the asset and the id are
		// in place by the time the actor sets itself up.
		Parameters.CustomPreSpawnInitalization = [Asset, Id](AActor* Spawned)
		{
			ABaseGLTFActor::PrepareForSpawn(Spawned, Asset, Id, TArray<FName>(), false, false);
		};
		Model = Cast<AFloorGLTFActor>(Harness->GetWorld()->SpawnActor(AFloorGLTFActor::StaticClass(), FTransform::Identity, Parameters));
		EXPECT_NE(Model, nullptr);
		Made->TargetGLTFActor = Model;
		return Made;
	}

	/** The user's click: the toggle flips, then its handler runs. */
	void ClickFavorite(UGUISelection_GLTF* Target)
	{
		Target->FavoriteButton->OnButtonClicked();
		ASSERT_TRUE(WaitForIdle());
	}

	static bool StoredFavorite(const FString& Id)
	{
		FModelItemData Data;
		EXPECT_TRUE(UModelDownloadLibrary::LoadModelData(Id, Data));
		return Data.Favorite;
	}

	TStrongObjectPtr<UGUISelection_GLTF> Popup;
	AFloorGLTFActor* Model = nullptr;
};

TEST_F(FPopupsCatalogFavoriteTest, CatalogFavouriteFollowsTheServiceAndFlipsBackWhenItFails)
{
	SignIn();
	UGUISelection_GLTF* Target = MakePopup(TEXT("13"));
	ASSERT_NE(Target, nullptr);
	ASSERT_NE(Target->FavoriteButton, nullptr);
	ASSERT_FALSE(Target->FavoriteButton->bIsSelected);

	ClickFavorite(Target);
	EXPECT_EQ(Received(TEXT("/api/v1/assets/13/favorite")).Num(), 1) << "a catalog item goes through the service";
	EXPECT_TRUE(Target->FavoriteButton->bIsSelected);
	EXPECT_TRUE(StoredFavorite(TEXT("13"))) << "the stored record takes the service's answer";

	// Empties the service's request log, so the count of 1 below covers the second click alone.
	Admin(TEXT("DELETE"), TEXT("/__admin/requests"));
	// The favourite is already on, so the second click asks to turn it off. With the 500 answer
	// the button goes from on to off and back to on, and the stored record stays true.
	Script(TEXT("POST"), TEXT("/api/v1/assets/13/favorite"), 500, TEXT("{}"));
	ClickFavorite(Target);
	EXPECT_EQ(Received(TEXT("/api/v1/assets/13/favorite")).Num(), 1);
	EXPECT_TRUE(Target->FavoriteButton->bIsSelected) << "a refused change flips the button back";
	EXPECT_TRUE(StoredFavorite(TEXT("13")));
}

TEST_F(FPopupsCatalogFavoriteTest, LocalFavouriteChangesOnlyItsFileWithoutAnyRequest)
{
	SignIn();
	// Unlike the plain number 13 above, an id of this form marks a local item, so the click
	// changes the stored record directly.
	const FString LocalId = TEXT("LOCAL_00112233445566778899AABBCCDDEEFF");
	UGUISelection_GLTF* Target = MakePopup(LocalId);
	ASSERT_NE(Target, nullptr);
	ClickFavorite(Target);
	EXPECT_TRUE(Target->FavoriteButton->bIsSelected);
	EXPECT_TRUE(StoredFavorite(LocalId));
	EXPECT_TRUE(Received().IsEmpty()) << "no web request for a local item";
}
