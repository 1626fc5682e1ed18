/*
 * Runs the auth subsystem's profile handling against the local web service and checks which logo
 * ends up in memory, in the cached file and in the service's request log. The logo tests upload
 * small pictures, feed their addresses in through SetProfile and compare the cached file with the
 * uploaded bytes. SetProfile waits on the listener's event count, so the listener is bound while
 * the engine starts, before a profile goes in. The last test signs in and scripts failing replies
 * to the real profile request instead.
 */
#include "CoreMinimal.h"
#include "Core/HVProjectSettings.h"
#include "Engine/Texture2D.h"
#include "IImageWrapperModule.h"
#include "Misc/FileHelper.h"
#include "WebServiceTestBase.h"
#include "WebTestTypes.h"

namespace
{
// Encodes a 2 by 2 picture of one colour: four pixels of four bytes make the 16 bytes given to the
// compressor.
TArray<uint8> MakePng(FColor Colour)
{
	TArray<FColor> Pixels;
	Pixels.Init(Colour, 4);
	TArray<uint8> Png;
	IImageWrapperModule::Get().CompressImage(Png, EImageFormat::PNG, Pixels.GetData(), int64(Pixels.Num()) * 4, 2, 2, ERGBFormat::BGRA, 8);
	return Png;
}

// A load that fails is not reported here; a caller sees it as bytes that differ from the expected
// picture.
TArray<uint8> ReadFile(const FString& Path)
{
	TArray<uint8> Bytes;
	FFileHelper::LoadFileToArray(Bytes, *Path);
	return Bytes;
}
} // namespace

/** The cached profile images against the local web service, which serves the test's own pictures. */
class HalvorinWebProfile : public FWebServiceTestBase
{
protected:
	void StartEngine() override
	{
		// The base sets Auth, which the binding below needs.
		FWebServiceTestBase::StartEngine();
		Listener = NewObject<UWebTestListener>();
		// The fixture's plain pointer does not keep a UObject alive through garbage collection;
		// the root set does, until StopEngine.
		Listener->AddToRoot();
		Auth->OnOrganizationLogoImageDownloaded.AddDynamic(Listener, &UWebTestListener::HandleLogo);
	}

	void StopEngine() override
	{
		if (Listener)
		{
			Listener->RemoveFromRoot();
			Listener = nullptr;
		}
		FWebServiceTestBase::StopEngine();
	}

	/** Takes a profile with only a logo address in, and waits for the logo to arrive. */
	void SetProfile(int32 UserId, const FString& LogoUrl)
	{
		// Read before the call, so that an event raised inside SetUserData itself is counted too.
		const int32 Before = Listener->LogoEvents;
		Auth->SetUserData(TEXT("Ada"), TEXT("ada@example.com"), UserId, LogoUrl, TEXT("Studio"), FString(), FString(), TEXT("#112233"), TEXT("studio"));
		ASSERT_TRUE(PumpGameThreadUntil([&]
										{ return Listener->LogoEvents == Before + 1; }));
		ASSERT_TRUE(WaitForIdle());
	}

	// The file name does not depend on the logo's address, so a user has one logo file and a new
	// picture replaces the old one.
	static FString LogoFile(int32 UserId) { return FPaths::Combine(UHVAuthSubsystem::GetUserImageFolder(UserId), TEXT("org_thumbnail.png")); }

	static UTexture2D* DefaultLogo() { return GetDefault<UHVProjectSettings>()->DefaultOrganizationLogo.LoadSynchronous(); }

	UWebTestListener* Listener = nullptr;
};

TEST_F(HalvorinWebProfile, ASecondUserGetsAFolderOfTheirOwn)
{
	const TArray<uint8> Red = MakePng(FColor::Red);
	const TArray<uint8> Blue = MakePng(FColor::Blue);
	ASSERT_NE(Red, Blue);
	const FString RedUrl = PutFile(TEXT("red.png"), Red);
	const FString BlueUrl = PutFile(TEXT("blue.png"), Blue);

	SetProfile(42, RedUrl);
	SetProfile(43, BlueUrl);
	EXPECT_NE(UHVAuthSubsystem::GetUserImageFolder(42), UHVAuthSubsystem::GetUserImageFolder(43));
	EXPECT_TRUE(UHVAuthSubsystem::GetUserImageFolder(43).EndsWith(TEXT("UserImages/43")));
	EXPECT_EQ(ReadFile(LogoFile(42)), Red) << "the first user's picture stays";
	EXPECT_EQ(ReadFile(LogoFile(43)), Blue);
	ASSERT_NE(Auth->OrganizationLogo, nullptr);
	// A texture other than the default shows that the download was decoded and not just stored.
	EXPECT_NE(Auth->OrganizationLogo, DefaultLogo());
}

TEST_F(HalvorinWebProfile, AChangedLogoAddressDownloadsAgainAndOverwritesTheCachedFile)
{
	const TArray<uint8> Red = MakePng(FColor::Red);
	const TArray<uint8> Blue = MakePng(FColor::Blue);
	const FString RedUrl = PutFile(TEXT("red.png"), Red);
	const FString BlueUrl = PutFile(TEXT("blue.png"), Blue);

	SetProfile(42, RedUrl);
	EXPECT_EQ(ReadFile(LogoFile(42)), Red);
	SetProfile(42, BlueUrl);
	EXPECT_EQ(ReadFile(LogoFile(42)), Blue);
	EXPECT_EQ(Received(TEXT("/__test/files/blue.png")).Num(), 1);

	// The same address again is read from the file.
	SetProfile(42, BlueUrl);
	EXPECT_EQ(Received(TEXT("/__test/files/blue.png")).Num(), 1);
	EXPECT_EQ(Received(TEXT("/__test/files/red.png")).Num(), 1);
	ASSERT_NE(Auth->OrganizationLogo, nullptr);
	EXPECT_NE(Auth->OrganizationLogo, DefaultLogo());
}

TEST_F(HalvorinWebProfile, AnUndecodableCachedLogoFallsBackToTheDefaultLogo)
{
	UTexture2D* Default = DefaultLogo();
	ASSERT_NE(Default, nullptr) << "the project names a default logo";
	EXPECT_TRUE(Default->GetName().Contains(TEXT("T_DefaultOrganizationLogo")));
	const FString Url = PutFile(TEXT("logo.png"), MakePng(FColor::Green));
	// Fills the cache with a good file for this address, so the profiles in the loop read that
	// file, by then overwritten with bad bytes, and do not download.
	SetProfile(42, Url);
	ASSERT_NE(Auth->OrganizationLogo, Default);

	struct FCase
	{
		const TCHAR* Name;
		TArray<uint8> Bytes;
	};
	// Plain ASCII, so the length in characters passed below is also the length in UTF-8 bytes.
	const FString Html = TEXT("<html>not an image</html>");
	TArray<uint8> CutShort = MakePng(FColor::Green);
	// Twenty bytes hold the 8-byte PNG signature, the first chunk's length and type and the width,
	// but not the height: the start looks right, yet the picture cannot be decoded.
	CutShort.SetNum(20);
	const TArray<FCase> Cases = {
		{TEXT("not an image"), TArray<uint8>(reinterpret_cast<const uint8*>(FStringToUTF8(Html).data()), Html.Len())},
		{TEXT("empty"), TArray<uint8>()},
		{TEXT("cut short"), CutShort},
	};
	for (const FCase& Case : Cases)
	{
		ASSERT_TRUE(FFileHelper::SaveArrayToFile(Case.Bytes, *LogoFile(42)));
		SetProfile(42, Url);
		EXPECT_EQ(Auth->OrganizationLogo, Default) << FStringToUTF8(Case.Name);

		// At start the cached file is used the same way.
		Auth->OrganizationLogo = nullptr;
		const int32 Before = Listener->LogoEvents;
		Auth->RestoreUserImages();
		// Checked without pumping, because the event is expected before RestoreUserImages returns.
		EXPECT_EQ(Listener->LogoEvents, Before + 1) << FStringToUTF8(Case.Name);
		EXPECT_EQ(Auth->OrganizationLogo, Default) << FStringToUTF8(Case.Name);
	}
	EXPECT_EQ(Received(TEXT("/__test/files/logo.png")).Num(), 1) << "a present file is never fetched again";

	// An empty address shows the default logo as well.
	SetProfile(42, FString());
	EXPECT_EQ(Auth->OrganizationLogo, Default);
}

TEST_F(HalvorinWebProfile, AFailedProfileRequestShowsTheStatusAndKeepsTheProfile)
{
	SignIn();
	const int32 UserId = Auth->UserId;
	const FString Name = Auth->UserName;
	const FString Organization = Auth->OrganizationName;
	for (int32 Status : {500, 404})
	{
		// A new capture for each status, so that one failure is the right count both times.
		FWebLogCapture Log;
		// The body names another user, so a handler that read it despite the status would change
		// the id and name compared below.
		Script(TEXT("POST"), TEXT("/api/v1/user"), Status, TEXT("{\"id\":99,\"name\":\"Other\"}"));
		Auth->RequestUserInfo();
		ASSERT_TRUE(PumpGameThreadUntil([&]
										{ return Log.Failures().Num() == 1; }));
		EXPECT_EQ(Log.Failures()[0], FString::Printf(TEXT("UserInfo Request Failed: HTTP %d"), Status));
		EXPECT_EQ(Auth->UserId, UserId);
		EXPECT_EQ(Auth->UserName, Name);
		EXPECT_EQ(Auth->OrganizationName, Organization);
	}
}
