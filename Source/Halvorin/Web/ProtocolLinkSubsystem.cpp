/*
 * Receives links, parses them and routes each to the handler registered for its action. At start
 * the process either becomes the primary instance, which listens for texts from later starts, or
 * hands its own link over and ends. A link from the command line is stored to wait, while a
 * handed-over one is dispatched at once. Both end in DispatchLink, where the handler's result
 * decides whether the single pending slot is filled or cleared. ResumePendingLink sends the
 * waiting link down the same path again.
 */
#include "Web/ProtocolLinkSubsystem.h"

#include "Core/HVGameInstance.h"
#include "Engine/GameInstance.h"
#include "HAL/LocalMessageChannel.h"
#include "HAL/MainWindowActivation.h"
#include "HAL/SingleInstanceLock.h"
#include "Halvorin.h"
#include "Managers/NotificationSubsystem.h"
#include "Misc/CommandLine.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/Parse.h"
#include "Projects/HVProjectSubsystem.h"
#include "Web/AuthActionHandler.h"
#include "Web/HVAuthSubsystem.h"
#include "Web/OpenProjectActionHandler.h"

#include <unistd.h>

const TCHAR* const UProtocolLinkSubsystem::Scheme = TEXT("tarvonel://");
const TCHAR* const UProtocolLinkSubsystem::CommandLineParameter = TEXT("DeepLink=");

namespace
{
/** The subsystem of the primary instance, which handed-over texts reach. */
UProtocolLinkSubsystem* GPrimaryLinkSubsystem = nullptr;

// Held in a function-local static, so it is constructed on first use. While it is unset, a second
// start really ends the process.
TFunction<void(bool)>& SecondInstanceExitForTesting()
{
	static TFunction<void(bool)> Handler;
	return Handler;
}

int32 HexValue(TCHAR Char)
{
	if (Char >= TEXT('0') && Char <= TEXT('9'))
	{
		return Char - TEXT('0');
	}
	if (Char >= TEXT('a') && Char <= TEXT('f'))
	{
		return Char - TEXT('a') + 10;
	}
	if (Char >= TEXT('A') && Char <= TEXT('F'))
	{
		return Char - TEXT('A') + 10;
	}
	return -1;
}

// Reads exactly Digits characters, so "C3" gives 12 * 16 + 3 = 195. OutValue is meaningful just
// when this returns true, as a bad digit can leave a partial value.
bool ReadHex(const FString& Text, int32 At, int32 Digits, uint32& OutValue)
{
	if (At + Digits > Text.Len())
	{
		return false;
	}
	OutValue = 0;
	for (int32 Index = 0; Index < Digits; ++Index)
	{
		const int32 Digit = HexValue(Text[At + Index]);
		if (Digit < 0)
		{
			return false;
		}
		OutValue = OutValue * 16 + uint32(Digit);
	}
	return true;
}

/**
 * "%" with two hexadecimal digits is a byte of UTF-8, "%u" with four a UTF-16 unit; a "+" stays a "+", and a
 * "%" that starts neither stays as it is.
 */
FString PercentDecode(const FString& Text)
{
	FString Result;
	TArray<uint8> Bytes;
	// One character may span several escapes, so bytes are collected and converted together:
	// "%C3%A9" becomes one "é", not two characters. The added zero is the terminator the
	// conversion needs.
	auto FlushBytes = [&Result, &Bytes]()
	{
		if (Bytes.Num() > 0)
		{
			Bytes.Add(0);
			Result += UTF8ToFString(reinterpret_cast<const char*>(Bytes.GetData()));
			Bytes.Reset();
		}
	};
	for (int32 Index = 0; Index < Text.Len(); ++Index)
	{
		const TCHAR Char = Text[Index];
		uint32 Value = 0;
		if (Char == TEXT('%') && Index + 1 < Text.Len() && (Text[Index + 1] == TEXT('u') || Text[Index + 1] == TEXT('U')) && ReadHex(Text, Index + 2, 4, Value))
		{
			// Pending bytes come earlier in the text, so they are written out before this unit.
			FlushBytes();
			if (Value != 0)
			{
				Result.AppendChar(TCHAR(Value));
			}
			// Together with the loop's own increment this skips the six characters of "%uXXXX";
			// the two-digit form below skips three in the same way.
			Index += 5;
			continue;
		}
		if (Char == TEXT('%') && ReadHex(Text, Index + 1, 2, Value))
		{
			// A zero byte would end the text early; it is dropped.
			if (Value != 0)
			{
				Bytes.Add(uint8(Value));
			}
			Index += 2;
			continue;
		}
		FlushBytes();
		Result.AppendChar(Char);
	}
	FlushBytes();
	return Result;
}
} // namespace

// Defined here, not in the header, because destroying the TUniquePtr members needs the complete
// types that the header merely forward-declares.
UProtocolLinkSubsystem::UProtocolLinkSubsystem() = default;
UProtocolLinkSubsystem::~UProtocolLinkSubsystem() = default;

void UProtocolLinkSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	// Both subsystems must exist before a link can be handled, since the handlers look them up
	// through the game instance.
	Collection.InitializeDependency<UHVAuthSubsystem>();
	Collection.InitializeDependency<UHVProjectSubsystem>();

	RegisterActionHandlers();

	FString CommandLineLink;
	if (!FParse::Value(FCommandLine::Get(), CommandLineParameter, CommandLineLink))
	{
		CommandLineLink.Empty();
	}

	SingleInstanceLock = MakeUnique<FSingleInstanceLock>();
	// This one result makes the start a second instance; any other lets it go on as the primary.
	if (SingleInstanceLock->TryAcquire() == ESingleInstanceLockResult::HeldByAnotherInstance)
	{
		// Without a link the text is empty, and the running instance then just raises its window.
		HandOverAndExit(CommandLineLink);
		// Needed for tests, where the exit handler returns and this instance must not become
		// primary.
		return;
	}
	StartAsPrimary();

	FParsedDeepLink Parsed;
	if (!CommandLineLink.IsEmpty() && ParseDeepLink(CommandLineLink, Parsed) == EDeepLinkParseResult::Ok)
	{
		// Not dispatched now: at start nobody is signed in yet and no map is up; the profile's arrival resumes it.
		PendingLink = MoveTemp(Parsed);
		bHasPendingLink = true;
	}
}

void UProtocolLinkSubsystem::StartAsPrimary()
{
	bIsPrimaryInstance = true;
	// Set before listening starts, because HandleHandedOverText ignores texts for a subsystem that
	// is not the registered one.
	GPrimaryLinkSubsystem = this;
	MessageChannel = MakeUnique<FLocalMessageChannel>();
	// The channel's callback holds a weak pointer, so a text that arrives after this object is
	// gone is ignored.
	TWeakObjectPtr<UProtocolLinkSubsystem> WeakThis(this);
	const bool bListening = MessageChannel->StartListening(FOnLocalMessageReceived::CreateLambda([WeakThis](const FString& Text)
																								 {
			if (UProtocolLinkSubsystem* Self = WeakThis.Get())
			{
				Self->HandleHandedOverText(Text);
			} }));
	if (!bListening)
	{
		UE_LOG(LogHalvorin, Warning, TEXT("Links from later starts cannot reach this instance"));
	}
}

void UProtocolLinkSubsystem::HandOverAndExit(const FString& Link)
{
	bIsPrimaryInstance = false;
	// The link may carry a sign-in code: it is never written to the log.
	const bool bTaken = FLocalMessageChannel::SendToRunningInstance(Link);
	UE_LOG(LogHalvorin, Log, TEXT("Another instance is running; %s; this start ends"), bTaken ? TEXT("it took the hand-over") : TEXT("the hand-over was lost"));
	// Released by hand because _exit runs no destructors.
	SingleInstanceLock.Reset();
	if (TFunction<void(bool)>& Handler = SecondInstanceExitForTesting())
	{
		Handler(bTaken);
		return;
	}
	if (GLog)
	{
		// _exit skips the normal shutdown, so buffered log lines would be lost without this flush.
		GLog->Flush();
	}
	_exit(0);
}

void UProtocolLinkSubsystem::Deinitialize()
{
	// Listening stops before the handlers are cleared, so no new text is taken in while they go
	// away.
	if (MessageChannel)
	{
		MessageChannel->StopListening();
		MessageChannel.Reset();
	}
	// A second instance in the same process, as in tests, must not clear the primary's
	// registration.
	if (GPrimaryLinkSubsystem == this)
	{
		GPrimaryLinkSubsystem = nullptr;
	}
	SingleInstanceLock.Reset();
	ActionHandlers.Empty();
	bHasPendingLink = false;
	Super::Deinitialize();
}

bool UProtocolLinkSubsystem::IsListening() const
{
	return MessageChannel && MessageChannel->IsListening();
}

void UProtocolLinkSubsystem::SetSecondInstanceExitForTesting(TFunction<void(bool)> Handler)
{
	SecondInstanceExitForTesting() = MoveTemp(Handler);
}

void UProtocolLinkSubsystem::HandleHandedOverText(const FString& Text)
{
	if (GPrimaryLinkSubsystem != this)
	{
		return;
	}
	if (!Text.IsEmpty())
	{
		HandleIncomingLink(Text);
	}
	FMainWindowActivation::RaiseMainWindow();
}

void UProtocolLinkSubsystem::RegisterActionHandlers()
{
	OpenHandler = NewObject<UOpenProjectActionHandler>(this);
	OpenHandler->OwnerSubsystem = this;
	// The callback and the map entry hold weak pointers; the UPROPERTY member is what keeps the
	// handler from garbage collection.
	TWeakObjectPtr<UOpenProjectActionHandler> WeakOpen(OpenHandler);
	RegisterActionHandler(TEXT("open"), OpenHandler, [WeakOpen](const FParsedDeepLink& Link)
						  {
			UOpenProjectActionHandler* Handler = WeakOpen.Get();
			return Handler ? Handler->HandleAction(Link) : EDeepLinkActionResult::Invalid; });

	AuthHandler = NewObject<UAuthActionHandler>(this);
	AuthHandler->OwnerSubsystem = this;
	TWeakObjectPtr<UAuthActionHandler> WeakAuth(AuthHandler);
	RegisterActionHandler(TEXT("auth"), AuthHandler, [WeakAuth](const FParsedDeepLink& Link)
						  {
			UAuthActionHandler* Handler = WeakAuth.Get();
			return Handler ? Handler->HandleAction(Link) : EDeepLinkActionResult::Invalid; });
}

void UProtocolLinkSubsystem::RegisterActionHandler(FName Action, UObject* Handler, FActionCallback Callback)
{
	// Registering an action again replaces its earlier entry.
	ActionHandlers.Add(Action, FActionEntry{Handler, MoveTemp(Callback)});
}

EDeepLinkParseResult UProtocolLinkSubsystem::ParseDeepLink(const FString& Text, FParsedDeepLink& OutLink)
{
	OutLink = FParsedDeepLink();

	FString Link = Text.TrimStartAndEnd();
	// A link may arrive still wrapped in quotes; one is removed at each end.
	if (Link.StartsWith(TEXT("\"")))
	{
		Link.RightChopInline(1);
	}
	if (Link.EndsWith(TEXT("\"")))
	{
		Link.LeftChopInline(1);
	}
	if (Link.IsEmpty())
	{
		return EDeepLinkParseResult::Empty;
	}
	OutLink.RawUrl = Text;

	if (!Link.StartsWith(Scheme, ESearchCase::IgnoreCase))
	{
		return EDeepLinkParseResult::WrongScheme;
	}
	const FString Rest = Link.RightChop(FCString::Strlen(Scheme));

	FString Path = Rest;
	FString Query;
	int32 QueryAt = INDEX_NONE;
	if (Rest.FindChar(TEXT('?'), QueryAt))
	{
		Path = Rest.Left(QueryAt);
		Query = Rest.RightChop(QueryAt + 1);
	}

	FString Action = Path;
	int32 SlashAt = INDEX_NONE;
	if (Path.FindChar(TEXT('/'), SlashAt))
	{
		Action = Path.Left(SlashAt);
	}
	Action.TrimStartAndEndInline();
	if (Action.IsEmpty())
	{
		return EDeepLinkParseResult::NoAction;
	}
	OutLink.Action = FName(*Action.ToLower());

	if (!Query.IsEmpty())
	{
		// A slash appended to the whole link would end up in the last value: "user=3/" would then
		// fail as an id. A slash encoded as "%2F" survives, because decoding comes later.
		if (Query.EndsWith(TEXT("/")))
		{
			Query.LeftChopInline(1);
		}
		TArray<FString> Pieces;
		// The query is split before decoding, so an encoded "&" or "=" stays part of its value.
		// Empty pieces are dropped, so "a=1&&b=2" gives two.
		Query.ParseIntoArray(Pieces, TEXT("&"), true);
		for (const FString& Piece : Pieces)
		{
			FString RawKey = Piece;
			FString RawValue;
			int32 EqualsAt = INDEX_NONE;
			// Splits at the first "=", so "code=a=b" keeps the value "a=b".
			if (Piece.FindChar(TEXT('='), EqualsAt))
			{
				RawKey = Piece.Left(EqualsAt);
				RawValue = Piece.RightChop(EqualsAt + 1);
			}
			// Keys are lower-cased and trimmed, so handlers look them up in lower case; values
			// keep their case and spaces.
			const FString Key = PercentDecode(RawKey).ToLower().TrimStartAndEnd();
			if (Key.IsEmpty())
			{
				continue;
			}
			OutLink.Params.Add(Key, PercentDecode(RawValue));
		}
	}
	return EDeepLinkParseResult::Ok;
}

void UProtocolLinkSubsystem::HandleIncomingLink(const FString& Text)
{
	FParsedDeepLink Parsed;
	// A text that does not parse leaves a link that is already waiting untouched.
	if (ParseDeepLink(Text, Parsed) != EDeepLinkParseResult::Ok)
	{
		ShowNotice(false, GetLinkText(TEXT("ST_LINK_INVALID_URL")));
		return;
	}
	DispatchLink(Parsed);
}

void UProtocolLinkSubsystem::DispatchLink(const FParsedDeepLink& Link)
{
	const FActionEntry* Entry = ActionHandlers.Find(Link.Action);
	if (!Entry || !Entry->Handler.IsValid() || !Entry->Callback)
	{
		ShowNotice(false, GetLinkText(TEXT("ST_LINK_UNSUPPORTED_ACTION")));
		bHasPendingLink = false;
		return;
	}
	// The handler may replace PendingLink itself (through a nested resume), so the link is copied first.
	const FParsedDeepLink Copy = Link;
	switch (Entry->Callback(Copy))
	{
	case EDeepLinkActionResult::Handled:
		bHasPendingLink = false;
		break;
	case EDeepLinkActionResult::Deferred:
		// There is one slot, so a newly deferred link replaces the one that waited before.
		PendingLink = Copy;
		bHasPendingLink = true;
		break;
	case EDeepLinkActionResult::Invalid:
		bHasPendingLink = false;
		ShowNotice(true, GetLinkText(TEXT("ST_LINK_INVALID_ACTION")));
		break;
	}
}

void UProtocolLinkSubsystem::ResumePendingLink()
{
	// Counted before the check, so calls that find nothing waiting count too.
	++ResumeCount;
	if (!bHasPendingLink)
	{
		return;
	}
	// The slot is not emptied here; DispatchLink clears it, or fills it again when the handler
	// still defers.
	const FParsedDeepLink Copy = PendingLink;
	DispatchLink(Copy);
}

bool UProtocolLinkSubsystem::TryParsePositiveId(const FString& Text, int32& OutId)
{
	OutId = -1;
	// Ten digits are the length of 2147483647. The limit also keeps the sum well inside int64:
	// "9999999999" still fits and is then refused by the range check below.
	if (Text.Len() < 1 || Text.Len() > 10)
	{
		return false;
	}
	int64 Value = 0;
	for (const TCHAR Char : Text)
	{
		// Signs, spaces and separators are refused, while leading zeros pass: "007" gives 7.
		if (Char < TEXT('0') || Char > TEXT('9'))
		{
			return false;
		}
		Value = Value * 10 + (Char - TEXT('0'));
	}
	if (Value < 1 || Value > MAX_int32)
	{
		return false;
	}
	OutId = int32(Value);
	return true;
}

FText UProtocolLinkSubsystem::GetLinkText(const TCHAR* Key)
{
	return FText::FromStringTable(FName(UHVGameInstance::UIStringTableId), Key);
}

void UProtocolLinkSubsystem::ShowNotice(bool bError, const FText& Message) const
{
	UE_LOG(LogHalvorin, Log, TEXT("Link notice: %s"), *Message.ToString());
	UGameInstance* GameInstance = GetGameInstance();
	// Without a notification subsystem the log line above is all that remains of the notice.
	if (UNotificationSubsystem* Notifications = GameInstance ? GameInstance->GetSubsystem<UNotificationSubsystem>() : nullptr)
	{
		Notifications->ShowNotification(bError ? ENotificationType::Error : ENotificationType::Warning, Message.ToString(), NoticeSeconds);
	}
}
