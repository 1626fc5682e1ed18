#pragma once

#include "CoreMinimal.h"
#include "Containers/Ticker.h"
#include "HttpFwd.h"
#include "Misc/DateTime.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "HVAuthSubsystem.generated.h"

class UHVTokenSaveGame;
class UTexture2D;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnOrganizationLogoDownloaded, UTexture2D*, LogoTexture);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnUserBannerDownloaded, UTexture2D*, BannerTexture);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnUserLoginImageDownloaded, UTexture2D*, LoginImageTexture);

/** Raised when the service asks for the six-digit code; bound to a function of the sign-in screen. */
DECLARE_DYNAMIC_DELEGATE(FOnTwoFactorRequired);
/** A user's profile has been taken in; UserId is set. */
DECLARE_MULTICAST_DELEGATE(FOnUserInfoReceived);

/** (bSuccess, bHasUpdate, download address, update text). */
DECLARE_DELEGATE_FourParams(FOnVersionCheckComplete, bool, bool, const FString&, const FString&);

/**
 * The signed-in state for the whole process: the tokens and their validity test, the cached profile, the password
 * sign-in with its two-factor step, the logout, the heartbeat and the version check, and the builder of authorised
 * web requests.
 *
 * The stored token record is the truth: IsLoggedIn reloads it each time and copies it over the values in memory.
 * Tokens, passwords and codes are never written to a log or shown in a toast; the record lives only in the
 * protected per-user store, and a record that does not open there counts as signed out.
 */
UCLASS()
class UHVAuthSubsystem : public UGameInstanceSubsystem
{
	GENERATED_BODY()

public:
	static constexpr double ValidityMarginSeconds = 300.0;
	static constexpr float HeartbeatIntervalSeconds = 180.0f;
	static constexpr float LoginTimeoutSeconds = 10.0f;
	static constexpr float ShortTimeoutSeconds = 3.0f;
	static constexpr int32 DefaultTokenLifetimeSeconds = 3600;
	static constexpr float FailureToastSeconds = 2.0f;

	static constexpr int32 MinVerifierLength = 43;
	static constexpr int32 MaxVerifierLength = 128;
	static constexpr int32 StateLength = 32;
	static constexpr double PendingAuthLifetimeSeconds = 600.0;

	static const TCHAR* const TokenSlotName;
	static const TCHAR* const PendingAuthSlotName;
	static const TCHAR* const UserSlotName;
	static const TCHAR* const EntryMapName;

	UPROPERTY(BlueprintAssignable)
	FOnOrganizationLogoDownloaded OnOrganizationLogoImageDownloaded;

	UPROPERTY(BlueprintAssignable)
	FOnUserBannerDownloaded OnUserBannerDownloaded;

	/** Raised by SetUserData once the profile's values are in. */
	FOnUserInfoReceived OnUserInfoReceived;

	UPROPERTY(BlueprintAssignable)
	FOnUserLoginImageDownloaded OnUserLoginImageDownloaded;

	/** The browser sign-in in progress; empty when none is pending. */
	UPROPERTY()
	FString SavedCodeVerifier;

	UPROPERTY()
	FString SavedState;

	/** Empty when signed out. */
	UPROPERTY()
	FString AccessToken;

	/** Stored with the access token; no request sends it. */
	UPROPERTY()
	FString RefreshToken;

	/** UTC. */
	UPROPERTY()
	FDateTime TokenExpiryTime;

	UPROPERTY(BlueprintReadOnly)
	FString UserName;

	UPROPERTY(BlueprintReadOnly)
	FString UserEmail;

	UPROPERTY(BlueprintReadOnly)
	int32 UserId = -1;

	UPROPERTY(BlueprintReadOnly)
	FString OrganizationName = TEXT("Tarvonel");

	UPROPERTY(BlueprintReadOnly)
	FString OrganizationSlug;

	UPROPERTY(BlueprintReadOnly)
	TObjectPtr<UTexture2D> OrganizationLogo;

	UPROPERTY(BlueprintReadOnly)
	TObjectPtr<UTexture2D> UserBanner;

	UPROPERTY(BlueprintReadOnly)
	FString UserBannerUrl;

	UPROPERTY(BlueprintReadOnly)
	TObjectPtr<UTexture2D> UserLoginImage;

	UPROPERTY(BlueprintReadOnly)
	FString UserLoginImageUrl;

	/** Organisation colour as hexadecimal text. */
	UPROPERTY(BlueprintReadOnly)
	FString PrimaryColor;

	FTSTicker::FDelegateHandle HeartbeatTickerHandle;

	virtual void Initialize(FSubsystemCollectionBase& Collection) override;
	virtual void Deinitialize() override;

	/**
	 * An authorised request to Url, not sent: the caller adds the body and the completion. Empty when refused:
	 * with bRequireValidToken when IsLoggedIn fails, otherwise only when no access token is held. An empty
	 * ContentType sets no "Content-Type" header; a time-out of 0 or less leaves the HTTP module's default. The token
	 * goes only over https, or plain http to this machine: any other address is refused.
	 */
	FHttpRequestPtr CreateRequest(const FString& Url, const FString& Verb, float TimeoutSeconds, const FString& ContentType, bool bRequireValidToken);

	/** A stored token whose lifetime ends more than 300 s from now; reloads the stored record into memory first. */
	UFUNCTION(BlueprintCallable)
	bool IsLoggedIn();

	/** Stores a new token set valid for LifetimeSeconds from now, in memory and in slot "TokenData". */
	void SaveTokenData(const FString& NewAccessToken, const FString& NewRefreshToken, int32 LifetimeSeconds);

	/** Password sign-in; a non-empty code is sent as the two-factor code. */
	void LoginWithEmail(const FString& Email, const FString& Password, const FString& TwoFactorCode, FOnTwoFactorRequired OnTwoFactorRequired);

	/** Reads a token reply of either sign-in path; true when tokens were stored. */
	bool OnTokenReceived(const FString& ResponseText);

	/** Asks the service for the profile of the signed-in user. */
	void RequestUserInfo();

	/** Takes a profile in and caches it in slot "UserData". */
	void SetUserData(const FString& InUserName, const FString& InUserEmail, int32 InUserId, const FString& LogoUrl, const FString& InOrganizationName, const FString& BannerUrl, const FString& LoginImageUrl, const FString& InPrimaryColor, const FString& InOrganizationSlug);

	/** Restores the cached profile at start; nothing when it has no organisation name. */
	void RestoreUserImages();

	/** The organisation logo, or the project's default logo for none; raises OnOrganizationLogoImageDownloaded. */
	UFUNCTION(BlueprintCallable)
	void SetOrganizationLogoImage(UTexture2D* LoadedTexture);

	/** Fetches Url into CachePath (the bytes unchanged) and calls back with the decoded texture, or none. */
	void DownloadCachedImage(const FString& Url, const FString& CachePath, TFunction<void(UTexture2D*)> OnDone);

	/** <saved>/UserImages/<id>/. */
	static FString GetUserImageFolder(int32 InUserId);

	UFUNCTION(BlueprintCallable)
	void LogOut();

	UFUNCTION(BlueprintCallable)
	void SendHeartbeat();

	/** Asks whether a version newer than CurrentVersion exists; every failure reports bSuccess false. */
	void RequestVersionCheck(const FString& CurrentVersion, FOnVersionCheckComplete OnComplete);

	/**
	 * Length characters drawn uniformly from A-Z a-z 0-9 - . _ ~ with the system's secure generator (by rejection,
	 * so no character is likelier than another). Empty when the generator fails: a guessable verifier is worse
	 * than no sign-in.
	 */
	static FString GenerateUrlSafeString(int32 Length);

	/** The S256 challenge of a verifier: the SHA-256 digest of its UTF-8 bytes, base64url without padding. */
	static FString MakePkceChallenge(const FString& CodeVerifier);

	/** A new verifier (43 to 128 characters) and state for a browser sign-in; returns the verifier's challenge. */
	UFUNCTION(BlueprintCallable)
	FString GeneratePkceChallenge();

	/** Writes the flow in progress to slot "AuthPending", stamped now, replacing any older record. */
	UFUNCTION(BlueprintCallable)
	void PersistPendingAuth();

	/** Forgets the flow in progress, in memory and on disk. */
	UFUNCTION(BlueprintCallable)
	void ClearPendingAuth();

	/**
	 * Takes the pending flow from slot "AuthPending" into memory. False when there is none, it is not a pending
	 * record, or it holds an empty value; a record older than 600 s is deleted as well.
	 */
	bool RestorePendingAuth();

	/** The service's callback page the browser sign-in returns to. */
	static FString GetRedirectUri();

	/** The service's sign-in page for a flow with this challenge, state and client. */
	static FString BuildAuthorizeUrl(const FString& CodeChallenge, const FString& State, const FString& ClientId);

	/** Exchanges a code and the verifier in memory for tokens. */
	void RequestAccessToken(const FString& Code);

	/** A bare code or a pasted callback address; its code goes to the exchange. */
	UFUNCTION(BlueprintCallable)
	void LoginWithOAuthCode(const FString& CodeOrUrl);

	/**
	 * What LoginWithOAuthCode would exchange, and whether it may: a text carrying "state=" must carry the state of
	 * the flow in memory, since a pasted address could come from someone else's sign-in. Empty when nothing is left.
	 */
	static FString ExtractOAuthCode(const FString& CodeOrUrl);
	static FString ExtractOAuthState(const FString& CodeOrUrl, bool& bOutHasState);

private:
	/** An unsent request to a path under the service root with the given headers (empty ones are not set). */
	FHttpRequestRef MakeServiceRequest(const FString& Path, const FString& Verb, const FString& ContentType, const FString& Accept, float TimeoutSeconds, bool bBearer) const;

	/** A failure text as an Error toast of 2.0 s, and in the log; never called with anything secret. */
	void ReportFailure(const FString& Message) const;

	void ClearTokensInMemory();

	enum class EUserImage : uint8
	{
		Logo,
		Banner,
		LoginImage,
	};
	static const TCHAR* GetCacheFileName(EUserImage Image);
	/** A texture for the image arrived (or none): the field and its event. */
	void ApplyUserImage(EUserImage Image, UTexture2D* Texture);
	/** The cached file when bUseCache and it exists, else a download; an empty address clears the image. */
	void LoadUserImage(EUserImage Image, const FString& Url, bool bUseCache);
};
