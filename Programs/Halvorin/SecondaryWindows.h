#pragma once

#include "CoreMinimal.h"

class SWindow;
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

/**
 * The desktop windows of the interface's secondary windows (a colour picker added as a native child of the game
 * window): each opens as its own window above the main one, is painted from its draw elements every frame and
 * takes its own pointer, wheel, key and text events. The interface's screen space is the main window's client
 * area, so a secondary window's position there is its desktop position less the main window's. Closing one
 * through the window manager closes it for the interface too.
 */
class FSecondaryWindows
{
public:
	explicit FSecondaryWindows(SDL_Window* InMainWindow);
	~FSecondaryWindows();
	FSecondaryWindows(const FSecondaryWindows&) = delete;
	FSecondaryWindows& operator=(const FSecondaryWindows&) = delete;

	/** Opens, moves, resizes, paints and closes the desktop windows to match the interface (after its frame). */
	void Sync();
	/** Handles an event of one of the secondary windows; false when the event is not theirs. */
	bool HandleEvent(const SDL_Event& Event);
	/** The colour last shown at a point of the interface's screen space in a secondary window, if one covers it. */
	bool SamplePixel(FVector2D ScreenPosition, FLinearColor& OutColor) const;
	int32 Num() const { return Natives.Num(); }

private:
	struct FNative
	{
		TWeakPtr<SWindow> Slate;
		SDL_Window* Window = nullptr;
		SDL_Renderer* Renderer = nullptr;
		SDL_Texture* Texture = nullptr;
		FIntPoint TextureSize = FIntPoint(0, 0);
		TArray<FColor> Pixels;
		FVector2D Position = FVector2D::ZeroVector;
		FIntPoint Size = FIntPoint(0, 0);
		uint32 Id = 0;
	};

	bool Wants(const TSharedRef<SWindow>& Window) const;
	void Open(const TSharedRef<SWindow>& Window);
	void Close(FNative& Native);
	void Paint(FNative& Native);
	FNative* Find(uint32 WindowId);
	FVector2D MainOrigin() const;

	SDL_Window* MainWindow = nullptr;
	TArray<TUniquePtr<FNative>> Natives;
};
