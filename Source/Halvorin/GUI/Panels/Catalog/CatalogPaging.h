#pragma once

#include "CoreMinimal.h"
#include "HttpFwd.h"

class FJsonObject;
class UObject;
class UTileView;
class UWorld;
struct FTimerHandle;

/**
 * The paging the catalog browsers share: result pages arrive as the list scrolls in either direction, and the
 * view holds one run of loaded pages, FirstLoadedPage to LastLoadedPage (LastLoadedPage 0 while none is loaded).
 */
namespace CatalogPaging
{
/** The reply's meta.current_page, 0 when it has none; meta.last_page, where given, goes to LastPage. */
int32 ReadReplyPage(const FJsonObject& Reply, int32& LastPage);

/**
 * Puts a page's entries before the loaded ones (bPrepend), keeping the view on the items it showed, or after
 * them, and widens the loaded run to ReplyPage.
 */
void PlacePage(UTileView& View, const TArray<UObject*>& NewEntries, bool bPrepend, int32 ReplyPage, int32& FirstLoadedPage, int32& LastLoadedPage);

/**
 * The page the view shows at its scroll offset, into CurrentPage: the last loaded one once no more than
 * TailItems items remain below the offset. CurrentPage is left as it is while nothing is loaded.
 */
void UpdateCurrentPage(const UTileView* View, int32 PageSize, float TailItems, int32 FirstLoadedPage, int32 LastLoadedPage, int32& CurrentPage);

/**
 * The page a scroll to Offset calls for, 0 for none: the one before the loaded run near the top, else the one
 * after it once fewer than NextPageItems items remain below. The matching loading flag is raised, and a page
 * already on its way asks for no second one.
 */
int32 PageForScroll(float Offset, int32 NumItems, float NextPageItems, int32 FirstLoadedPage, int32 LastLoadedPage, int32 LastPage, bool& bLoadingPreviousPage, bool& bLoadingNextPage);

/** Cancels a page request on its way, its reply unheard, and forgets it. */
void CancelRequest(FHttpRequestPtr& Request);

/** Empties the view and scrolls it to the top: no page is loaded or on its way, and the next one asked for is page 1. */
void ResetView(UTileView* View, int32& CurrentPage, int32& FirstLoadedPage, int32& LastLoadedPage, int32& LastPage, bool& bLoadingPreviousPage, bool& bLoadingNextPage);

/**
 * Starts the search box's pause again for Text: OnElapsed runs once the box has rested for Seconds. One letter is
 * too little to search with; an emptied box searches again without a query.
 */
void RestartSearchPause(UWorld* World, FTimerHandle& Timer, const TDelegate<void()>& OnElapsed, float Seconds, const FText& Text);
} // namespace CatalogPaging
