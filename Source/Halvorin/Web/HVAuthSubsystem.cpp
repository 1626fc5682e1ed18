/*
 * Signs the user in at the web service, keeps the tokens and profile, and builds the requests that
 * carry them. Email and browser sign-in both end in OnTokenReceived, which stores the tokens, then
 * asks for the profile; SetUserData records it, loads the three pictures and resumes a waiting
 * link. The token slot is the source of truth: IsLoggedIn reads it anew and refreshes the copies
 * in memory. A browser sign-in first needs the verifier and state made by GeneratePkceChallenge,
 * kept until ClearPendingAuth. Replies arrive later, so their handlers hold the subsystem weakly.
 */
#include "Web/HVAuthSubsystem.h"

#include "Engine/GameInstance.h"
#include "Engine/Texture2D.h"
#include "HttpModule.h"
#include "Halvorin.h"
#include "Interfaces/IHttpRequest.h"
#include "Interfaces/IHttpResponse.h"
#include "Kismet/GameplayStatics.h"
#include "Managers/NotificationSubsystem.h"
#include "Projects/HVProjectSubsystem.h"
#include "Core/HVProjectSettings.h"
#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Misc/Timespan.h"
#include "Utils/HVUtils.h"
#include "Core/TarvonelApiSettings.h"
#include "Misc/Base64.h"
#include "Misc/SecureHash.h"
#include "Misc/SecureRandom.h"
#include "Web/HVAuthPendingSaveGame.h"
#include "Web/HVProtectedSlot.h"
#include "Web/HVTokenSaveGame.h"
#include "Web/HVUserSaveGame.h"
#include "Web/HVWebRequest.h"
#include "Web/ProtocolLinkSubsystem.h"

// Records of earlier runs are found by these names, so a renamed slot leaves its old record
// unread. Token and pending sign-in go through HVProtectedSlot, the user record through the plain
// save-game calls.
const TCHAR* const UHVAuthSubsystem::TokenSlotName = TEXT("TokenData");
const TCHAR* const UHVAuthSubsystem::PendingAuthSlotName = TEXT("AuthPending");
const TCHAR* const UHVAuthSubsystem::UserSlotName = TEXT("UserData");
const TCHAR* const UHVAuthSubsystem::EntryMapName = TEXT("EntryMap");

namespace
{
const TCHAR* const JsonContentType = TEXT("application/json");
const TCHAR* const FormContentType = TEXT("application/x-www-form-urlencoded");
const TCHAR* const UnreservedAlphabet = TEXT("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~");
// Must match the alphabet's length, 26 + 26 + 10 + 4, because a draw below it is used as an index.
constexpr uint32 UnreservedAlphabetSize = 66;
const TCHAR* const OAuthScopes[] = {TEXT("user-read"), TEXT("user-modify"), TEXT("assets-read"), TEXT("assets-modify"), TEXT("projects-read"), TEXT("projects-modify"), TEXT("quotation-read"), TEXT("quotation-modify")};
const TCHAR* const InvalidCodeFormatMessage = TEXT("Invalid code format. Please check the URL and try again.");

/** A secure draw from [0, Bound): bytes that would favour the low values are thrown away and drawn again. */
bool DrawUniform(uint32 Bound, uint32& OutValue)
{
	check(Bound > 0 && Bound <= 256);
	// For 66 the limit is 198, so bytes 198 to 255 are refused and each result is reached by
	// exactly three byte values; a plain remainder would favour 0 to 57.
	const uint32 Limit = 256 - (256 % Bound);
	for (int32 Attempt = 0; Attempt < 1024; ++Attempt)
	{
		uint8 Byte = 0;
		if (!FSecureRandom::GetBytes(&Byte, 1))
		{
			return false;
		}
		if (Byte < Limit)
		{
			OutValue = Byte % Bound;
			return true;
		}
	}
	return false;
}

FString GetOAuthClientId()
{
	const UTarvonelApiSettings* Settings = GetDefault<UTarvonelApiSettings>();
	return Settings ? Settings->OAuthClientId : FString();
}

/** What follows the first "key=" (letter case ignored), or false when there is none. */
bool TakeAfterKey(const FString& Text, const TCHAR* Key, FString& OutRest)
{
	const int32 At = Text.Find(Key, ESearchCase::IgnoreCase);
	if (At == INDEX_NONE)
	{
		// OutRest stays as the caller set it, which ExtractOAuthCode uses to accept a bare code.
		return false;
	}
	OutRest = Text.Mid(At + FCString::Strlen(Key));
	return true;
}

/** Cut at the first "&", then at the first "#", and trim. */
FString CutQueryValue(FString Value)
{
	// Text such as "abc&state=x#top" leaves "abc"; a value without either sign is only trimmed.
	int32 At = INDEX_NONE;
	if (Value.FindChar(TEXT('&'), At))
	{
		Value.LeftInline(At);
	}
	if (Value.FindChar(TEXT('#'), At))
	{
		Value.LeftInline(At);
	}
	return Value.TrimStartAndEnd();
}

FString StringFieldOr(const TSharedPtr<FJsonObject>& Object, const TCHAR* Field)
{
	// Stays empty without an object or the field, so callers need no check of their own for a
	// reply without an organization.
	FString Value;
	if (Object.IsValid())
	{
		Object->TryGetStringField(Field, Value);
	}
	return Value;
}

/** Only a JSON string: a number or boolean where a token belongs makes the reply malformed, not a token "1". */
bool TryGetTextField(const TSharedPtr<FJsonObject>& Object, const TCHAR* Field, FString& OutValue)
{
	const TSharedPtr<FJsonValue> Value = Object.IsValid() ? Object->TryGetField(Field) : nullptr;
	if (!Value.IsValid() || Value->Type != EJson::String)
	{
		return false;
	}
	OutValue = Value->AsString();
	return true;
}

UHVUserSaveGame* LoadUserRecord()
{
	if (!UGameplayStatics::DoesSaveGameExist(UHVAuthSubsystem::UserSlotName, 0))
	{
		return nullptr;
	}
	return Cast<UHVUserSaveGame>(UGameplayStatics::LoadGameFromSlot(UHVAuthSubsystem::UserSlotName, 0));
}
} // namespace

void UHVAuthSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);

	// Should the ticker outlive the subsystem, the weak pointer shows it, and returning false
	// takes the ticker out.
	TWeakObjectPtr<UHVAuthSubsystem> WeakThis(this);
	HeartbeatTickerHandle = FTSTicker::GetCoreTicker().AddTicker(TEXT("HVAuthHeartbeat"), HeartbeatIntervalSeconds, [WeakThis](float)
		{
			UHVAuthSubsystem* Self = WeakThis.Get();
			if (!Self)
			{
				return false;
			}
			Self->SendHeartbeat();
			return true;
		});
	// The ticker first fires after a full interval, so one is sent at once. Its IsLoggedIn call
	// also brings the stored tokens into memory.
	SendHeartbeat();
	RestoreUserImages();
}

void UHVAuthSubsystem::Deinitialize()
{
	if (HeartbeatTickerHandle.IsValid())
	{
		FTSTicker::RemoveTicker(HeartbeatTickerHandle);
	}
	HeartbeatTickerHandle.Reset();
	Super::Deinitialize();
}

// Returns a request that carries the token but is not started; null when the token check fails or
// the address may not carry it, so callers must test the result.
FHttpRequestPtr UHVAuthSubsystem::CreateRequest(const FString& Url, const FString& Verb, float TimeoutSeconds, const FString& ContentType, bool bRequireValidToken)
{
	// The strict check re-reads the stored record and its expiry; the loose one only asks for some
	// token in memory, even an expired one.
	if (bRequireValidToken ? !IsLoggedIn() : AccessToken.IsEmpty())
	{
		return nullptr;
	}
	if (!HVWeb::MayCarryToken(Url))
	{
		UE_LOG(LogHalvorin, Warning, TEXT("An authorised request to an address that is neither https nor this machine was refused"));
		return nullptr;
	}
	FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	Request->SetURL(Url);
	Request->SetVerb(Verb);
	Request->SetHeader(TEXT("Authorization"), FString::Printf(TEXT("Bearer %s"), *AccessToken));
	if (!ContentType.IsEmpty())
	{
		Request->SetHeader(TEXT("Content-Type"), ContentType);
	}
	if (TimeoutSeconds > 0.0f)
	{
		Request->SetTimeout(TimeoutSeconds);
	}
	return Request;
}

// More than a query: each call reads the slot and, when it holds a token, overwrites the tokens in
// memory with the stored ones, even when they have expired and the answer is false.
bool UHVAuthSubsystem::IsLoggedIn()
{
	USaveGame* Loaded = nullptr;
	// A damaged or foreign record counts as absent: signed out, and the tokens in memory stay, so that a later
	// LogOut still ends the session at the service.
	HVProtectedSlot::Load(TokenSlotName, UHVTokenSaveGame::StaticClass(), Loaded);
	const UHVTokenSaveGame* Record = Cast<UHVTokenSaveGame>(Loaded);
	if (!Record || Record->AccessToken.IsEmpty())
	{
		return false;
	}
	TokenExpiryTime = Record->TokenExpiryTime;
	AccessToken = Record->AccessToken;
	RefreshToken = Record->RefreshToken;
	// A token that would run out within the margin already counts as expired, which leaves a
	// request begun now some time to arrive.
	return FDateTime::UtcNow() + FTimespan::FromSeconds(ValidityMarginSeconds) < TokenExpiryTime;
}

void UHVAuthSubsystem::SaveTokenData(const FString& NewAccessToken, const FString& NewRefreshToken, int32 LifetimeSeconds)
{
	USaveGame* Loaded = nullptr;
	const EProtectedSlotResult Result = HVProtectedSlot::Load(TokenSlotName, UHVTokenSaveGame::StaticClass(), Loaded);
	if (Result == EProtectedSlotResult::WrongClass)
	{
		UE_LOG(LogHalvorin, Warning, TEXT("Slot %s holds another record; the new tokens were not stored"), TokenSlotName);
		return;
	}
	// A damaged record is replaced: keeping it would lock the user out of every later sign-in.
	UHVTokenSaveGame* Record = Cast<UHVTokenSaveGame>(Loaded);
	if (!Record)
	{
		Record = Cast<UHVTokenSaveGame>(UGameplayStatics::CreateSaveGameObject(UHVTokenSaveGame::StaticClass()));
	}
	if (!Record)
	{
		return;
	}
	// Counted from this machine's UTC clock: a lifetime of 3600 ends one hour from now, whatever
	// time the service has.
	TokenExpiryTime = FDateTime::UtcNow() + FTimespan(int64(LifetimeSeconds) * ETimespan::TicksPerSecond);
	AccessToken = NewAccessToken;
	RefreshToken = NewRefreshToken;
	Record->AccessToken = AccessToken;
	Record->RefreshToken = RefreshToken;
	Record->TokenExpiryTime = TokenExpiryTime;
	HVProtectedSlot::Save(Record, TokenSlotName);
}

// Sends the credentials and sorts the answer by status: 200 goes to OnTokenReceived, 403 is taken
// as the request for a second factor and runs the callback without an error, and the rest is
// reported. A call with TwoFactorCode filled adds it to the body.
void UHVAuthSubsystem::LoginWithEmail(const FString& Email, const FString& Password, const FString& TwoFactorCode, FOnTwoFactorRequired OnTwoFactorRequired)
{
	TSharedRef<FJsonObject> Body = MakeShared<FJsonObject>();
	Body->SetStringField(TEXT("email"), Email);
	Body->SetStringField(TEXT("password"), Password);
	if (!TwoFactorCode.IsEmpty())
	{
		Body->SetStringField(TEXT("two_factor_code"), TwoFactorCode);
	}

	FHttpRequestRef Request = MakeServiceRequest(TEXT("api/v1/auth/token"), TEXT("POST"), JsonContentType, JsonContentType, LoginTimeoutSeconds, false);
	Request->SetContentAsString(HVWeb::WriteJsonObject(Body));

	// The dynamic delegate holds its object weakly, so a screen closed meanwhile is simply not called.
	TWeakObjectPtr<UHVAuthSubsystem> WeakThis(this);
	Request->OnProcessRequestComplete().BindLambda([WeakThis, OnTwoFactorRequired](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected)
		{
			UHVAuthSubsystem* Self = WeakThis.Get();
			if (!Self)
			{
				return;
			}
			if (!bConnected || !Response.IsValid())
			{
				Self->ReportFailure(TEXT("Connection failed."));
				return;
			}
			const int32 Status = Response->GetResponseCode();
			if (Status == 200)
			{
				Self->OnTokenReceived(Response->GetContentAsString());
				return;
			}
			if (Status == 403)
			{
				OnTwoFactorRequired.ExecuteIfBound();
				return;
			}
			TSharedPtr<FJsonObject> Reply;
			if (HVWeb::ParseJsonObject(Response->GetContentAsString(), Reply))
			{
				Self->ReportFailure(StringFieldOr(Reply, TEXT("message")));
			}
			else
			{
				Self->ReportFailure(FString::Printf(TEXT("Login failed (HTTP %d)"), Status));
			}
		});
	Request->ProcessRequest();
}

// Both ways of signing in end here. Both tokens must be JSON strings, or nothing is stored and
// false is returned.
bool UHVAuthSubsystem::OnTokenReceived(const FString& ResponseText)
{
	TSharedPtr<FJsonObject> Reply;
	FString NewAccessToken;
	FString NewRefreshToken;
	if (!HVWeb::ParseJsonObject(ResponseText, Reply) || !TryGetTextField(Reply, TEXT("access_token"), NewAccessToken) || !TryGetTextField(Reply, TEXT("refresh_token"), NewRefreshToken))
	{
		ReportFailure(TEXT("Token JSON response parsing failed."));
		return false;
	}
	int32 Lifetime = DefaultTokenLifetimeSeconds;
	if (!Reply->TryGetNumberField(TEXT("expires_in"), Lifetime))
	{
		Lifetime = DefaultTokenLifetimeSeconds;
	}
	// Must precede RequestUserInfo, which sends the AccessToken that this call puts in memory.
	SaveTokenData(NewAccessToken, NewRefreshToken, Lifetime);
	RequestUserInfo();
	return true;
}

// Fetches the profile with the token in memory and hands it to SetUserData. A failed status is
// reported; an unreadable reply leaves the profile as it was.
void UHVAuthSubsystem::RequestUserInfo()
{
	FHttpRequestRef Request = MakeServiceRequest(TEXT("api/v1/user"), TEXT("POST"), JsonContentType, FString(), ShortTimeoutSeconds, true);
	Request->SetContentAsString(TEXT("{}"));
	TWeakObjectPtr<UHVAuthSubsystem> WeakThis(this);
	Request->OnProcessRequestComplete().BindLambda([WeakThis](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected)
		{
			UHVAuthSubsystem* Self = WeakThis.Get();
			if (!Self)
			{
				return;
			}
			if (!HVWeb::IsSuccess(Response, bConnected))
			{
				Self->ReportFailure(FString::Printf(TEXT("UserInfo Request Failed: HTTP %d"), HVWeb::GetStatusCode(Response)));
				return;
			}
			TSharedPtr<FJsonObject> Reply;
			if (!HVWeb::ParseJsonObject(Response->GetContentAsString(), Reply))
			{
				return;
			}
			int32 Id = -1;
			if (!Reply->TryGetNumberField(TEXT("id"), Id))
			{
				Id = -1;
			}
			// Without an organization the pointer is reset, and StringFieldOr turns each of its
			// fields into an empty string.
			TSharedPtr<FJsonObject> Organization;
			if (!Reply->TryGetObjectField(TEXT("organization"), Organization))
			{
				Organization.Reset();
			}
			Self->SetUserData(StringFieldOr(Reply, TEXT("name")), StringFieldOr(Reply, TEXT("email")), Id, StringFieldOr(Organization, TEXT("avatar")), StringFieldOr(Organization, TEXT("name")),
				StringFieldOr(Organization, TEXT("banner")), StringFieldOr(Organization, TEXT("login_image")), StringFieldOr(Organization, TEXT("primary_color")), StringFieldOr(Organization, TEXT("slug")));
			Self->SendHeartbeat();
		});
	Request->ProcessRequest();
}

// Takes over a fresh profile in a fixed order: UserId first, since the picture folder depends on
// it, then the event, the stored record, the pictures and last the waiting link.
void UHVAuthSubsystem::SetUserData(const FString& InUserName, const FString& InUserEmail, int32 InUserId, const FString& LogoUrl, const FString& InOrganizationName, const FString& BannerUrl, const FString& LoginImageUrl, const FString& InPrimaryColor, const FString& InOrganizationSlug)
{
	UserName = InUserName;
	UserEmail = InUserEmail;
	UserId = InUserId;
	OrganizationName = InOrganizationName;
	OrganizationSlug = InOrganizationSlug;
	UserBannerUrl = BannerUrl;
	UserLoginImageUrl = LoginImageUrl;
	PrimaryColor = InPrimaryColor;

	IFileManager::Get().MakeDirectory(*GetUserImageFolder(UserId), true);
	OnUserInfoReceived.Broadcast();

	FString PreviousLogoUrl;
	FString PreviousBannerUrl;
	FString PreviousLoginImageUrl;
	// Read before the slot is overwritten below; afterwards every address would equal the stored
	// one and a changed picture would keep coming from the cache.
	if (const UHVUserSaveGame* Previous = LoadUserRecord())
	{
		PreviousLogoUrl = Previous->OrganizationThumbnailUrl;
		PreviousBannerUrl = Previous->BannerUrl;
		PreviousLoginImageUrl = Previous->LoginImageUrl;
	}

	UHVUserSaveGame* Record = Cast<UHVUserSaveGame>(UGameplayStatics::CreateSaveGameObject(UHVUserSaveGame::StaticClass()));
	if (!Record)
	{
		return;
	}
	Record->UserName = UserName;
	Record->UserEmail = UserEmail;
	Record->UserId = UserId;
	Record->OrganizationThumbnailUrl = LogoUrl;
	Record->OrganizationName = OrganizationName;
	Record->OrganizationSlug = OrganizationSlug;
	Record->BannerUrl = BannerUrl;
	Record->PrimaryColor = PrimaryColor;
	Record->LoginImageUrl = LoginImageUrl;
	UGameplayStatics::SaveGameToSlot(Record, UserSlotName, 0);

	// The cache is used only where the address is the one stored last time; a new address
	// downloads even though a file is there.
	LoadUserImage(EUserImage::Logo, LogoUrl, LogoUrl == PreviousLogoUrl);
	LoadUserImage(EUserImage::Banner, BannerUrl, BannerUrl == PreviousBannerUrl);
	LoadUserImage(EUserImage::LoginImage, LoginImageUrl, LoginImageUrl == PreviousLoginImageUrl);

	// A link whose handler answered Deferred for lack of a profile can be tried again now.
	if (UProtocolLinkSubsystem* Links = GetGameInstance() ? GetGameInstance()->GetSubsystem<UProtocolLinkSubsystem>() : nullptr)
	{
		Links->ResumePendingLink();
	}
}

// Shows the last known profile and pictures at start without waiting for the service or testing
// the token. A record without an organization name restores nothing.
void UHVAuthSubsystem::RestoreUserImages()
{
	const UHVUserSaveGame* Record = LoadUserRecord();
	if (!Record || Record->OrganizationName.IsEmpty())
	{
		return;
	}
	OrganizationName = Record->OrganizationName;
	OrganizationSlug = Record->OrganizationSlug;
	UserName = Record->UserName;
	UserEmail = Record->UserEmail;
	UserId = Record->UserId;
	UserBannerUrl = Record->BannerUrl;
	UserLoginImageUrl = Record->LoginImageUrl;
	PrimaryColor = Record->PrimaryColor;
	IFileManager::Get().MakeDirectory(*GetUserImageFolder(UserId), true);

	// No address comparison at start: a cached file is always used.
	LoadUserImage(EUserImage::Logo, Record->OrganizationThumbnailUrl, true);
	// An empty address is skipped here, while the logo call above still runs with one, to show the
	// default logo.
	if (!UserBannerUrl.IsEmpty())
	{
		LoadUserImage(EUserImage::Banner, UserBannerUrl, true);
	}
	if (!UserLoginImageUrl.IsEmpty())
	{
		LoadUserImage(EUserImage::LoginImage, UserLoginImageUrl, true);
	}
}

// A null texture means the default logo from the settings; the event is sent either way, so
// listeners are told of the fallback too.
void UHVAuthSubsystem::SetOrganizationLogoImage(UTexture2D* LoadedTexture)
{
	if (LoadedTexture)
	{
		OrganizationLogo = LoadedTexture;
	}
	else
	{
		const UHVProjectSettings* Settings = GetDefault<UHVProjectSettings>();
		OrganizationLogo = Settings ? Settings->DefaultOrganizationLogo.LoadSynchronous() : nullptr;
	}
	OnOrganizationLogoImageDownloaded.Broadcast(OrganizationLogo);
}

void UHVAuthSubsystem::DownloadCachedImage(const FString& Url, const FString& CachePath, TFunction<void(UTexture2D*)> OnDone)
{
	HVUtils::DownloadAsTexture(Url, CachePath, MoveTemp(OnDone));
}

FString UHVAuthSubsystem::GetUserImageFolder(int32 InUserId)
{
	// One folder per user id, such as UserImages/42, keeps one user's cached pictures from being
	// shown to the next.
	return FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("UserImages"), FString::FromInt(InUserId));
}

// The names do not depend on the address, so a file cannot tell which address it came from;
// SetUserData compares addresses for that reason.
const TCHAR* UHVAuthSubsystem::GetCacheFileName(EUserImage Image)
{
	switch (Image)
	{
	case EUserImage::Logo:
		return TEXT("org_thumbnail.png");
	case EUserImage::Banner:
		return TEXT("user_banner.png");
	case EUserImage::LoginImage:
		return TEXT("login_image.png");
	}
	return TEXT("");
}

// Stores a picture and announces it. Null gives the default logo but clears a banner or login
// image.
void UHVAuthSubsystem::ApplyUserImage(EUserImage Image, UTexture2D* Texture)
{
	switch (Image)
	{
	case EUserImage::Logo:
		SetOrganizationLogoImage(Texture);
		break;
	case EUserImage::Banner:
		UserBanner = Texture;
		OnUserBannerDownloaded.Broadcast(UserBanner);
		break;
	case EUserImage::LoginImage:
		UserLoginImage = Texture;
		OnUserLoginImageDownloaded.Broadcast(UserLoginImage);
		break;
	}
}

// Takes one of three ways: an empty address applies null, a permitted cached file is read at once,
// and otherwise the picture is downloaded to the cache path and applied when it arrives.
void UHVAuthSubsystem::LoadUserImage(EUserImage Image, const FString& Url, bool bUseCache)
{
	if (Url.IsEmpty())
	{
		ApplyUserImage(Image, nullptr);
		return;
	}
	const FString CachePath = FPaths::Combine(GetUserImageFolder(UserId), GetCacheFileName(Image));
	if (bUseCache && FPaths::FileExists(CachePath))
	{
		TArray<uint8> Bytes;
		if (!FFileHelper::LoadFileToArray(Bytes, *CachePath))
		{
			// An unreadable banner or login image keeps what is shown; the logo falls back to the default.
			if (Image == EUserImage::Logo)
			{
				ApplyUserImage(Image, nullptr);
			}
			return;
		}
		ApplyUserImage(Image, Bytes.IsEmpty() ? nullptr : HVUtils::CreateTextureFromBytes(Bytes));
		return;
	}
	TWeakObjectPtr<UHVAuthSubsystem> WeakThis(this);
	DownloadCachedImage(Url, CachePath, [WeakThis, Image](UTexture2D* Texture)
		{
			if (UHVAuthSubsystem* Self = WeakThis.Get())
			{
				Self->ApplyUserImage(Image, Texture);
			}
		});
}

// Ends the session locally without waiting for the service: tokens, stored records and the current
// project go even when the logout request fails.
void UHVAuthSubsystem::LogOut()
{
	if (!AccessToken.IsEmpty())
	{
		// Built before ClearTokensInMemory, because the header copies AccessToken now.
		FHttpRequestRef Request = MakeServiceRequest(TEXT("api/v1/logout"), TEXT("POST"), JsonContentType, FString(), ShortTimeoutSeconds, true);
		Request->SetContentAsString(TEXT("{}"));
		TWeakObjectPtr<UHVAuthSubsystem> WeakThis(this);
		Request->OnProcessRequestComplete().BindLambda([WeakThis](FHttpRequestPtr, FHttpResponsePtr, bool bConnected)
			{
				UHVAuthSubsystem* Self = WeakThis.Get();
				if (Self && !bConnected)
				{
					Self->ReportFailure(TEXT("LogOut Request Failed."));
				}
			});
		Request->ProcessRequest();
	}

	// The slot has to go as well: IsLoggedIn would load the tokens back from it.
	if (HVProtectedSlot::Exists(TokenSlotName))
	{
		HVProtectedSlot::Delete(TokenSlotName);
	}
	if (UGameplayStatics::DoesSaveGameExist(UserSlotName, 0))
	{
		UGameplayStatics::DeleteGameInSlot(UserSlotName, 0);
	}
	ClearTokensInMemory();
	UserId = -1;
	UserName.Empty();
	UserEmail.Empty();
	UserLoginImage = nullptr;
	UserLoginImageUrl.Empty();
	PrimaryColor.Empty();
	OrganizationLogo = nullptr;
	UserBanner = nullptr;
	UserBannerUrl.Empty();

	if (UHVProjectSubsystem* Projects = GetGameInstance() ? GetGameInstance()->GetSubsystem<UHVProjectSubsystem>() : nullptr)
	{
		Projects->ResetCurrentProject();
	}

	UGameplayStatics::OpenLevel(this, FName(EntryMapName), true);
}

// Reports activity while the session is valid. IsLoggedIn also refreshes AccessToken just before
// the header is built, and no reply is awaited, so a lost heartbeat simply gives way to the next.
void UHVAuthSubsystem::SendHeartbeat()
{
	if (!IsLoggedIn())
	{
		return;
	}
	FHttpRequestRef Request = MakeServiceRequest(TEXT("api/v1/activity/heartbeat"), TEXT("POST"), FString(), JsonContentType, ShortTimeoutSeconds, true);
	Request->ProcessRequest();
}

// Needs no sign-in. The callback's first flag says whether the check itself worked; a failed
// status, unreadable reply or missing has_update gives false with empty texts.
void UHVAuthSubsystem::RequestVersionCheck(const FString& CurrentVersion, FOnVersionCheckComplete OnComplete)
{
	const FString Path = FString::Printf(TEXT("api/v1/apps/drevanto/version?current_version=%s"), *HVWeb::EncodeQueryValue(CurrentVersion));
	FHttpRequestRef Request = MakeServiceRequest(Path, TEXT("GET"), JsonContentType, FString(), 0.0f, false);
	TWeakObjectPtr<UHVAuthSubsystem> WeakThis(this);
	Request->OnProcessRequestComplete().BindLambda([WeakThis, OnComplete](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected)
		{
			if (!WeakThis.IsValid())
			{
				return;
			}
			TSharedPtr<FJsonObject> Reply;
			bool bHasUpdate = false;
			if (HVWeb::IsSuccess(Response, bConnected) && HVWeb::ParseJsonObject(Response->GetContentAsString(), Reply) && Reply->TryGetBoolField(TEXT("has_update"), bHasUpdate))
			{
				OnComplete.ExecuteIfBound(true, bHasUpdate, StringFieldOr(Reply, TEXT("download_url")), StringFieldOr(Reply, TEXT("update_text")));
				return;
			}
			OnComplete.ExecuteIfBound(false, false, FString(), FString());
		});
	Request->ProcessRequest();
}

// Prepares a request without starting it. Empty ContentType or Accept and a timeout of 0 leave the
// matching setting untouched; with bBearer the caller must see to it that AccessToken is filled.
FHttpRequestRef UHVAuthSubsystem::MakeServiceRequest(const FString& Path, const FString& Verb, const FString& ContentType, const FString& Accept, float TimeoutSeconds, bool bBearer) const
{
	FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	Request->SetURL(HVWeb::MakeServiceUrl(Path));
	Request->SetVerb(Verb);
	if (bBearer)
	{
		Request->SetHeader(TEXT("Authorization"), FString::Printf(TEXT("Bearer %s"), *AccessToken));
	}
	if (!ContentType.IsEmpty())
	{
		Request->SetHeader(TEXT("Content-Type"), ContentType);
	}
	if (!Accept.IsEmpty())
	{
		Request->SetHeader(TEXT("Accept"), Accept);
	}
	if (TimeoutSeconds > 0.0f)
	{
		Request->SetTimeout(TimeoutSeconds);
	}
	return Request;
}

void UHVAuthSubsystem::ReportFailure(const FString& Message) const
{
	UE_LOG(LogHalvorin, Warning, TEXT("Web request failed: %s"), *Message);
	UGameInstance* GameInstance = GetGameInstance();
	if (UNotificationSubsystem* Notifications = GameInstance ? GameInstance->GetSubsystem<UNotificationSubsystem>() : nullptr)
	{
		Notifications->ShowNotification(ENotificationType::Error, Message, FailureToastSeconds);
	}
}

// Clears only the copies; while the slot exists, the next IsLoggedIn fills them again.
void UHVAuthSubsystem::ClearTokensInMemory()
{
	AccessToken.Empty();
	RefreshToken.Empty();
	TokenExpiryTime = FDateTime();
}

// Returns exactly Length characters or none; an empty string also tells the caller that the random
// source failed.
FString UHVAuthSubsystem::GenerateUrlSafeString(int32 Length)
{
	FString Result;
	if (Length <= 0)
	{
		return Result;
	}
	Result.Reserve(Length);
	for (int32 Index = 0; Index < Length; ++Index)
	{
		uint32 Draw = 0;
		if (!DrawUniform(UnreservedAlphabetSize, Draw))
		{
			UE_LOG(LogHalvorin, Error, TEXT("The secure random source failed; no sign-in value was made"));
			return FString();
		}
		Result.AppendChar(UnreservedAlphabet[Draw]);
	}
	return Result;
}

// The S256 form of PKCE: the SHA-256 digest of the verifier in URL-safe Base64 without padding.
// The 32 bytes give 44 Base64 characters, the last a "=", so 43 remain.
FString UHVAuthSubsystem::MakePkceChallenge(const FString& CodeVerifier)
{
	const FTCHARToUTF8 Utf8(*CodeVerifier);
	uint8 Digest[FSHA256::DigestSize];
	FSHA256::HashBuffer(Utf8.Get(), Utf8.Length(), Digest);
	FString Challenge = FBase64::Encode(Digest, FSHA256::DigestSize);
	Challenge.ReplaceInline(TEXT("+"), TEXT("-"));
	Challenge.ReplaceInline(TEXT("/"), TEXT("_"));
	Challenge.ReplaceInline(TEXT("="), TEXT(""));
	return Challenge;
}

FString UHVAuthSubsystem::GeneratePkceChallenge()
{
	uint32 Extra = 0;
	// The 1 makes both end lengths possible, since DrawUniform leaves out its bound; the span may
	// not exceed the 256 it accepts.
	const uint32 Span = MaxVerifierLength - MinVerifierLength + 1;
	SavedCodeVerifier = DrawUniform(Span, Extra) ? GenerateUrlSafeString(MinVerifierLength + int32(Extra)) : FString();
	SavedState = GenerateUrlSafeString(StateLength);
	// Both values or neither: half a pair could not complete a sign-in.
	if (SavedCodeVerifier.IsEmpty() || SavedState.IsEmpty())
	{
		SavedCodeVerifier.Empty();
		SavedState.Empty();
		return FString();
	}
	return MakePkceChallenge(SavedCodeVerifier);
}

void UHVAuthSubsystem::PersistPendingAuth()
{
	UHVAuthPendingSaveGame* Record = Cast<UHVAuthPendingSaveGame>(UGameplayStatics::CreateSaveGameObject(UHVAuthPendingSaveGame::StaticClass()));
	if (!Record)
	{
		return;
	}
	Record->CodeVerifier = SavedCodeVerifier;
	Record->State = SavedState;
	// UTC, as RestorePendingAuth subtracts it from the current UTC time; a local time would shift
	// the lifetime by the zone's offset.
	Record->IssuedAt = FDateTime::UtcNow();
	if (!HVProtectedSlot::Save(Record, PendingAuthSlotName))
	{
		UE_LOG(LogHalvorin, Warning, TEXT("The pending browser sign-in was not stored; it works only until the application ends"));
	}
}

// Memory and slot go together, or RestorePendingAuth could bring a finished sign-in back.
void UHVAuthSubsystem::ClearPendingAuth()
{
	SavedState.Empty();
	SavedCodeVerifier.Empty();
	if (HVProtectedSlot::Exists(PendingAuthSlotName))
	{
		HVProtectedSlot::Delete(PendingAuthSlotName);
	}
}

// Refills the verifier and state after a restart. True means both are present; a missing,
// unreadable or outdated record gives false, and an outdated one is deleted too.
bool UHVAuthSubsystem::RestorePendingAuth()
{
	USaveGame* Loaded = nullptr;
	if (HVProtectedSlot::Load(PendingAuthSlotName, UHVAuthPendingSaveGame::StaticClass(), Loaded) != EProtectedSlotResult::Loaded)
	{
		return false;
	}
	const UHVAuthPendingSaveGame* Record = Cast<UHVAuthPendingSaveGame>(Loaded);
	if (!Record)
	{
		return false;
	}
	if (FDateTime::UtcNow() - Record->IssuedAt > FTimespan::FromSeconds(PendingAuthLifetimeSeconds))
	{
		ClearPendingAuth();
		return false;
	}
	SavedCodeVerifier = Record->CodeVerifier;
	SavedState = Record->State;
	return !SavedCodeVerifier.IsEmpty() && !SavedState.IsEmpty();
}

// Used for both the authorize address and the token request, since OAuth wants the same redirect
// address in both.
FString UHVAuthSubsystem::GetRedirectUri()
{
	return GetServiceRoot() + TEXT("/auth/callback");
}

FString UHVAuthSubsystem::BuildAuthorizeUrl(const FString& CodeChallenge, const FString& State, const FString& ClientId)
{
	FString Url = GetServiceRoot() + TEXT("/oauth/authorize");
	Url += TEXT("?response_type=code");
	Url += TEXT("&client_id=") + ClientId;
	Url += TEXT("&redirect_uri=") + HVWeb::EncodeQueryValue(GetRedirectUri());
	// Challenge and state go in unencoded: MakePkceChallenge and GenerateUrlSafeString yield only
	// characters that an address may hold as they are.
	Url += TEXT("&code_challenge=") + CodeChallenge;
	Url += TEXT("&code_challenge_method=S256");
	Url += TEXT("&state=") + State;
	Url += TEXT("&scope=") + FString::Join(OAuthScopes, TEXT("%20"));
	return Url;
}

void UHVAuthSubsystem::RequestAccessToken(const FString& Code)
{
	// The body is put together at once, so it holds the verifier even when the caller clears the
	// pending sign-in right after.
	const FString Body = FString::Printf(TEXT("grant_type=authorization_code&code=%s&code_verifier=%s&client_id=%s&redirect_uri=%s"), *HVWeb::EncodeQueryValue(Code), *HVWeb::EncodeQueryValue(SavedCodeVerifier),
										 *HVWeb::EncodeQueryValue(GetOAuthClientId()), *HVWeb::EncodeQueryValue(GetRedirectUri()));
	FHttpRequestRef Request = MakeServiceRequest(TEXT("oauth/token"), TEXT("POST"), FormContentType, FString(), ShortTimeoutSeconds, false);
	Request->SetContentAsString(Body);
	TWeakObjectPtr<UHVAuthSubsystem> WeakThis(this);
	Request->OnProcessRequestComplete().BindLambda([WeakThis](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected)
		{
			UHVAuthSubsystem* Self = WeakThis.Get();
			if (!Self)
			{
				return;
			}
			if (!HVWeb::IsSuccess(Response, bConnected))
			{
				Self->ReportFailure(FString::Printf(TEXT("Token Request Failed: HTTP %d"), HVWeb::GetStatusCode(Response)));
				return;
			}
			Self->OnTokenReceived(Response->GetContentAsString());
		});
	Request->ProcessRequest();
}

// Takes "code=abc&state=xyz" to "abc", and returns a bare "abc" unchanged because Rest starts as
// the whole text.
FString UHVAuthSubsystem::ExtractOAuthCode(const FString& CodeOrUrl)
{
	FString Rest = CodeOrUrl;
	TakeAfterKey(CodeOrUrl, TEXT("code="), Rest);
	return CutQueryValue(Rest);
}

// The flag tells a missing state from an empty one: "code=abc&state=" gives true and an empty
// text, which LoginWithOAuthCode refuses.
FString UHVAuthSubsystem::ExtractOAuthState(const FString& CodeOrUrl, bool& bOutHasState)
{
	FString Rest;
	bOutHasState = TakeAfterKey(CodeOrUrl, TEXT("state="), Rest);
	return bOutHasState ? CutQueryValue(Rest) : FString();
}

void UHVAuthSubsystem::LoginWithOAuthCode(const FString& CodeOrUrl)
{
	const FString Code = ExtractOAuthCode(CodeOrUrl);
	if (Code.IsEmpty())
	{
		ReportFailure(InvalidCodeFormatMessage);
		return;
	}
	// A pasted address that names a state must be the answer to this process's own sign-in; a bare code
	// carries nothing to compare and is still taken.
	bool bHasState = false;
	const FString State = ExtractOAuthState(CodeOrUrl, bHasState);
	// An empty SavedState is refused by itself; otherwise an empty state in the address would
	// match when no sign-in is under way.
	if (bHasState && (SavedState.IsEmpty() || State != SavedState))
	{
		ReportFailure(InvalidCodeFormatMessage);
		return;
	}
	RequestAccessToken(Code);
}
