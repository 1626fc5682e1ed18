#pragma once

#include "CoreMinimal.h"
#include "Templates/UniquePtr.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;
typedef void* SDL_GLContext;
struct FKey;
class FSecondaryWindows;

/**
 * The application's desktop window: shows each composed frame, and turns the desktop's pointer, wheel, key, text
 * and size events into the user interface's events, handing what the interface leaves to the player's input.
 * With OpenGL it carries a core context the 3D view is drawn in; otherwise it shows frames drawn on the CPU.
 */
class FGameWindow
{
public:
	/**
	 * Null when there is no display to open a window on (the program then runs headless). With bOpenGL the window
	 * gets an OpenGL 4.5 (else 3.3) core context where the driver offers one, and CPU frames where it does not.
	 */
	static TUniquePtr<FGameWindow> Create(FIntPoint InitialSize, const char* Title, bool bOpenGL = true);
	/**
	 * Starts the desktop's video system ahead of the window, while the process has no other thread: its start may
	 * fork a helper (the session bus's autolaunch), and a child forked while another thread holds an allocator lock
	 * waits on it for ever, and the program with it. False when there is no display; Create then returns null.
	 */
	static bool StartVideo();
	~FGameWindow();

	/** Handles every waiting event; false once the user closed the window. */
	bool PumpEvents();
	/** Shows Pixels (straight sRGB, Size) scaled to the window; only without an OpenGL context. */
	void Present(const TArray<FColor>& Pixels, FIntPoint Size);
	/** Whether frames are drawn in the window's own OpenGL context (then MakeCurrent, draw, SwapBuffers). */
	bool HasOpenGL() const { return GLContext != nullptr; }
	bool MakeCurrent() const;
	void SwapBuffers() const;
	/** Gives up the OpenGL context and shows CPU frames from now on (the context cannot draw the scene). */
	void UsePixelFrames();
	FIntPoint GetSize() const { return Size; }
	/** Brings the window to the front (a second start handed its link over). */
	void Raise();
	/** Opens, paints and closes the desktop windows of the interface's secondary windows (after the interface's frame). */
	void SyncSecondaryWindows();
	/**
	 * Where an OpenGL frame should be read back to, or null: only while something samples the window (an eye-dropper),
	 * since a read-back every frame would cost the 3D view for nothing.
	 */
	TArray<FColor>* GetFrameCopyTarget(FIntPoint FrameSize);

private:
	FGameWindow() = default;
	void HandleEvent(const SDL_Event& Event);
	void RouteKey(const FKey& Key, bool bPressed, bool bRepeat);
	bool CreatePixelRenderer();
	void DestroyGLContext();

	SDL_Window* Window = nullptr;
	SDL_Renderer* Renderer = nullptr;
	SDL_Texture* Texture = nullptr;
	SDL_GLContext GLContext = nullptr;
	FIntPoint TextureSize = FIntPoint(0, 0);
	FIntPoint Size = FIntPoint(0, 0);
	bool bQuit = false;
	TUniquePtr<FSecondaryWindows> SecondaryWindows;
	// What the window showed last, for eye-droppers.
	TArray<FColor> LastFrame;
	FIntPoint LastFrameSize = FIntPoint(0, 0);
	// OpenGL frames still to read back since the window was last sampled.
	int32 FramesToCopy = 0;
};
