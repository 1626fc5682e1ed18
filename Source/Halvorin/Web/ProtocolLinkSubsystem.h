#pragma once

#include "CoreMinimal.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "Templates/Function.h"
#include "Templates/UniquePtr.h"
#include "Web/DeepLinkTypes.h"
#include "ProtocolLinkSubsystem.generated.h"

class FLocalMessageChannel;
class FSingleInstanceLock;
class UAuthActionHandler;
class UOpenProjectActionHandler;

/**
 * Links of the application's own scheme, "tarvonel://<action>?<query>", from the start's "DeepLink=" parameter
 * and from later starts, which hand their link to this instance over the local message channel and end. One
 * instance runs per user: the first start holds the single-instance lock and listens; a link that cannot be
 * handled yet (no profile, a project loading) waits until ResumePendingLink.
 */
UCLASS()
class UProtocolLinkSubsystem : public UGameInstanceSubsystem
{
	GENERATED_BODY()

public:
	using FActionCallback = TFunction<EDeepLinkActionResult(const FParsedDeepLink&)>;

	static constexpr float NoticeSeconds = 2.0f;
	static const TCHAR* const Scheme;
	static const TCHAR* const CommandLineParameter;

	UProtocolLinkSubsystem();
	virtual ~UProtocolLinkSubsystem() override;

	virtual void Initialize(FSubsystemCollectionBase& Collection) override;
	virtual void Deinitialize() override;

	static EDeepLinkParseResult ParseDeepLink(const FString& Text, FParsedDeepLink& OutLink);

	/** Parses, reports a link that does not parse, dispatches one that does. */
	void HandleIncomingLink(const FString& Text);

	/** Runs the action's handler and keeps, drops or reports the link by its result. */
	void DispatchLink(const FParsedDeepLink& Link);

	/** Dispatches the waiting link, when one waits; after the profile arrives and after a project load. */
	void ResumePendingLink();

	/** Creates the "open" and "auth" handlers and registers them. */
	void RegisterActionHandlers();

	/** Registers Callback under Action; the entry counts as gone once Handler is. */
	void RegisterActionHandler(FName Action, UObject* Handler, FActionCallback Callback);

	/** 1 to 10 decimal digits of a value from 1 to 2147483647; otherwise false and -1. */
	static bool TryParsePositiveId(const FString& Text, int32& OutId);

	/** A text handed over by a second start: its link when not empty, and in every case the window comes forward. */
	void HandleHandedOverText(const FString& Text);

	/** A string-table text of the link messages as a toast. */
	void ShowNotice(bool bError, const FText& Message) const;

	bool HasPendingLink() const { return bHasPendingLink; }
	const FParsedDeepLink& GetPendingLink() const { return PendingLink; }
	bool IsPrimaryInstance() const { return bIsPrimaryInstance; }
	/** Whether second starts can reach this instance. */
	bool IsListening() const;
	int32 GetResumeCountForTesting() const { return ResumeCount; }

	/** Tests: instead of ending the process, a second start calls this (with whether its link was taken). */
	static void SetSecondInstanceExitForTesting(TFunction<void(bool)> Handler);

	/** The text of a string-table entry of the link messages. */
	static FText GetLinkText(const TCHAR* Key);

private:
	struct FActionEntry
	{
		TWeakObjectPtr<UObject> Handler;
		FActionCallback Callback;
	};

	void StartAsPrimary();
	/** Hands Link to the running instance and ends this process. */
	void HandOverAndExit(const FString& Link);

	TMap<FName, FActionEntry> ActionHandlers;
	FParsedDeepLink PendingLink;
	bool bHasPendingLink = false;
	bool bIsPrimaryInstance = true;

	UPROPERTY()
	TObjectPtr<UOpenProjectActionHandler> OpenHandler;

	UPROPERTY()
	TObjectPtr<UAuthActionHandler> AuthHandler;

	TUniquePtr<FSingleInstanceLock> SingleInstanceLock;
	TUniquePtr<FLocalMessageChannel> MessageChannel;
	int32 ResumeCount = 0;
};
