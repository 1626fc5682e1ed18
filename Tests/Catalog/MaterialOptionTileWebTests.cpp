// A material option tile whose record is not on disk asks the catalog service for it, then offers the download,
// and applies the material to its part once the GLB is there.

#include "CoreMinimal.h"
#include "Actors/BaseGLTFActor.h"
#include "Actors/FloorGLTFActor.h"
#include "Components/Image.h"
#include "Components/MeshComponent.h"
#include "Components/RadialSlider.h"
#include "Engine/World.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Panels/GUI_MaterialOptionWidget.h"
#include "GUI/Panels/MeshHierarchy/GUI_PP_HierarchyItem.h"
#include "CatalogTestFixture.h"
#include "Projects/ModelDownloadLibrary.h"
#include "Projects/ModelItemData.h"
#include "glTFRuntimeAsset.h"

namespace
{
// Anything but Collapsed counts as shown here, Hidden included, and a null widget does not.
bool IsShown(const UWidget* Widget)
{
	return Widget && Widget->GetVisibility() != ESlateVisibility::Collapsed;
}
} // namespace

TEST_F(FCatalogTest, AnOptionWithoutARecordAsksTheServiceThenDownloadsAndApplies)
{
	// The part to be painted comes from a box model written to disk, so the test needs no download
	// for it.
	StoreBoxModel(TEXT("730"));
	UglTFRuntimeAsset* Asset = nullptr;
	ASSERT_TRUE(UModelDownloadLibrary::GetGLTFAssetForModelId(TEXT("730"), Asset) && Asset);
	FActorSpawnParameters Parameters;
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	// The asset has to reach the actor before its spawn completes, so it is handed over in the
	// pre-spawn callback instead of after SpawnActor returns.
	Parameters.CustomPreSpawnInitalization = [Asset](AActor* Spawned)
	{
		ABaseGLTFActor::PrepareForSpawn(Spawned, Asset, TEXT("730"), {}, false, false);
	};
	AFloorGLTFActor* Model = Cast<AFloorGLTFActor>(Harness->GetWorld()->SpawnActor(AFloorGLTFActor::StaticClass(), FTransform(), Parameters));
	ASSERT_NE(Model, nullptr);
	TickFrame();
	UMeshComponent* Body = nullptr;
	// The box has a single part, so the first mesh in the map is the one wanted; an empty map
	// leaves Body null and stops the test below.
	for (const auto& Entry : Model->GetMeshToMaterialIndexTextureMap())
	{
		Body = Entry.Key;
		break;
	}
	ASSERT_NE(Body, nullptr);

	UClass* Layout = LoadClass<UUserWidget>(nullptr, TEXT("/Game/UI/Panels/MeshHierarchy/WBP_GUI_MaterialOptionWidget.WBP_GUI_MaterialOptionWidget_C"));
	ASSERT_NE(Layout, nullptr);
	UGUI_MaterialOptionWidget* Option = CreateWidget<UGUI_MaterialOptionWidget>(Controller(), Layout);
	ASSERT_NE(Option, nullptr);
	Keep.Emplace(Option);
	UGUI_PP_HierarchyItem* Item = NewObject<UGUI_PP_HierarchyItem>();
	Keep.Emplace(Item);
	Item->InitFromComponent(Body, 1);
	ASSERT_TRUE(Item->bIsMesh);
	// Item and slot index together name the place a click writes to, here slot 0 of Body, which is
	// read back from the model at the end.
	Option->TargetItem = Item;
	Option->SlotIndex = 0;
	Option->OptionId = TEXT("616");
	// The test means something only if the material is absent at the start; a stored GLB would
	// skip the states checked below.
	ASSERT_FALSE(UModelDownloadLibrary::DoesModelExist(TEXT("616")));

	// The GLB download the metadata call starts fails, so the tile's own download button is what brings it.
	Script(TEXT("GET"), TEXT("/files/models/616/model.glb"), 404, TEXT("{}"));
	Option->RequestMetadata();
	// The link is empty until the service's record has arrived, so a filled one marks the end of
	// the metadata step.
	EXPECT_TRUE(PumpGameThreadUntil([Option]
									{ return !Option->GltfLink.IsEmpty(); }))
		<< "the tile takes the stored record once the service answered";
	WaitForIdle();
	TickFrame();
	EXPECT_EQ(Count(TEXT("/api/v1/assets")), 1);
	FModelItemData Stored;
	// The record must be on disk even though the GLB failed: metadata and model file are stored
	// separately, and the tile then offers the download.
	EXPECT_TRUE(UModelDownloadLibrary::LoadModelData(TEXT("616"), Stored));
	EXPECT_FALSE(Option->bIsDownloaded);
	EXPECT_TRUE(IsShown(Option->DownloadButton));
	EXPECT_FALSE(IsShown(Option->DownloadProgressBar));
	// The thumbnail has its own wait, since it loads apart from the record and may come later.
	EXPECT_TRUE(PumpGameThreadUntil([Option]
									{ return Option->ThumbnailImage->GetBrush().GetResourceObject() != nullptr; }))
		<< "the thumbnail shows";

	Option->OnButtonClicked();
	EXPECT_TRUE(Model->GetMaterialTextureData(Body, 0).MaterialId.IsEmpty()) << "not downloaded yet: a click does nothing";

	// The GLB has to arrive this time, which relies on the scripted 404 having been used up by the
	// first attempt.
	Option->OnDownloadButtonClicked();
	// The swap of button and bar is checked before any pumping, so it must happen within the
	// click.
	EXPECT_TRUE(IsShown(Option->DownloadProgressBar));
	EXPECT_FALSE(IsShown(Option->DownloadButton));
	EXPECT_TRUE(PumpGameThreadUntil([Option]
									{ return Option->bIsDownloaded; }));
	EXPECT_FALSE(IsShown(Option->DownloadButton));
	EXPECT_FALSE(IsShown(Option->DownloadProgressBar));

	// The same click that did nothing before now writes the material id to the slot, so the stored
	// GLB is what makes the difference.
	Option->OnButtonClicked();
	EXPECT_EQ(Model->GetMaterialTextureData(Body, 0).MaterialId, TEXT("616"));
}
