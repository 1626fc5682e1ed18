#pragma once

#include "CoreMinimal.h"
#include "Templates/UniquePtr.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;
struct FKey;
class FSecondaryWindows;

/**
 * The application's desktop window: shows each composed frame, and turns the desktop's pointer, wheel, key, text
 * and size events into the user interface's events, handing what the interface leaves to the player's input.
 */
class FGameWindow
{
public:
	/** Null when there is no display to open a window on (the program then runs headless). */
	static TUniquePtr<FGameWindow> Create(FIntPoint InitialSize, const char* Title);
	~FGameWindow();

	/** Handles every waiting event; false once the user closed the window. */
	bool PumpEvents();
	/** Shows Pixels (straight sRGB, Size) scaled to the window. */
	void Present(const TArray<FColor>& Pixels, FIntPoint Size);
	FIntPoint GetSize() const { return Size; }
	/** Brings the window to the front (a second start handed its link over). */
	void Raise();
	/** Opens, paints and closes the desktop windows of the interface's secondary windows (after the interface's frame). */
	void SyncSecondaryWindows();

private:
	FGameWindow() = default;
	void HandleEvent(const SDL_Event& Event);
	void RouteKey(const FKey& Key, bool bPressed, bool bRepeat);

	SDL_Window* Window = nullptr;
	SDL_Renderer* Renderer = nullptr;
	SDL_Texture* Texture = nullptr;
	FIntPoint TextureSize = FIntPoint(0, 0);
	FIntPoint Size = FIntPoint(0, 0);
	bool bQuit = false;
	TUniquePtr<FSecondaryWindows> SecondaryWindows;
	// What the window showed last, for eye-droppers.
	TArray<FColor> LastFrame;
	FIntPoint LastFrameSize = FIntPoint(0, 0);
};
