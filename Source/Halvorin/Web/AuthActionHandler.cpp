#include "Web/AuthActionHandler.h"

#include "Engine/GameInstance.h"
#include "Web/HVAuthSubsystem.h"
#include "Web/ProtocolLinkSubsystem.h"

EDeepLinkActionResult UAuthActionHandler::HandleAction(const FParsedDeepLink& Link)
{
	UProtocolLinkSubsystem* Owner = OwnerSubsystem.Get();
	UGameInstance* GameInstance = Owner ? Owner->GetGameInstance() : nullptr;
	UHVAuthSubsystem* Auth = GameInstance ? GameInstance->GetSubsystem<UHVAuthSubsystem>() : nullptr;
	if (!Auth)
	{
		return EDeepLinkActionResult::Deferred;
	}

	const FString Error = Link.GetParam(TEXT("error"));
	const FString Code = Link.GetParam(TEXT("code"));
	const FString State = Link.GetParam(TEXT("state"));
	if (!Error.IsEmpty())
	{
		Auth->ClearPendingAuth();
		return EDeepLinkActionResult::Invalid;
	}
	if (Code.IsEmpty())
	{
		return EDeepLinkActionResult::Invalid;
	}
	// After a restart the flow is known only from its stored record.
	if ((Auth->SavedState.IsEmpty() || Auth->SavedCodeVerifier.IsEmpty()) && !Auth->RestorePendingAuth())
	{
		return EDeepLinkActionResult::Invalid;
	}

	EDeepLinkActionResult Result = EDeepLinkActionResult::Invalid;
	if (State == Auth->SavedState)
	{
		// The code came decoded from the link; the exchange encodes it again, and takes the verifier into its
		// request before the flow is forgotten below.
		Auth->LoginWithOAuthCode(Code);
		Result = EDeepLinkActionResult::Handled;
	}
	// One answer per flow: a wrong state may be an attacker's link, so the flow is not left open for guessing.
	Auth->ClearPendingAuth();
	return Result;
}
