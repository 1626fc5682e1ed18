/*
 * Runs a table of scroll positions and loaded page runs through the paging function and checks the
 * page it picks together with the two loading flags it updates.
 */
#include "CoreMinimal.h"
#include "GUI/Panels/Catalog/CatalogPaging.h"

#include <gtest/gtest.h>

TEST(CatalogPaging, ScrollAsksForTheNeighbouringPageOnce)
{
	struct FScrollCase
	{
		const char* Name;
		// With 40 items, offset 25 leaves 15, so a run ending at page 4 asks for page 5; offset 20
		// leaves exactly 20 and asks for nothing.
		float Offset;
		int32 NumItems;
		int32 FirstLoaded;
		int32 LastLoaded;
		int32 LastPage;
		bool bLoadingPrevious;
		bool bLoadingNext;
		// 0 means that no page is asked for, as pages count from 1.
		int32 Expected;
		// A request sets the flag of its own direction, and a flag already set blocks only that
		// direction: the last row still gets page 2 while the next page loads.
		bool bExpectPrevious;
		bool bExpectNext;
	};
	// Pages of 20 items, the next one asked for once fewer than 20 remain below the offset.
	const FScrollCase Cases[] = {
		{"top of a run that starts at page 3", 1.0f, 40, 3, 4, 9, false, false, 2, true, false},
		{"top of the first page", 0.0f, 40, 1, 2, 9, false, false, 0, false, false},
		{"top while the page before is on its way", 0.0f, 40, 3, 4, 9, true, false, 0, true, false},
		{"near the end of the loaded run", 25.0f, 40, 3, 4, 9, false, false, 5, false, true},
		{"just short of the next-page distance", 20.0f, 40, 3, 4, 9, false, false, 0, false, false},
		{"near the end while the next page is on its way", 25.0f, 40, 3, 4, 9, false, true, 0, false, true},
		{"near the end of the last page", 25.0f, 40, 8, 9, 9, false, false, 0, false, false},
		{"an empty list", 10.0f, 0, 1, 0, 9, false, false, 0, false, false},
		{"top of a run from page 3 with the next page on its way", 2.0f, 40, 3, 4, 9, false, true, 2, true, true},
	};
	for (const FScrollCase& Case : Cases)
	{
		// Copied because the function changes the flags in place, while the table is const.
		bool bLoadingPrevious = Case.bLoadingPrevious;
		bool bLoadingNext = Case.bLoadingNext;
		const int32 Page = CatalogPaging::PageForScroll(Case.Offset, Case.NumItems, 20.0f, Case.FirstLoaded, Case.LastLoaded, Case.LastPage, bLoadingPrevious, bLoadingNext);
		EXPECT_EQ(Page, Case.Expected) << Case.Name;
		EXPECT_EQ(bLoadingPrevious, Case.bExpectPrevious) << Case.Name;
		EXPECT_EQ(bLoadingNext, Case.bExpectNext) << Case.Name;
	}
}
