#pragma once

#include "CoreMinimal.h"
#include "GUI/Popups/Selections/GUISelection_GLTF.h"
#include "GUI/Popups/Selections/GUISelection_Stair.h"
#include "PopupsTestTypes.generated.h"

/**
 * The model pop-up with its export dialog and catalog call stood in for: the first export clicks export again while
 * its dialog is open, and catalog favourites are only counted until the test answers them.
 */
UCLASS()
class UPopupsTestModelPopup : public UGUISelection_GLTF
{
	GENERATED_BODY()

public:
	int32 Exports = 0;
	TArray<TPair<FString, bool>> CatalogCalls;

protected:
	void ExportModel(AActor* Actor) override
	{
		++Exports;
		if (Exports == 1)
		{
			OnExportButtonClicked();
		}
	}
	void SendCatalogFavorite(const FString& ModelId, bool bFavorited) override { CatalogCalls.Emplace(ModelId, bFavorited); }
};

/** The stair pop-up whose export dialog clicks export again while it is open. */
UCLASS()
class UPopupsTestStairPopup : public UGUISelection_Stair
{
	GENERATED_BODY()

public:
	int32 Exports = 0;

protected:
	void ExportStair(AActor* Actor) override
	{
		++Exports;
		if (Exports == 1)
		{
			OnExportButtonClicked();
		}
	}
};
