#pragma once

#include "CoreMinimal.h"
#include "CatalogTestTypes.h"
#include "Core/HVPlayerController.h"
#include "Framework/Application/SlateApplication.h"
#include "GUI/Panels/Catalog/ModelListEntry.h"
#include "Projects/ModelItemData.h"
#include "UObject/StrongObjectPtr.h"
#include "WebServiceTestBase.h"

class UGUIModelItem;
class UUndoRedoManager;
struct FTestModel;

/**
 * The editing map of the project's own content with a Slate application, a 1280 x 720 viewport, the controller's
 * plan canvas and the local web service; the demo user is signed in unless a test signs out.
 */
class FCatalogTest : public FWebServiceTestBase
{
protected:
	void SetUp() override;
	void TearDown() override;
	void StartEngine() override;

	void TickFrame(float Seconds = 1.0f / 60.0f);
	/** Longer than the undo and rebuild quiet periods. */
	void Quiet() { Harness->AdvanceSeconds(1.0); }

	AHVPlayerController* Controller() const;
	UUndoRedoManager* Undo() const;

	/** The service's own record of a demo item: its files are served under the local web service. */
	FModelItemData ServiceRecord(int32 Id, const FString& SnapTo = TEXT("floor")) const;
	UModelListEntry* MakeEntry(const FModelItemData& Record);
	/** A tile of the project's layout. */
	UGUIModelItem* MakeTile();
	/** A tile without layout whose toolbar calls are recorded. */
	UCatalogTestModelItem* MakeTestTile(const FModelItemData& Record);
	/** Writes a box model as the item's "model.glb". */
	void StoreModel(const FString& Id, const FTestModel& Model);
	void StoreBoxModel(const FString& Id);

	/** The requests for a path received since the log was last cleared. */
	int32 Count(const FString& Path) { return Received(Path).Num(); }

	TArray<TStrongObjectPtr<UObject>> Keep;
};
