#include "CoreMinimal.h"
#include "EngineTestHarness.h"
#include "GUI/Panels/Catalog/ModelListEntry.h"
#include "Projects/ModelItemData.h"
#include "UObject/Package.h"

#include <gtest/gtest.h>

class HalvorinLocalLibraryPlacement : public ::testing::Test
{
protected:
	FEngineTestHarness Harness;
};

// A library item may carry any SnapTo text its user wrote into its record; only whole words of the placement
// table, or a door or window named anywhere in it, place it anywhere but the floor.
TEST_F(HalvorinLocalLibraryPlacement, ALocalRecordIsPlacedByTheWordsOfItsSnapTo)
{
	struct FCase
	{
		const TCHAR* SnapTo;
		ESelectableTypes Type;
		bool bUseWallWidget;
		bool bIsDoor;
	};
	const FCase Cases[] = {
		{TEXT("sliding_door"), ESelectableTypes::WallPlaceable, true, true},
		{TEXT("bay window"), ESelectableTypes::WallPlaceable, true, false},
		{TEXT("window"), ESelectableTypes::WallPlaceable, true, false},
		{TEXT("WALL"), ESelectableTypes::WallAttachable, false, false},
		{TEXT("wall-mounted"), ESelectableTypes::FloorPlaceable, false, false},
		{TEXT("floor"), ESelectableTypes::FloorPlaceable, false, false},
		{TEXT(""), ESelectableTypes::FloorPlaceable, false, false},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FStringToUTF8(FString(Case.SnapTo)));
		FModelItemData Record;
		Record.Id = TEXT("LOCAL_0123456789ABCDEF0123456789ABCDEF");
		Record.Name = TEXT("Shelf");
		Record.Category = TEXT("Local");
		Record.Type = TEXT("object");
		Record.SnapTo = Case.SnapTo;
		UModelListEntry* Entry = NewObject<UModelListEntry>(GetTransientPackage());
		// A recycled entry must not keep the flags of its earlier record.
		FModelItemData Door = Record;
		Door.SnapTo = TEXT("door");
		Entry->InitFromModelData(Door);
		Entry->InitFromModelData(Record);
		EXPECT_EQ(Entry->SelectableType, Case.Type);
		EXPECT_EQ(Entry->bUseWallWidget, Case.bUseWallWidget);
		EXPECT_EQ(Entry->bIsDoor, Case.bIsDoor);
		EXPECT_EQ(Entry->ModelData.Id, Record.Id);
	}
}
