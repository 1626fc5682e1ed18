#pragma once

#include "CoreMinimal.h"
#include "Containers/Ticker.h"
#include "Templates/SharedPointer.h"

class SWidget;

/** How the movies of a loading screen are played. */
enum EMoviePlaybackType
{
	MT_Normal = 0,
	MT_Looped,
	MT_LoadingLoop,
	MT_MAX
};

/** What the loading screen shown around the next map load holds and how long it stays. */
struct FLoadingScreenAttributes
{
	/** The screen stays at least this long, in seconds of engine time; below 0 it goes as soon as loading ends. */
	float MinimumLoadingScreenDisplayTime = -1.0f;
	bool bAutoCompleteWhenLoadingCompletes = true;
	bool bMoviesAreSkippable = true;
	bool bWaitForManualStop = false;
	bool bAllowInEarlyStartup = false;
	bool bAllowEngineTick = false;
	EMoviePlaybackType PlaybackType = MT_Normal;
	TArray<FString> MoviePaths;
	/** Shown while the map loads; none shows only the movies. */
	TSharedPtr<SWidget> WidgetLoadingScreen;

	/** Whether there is anything to show. */
	bool IsValid() const { return WidgetLoadingScreen.IsValid() || MoviePaths.Num() > 0; }
};

/**
 * The loading screen around map loads. A screen set up with SetupLoadingScreen is shown by the next map load and
 * taken down once loading has completed and its minimum display time has passed; each set-up serves one load.
 * This engine plays no movie files: a screen with movies only shows nothing, but it is kept for its load as any
 * other.
 */
class FGameMoviePlayer
{
public:
	static FGameMoviePlayer& Get();

	/** Replaces the screen the next map load shows. */
	void SetupLoadingScreen(const FLoadingScreenAttributes& InAttributes);
	bool IsLoadingScreenSetUp() const { return bSetUp; }
	const FLoadingScreenAttributes& GetLoadingScreenAttributes() const { return Attributes; }

	/** Shows the set-up screen; false when there is none to show. Called by the map load. */
	bool PlayMovie();
	/** Loading has ended: the screen goes now or once its minimum time has passed. Called by the map load. */
	void LoadingCompleted();
	/** Takes the screen down at once; also what a manual stop does. */
	void StopMovie();

	bool IsMovieCurrentlyPlaying() const { return bPlaying; }
	/** The widget on screen, or null. */
	TSharedPtr<SWidget> GetShownWidget() const { return bPlaying ? Attributes.WidgetLoadingScreen : nullptr; }

private:
	bool TickDisplay(float DeltaSeconds);

	FLoadingScreenAttributes Attributes;
	bool bSetUp = false;
	bool bPlaying = false;
	bool bLoadingDone = false;
	float ShownSeconds = 0.0f;
	FTSTicker::FDelegateHandle TickHandle;
};

inline FGameMoviePlayer* GetMoviePlayer()
{
	return &FGameMoviePlayer::Get();
}
