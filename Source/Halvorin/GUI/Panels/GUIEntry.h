#pragma once

#include "CoreMinimal.h"
#include "Engine/TimerHandle.h"
#include "GUI/Panels/GUIFullscreenBackgroundBase.h"
#include "GUIEntry.generated.h"

class UButton;
class ULinearIndeterminateProgressBar;
class UEditableTextBox;
class UHVAuthSubsystem;
class UHVProjectSubsystem;
class UImage;
class UTextBlock;
class UTexture2D;
class UWidget;
class UWidgetSwitcher;

/**
 * The entry map's screen: password sign-in (with the two-factor row on demand), browser sign-in with a paste field
 * that appears when no answer came, the signed-in page with the organisation's look, and the update notice. The
 * sign-in itself lives in the sign-in subsystem; this screen collects input and shows state. Every widget is
 * optional: a handler skips the part whose widget the layout lacks.
 */
UCLASS()
class UGUIEntry : public UGUIFullscreenBackgroundBase
{
	GENERATED_BODY()

public:
	static constexpr float BrowserFallbackSeconds = 6.0f;
	static constexpr int32 SignInPage = 0;
	static constexpr int32 BrowserPage = 1;
	static constexpr int32 SignedInPage = 2;

	/** Download address of a newer version; empty until the version check reports one. */
	UPROPERTY()
	FString PendingUpdateUrl;

	FTimerHandle LoginTimeoutHandle;

	UPROPERTY(BlueprintReadOnly, meta = (BindWidgetOptional))
	TObjectPtr<UWidgetSwitcher> MainWidgetSwitcher;
	UPROPERTY(BlueprintReadOnly, meta = (BindWidgetOptional))
	TObjectPtr<UButton> LoginButton;
	UPROPERTY(BlueprintReadOnly, meta = (BindWidgetOptional))
	TObjectPtr<UEditableTextBox> EmailInput;
	UPROPERTY(BlueprintReadOnly, meta = (BindWidgetOptional))
	TObjectPtr<UEditableTextBox> PasswordInput;
	UPROPERTY(BlueprintReadOnly, meta = (BindWidgetOptional))
	TObjectPtr<UEditableTextBox> TwoFactorInput;
	UPROPERTY(BlueprintReadOnly, meta = (BindWidgetOptional))
	TObjectPtr<UEditableTextBox> AuthCodeInput;
	UPROPERTY(BlueprintReadOnly, meta = (BindWidgetOptional))
	TObjectPtr<UButton> EmailLoginButton;
	UPROPERTY(BlueprintReadOnly, meta = (BindWidgetOptional))
	TObjectPtr<UButton> ForgotPasswordButton;
	UPROPERTY(BlueprintReadOnly, meta = (BindWidgetOptional))
	TObjectPtr<UButton> SubmitCodeButton;
	UPROPERTY(BlueprintReadOnly, meta = (BindWidgetOptional))
	TObjectPtr<UTextBlock> ErrorText;
	UPROPERTY(BlueprintReadOnly, meta = (BindWidgetOptional))
	TObjectPtr<UWidget> ManualLoginContainer;
	UPROPERTY(BlueprintReadOnly, meta = (BindWidgetOptional))
	TObjectPtr<ULinearIndeterminateProgressBar> LinearIndeterminateProgressBar;
	UPROPERTY(BlueprintReadOnly, meta = (BindWidgetOptional))
	TObjectPtr<UButton> LaunchButton;
	UPROPERTY(BlueprintReadOnly, meta = (BindWidgetOptional))
	TObjectPtr<UButton> LogOutButton;
	UPROPERTY(BlueprintReadOnly, meta = (BindWidgetOptional))
	TObjectPtr<UImage> OrganizationLogoImage;
	UPROPERTY(BlueprintReadOnly, meta = (BindWidgetOptional))
	TObjectPtr<UTextBlock> OrganizationNameText;
	UPROPERTY(BlueprintReadOnly, meta = (BindWidgetOptional))
	TObjectPtr<UTextBlock> UserNameText;
	UPROPERTY(BlueprintReadOnly, meta = (BindWidgetOptional))
	TObjectPtr<UTextBlock> EmailTextBlock;
	UPROPERTY(BlueprintReadOnly, meta = (BindWidgetOptional))
	TObjectPtr<UButton> UpdateButton;
	UPROPERTY(BlueprintReadOnly, meta = (BindWidgetOptional))
	TObjectPtr<UTextBlock> UpdateNotificationText;
	UPROPERTY(BlueprintReadOnly, meta = (BindWidgetOptional))
	TObjectPtr<UWidget> EntryPanel;
	UPROPERTY(BlueprintReadOnly, meta = (BindWidgetOptional))
	TObjectPtr<UWidget> LeftPanel;
	UPROPERTY(BlueprintReadOnly, meta = (BindWidgetOptional))
	TObjectPtr<UButton> BackToEntryButton;

	UFUNCTION()
	void OnLoginButtonClicked();
	UFUNCTION()
	void OnEmailLoginButtonClicked();
	UFUNCTION()
	void OnTwoFactorRequired();
	UFUNCTION()
	void OnForgotPasswordButtonClicked();
	UFUNCTION()
	void OnLoginTimeout();
	UFUNCTION()
	void OnSubmitCodeButtonClicked();
	UFUNCTION()
	void OnBackToEntryButtonClicked();
	UFUNCTION()
	void OnLaunchButtonClicked();
	UFUNCTION()
	void OnLogOutButtonClicked();
	UFUNCTION()
	void OnUpdateButtonClicked();
	UFUNCTION()
	void OnOrganizationLogoImageDownloaded(UTexture2D* LogoTexture);
	UFUNCTION()
	void OnUserLoginImageDownloaded(UTexture2D* BannerTexture);

	/** Opens the service's sign-in page for the flow in the default browser. */
	UFUNCTION(BlueprintCallable)
	void StartOAuthFlow(const FString& CodeChallenge, const FString& State, const FString& ClientId);

	/** The organisation colour (hexadecimal text) as the background of the launch and log-out buttons. */
	void UpdateEntryColors(const FString& ColorText);

	void HandleVersionCheckResult(bool bSuccess, bool bHasUpdate, const FString& DownloadUrl, const FString& UpdateText);

	/** The colour UpdateEntryColors sets for a text: RGB, RRGGBB or RRGGBBAA with an optional "#", else transparent. */
	static FLinearColor ReadEntryColor(const FString& ColorText);

protected:
	virtual void NativeOnInitialized() override;
	virtual void NativeConstruct() override;
	virtual void NativeDestruct() override;

	/** Refreshes the list of the user's own web projects before the editor opens. */
	virtual void SyncProjectList(UHVProjectSubsystem* Projects);
	/** Refreshes the list of shared projects to explore before the editor opens. */
	virtual void SyncExploreList(UHVProjectSubsystem* Projects);

private:
	UHVAuthSubsystem* GetAuth() const;
	/** The signed-in page's texts from the subsystem's profile. */
	void FillSignedInTexts(UHVAuthSubsystem* Auth);
	void ShowPage(int32 Page);
};
