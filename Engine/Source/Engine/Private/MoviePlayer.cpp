/*
 * Tracks how long a loading screen is up and when it may end. SetupLoadingScreen comes first,
 * PlayMovie then starts a ticker that counts the shown time, and LoadingCompleted or a later tick
 * ends the screen. Ending clears the setup, so the next screen needs a new SetupLoadingScreen.
 */
#include "MoviePlayer.h"

FGameMoviePlayer& FGameMoviePlayer::Get()
{
	static FGameMoviePlayer Player;
	return Player;
}

void FGameMoviePlayer::SetupLoadingScreen(const FLoadingScreenAttributes& InAttributes)
{
	Attributes = InAttributes;
	bSetUp = true;
}

bool FGameMoviePlayer::PlayMovie()
{
	if (bPlaying)
	{
		// A second load during the first keeps the screen up and waits for its own end.
		bLoadingDone = false;
		return true;
	}
	// Unusable attributes also cancel the setup, so a later call fails until a new one is made.
	if (!bSetUp || !Attributes.IsValid())
	{
		bSetUp = false;
		return false;
	}
	bPlaying = true;
	bLoadingDone = false;
	ShownSeconds = 0.0f;
	FTSTicker::RemoveTicker(TickHandle);
	TickHandle = FTSTicker::GetCoreTicker().AddTicker(TEXT("LoadingScreen"), 0.0f, [this](float DeltaSeconds)
													  { return TickDisplay(DeltaSeconds); });
	return true;
}

void FGameMoviePlayer::LoadingCompleted()
{
	if (!bPlaying)
	{
		return;
	}
	bLoadingDone = true;
	// Ends at once if the minimum time has passed; otherwise TickDisplay finishes the job. With a
	// minimum of 2 seconds and loading done after 0.5, the screen stays until ShownSeconds reaches
	// 2. A manual stop setting leaves the end to StopMovie.
	if (!Attributes.bWaitForManualStop && Attributes.bAutoCompleteWhenLoadingCompletes && ShownSeconds >= Attributes.MinimumLoadingScreenDisplayTime)
	{
		StopMovie();
	}
}

void FGameMoviePlayer::StopMovie()
{
	FTSTicker::RemoveTicker(TickHandle);
	TickHandle = FTSTicker::FDelegateHandle();
	bPlaying = false;
	bLoadingDone = false;
	bSetUp = false;
	ShownSeconds = 0.0f;
	Attributes = FLoadingScreenAttributes();
}

bool FGameMoviePlayer::TickDisplay(float DeltaSeconds)
{
	// Returning false takes the ticker off the list once nothing is playing.
	if (!bPlaying)
	{
		return false;
	}
	ShownSeconds += DeltaSeconds;
	if (bLoadingDone && !Attributes.bWaitForManualStop && Attributes.bAutoCompleteWhenLoadingCompletes && ShownSeconds >= Attributes.MinimumLoadingScreenDisplayTime)
	{
		// StopMovie removes this ticker; returning false drops it in the same tick.
		FTSTicker::RemoveTicker(TickHandle);
		TickHandle = FTSTicker::FDelegateHandle();
		bPlaying = false;
		bLoadingDone = false;
		bSetUp = false;
		ShownSeconds = 0.0f;
		Attributes = FLoadingScreenAttributes();
		return false;
	}
	return true;
}
