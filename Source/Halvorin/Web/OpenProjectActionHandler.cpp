/*
 * Turns an "open" link into a project request and tells the dispatcher what to do with the link.
 * Invalid drops it and Deferred keeps it for a later resume, so each check chooses between a link
 * that is wrong in itself and one that has come too early. The checks run from the subsystems
 * through the ids and the signed-in user to the current map, and the project is requested after
 * they have all passed.
 */
#include "Web/OpenProjectActionHandler.h"

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Halvorin.h"
#include "Kismet/GameplayStatics.h"
#include "Projects/HVProjectSubsystem.h"
#include "Web/HVAuthSubsystem.h"
#include "Web/ProtocolLinkSubsystem.h"

bool UOpenProjectActionHandler::IsPurchasedValue(const FString& Value)
{
	const FString Normal = Value.TrimStartAndEnd().ToLower();
	return Normal == TEXT("true") || Normal == TEXT("1") || Normal == TEXT("yes");
}

EDeepLinkActionResult UOpenProjectActionHandler::HandleAction(const FParsedDeepLink& Link)
{
	UProtocolLinkSubsystem* Owner = OwnerSubsystem.Get();
	UGameInstance* GameInstance = Owner ? Owner->GetGameInstance() : nullptr;
	UHVAuthSubsystem* Auth = GameInstance ? GameInstance->GetSubsystem<UHVAuthSubsystem>() : nullptr;
	UHVProjectSubsystem* Projects = GameInstance ? GameInstance->GetSubsystem<UHVProjectSubsystem>() : nullptr;
	if (!Auth || !Projects)
	{
		return EDeepLinkActionResult::Deferred;
	}

	int32 ProjectId = -1;
	int32 LinkUserId = -1;
	// Parsed before the sign-in check, so a malformed link is dropped at once instead of waiting
	// for a profile.
	if (!UProtocolLinkSubsystem::TryParsePositiveId(Link.GetParam(TEXT("project")), ProjectId) || !UProtocolLinkSubsystem::TryParsePositiveId(Link.GetParam(TEXT("user")), LinkUserId))
	{
		return EDeepLinkActionResult::Invalid;
	}
	// No profile yet: the ids cannot be compared, so the link waits.
	if (Auth->UserId <= 0)
	{
		return EDeepLinkActionResult::Deferred;
	}
	if (LinkUserId != Auth->UserId)
	{
		Owner->ShowNotice(false, FText::Format(UProtocolLinkSubsystem::GetLinkText(TEXT("ST_LINK_WRONG_ACCOUNT")), FText::AsNumber(LinkUserId), FText::AsNumber(Auth->UserId)));
		return EDeepLinkActionResult::Invalid;
	}
	const bool bPurchased = IsPurchasedValue(Link.GetParam(TEXT("purchased")));

	UWorld* World = Projects->GetWorld();
	if (!World || IsProjectLoading(Projects))
	{
		return EDeepLinkActionResult::Deferred;
	}
	const FString MapName = World->GetMapName();
	// Matched by substring because the map name can carry a prefix, as in play-in-editor:
	// "UEDPIE_0_EntryMap" still matches.
	const bool bMayOpen = MapName.Contains(TEXT("EntryMap"), ESearchCase::IgnoreCase) || MapName.Contains(TEXT("FloorPlan"), ESearchCase::IgnoreCase) || MapName.Contains(TEXT("Studio"), ESearchCase::IgnoreCase);
	if (bMayOpen && OpenProject(Projects, ProjectId, bPurchased))
	{
		return EDeepLinkActionResult::Handled;
	}
	return EDeepLinkActionResult::Deferred;
}

bool UOpenProjectActionHandler::IsProjectLoading(UHVProjectSubsystem* Projects) const
{
	return Projects && Projects->IsProjectLoadInProgress();
}

bool UOpenProjectActionHandler::OpenProject(UHVProjectSubsystem* Projects, int32 ProjectId, bool bPurchased)
{
	if (!Projects)
	{
		return false;
	}
	// Asks before unsaved work goes, and downloads the project when its folder lacks it.
	Projects->OpenProject(ProjectId, bPurchased);
	// True means the request was passed on; the outcome of the load is not known here.
	return true;
}
