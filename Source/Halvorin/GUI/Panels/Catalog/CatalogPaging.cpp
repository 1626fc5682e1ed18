/*
 * Keeps a tile view and its page counters in step while result pages load at either end.
 * PageForScroll picks the page to fetch, PlacePage adds its entries, and UpdateCurrentPage derives
 * the page on show. The state belongs to the caller and is passed by reference, so one view's
 * counters must go together through these calls.
 */
#include "GUI/Panels/Catalog/CatalogPaging.h"

#include "Components/TileView.h"
#include "Dom/JsonObject.h"
#include "Engine/World.h"
#include "Interfaces/IHttpRequest.h"
#include "TimerManager.h"

namespace CatalogPaging
{
int32 ReadReplyPage(const FJsonObject& Reply, int32& LastPage)
{
	int32 ReplyPage = 0;
	const TSharedPtr<FJsonObject>* Meta = nullptr;
	if (Reply.TryGetObjectField(TEXT("meta"), Meta) && Meta && Meta->IsValid())
	{
		double Number = 0.0;
		if ((*Meta)->TryGetNumberField(TEXT("current_page"), Number))
		{
			ReplyPage = int32(Number);
		}
		if ((*Meta)->TryGetNumberField(TEXT("last_page"), Number))
		{
			LastPage = int32(Number);
		}
	}
	return ReplyPage;
}

void PlacePage(UTileView& View, const TArray<UObject*>& NewEntries, bool bPrepend, int32 ReplyPage, int32& FirstLoadedPage, int32& LastLoadedPage)
{
	if (bPrepend)
	{
		const float Offset = View.GetScrollOffset();
		TArray<UObject*> Items = NewEntries;
		Items.Append(View.GetListItems());
		View.SetListItems(Items);
		// The view stays on the items it showed.
		View.SetScrollOffset(Offset + float(NewEntries.Num()));
		FirstLoadedPage = ReplyPage;
		return;
	}
	for (UObject* Entry : NewEntries)
	{
		View.AddItem(Entry);
	}
	if (LastLoadedPage == 0)
	{
		FirstLoadedPage = ReplyPage;
	}
	// The maximum keeps a reply without a page number, read as 0, from shrinking the run.
	LastLoadedPage = FMath::Max(LastLoadedPage, ReplyPage);
}

void UpdateCurrentPage(const UTileView* View, int32 PageSize, float TailItems, int32 FirstLoadedPage, int32 LastLoadedPage, int32& CurrentPage)
{
	if (!View || LastLoadedPage < FirstLoadedPage || View->GetNumItems() == 0)
	{
		return;
	}
	const int32 Items = View->GetNumItems();
	const float Offset = View->GetScrollOffset();
	if (Offset + TailItems >= float(Items))
	{
		CurrentPage = LastLoadedPage;
		return;
	}
	// The page changes halfway through: with 20 items a page and page 3 loaded first, offset 29
	// gives page 4 and offset 30 gives page 5.
	const int32 Page = FirstLoadedPage + int32(FMath::FloorToFloat(Offset / float(PageSize) + 0.5f));
	CurrentPage = FMath::Clamp(Page, FirstLoadedPage, FMath::Max(FirstLoadedPage, LastLoadedPage));
}

// The raised flag blocks further requests in that direction until the caller lowers it, so it must
// do so when the request ends, failed or not.
int32 PageForScroll(float Offset, int32 NumItems, float NextPageItems, int32 FirstLoadedPage, int32 LastLoadedPage, int32 LastPage, bool& bLoadingPreviousPage, bool& bLoadingNextPage)
{
	if (Offset <= 2.0f && !bLoadingPreviousPage && FirstLoadedPage > 1)
	{
		bLoadingPreviousPage = true;
		return FirstLoadedPage - 1;
	}
	// With 40 items and NextPageItems 20, offset 25 leaves 15 and asks for the next page. An empty
	// view asks for none, so the caller has to request the first page itself.
	if (!bLoadingNextPage && LastLoadedPage < LastPage && NumItems > 0 && float(NumItems) - Offset < NextPageItems)
	{
		bLoadingNextPage = true;
		return LastLoadedPage + 1;
	}
	return 0;
}

void CancelRequest(FHttpRequestPtr& Request)
{
	if (Request.IsValid())
	{
		// Cancelling can itself fire the completion delegate, so it is unbound first.
		Request->OnProcessRequestComplete().Unbind();
		Request->CancelRequest();
		Request.Reset();
	}
}

void ResetView(UTileView* View, int32& CurrentPage, int32& FirstLoadedPage, int32& LastLoadedPage, int32& LastPage, bool& bLoadingPreviousPage, bool& bLoadingNextPage)
{
	CurrentPage = 1;
	FirstLoadedPage = 1;
	LastLoadedPage = 0;
	LastPage = 1;
	bLoadingPreviousPage = false;
	bLoadingNextPage = false;
	if (View)
	{
		View->ClearListItems();
		View->ScrollToTop();
	}
}

void RestartSearchPause(UWorld* World, FTimerHandle& Timer, const TDelegate<void()>& OnElapsed, float Seconds, const FText& Text)
{
	if (!World)
	{
		return;
	}
	// Cleared before the length check, so that cutting the text to one letter also drops the
	// search already waiting.
	World->GetTimerManager().ClearTimer(Timer);
	const int32 Length = Text.ToString().Len();
	if (Length == 0 || Length >= 2)
	{
		World->GetTimerManager().SetTimer(Timer, OnElapsed, Seconds, false);
	}
}
} // namespace CatalogPaging
