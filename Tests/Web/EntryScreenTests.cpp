/*
 * Drives the entry map's sign-in screen through Slate mouse and keyboard input, then reads back
 * the widgets, the sign-in state and the requests the local service logged. StartEngine builds
 * Slate, the launcher hook, the engine and the map in that order, and StopEngine takes them down
 * again, so a test can call the pair to restart half-way through. Click, Type and Frame act on the
 * screen, while Page and IsShown look at it. Replies come asynchronously, so tests pump the game
 * thread until the screen shows the outcome.
 */
#include "CoreMinimal.h"
#include "Components/Button.h"
#include "Components/EditableTextBox.h"
#include "Components/TextBlock.h"
#include "Components/WidgetSwitcher.h"
#include "Core/HVEntryGameMode.h"
#include "Core/HVProjectSettings.h"
#include "Engine/GameViewportClient.h"
#include "Framework/Application/SlateApplication.h"
#include "GUI/Panels/GUIEntry.h"
#include "Blueprint/ViewportLayers.h"
#include "GameThreadPump.h"
#include "HAL/PlatformProcess.h"
#include "Kismet/GameplayStatics.h"
#include "Projects/HVProjectSubsystem.h"
#include "Web/HVProtectedSlot.h"
#include "Web/ProtocolLinkSubsystem.h"
#include "WebServiceTestBase.h"

#include <gtest/gtest.h>

namespace
{
// Looks the text up in the string table, so expectations follow the table's wording and need no
// copy of it here.
FString UiText(const TCHAR* Key)
{
	return FText::FromStringTable(FName(TEXT("UI_Strings")), Key).ToString();
}

FString TextOf(const UTextBlock* Block)
{
	return Block ? Block->GetText().ToString() : FString(TEXT("<none>"));
}
} // namespace

/**
 * The entry map's screen from the project's layout in a 1280 x 720 viewport, driven through Slate as a user would,
 * against the local web service (two-factor on); browser starts are caught by the URL-launch hook.
 */
class HalvorinEntryScreen : public FWebServiceTestBase
{
protected:
	// One service process, started without extra arguments, serves the whole suite. Its request
	// log therefore has to be cleared wherever a test needs counts from a certain point on.
	static void SetUpTestSuite() { Service = new FDevServiceProcess(); }

	void StartEngine() override
	{
		// The entry screen is put into the viewport while the map opens, so the Slate application
		// has to exist before that.
		FSlateApplication::Create();
		// Takes the place of starting a browser and reports success. The lambda captures this, so
		// StopEngine has to take it out again before the fixture goes away.
		FPlatformProcess::SetLauncherForTesting([this](const TArray<FString>& Argv)
												{
				// The address is the second argument. A launch with fewer arguments is stored as
				// an empty string, so that it still counts in Launched.Num().
				Launched.Add(Argv.Num() > 1 ? Argv[1] : FString());
				return true; });
		FWebServiceTestBase::StartEngine();
		Harness->GetEngine()->GameViewport->SetViewportSize(FIntPoint(1280, 720));
		ASSERT_TRUE(Harness->OpenMap(TEXT("EntryMap")));
		AHVEntryGameMode* Mode = Cast<AHVEntryGameMode>(UGameplayStatics::GetGameMode(Harness->GetWorld()));
		ASSERT_NE(Mode, nullptr) << "the entry map has its own game mode";
		Screen = Cast<UGUIEntry>(Mode->EntryScreen);
		ASSERT_NE(Screen, nullptr) << "the entry map shows the project's entry screen";
		// Compares for the exact configured class; a subclass of it would fail here.
		ASSERT_TRUE(Screen->GetClass() == GetDefault<UHVProjectSettings>()->EntryScreenClass.Get());
		ASSERT_TRUE(Screen->IsInViewport());
		Links = Harness->GetGameInstanceSubsystem<UProtocolLinkSubsystem>();
		// Tests press the same button several times in quick succession, and each press has to
		// arrive as a click of its own, not as half of a double click.
		FSlateApplication::Get().SetDoubleClickDetection(false);
		// Requests sent while the screen starts are finished first; the frame after that lays out
		// their result, because Click reads the geometry of the last layout.
		WaitForIdle();
		Frame(0.0f);
		ASSERT_NE(Screen->MainWidgetSwitcher, nullptr);
	}

	void StopEngine() override
	{
		// Both pointers refer to objects of the engine about to be stopped, so they are dropped
		// first.
		Screen = nullptr;
		Links = nullptr;
		FWebServiceTestBase::StopEngine();
		// An empty function removes the hook that holds this. It goes after the engine, so a
		// launch during shutdown is still caught, and Slate goes last, in reverse of the start.
		FPlatformProcess::SetLauncherForTesting(TFunction<bool(const TArray<FString>&)>());
		FSlateApplication::Shutdown();
	}

	// Ticks the engine before Slate, so the layout shows what the engine frame changed. A length
	// of 0 refreshes input and layout without moving game time.
	void Frame(float Seconds)
	{
		Harness->Tick(Seconds);
		FSlateApplication::Get().Tick();
	}

	// Presses the middle of the widget as it was last laid out. A widget that has just appeared
	// needs a Frame first, or the pointer goes to an outdated place.
	void Click(const UWidget* Widget)
	{
		ASSERT_NE(Widget, nullptr);
		const FGeometry& Geometry = Widget->GetCachedGeometry();
		FSlateApplication& App = FSlateApplication::Get();
		// Half the local size is the centre: a 200 x 40 button is pressed at local (100, 20), then
		// converted to absolute coordinates.
		App.MoveMouse(Geometry.LocalToAbsolute(Geometry.GetLocalSize() * 0.5));
		App.PressMouseButton();
		App.ReleaseMouseButton();
		// Lays out whatever the click changed, so that the next Click finds current geometry.
		Frame(0.0f);
	}

	// Gets focus by a real click, empties the field directly and sends the text as typed
	// characters. The closing comparison is exact, so blanks count, and it fails if the focus went
	// elsewhere.
	void Type(UEditableTextBox* Box, const FString& Text)
	{
		ASSERT_NE(Box, nullptr);
		Click(Box);
		Box->SetText(FText::GetEmpty());
		FSlateApplication::Get().TypeText(Text);
		Frame(0.0f);
		ASSERT_EQ(Box->GetText().ToString(), Text) << "the field took the keyboard";
	}

	// Index 0 is the sign-in page, 1 the wait for the browser and 2 the signed-in welcome page.
	int32 Page() const { return Screen->MainWidgetSwitcher->GetActiveWidgetIndex(); }

	// Counts Visible alone: the hit-test-invisible states give false, and so does null. Parents
	// are not looked at, which is why the two-factor row is checked through the input's parent.
	static bool IsShown(const UWidget* Widget) { return Widget && Widget->GetVisibility() == ESlateVisibility::Visible; }

	// Borrowed from the game mode's entry screen. It must not be used after the entry map is left,
	// so the launch test clears it by hand.
	UGUIEntry* Screen = nullptr;
	UProtocolLinkSubsystem* Links = nullptr;
	// Addresses caught by the launcher hook, oldest first. StopEngine leaves them in place, so a
	// test that restarts the engine resets the list itself.
	TArray<FString> Launched;
};

// Presses the sign-in button four times: with a blank e-mail, with a blank password, with the
// right password, and with the code added.
TEST_F(HalvorinEntryScreen, PasswordSignInWithTheTwoFactorRowReachesTheWelcomePage)
{
	EXPECT_EQ(Page(), 0);
	EXPECT_FALSE(IsShown(Screen->TwoFactorInput->GetParent()));
	EXPECT_FALSE(IsShown(Screen->ManualLoginContainer));
	EXPECT_NE(Screen->LinearIndeterminateProgressBar, nullptr) << "the browser page's waiting bar is the toolkit's";

	// Blanks are no e-mail; nothing is sent.
	Type(Screen->EmailInput, TEXT("   "));
	Type(Screen->PasswordInput, TEXT("demo1234"));
	Click(Screen->EmailLoginButton);
	EXPECT_EQ(TextOf(Screen->ErrorText), UiText(TEXT("ST_EMAIL_PASSWORD_REQUIRED")));
	EXPECT_EQ(Received(TEXT("/api/v1/auth/token")).Num(), 0);

	// A password of blanks is a password: it is sent as typed. A code in the hidden row is not sent.
	Type(Screen->EmailInput, TEXT("  demo@example.com "));
	Type(Screen->PasswordInput, TEXT("   "));
	// Set directly because the row is still hidden and cannot be clicked, as Type would need.
	Screen->TwoFactorInput->SetText(FText::FromString(TEXT("123456")));
	Click(Screen->EmailLoginButton);
	TArray<TSharedPtr<FJsonObject>> SignIns = Received(TEXT("/api/v1/auth/token"));
	ASSERT_EQ(SignIns.Num(), 1);
	TSharedPtr<FJsonObject> Body;
	ASSERT_TRUE(HVWeb::ParseJsonObject(SignIns[0]->GetStringField(TEXT("body")), Body));
	// The e-mail goes out without its surrounding blanks, while the password of three blanks
	// arrives unchanged.
	EXPECT_EQ(Body->GetStringField(TEXT("email")), TEXT("demo@example.com"));
	EXPECT_EQ(Body->GetStringField(TEXT("password")), TEXT("   "));
	EXPECT_FALSE(Body->HasField(TEXT("two_factor_code")));

	// The right password: the service asks for the code, the row appears, and the next press sends it.
	Type(Screen->PasswordInput, TEXT("demo1234"));
	Click(Screen->EmailLoginButton);
	ASSERT_TRUE(PumpGameThreadUntil([&]
									{ return IsShown(Screen->TwoFactorInput->GetParent()); }));
	EXPECT_EQ(TextOf(Screen->ErrorText), UiText(TEXT("ST_ENTER_6_DIGIT")));
	// The row has only just become visible; this frame gives it the geometry that Type clicks on.
	Frame(0.0f);
	Type(Screen->TwoFactorInput, Service->GetDemoCode());
	Click(Screen->EmailLoginButton);
	ASSERT_TRUE(PumpGameThreadUntil([&]
									{
		// Frames run inside the condition, so engine and Slate keep moving while the reply is
		// awaited.
		Frame(0.0f);
		return Page() == 2; }));
	EXPECT_EQ(TextOf(Screen->UserNameText), FText::Format(FText::FromStringTable(FName(TEXT("UI_Strings")), TEXT("ST_WELCOME_BACK")), FText::FromString(Auth->UserName)).ToString());
	EXPECT_EQ(TextOf(Screen->EmailTextBlock), TEXT("demo@example.com"));
	EXPECT_EQ(TextOf(Screen->OrganizationNameText), Auth->OrganizationName);
	SignIns = Received(TEXT("/api/v1/auth/token"));
	// The log still holds the earlier attempts, so the newest entry is the one that carries the
	// code.
	ASSERT_TRUE(HVWeb::ParseJsonObject(SignIns.Last()->GetStringField(TEXT("body")), Body));
	EXPECT_EQ(Body->GetStringField(TEXT("two_factor_code")), Service->GetDemoCode());
}

// Starts the browser flow twice, then plays the browser's part over HTTP and hands the resulting
// link to the subsystem, checking that the second flow's verifier is the one exchanged.
TEST_F(HalvorinEntryScreen, BrowserSignInOffersThePasteFieldAfterSixSecondsAndSignsInThroughTheLink)
{
	Click(Screen->LoginButton);
	ASSERT_EQ(Launched.Num(), 1);
	EXPECT_EQ(Page(), 1);
	const FString FirstVerifier = Auth->SavedCodeVerifier;
	// The pending flow is already stored in its slot by the time the browser has been started.
	EXPECT_TRUE(HVProtectedSlot::Exists(UHVAuthSubsystem::PendingAuthSlotName));
	EXPECT_TRUE(Launched[0].StartsWith(Service->GetRoot() + TEXT("/oauth/authorize?response_type=code&client_id=")));
	// The address carries the challenge computed from the verifier; the verifier itself turns up
	// later, in the token exchange checked at the end.
	EXPECT_TRUE(Launched[0].Contains(TEXT("&code_challenge=") + UHVAuthSubsystem::MakePkceChallenge(FirstVerifier) + TEXT("&")));
	EXPECT_TRUE(Launched[0].Contains(TEXT("&state=") + Auth->SavedState + TEXT("&")));

	Harness->AdvanceSeconds(4.0);
	EXPECT_FALSE(IsShown(Screen->ManualLoginContainer));
	// Back on the first page, a second press restarts the wait with a new flow.
	Click(Screen->BackToEntryButton);
	EXPECT_EQ(Page(), 0);
	Click(Screen->LoginButton);
	ASSERT_EQ(Launched.Num(), 2);
	EXPECT_NE(Auth->SavedCodeVerifier, FirstVerifier);
	// This is 4.0 + 5.9 = 9.9 seconds after the first press, so a timer left over from it would
	// have shown the field by now.
	Harness->AdvanceSeconds(5.9);
	EXPECT_FALSE(IsShown(Screen->ManualLoginContainer)) << "the timer started again at the second press";
	// 5.9 + 0.2 = 6.1 seconds after the second press, just past the six-second wait.
	Harness->AdvanceSeconds(0.2);
	EXPECT_TRUE(IsShown(Screen->ManualLoginContainer));
	Frame(0.0f);
	TSharedPtr<SWidget> Field = Screen->AuthCodeInput->GetCachedWidget();
	ASSERT_TRUE(Field.IsValid());
	// Keyboard focus may rest on the field itself or on a widget inside it, so either counts.
	EXPECT_TRUE(Field->HasKeyboardFocus() || Field->HasFocusedDescendants()) << "the paste field takes the keyboard";

	// An empty paste only changes the hint.
	Type(Screen->AuthCodeInput, TEXT("  "));
	Click(Screen->SubmitCodeButton);
	EXPECT_EQ(Screen->AuthCodeInput->GetHintText().ToString(), UiText(TEXT("ST_INPUT_CANNOT_BE_EMPTY")));
	EXPECT_EQ(Received(TEXT("/oauth/token")).Num(), 0);

	// Going back keeps the flow.
	Click(Screen->BackToEntryButton);
	EXPECT_EQ(Page(), 0);
	// The verifier has to survive going back, because a browser sign-in finished after that still
	// needs it for the exchange.
	EXPECT_FALSE(Auth->SavedCodeVerifier.IsEmpty());

	// The browser: the launched address's page, signed in as a user would, whose callback gives the link.
	const FString Address = Launched.Last();
	FHttpRequestRef Get = FHttpModule::Get().CreateRequest();
	Get->SetURL(Address);
	Get->SetVerb(TEXT("GET"));
	ASSERT_EQ(SendAndWait(Get).Status, 200);
	FString Query;
	// The launched address's query becomes the start of the posted form, so state and challenge
	// return to the service exactly as the client sent them.
	Address.Split(TEXT("?"), nullptr, &Query);
	FHttpRequestRef Post = FHttpModule::Get().CreateRequest();
	Post->SetURL(Service->GetRoot() + TEXT("/oauth/authorize"));
	Post->SetVerb(TEXT("POST"));
	Post->SetHeader(TEXT("Content-Type"), TEXT("application/x-www-form-urlencoded"));
	Post->SetContentAsString(Query + TEXT("&email=demo%40example.com&password=demo1234&two_factor_code=") + Service->GetDemoCode() + TEXT("&decision=allow"));
	const FReply Callback = SendAndWait(Post);
	const int32 At = Callback.Body.Find(TEXT("<code>tarvonel://"));
	ASSERT_NE(At, INDEX_NONE) << FStringToUTF8(Callback.Body);
	// "<code>" is 6 characters long: with At at 100, the link starts at 106. The next line cuts it
	// at the closing tag.
	FString Link = Callback.Body.Mid(At + 6);
	Link.LeftInline(Link.Find(TEXT("</code>")));
	// The page escapes ampersands as HTML, while the link handler needs the plain address.
	Link.ReplaceInline(TEXT("&amp;"), TEXT("&"));

	// Copied before the link is handled, so the check at the end does not depend on what the
	// sign-in does with the saved value.
	const FString Verifier = Auth->SavedCodeVerifier;
	Links->HandleIncomingLink(Link);
	ASSERT_TRUE(PumpGameThreadUntil([&]
									{
		Frame(0.0f);
		return Page() == 2; }));
	// The table entry is a format with a place for the name, so only its first five characters are
	// compared.
	EXPECT_TRUE(TextOf(Screen->UserNameText).StartsWith(UiText(TEXT("ST_WELCOME_BACK")).Left(5)));
	const TArray<TSharedPtr<FJsonObject>> Exchanges = Received(TEXT("/oauth/token"));
	ASSERT_EQ(Exchanges.Num(), 1);
	EXPECT_TRUE(Exchanges[0]->GetStringField(TEXT("body")).Contains(TEXT("code_verifier=") + Verifier));
}

TEST_F(HalvorinEntryScreen, UpdateButtonOpensOnlyWebAddresses)
{
	struct FCase
	{
		const TCHAR* Reply;
		bool bShown;
		// The address expected in the launcher; an empty string means that no launch may happen.
		const TCHAR* Opened;
	};
	// has_update alone decides whether the button and text show. Of the three addresses offered
	// with an update, only the https one is launched; the http and file ones leave the button
	// without effect.
	const FCase Cases[] = {
		{TEXT("{\"has_update\":true,\"download_url\":\"https://example.com/setup\",\"update_text\":\"Version 2\"}"), true, TEXT("https://example.com/setup")},
		{TEXT("{\"has_update\":true,\"download_url\":\"http://example.com/setup\",\"update_text\":\"Version 2\"}"), true, TEXT("")},
		{TEXT("{\"has_update\":true,\"download_url\":\"file:///bin/sh\",\"update_text\":\"Version 2\"}"), true, TEXT("")},
		{TEXT("{\"has_update\":false,\"download_url\":\"https://example.com/setup\",\"update_text\":\"Version 2\"}"), false, TEXT("")},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FStringToUTF8(FString(Case.Reply)));
		// The version reply is read while the screen starts, so each case needs a fresh engine,
		// and the reply has to be scripted before StartEngine.
		StopEngine();
		Launched.Reset();
		Script(TEXT("GET"), TEXT("/api/v1/apps/drevanto/version"), 200, Case.Reply);
		StartEngine();
		EXPECT_EQ(IsShown(Screen->UpdateButton), Case.bShown);
		EXPECT_EQ(IsShown(Screen->UpdateNotificationText), Case.bShown);
		if (Case.bShown)
		{
			EXPECT_EQ(TextOf(Screen->UpdateNotificationText), TEXT("Version 2"));
			Click(Screen->UpdateButton);
		}
		EXPECT_EQ(Launched.Num(), FString(Case.Opened).IsEmpty() ? 0 : 1);
		if (Launched.Num() == 1)
		{
			EXPECT_EQ(Launched[0], Case.Opened);
		}
	}
}

TEST_F(HalvorinEntryScreen, OrganisationColourOnTheButtons)
{
	struct FCase
	{
		const TCHAR* Text;
		FLinearColor Expected;
	};
	// Taken before any change: it is the expected result for an empty text, which leaves the
	// buttons as they are.
	const FLinearColor Layout = Screen->LaunchButton->BackgroundColor;
	// The leading # is optional, and 3, 6 or 8 digits are accepted, with alpha last: 80 in
	// FFFFFF80 is 128, giving 128 / 255. The texts of 4, 5 and 7 digits turn the buttons
	// transparent.
	const FCase Cases[] = {
		{TEXT(""), Layout},
		{TEXT("#FF0000"), FLinearColor(1.0f, 0.0f, 0.0f, 1.0f)},
		{TEXT("0f0"), FLinearColor(0.0f, 1.0f, 0.0f, 1.0f)},
		{TEXT("000000FF"), FLinearColor(0.0f, 0.0f, 0.0f, 1.0f)},
		{TEXT("FFFFFF80"), FLinearColor(1.0f, 1.0f, 1.0f, 128.0f / 255.0f)},
		{TEXT("#808080"), FLinearColor::FromSRGBColor(FColor(128, 128, 128))},
		{TEXT("12345"), FLinearColor::Transparent},
		{TEXT("abcd"), FLinearColor::Transparent},
		{TEXT("#1234567"), FLinearColor::Transparent},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FStringToUTF8(FString(Case.Text)));
		// Both buttons go back to the layout's colour, so no row can pass on a colour left by the
		// row before.
		Screen->LaunchButton->SetBackgroundColor(Layout);
		Screen->LogOutButton->SetBackgroundColor(Layout);
		Screen->UpdateEntryColors(Case.Text);
		EXPECT_TRUE(Screen->LaunchButton->BackgroundColor.Equals(Case.Expected, 1e-4f));
		EXPECT_TRUE(Screen->LogOutButton->BackgroundColor.Equals(Case.Expected, 1e-4f));
	}
	// 128 / 255 is about 0.50, but its linear value is about 0.22, so a plain division would fail
	// this bound.
	EXPECT_LT(FLinearColor::FromSRGBColor(FColor(128, 128, 128)).R, 0.25f) << "sRGB is converted to linear";
}

TEST_F(HalvorinEntryScreen, LaunchStartsAnEmptyUntitledDesignInTheEditor)
{
	// Signs in through the subsystem directly, since the screen's own sign-in is not the subject
	// here. A UserId of -1 means that nobody is signed in yet.
	Auth->LoginWithEmail(TEXT("demo@example.com"), TEXT("demo1234"), Service->GetDemoCode(), FOnTwoFactorRequired());
	ASSERT_TRUE(PumpGameThreadUntil([&]
									{ return Auth->UserId != -1; }));
	WaitForIdle();
	// Shown again while signed in, the screen opens on its signed-in page.
	Screen->RemoveFromParent();
	Screen->AddToViewport(0);
	Frame(0.0f);
	ASSERT_EQ(Page(), 2);
	UHVProjectSubsystem* Projects = Harness->GetGameInstanceSubsystem<UHVProjectSubsystem>();
	ASSERT_NE(Projects, nullptr);
	// Set on purpose, so the check below proves that launching clears it.
	Projects->bIsPurchasedProject = true;
	// Empties the request log, so the counts at the end hold only what the launch sent.
	Admin(TEXT("DELETE"), TEXT("/__admin/requests"));
	Click(Screen->LaunchButton);
	EXPECT_EQ(Projects->CurrentLevelName, TEXT("Untitled"));
	EXPECT_EQ(Projects->CurrentLevelId, -1);
	EXPECT_FALSE(Projects->bIsPurchasedProject);
	// The next frame carries out the map change, and the screen goes with its map, so the pointer
	// is dropped beforehand.
	Screen = nullptr;
	Frame(0.0f);
	EXPECT_TRUE(Harness->GetWorld()->GetMapName().Contains(TEXT("FloorPlan"))) << FStringToUTF8(Harness->GetWorld()->GetMapName());
	const FViewportLayers* Layers = FViewportLayers::GetForGameViewport(false);
	ASSERT_NE(Layers, nullptr);
	EXPECT_FALSE(Layers->GetWidgets().ContainsByPredicate([](const UUserWidget* Widget)
														  { return Widget && Widget->IsA<UGUIEntry>(); }))
		<< "the entry screen left with its map instead of covering the editor";
	// The editing map's load took the empty start and used it up, so a later reload reads the working copy again.
	EXPECT_FALSE(Projects->bStartEmptyOnLoad);
	EXPECT_EQ(Projects->CurrentLevelId, -1);
	// Both project lists are brought up to date for the editor's project panel.
	EXPECT_EQ(Received(TEXT("/api/v1/projects")).Num(), 1);
	EXPECT_EQ(Received(TEXT("/api/v1/explore")).Num(), 1);
}

TEST_F(HalvorinEntryScreen, EveryLabelOnTheSignInPageFitsItsButton)
{
	ASSERT_EQ(Page(), 0);
	const UButton* Buttons[] = {Screen->EmailLoginButton, Screen->LoginButton, Screen->ForgotPasswordButton};
	for (const UButton* Button : Buttons)
	{
		ASSERT_NE(Button, nullptr);
		// Relies on the layout naming each label after its button plus "Label"; renaming one
		// without the other ends the test here.
		const UTextBlock* Label = Cast<UTextBlock>(Screen->GetWidgetFromName(FName(Button->GetName() + TEXT("Label"))));
		ASSERT_NE(Label, nullptr) << FStringToUTF8(Button->GetName());
		// A label that was not laid out has width 0 and would pass the fit check below without
		// proving anything.
		EXPECT_GT(Label->GetDesiredSize().X, 0.0) << FStringToUTF8(Button->GetName());
		EXPECT_LE(Label->GetDesiredSize().X, Button->GetCachedGeometry().GetLocalSize().X) << FStringToUTF8(TextOf(Label)) << " spills out of its button";
	}
}
