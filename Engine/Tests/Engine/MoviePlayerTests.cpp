/*
 * Drives the global movie player through real map loads and direct calls, and checks when a
 * loading screen appears and when it goes. The first test sets a screen up from the pre-load
 * delegate, samples the player from the post-load one, then advances harness time past the
 * minimum. The second runs a table of attribute sets through set-up, play, completion and stop, in
 * that order. The player is shared between tests, so the fixture stops it after each one.
 */
#include "EngineTestHarness.h"

#include "MoviePlayer.h"
#include "UObject/UObjectGlobals.h"
#include "Widgets/SNullWidget.h"

#include <gtest/gtest.h>

namespace
{
FEngineTestOptions FixtureProject()
{
	FEngineTestOptions Options;
	Options.ProjectDir = FString(TEXT(ENGINE_TEST_FIXTURES_DIR)) + TEXT("/Project");
	Options.Map = TEXT("TestMap");
	return Options;
}

class MoviePlayer : public ::testing::Test
{
protected:
	// Runs even when an ASSERT has ended the test early, so a screen left up does not reach the
	// next test.
	void TearDown() override { GetMoviePlayer()->StopMovie(); }

	static FLoadingScreenAttributes WidgetScreen(float MinimumSeconds)
	{
		FLoadingScreenAttributes Attributes;
		Attributes.MinimumLoadingScreenDisplayTime = MinimumSeconds;
		Attributes.WidgetLoadingScreen = SNullWidget::NullWidget;
		return Attributes;
	}
};
} // namespace

TEST_F(MoviePlayer, AScreenSetUpBeforeAMapLoadIsShownDuringItAndStaysItsMinimumTime)
{
	FEngineTestHarness Harness(FixtureProject());
	ASSERT_TRUE(Harness.IsReady());
	bool bShownDuringLoad = false;
	const FDelegateHandle Pre = FCoreUObjectDelegates::PreLoadMap.AddLambda([](const FString&)
																			{ GetMoviePlayer()->SetupLoadingScreen(WidgetScreen(0.5f)); });
	const FDelegateHandle Post = FCoreUObjectDelegates::PostLoadMapWithWorld.AddLambda([&bShownDuringLoad](UWorld*)
																					   { bShownDuringLoad = GetMoviePlayer()->IsMovieCurrentlyPlaying(); });
	ASSERT_TRUE(Harness.OpenMap(TEXT("TestMap")));
	// Both handlers must go before the second OpenMap: Pre would set the screen up again, and the
	// last check expects no screen.
	FCoreUObjectDelegates::PreLoadMap.Remove(Pre);
	FCoreUObjectDelegates::PostLoadMapWithWorld.Remove(Post);

	EXPECT_TRUE(bShownDuringLoad);
	EXPECT_TRUE(GetMoviePlayer()->IsMovieCurrentlyPlaying()) << "the load was quicker than the minimum time";
	EXPECT_EQ(GetMoviePlayer()->GetShownWidget(), SNullWidget::NullWidget);
	Harness.AdvanceSeconds(0.3);
	EXPECT_TRUE(GetMoviePlayer()->IsMovieCurrentlyPlaying());
	// 0.3 + 0.3 = 0.6 seconds passes the 0.5 second minimum; the first step alone does not.
	Harness.AdvanceSeconds(0.3);
	EXPECT_FALSE(GetMoviePlayer()->IsMovieCurrentlyPlaying());
	EXPECT_EQ(GetMoviePlayer()->GetShownWidget(), nullptr);
	EXPECT_FALSE(GetMoviePlayer()->IsLoadingScreenSetUp()) << "each set-up serves one load";

	ASSERT_TRUE(Harness.OpenMap(TEXT("TestMap")));
	EXPECT_FALSE(GetMoviePlayer()->IsMovieCurrentlyPlaying()) << "the next load shows nothing unless set up again";
}

TEST_F(MoviePlayer, WhatAScreenNeedsToBeShownAndToEnd)
{
	FEngineTestHarness Harness(FixtureProject());
	ASSERT_TRUE(Harness.IsReady());
	struct FCase
	{
		const TCHAR* What;
		FLoadingScreenAttributes Attributes;
		bool bShown;
		bool bUpAfterLoad;
	};
	FLoadingScreenAttributes Empty;
	FLoadingScreenAttributes NoMinimum = WidgetScreen(-1.0f);
	// With a zero minimum, only the manual-stop flag can keep this screen up after the load.
	FLoadingScreenAttributes Manual = WidgetScreen(0.0f);
	Manual.bWaitForManualStop = true;
	FLoadingScreenAttributes Movies;
	Movies.MoviePaths.Add(TEXT("Intro"));
	const FCase Cases[] = {
		{TEXT("neither widget nor movies"), Empty, false, false},
		{TEXT("no minimum time"), NoMinimum, true, false},
		{TEXT("manual stop"), Manual, true, true},
		{TEXT("movies only"), Movies, true, false},
	};
	for (const FCase& Case : Cases)
	{
		GetMoviePlayer()->SetupLoadingScreen(Case.Attributes);
		EXPECT_EQ(GetMoviePlayer()->PlayMovie(), Case.bShown) << FStringToUTF8(Case.What);
		GetMoviePlayer()->LoadingCompleted();
		Harness.AdvanceSeconds(1.0);
		EXPECT_EQ(GetMoviePlayer()->IsMovieCurrentlyPlaying(), Case.bUpAfterLoad) << FStringToUTF8(Case.What);
		// Also drops the set-up, so the next row starts from nothing.
		GetMoviePlayer()->StopMovie();
		EXPECT_FALSE(GetMoviePlayer()->IsMovieCurrentlyPlaying());
		EXPECT_FALSE(GetMoviePlayer()->IsLoadingScreenSetUp());
	}
}
