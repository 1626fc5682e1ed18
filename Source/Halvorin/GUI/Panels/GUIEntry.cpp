/*
 * Drives the screen where a user signs in and starts the program. Buttons are bound once at
 * initialization; each construct then matches the page to the state of UHVAuthSubsystem and asks
 * for a version check. Sign-in runs through the browser, with a pasted code as fallback, or by
 * email and password with an optional second factor. The sign-in handlers do not show the
 * signed-in page themselves: it appears at construct for an existing session, or when the logo
 * event arrives. Launching sets up an untitled project, syncs the project lists and loads the main
 * map.
 */
#include "GUI/Panels/GUIEntry.h"

#include "Components/Button.h"
#include "Components/EditableTextBox.h"
#include "Components/Image.h"
#include "Components/PanelWidget.h"
#include "Components/TextBlock.h"
#include "Components/WidgetSwitcher.h"
#include "Core/HVGameInstance.h"
#include "Core/TarvonelApiSettings.h"
#include "Engine/GameInstance.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "HAL/PlatformProcess.h"
#include "Halvorin.h"
#include "Misc/ConfigCacheIni.h"
#include "Projects/HVProjectSubsystem.h"
#include "Projects/ServerProjectData.h"
#include "TimerManager.h"
#include "Web/HVAuthSubsystem.h"
#include "Web/HVWebRequest.h"

namespace
{
FText UiText(const TCHAR* Key)
{
	return FText::FromStringTable(FName(UHVGameInstance::UIStringTableId), Key);
}

void SetShown(UWidget* Widget, ESlateVisibility Visibility)
{
	if (Widget)
	{
		Widget->SetVisibility(Visibility);
	}
}

// The whole parent panel is shown and hidden, so anything placed beside the input goes with it.
// Keep unrelated widgets out of that panel.
UWidget* TwoFactorRow(UEditableTextBox* TwoFactorInput)
{
	return TwoFactorInput ? TwoFactorInput->GetParent() : nullptr;
}
} // namespace

UHVAuthSubsystem* UGUIEntry::GetAuth() const
{
	UGameInstance* GameInstance = GetGameInstance();
	return GameInstance ? GameInstance->GetSubsystem<UHVAuthSubsystem>() : nullptr;
}

void UGUIEntry::ShowPage(int32 Page)
{
	if (MainWidgetSwitcher)
	{
		MainWidgetSwitcher->SetActiveWidgetIndex(Page);
		// Scripted runs of the program follow the screen through its log.
		const FString Greeting = Page == SignedInPage && UserNameText ? UserNameText->GetText().ToString() : FString();
		UE_LOG(LogHalvorin, Verbose, TEXT("The entry screen shows page %d%s%s"), Page, Greeting.IsEmpty() ? TEXT("") : TEXT(": "), *Greeting);
	}
}

// Runs once per widget, whereas NativeConstruct can run again whenever the widget returns to the
// screen. One-time bindings and the starting visibility therefore belong here.
void UGUIEntry::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	if (LoginButton)
	{
		LoginButton->OnClicked.AddUniqueDynamic(this, &UGUIEntry::OnLoginButtonClicked);
	}
	if (EmailLoginButton)
	{
		EmailLoginButton->OnClicked.AddUniqueDynamic(this, &UGUIEntry::OnEmailLoginButtonClicked);
	}
	if (LogOutButton)
	{
		LogOutButton->OnClicked.AddUniqueDynamic(this, &UGUIEntry::OnLogOutButtonClicked);
	}
	if (LaunchButton)
	{
		LaunchButton->OnClicked.AddUniqueDynamic(this, &UGUIEntry::OnLaunchButtonClicked);
	}
	if (UpdateButton)
	{
		UpdateButton->OnClicked.AddUniqueDynamic(this, &UGUIEntry::OnUpdateButtonClicked);
	}
	if (SubmitCodeButton)
	{
		SubmitCodeButton->OnClicked.AddUniqueDynamic(this, &UGUIEntry::OnSubmitCodeButtonClicked);
	}
	if (ForgotPasswordButton)
	{
		ForgotPasswordButton->OnClicked.AddUniqueDynamic(this, &UGUIEntry::OnForgotPasswordButtonClicked);
	}
	if (BackToEntryButton)
	{
		BackToEntryButton->OnClicked.AddUniqueDynamic(this, &UGUIEntry::OnBackToEntryButtonClicked);
	}
	// These parts stay collapsed until needed: OnTwoFactorRequired, OnLoginTimeout and
	// HandleVersionCheckResult bring them back.
	SetShown(TwoFactorRow(TwoFactorInput), ESlateVisibility::Collapsed);
	SetShown(ManualLoginContainer, ESlateVisibility::Collapsed);
	SetShown(UpdateButton, ESlateVisibility::Collapsed);
	SetShown(UpdateNotificationText, ESlateVisibility::Collapsed);
	if (ErrorText)
	{
		ErrorText->SetText(FText::GetEmpty());
	}
}

void UGUIEntry::NativeConstruct()
{
	Super::NativeConstruct();
	UHVAuthSubsystem* Auth = GetAuth();
	if (Auth)
	{
		UpdateEntryColors(Auth->PrimaryColor);
		Auth->OnOrganizationLogoImageDownloaded.AddUniqueDynamic(this, &UGUIEntry::OnOrganizationLogoImageDownloaded);
		Auth->OnUserLoginImageDownloaded.AddUniqueDynamic(this, &UGUIEntry::OnUserLoginImageDownloaded);
		// The images may have arrived before this widget was listening, so an existing session is
		// shown from the textures the subsystem already holds.
		if (Auth->IsLoggedIn())
		{
			if (Auth->OrganizationLogo && OrganizationLogoImage)
			{
				OrganizationLogoImage->SetBrushFromTexture(Auth->OrganizationLogo);
				OrganizationLogoImage->SetVisibility(ESlateVisibility::HitTestInvisible);
			}
			if (Auth->UserLoginImage && BackgroundImage)
			{
				BackgroundImage->SetBrushFromTexture(Auth->UserLoginImage);
				SetShown(LeftPanel, ESlateVisibility::HitTestInvisible);
			}
			FillSignedInTexts(Auth);
			ShowPage(SignedInPage);
		}
	}

	// Class defaults and archetypes are templates, not screens, and must not send requests.
	if (!HasAnyFlags(RF_ClassDefaultObject | RF_ArchetypeObject) && Auth)
	{
		FString Version;
		// A missing config, a missing key and an empty value all end up as 0.0.0, so the check has
		// a version to send.
		if (!GConfig || !GConfig->GetString(TEXT("/Script/EngineSettings.GeneralProjectSettings"), TEXT("ProjectVersion"), Version, GGameIni) || Version.IsEmpty())
		{
			Version = TEXT("0.0.0");
		}
		// The reply can arrive after the screen has closed; it is then dropped.
		TWeakObjectPtr<UGUIEntry> WeakThis(this);
		Auth->RequestVersionCheck(Version, FOnVersionCheckComplete::CreateLambda([WeakThis](bool bSuccess, bool bHasUpdate, const FString& DownloadUrl, const FString& UpdateText)
																				 {
				if (UGUIEntry* Self = WeakThis.Get())
				{
					Self->HandleVersionCheckResult(bSuccess, bHasUpdate, DownloadUrl, UpdateText);
				} }));
	}
}

// Releases the login timer and the image events. The click bindings stay, because
// NativeOnInitialized would not run again to restore them.
void UGUIEntry::NativeDestruct()
{
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().ClearTimer(LoginTimeoutHandle);
	}
	if (UHVAuthSubsystem* Auth = GetAuth())
	{
		Auth->OnOrganizationLogoImageDownloaded.RemoveDynamic(this, &UGUIEntry::OnOrganizationLogoImageDownloaded);
		Auth->OnUserLoginImageDownloaded.RemoveDynamic(this, &UGUIEntry::OnUserLoginImageDownloaded);
	}
	Super::NativeDestruct();
}

// Auth must not be null. An empty user name or email leaves the text as it was, while the
// organization name is written even when empty.
void UGUIEntry::FillSignedInTexts(UHVAuthSubsystem* Auth)
{
	if (OrganizationNameText)
	{
		OrganizationNameText->SetText(FText::FromString(Auth->OrganizationName));
	}
	if (UserNameText && !Auth->UserName.IsEmpty())
	{
		UserNameText->SetText(FText::Format(UiText(TEXT("ST_WELCOME_BACK")), FText::FromString(Auth->UserName)));
	}
	if (EmailTextBlock && !Auth->UserEmail.IsEmpty())
	{
		EmailTextBlock->SetText(FText::FromString(Auth->UserEmail));
	}
}

// A failed check looks the same as no update, so the user sees no message. The address is only
// stored here; OnUpdateButtonClicked tests it before opening it.
void UGUIEntry::HandleVersionCheckResult(bool bSuccess, bool bHasUpdate, const FString& DownloadUrl, const FString& UpdateText)
{
	if (!bSuccess || !bHasUpdate)
	{
		return;
	}
	PendingUpdateUrl = DownloadUrl;
	if (UpdateNotificationText)
	{
		UpdateNotificationText->SetText(FText::FromString(UpdateText));
		UpdateNotificationText->SetVisibility(ESlateVisibility::Visible);
	}
	SetShown(UpdateButton, ESlateVisibility::Visible);
}

void UGUIEntry::OnUpdateButtonClicked()
{
	if (PendingUpdateUrl.IsEmpty())
	{
		return;
	}
	// The address comes from a reply: only a web page over https (or the local web service) is opened.
	if (!HVWeb::MayCarryToken(PendingUpdateUrl))
	{
		UE_LOG(LogHalvorin, Warning, TEXT("The update address is neither https nor this machine; it was not opened"));
		return;
	}
	FPlatformProcess::LaunchURL(*PendingUpdateUrl, nullptr, nullptr);
}

void UGUIEntry::StartOAuthFlow(const FString& CodeChallenge, const FString& State, const FString& ClientId)
{
	FPlatformProcess::LaunchURL(*UHVAuthSubsystem::BuildAuthorizeUrl(CodeChallenge, State, ClientId), nullptr, nullptr);
}

void UGUIEntry::OnLoginButtonClicked()
{
	if (UHVAuthSubsystem* Auth = GetAuth())
	{
		const FString Challenge = Auth->GeneratePkceChallenge();
		if (!Challenge.IsEmpty())
		{
			// Stored before the browser opens, so the pending sign-in is on record by the time an
			// answer can come back.
			Auth->PersistPendingAuth();
			const UTarvonelApiSettings* Settings = GetDefault<UTarvonelApiSettings>();
			StartOAuthFlow(Challenge, Auth->SavedState, Settings ? Settings->OAuthClientId : FString());
		}
	}
	if (UWorld* World = GetWorld())
	{
		FTimerManager& Timers = World->GetTimerManager();
		// Another click restarts the wait, so the manual field appears BrowserFallbackSeconds
		// after the last click, not the first.
		Timers.ClearTimer(LoginTimeoutHandle);
		Timers.SetTimer(LoginTimeoutHandle, this, &UGUIEntry::OnLoginTimeout, BrowserFallbackSeconds, false);
	}
	ShowPage(BrowserPage);
}

// Adds manual code entry to the page without cancelling the sign-in under way in the browser.
void UGUIEntry::OnLoginTimeout()
{
	SetShown(ManualLoginContainer, ESlateVisibility::Visible);
	if (AuthCodeInput)
	{
		AuthCodeInput->SetKeyboardFocus();
	}
}

void UGUIEntry::OnSubmitCodeButtonClicked()
{
	if (!AuthCodeInput)
	{
		return;
	}
	const FString Text = AuthCodeInput->GetText().ToString().TrimStartAndEnd();
	if (Text.IsEmpty())
	{
		// A text box shows its hint only while empty, so typed spaces are cleared to let the
		// message be seen.
		AuthCodeInput->SetText(FText::GetEmpty());
		AuthCodeInput->SetHintText(UiText(TEXT("ST_INPUT_CANNOT_BE_EMPTY")));
		return;
	}
	// Puts back the normal hint in case an earlier empty attempt replaced it.
	AuthCodeInput->SetHintText(UiText(TEXT("ST_PASTE_AUTHORIZATION_CODE")));
	if (UHVAuthSubsystem* Auth = GetAuth())
	{
		if (SubmitCodeButton)
		{
			SubmitCodeButton->SetIsEnabled(false);
		}
		Auth->LoginWithOAuthCode(Text);
		AuthCodeInput->SetText(FText::GetEmpty());
		if (SubmitCodeButton)
		{
			SubmitCodeButton->SetIsEnabled(true);
		}
	}
}

void UGUIEntry::OnBackToEntryButtonClicked()
{
	ShowPage(SignInPage);
}

void UGUIEntry::OnEmailLoginButtonClicked()
{
	if (!EmailInput || !PasswordInput || !ErrorText)
	{
		return;
	}
	const FString Email = EmailInput->GetText().ToString().TrimStartAndEnd();
	// Not trimmed like the email, since spaces can be part of a password.
	const FString Password = PasswordInput->GetText().ToString();
	if (Email.IsEmpty() || Password.IsEmpty())
	{
		ErrorText->SetText(UiText(TEXT("ST_EMAIL_PASSWORD_REQUIRED")));
		return;
	}
	UHVAuthSubsystem* Auth = GetAuth();
	if (!Auth)
	{
		return;
	}
	const UWidget* Row = TwoFactorRow(TwoFactorInput);
	// A code is sent only while its row is visible. The first attempt therefore goes out with an
	// empty one; if a code is asked for, OnTwoFactorRequired shows the row and the next click
	// includes it.
	const FString Code = Row && Row->GetVisibility() == ESlateVisibility::Visible ? TwoFactorInput->GetText().ToString().TrimStartAndEnd() : FString();
	FOnTwoFactorRequired OnTwoFactor;
	// Bound by name, so OnTwoFactorRequired must remain a UFUNCTION with exactly this name.
	// Renaming it would still compile but break the binding at run time.
	OnTwoFactor.BindUFunction(this, TEXT("OnTwoFactorRequired"));
	Auth->LoginWithEmail(Email, Password, Code, OnTwoFactor);
}

void UGUIEntry::OnTwoFactorRequired()
{
	SetShown(TwoFactorRow(TwoFactorInput), ESlateVisibility::Visible);
	if (ErrorText)
	{
		ErrorText->SetText(UiText(TEXT("ST_ENTER_6_DIGIT")));
	}
}

void UGUIEntry::OnForgotPasswordButtonClicked()
{
	FPlatformProcess::LaunchURL(*HVWeb::MakeServiceUrl(TEXT("forgot-password")), nullptr, nullptr);
}

void UGUIEntry::OnLogOutButtonClicked()
{
	if (UHVAuthSubsystem* Auth = GetAuth())
	{
		Auth->LogOut();
	}
}

void UGUIEntry::OnLaunchButtonClicked()
{
	UGameInstance* GameInstance = GetGameInstance();
	UHVProjectSubsystem* Projects = GameInstance ? GameInstance->GetSubsystem<UHVProjectSubsystem>() : nullptr;
	if (!Projects)
	{
		return;
	}
	FServerProjectData Untitled;
	// The toolbar's Save command treats -1 as a project without a saved id and opens the save
	// dialog instead of saving directly.
	Untitled.id = -1;
	Untitled.name = TEXT("Untitled");
	// Set before the map loads. The subsystem belongs to the game instance, which outlives the map
	// change, so the project info carries over.
	Projects->SetProjectInfo(Untitled, true, false);
	SyncProjectList(Projects);
	SyncExploreList(Projects);
	Projects->LoadMainMap();
}

void UGUIEntry::SyncProjectList(UHVProjectSubsystem* Projects)
{
	if (Projects)
	{
		Projects->SyncProjectList();
	}
}

void UGUIEntry::SyncExploreList(UHVProjectSubsystem* Projects)
{
	if (Projects)
	{
		Projects->SyncExploreList();
	}
}

// Also moves the screen on after sign-in: a null texture skips only the logo, and the texts, page
// and colours still follow. The login test keeps a late download from showing the signed-in page
// after a logout.
void UGUIEntry::OnOrganizationLogoImageDownloaded(UTexture2D* LogoTexture)
{
	UHVAuthSubsystem* Auth = GetAuth();
	if (!Auth || !Auth->IsLoggedIn())
	{
		return;
	}
	if (LogoTexture && OrganizationLogoImage)
	{
		OrganizationLogoImage->SetBrushFromTexture(LogoTexture);
		OrganizationLogoImage->SetVisibility(ESlateVisibility::HitTestInvisible);
	}
	FillSignedInTexts(Auth);
	ShowPage(SignedInPage);
	UpdateEntryColors(Auth->PrimaryColor);
}

void UGUIEntry::OnUserLoginImageDownloaded(UTexture2D* BannerTexture)
{
	if (BannerTexture && BackgroundImage)
	{
		BackgroundImage->SetBrushFromTexture(BannerTexture);
		SetShown(LeftPanel, ESlateVisibility::HitTestInvisible);
		return;
	}
	// Without a banner the panel is collapsed, which also hides one left from an earlier image.
	SetShown(LeftPanel, ESlateVisibility::Collapsed);
}

FLinearColor UGUIEntry::ReadEntryColor(const FString& ColorText)
{
	// Four digits are not a colour form of this screen: like every other odd length they read as transparent.
	FString Digits = ColorText;
	// Stripped before counting, so "#1234" and "1234" are both caught as four digits.
	Digits.RemoveFromStart(TEXT("#"));
	const FColor Color = Digits.Len() == 4 ? FColor(0, 0, 0, 0) : FColor::FromHex(ColorText);
	FLinearColor Linear = FLinearColor::FromSRGBColor(Color);
	// Alpha is linear, unlike the sRGB channels. "#33669980" has an alpha of 128 and gives about
	// 0.5, while "#336699" has none and reads as opaque.
	Linear.A = Color.A / 255.0f;
	return Linear;
}

// Empty text means no colour was supplied, and the buttons keep the one they have.
void UGUIEntry::UpdateEntryColors(const FString& ColorText)
{
	if (ColorText.IsEmpty())
	{
		return;
	}
	const FLinearColor Color = ReadEntryColor(ColorText);
	if (LaunchButton)
	{
		LaunchButton->SetBackgroundColor(Color);
	}
	if (LogOutButton)
	{
		LogOutButton->SetBackgroundColor(Color);
	}
}
