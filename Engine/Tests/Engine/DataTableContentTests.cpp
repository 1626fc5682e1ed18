/*
 * Loads data tables from content files through soft pointers and object paths. A good file gives
 * one shared table whose rows can be read as the native row struct, while a single fault anywhere
 * in a file refuses the whole table.
 */
#include "DataTableTestTypes.h"
#include "EngineTestHarness.h"

#include "Engine/Texture2D.h"
#include "UObject/SoftObjectPtr.h"

#include <gtest/gtest.h>

namespace
{
FEngineTestOptions ContentProject()
{
	FEngineTestOptions Options;
	Options.ProjectDir = FString(TEXT(ENGINE_TEST_FIXTURES_DIR)) + TEXT("/Project");
	return Options;
}
} // namespace

TEST(DataTableContent, TablesLoadFromTheirContentFileOncePerPath)
{
	FEngineTestHarness Harness(ContentProject());
	ASSERT_TRUE(Harness.IsReady());
	const TSoftObjectPtr<UDataTable> Soft(FSoftObjectPath(TEXT("/Game/Data/Tables/DT_Furniture.DT_Furniture")));
	UDataTable* Table = Soft.LoadSynchronous();
	ASSERT_NE(Table, nullptr);
	EXPECT_EQ(Table->RowStruct, FTestFurnitureRow::StaticStruct());
	// The comparison covers order as well as content: Sofa comes before Stool.
	EXPECT_EQ(Table->GetRowNames(), (TArray<FName>{FName(TEXT("Sofa")), FName(TEXT("Stool"))}));
	const FTestFurnitureRow* Stool = Table->FindRow<FTestFurnitureRow>(FName(TEXT("Stool")), TEXT("test"));
	ASSERT_NE(Stool, nullptr);
	EXPECT_EQ(Stool->DisplayName, TEXT("Bar stool"));
	EXPECT_EQ(Stool->Price, 90);
	EXPECT_FLOAT_EQ(Stool->WidthCm, 40.0f);
	EXPECT_TRUE(Stool->bStackable);
	EXPECT_EQ(Table->GetPathName(), TEXT("/Game/Data/Tables/DT_Furniture.DT_Furniture"));
	EXPECT_EQ(LoadObject<UDataTable>(nullptr, TEXT("/Game/Data/Tables/DT_Furniture.DT_Furniture")), Table) << "one object per path";
	EXPECT_EQ(Soft.Get(), Table);
	// The table is already loaded under this path, so null here comes from the type check.
	EXPECT_EQ(LoadObject<UTexture2D>(nullptr, TEXT("/Game/Data/Tables/DT_Furniture.DT_Furniture")), nullptr) << "not what was asked for";
}

TEST(DataTableContent, FilesWithAnyProblemGiveNoTable)
{
	FEngineTestHarness Harness(ContentProject());
	ASSERT_TRUE(Harness.IsReady());
	// Each name stands for both package and asset, so DT_BadCell is asked for as
	// /Game/Data/Tables/DT_BadCell.DT_BadCell.
	const TCHAR* const Names[] = {
		TEXT("DT_UnknownStruct"),
		TEXT("DT_RelativeStruct"),
		TEXT("DT_NoRows"),
		TEXT("DT_RowsNotArray"),
		TEXT("DT_BadCell"),
		TEXT("DT_RepeatedRow"),
		TEXT("DT_UnknownColumn"),
		TEXT("DT_Truncated"),
		TEXT("DT_Missing"),
	};
	for (const TCHAR* Name : Names)
	{
		const FString Path = FString::Printf(TEXT("/Game/Data/Tables/%s.%s"), Name, Name);
		EXPECT_EQ(LoadObject<UDataTable>(nullptr, *Path), nullptr) << FString(Name);
		// The second request takes the soft pointer route, so a partly built table left by the
		// first attempt would show up here.
		EXPECT_EQ(TSoftObjectPtr<UDataTable>(FSoftObjectPath(Path)).LoadSynchronous(), nullptr) << FString(Name) << ": asking again reads the file again and still refuses it";
	}
}
