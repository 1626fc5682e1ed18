#include "GameWindow.h"

#include "Blueprint/ViewportInputRouter.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Framework/Application/SlateApplication.h"
#include "HAL/PlatformApplicationMisc.h"
#include "InputCoreTypes.h"
#include "SDLKeys.h"
#include "SecondaryWindows.h"
#include "ViewportFrameRenderer.h"

#include <SDL.h>

#include <cstdlib>

DEFINE_LOG_CATEGORY_STATIC(LogHalvorinWindow, Log, All);

namespace
{
void ResizeViewport(FIntPoint Size)
{
	if (GEngine && GEngine->GameViewport)
	{
		GEngine->GameViewport->SetViewportSize(Size);
	}
	// Dialogs (the colour picker) centre over the main window's client area, the interface's screen space.
	if (FSlateApplication::IsInitialized())
	{
		FSlateApplication::Get().SetPreferredWorkArea(FSlateRect(0, 0, Size.X, Size.Y));
	}
}
} // namespace

bool FGameWindow::StartVideo()
{
	if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
	{
		return true;
	}
	// Without a desktop session there is nothing to show a window on; SDL would fall back to drivers that draw nowhere.
	const char* X11 = std::getenv("DISPLAY");
	const char* Wayland = std::getenv("WAYLAND_DISPLAY");
	if ((!X11 || !*X11) && (!Wayland || !*Wayland))
	{
		return false;
	}
	// EGL on X11 as well, so the window's context and the renderer's headless one come from the same library.
	SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
	if (SDL_Init(SDL_INIT_VIDEO) != 0)
	{
		SDL_Quit();
		return false;
	}
	return true;
}

TUniquePtr<FGameWindow> FGameWindow::Create(FIntPoint InitialSize, const char* Title, bool bOpenGL)
{
	if (!StartVideo())
	{
		return nullptr;
	}
	TUniquePtr<FGameWindow> Result(new FGameWindow());
	const Uint32 Flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN;
	if (bOpenGL)
	{
		Result->Window = SDL_CreateWindow(Title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, InitialSize.X, InitialSize.Y, Flags | SDL_WINDOW_OPENGL);
		for (const int Version : {45, 33})
		{
			if (!Result->Window || Result->GLContext)
			{
				break;
			}
			SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
			SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, Version / 10);
			SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, Version % 10);
			SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
			Result->GLContext = SDL_GL_CreateContext(Result->Window);
		}
		if (Result->GLContext)
		{
			// Frames are paced by the engine loop, not the display.
			SDL_GL_SetSwapInterval(0);
		}
		else
		{
			UE_LOG(LogHalvorinWindow, Warning, TEXT("The window has no OpenGL context (%s): frames are drawn on the CPU"), *UTF8ToFString(SDL_GetError()));
			if (Result->Window)
			{
				SDL_DestroyWindow(Result->Window);
				Result->Window = nullptr;
			}
		}
	}
	if (!Result->Window)
	{
		Result->Window = SDL_CreateWindow(Title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, InitialSize.X, InitialSize.Y, Flags);
	}
	if (!Result->Window || (!Result->GLContext && !Result->CreatePixelRenderer()))
	{
		if (Result->Window)
		{
			SDL_DestroyWindow(Result->Window);
		}
		SDL_Quit();
		return nullptr;
	}
	int Width = 0, Height = 0;
	SDL_GetWindowSize(Result->Window, &Width, &Height);
	Result->Size = FIntPoint(Width, Height);
	ResizeViewport(Result->Size);
	SDL_StartTextInput();
	Result->SecondaryWindows = MakeUnique<FSecondaryWindows>(Result->Window);
	FGameWindow* Shown = Result.Get();
	FPlatformApplicationMisc::SetScreenPixelColorHandler([Shown](const FVector2D& ScreenPosition)
														 {
			FLinearColor Color = FLinearColor::Black;
			// OpenGL frames are read back from now on; the sample below is the last one read (a frame behind at most).
			Shown->FramesToCopy = 30;
			if (Shown->SecondaryWindows && Shown->SecondaryWindows->SamplePixel(ScreenPosition, Color))
			{
				return Color;
			}
			const FIntPoint Pixel(FMath::FloorToInt(ScreenPosition.X), FMath::FloorToInt(ScreenPosition.Y));
			if (Pixel.X >= 0 && Pixel.Y >= 0 && Pixel.X < Shown->LastFrameSize.X && Pixel.Y < Shown->LastFrameSize.Y && Shown->LastFrame.Num() >= Shown->LastFrameSize.X * Shown->LastFrameSize.Y)
			{
				Color = FLinearColor(Shown->LastFrame[Pixel.Y * Shown->LastFrameSize.X + Pixel.X]);
			}
			return Color; });
	// The desktop's clipboard, so text copied in a field can be pasted in other programs and back.
	FPlatformApplicationMisc::SetClipboardHandlers([](const FString& Text)
												   { SDL_SetClipboardText(FStringToUTF8(Text).c_str()); },
												   []()
												   {
													   char* Text = SDL_GetClipboardText();
													   const FString Result = Text ? UTF8ToFString(Text) : FString();
													   SDL_free(Text);
													   return Result;
												   });
	return Result;
}

bool FGameWindow::CreatePixelRenderer()
{
	Renderer = SDL_CreateRenderer(Window, -1, 0);
	if (!Renderer)
	{
		Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_SOFTWARE);
	}
	return Renderer != nullptr;
}

void FGameWindow::DestroyGLContext()
{
	if (GLContext)
	{
		// The renderer's objects belong to this context: they go while it is still current.
		SDL_GL_MakeCurrent(Window, GLContext);
		FViewportFrameRenderer::ReleaseCurrentContextRenderer();
		SDL_GL_MakeCurrent(Window, nullptr);
		SDL_GL_DeleteContext(GLContext);
		GLContext = nullptr;
	}
}

void FGameWindow::UsePixelFrames()
{
	if (!GLContext)
	{
		return;
	}
	DestroyGLContext();
	if (!CreatePixelRenderer())
	{
		UE_LOG(LogHalvorinWindow, Error, TEXT("The window can show no frames: %s"), *UTF8ToFString(SDL_GetError()));
	}
}

bool FGameWindow::MakeCurrent() const
{
	// SDL skips a make-current it believes done, but the renderer's headless context may have taken the thread since.
	return GLContext && SDL_GL_MakeCurrent(Window, nullptr) == 0 && SDL_GL_MakeCurrent(Window, GLContext) == 0;
}

void FGameWindow::SwapBuffers() const
{
	if (GLContext)
	{
		SDL_GL_SwapWindow(Window);
	}
}

FGameWindow::~FGameWindow()
{
	FPlatformApplicationMisc::SetClipboardHandlers(nullptr, nullptr);
	FPlatformApplicationMisc::SetScreenPixelColorHandler(nullptr);
	SecondaryWindows.Reset();
	DestroyGLContext();
	if (Texture)
	{
		SDL_DestroyTexture(Texture);
	}
	if (Renderer)
	{
		SDL_DestroyRenderer(Renderer);
	}
	if (Window)
	{
		SDL_DestroyWindow(Window);
	}
	SDL_Quit();
}

bool FGameWindow::PumpEvents()
{
	SDL_Event Event;
	while (SDL_PollEvent(&Event))
	{
		HandleEvent(Event);
	}
	return !bQuit;
}

void FGameWindow::RouteKey(const FKey& Key, bool bPressed, bool bRepeat)
{
	if (!Key.IsValid() || !FSlateApplication::IsInitialized())
	{
		return;
	}
	// What the interface leaves goes to the player, as the engine's viewport passes it on.
	const bool bHandled = bPressed ? FViewportInputRouter::PressKey(Key, bRepeat) : FViewportInputRouter::ReleaseKey(Key);
	UE_LOG(LogHalvorinWindow, Verbose, TEXT("Key %s %s (%s)"), *Key.ToString(), bPressed ? TEXT("pressed") : TEXT("released"),
		   bHandled ? TEXT("the interface took it") : TEXT("to the player"));
}

void FGameWindow::HandleEvent(const SDL_Event& Event)
{
	if (!FSlateApplication::IsInitialized())
	{
		return;
	}
	// The secondary windows' own events go to the interface only, never to the player.
	if (SecondaryWindows && SecondaryWindows->HandleEvent(Event))
	{
		return;
	}
	FSlateApplication& Slate = FSlateApplication::Get();
	switch (Event.type)
	{
	case SDL_QUIT:
		bQuit = true;
		break;
	case SDL_WINDOWEVENT:
		// With a secondary window open the desktop sends no quit for the main one, only its close.
		if (Event.window.event == SDL_WINDOWEVENT_CLOSE && Event.window.windowID == SDL_GetWindowID(Window))
		{
			bQuit = true;
		}
		else if (Event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
		{
			Size = FIntPoint(Event.window.data1, Event.window.data2);
			ResizeViewport(Size);
		}
		else if (Event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && GEngine && GEngine->GameViewport)
		{
			// Buttons released in another window never reach this one: the held ones are let go now.
			GEngine->GameViewport->LostFocus();
		}
		else if (Event.window.event == SDL_WINDOWEVENT_LEAVE && GEngine && GEngine->GameViewport)
		{
			GEngine->GameViewport->ClearMousePosition();
		}
		break;
	case SDL_MOUSEMOTION:
		FViewportInputRouter::MoveMouse(FVector2D(Event.motion.x, Event.motion.y));
		break;
	case SDL_MOUSEBUTTONDOWN:
	case SDL_MOUSEBUTTONUP:
	{
		const FKey Button = SDLKeys::MouseButtonOf(Event.button.button);
		if (!Button.IsValid())
		{
			break;
		}
		FViewportInputRouter::MoveMouse(FVector2D(Event.button.x, Event.button.y));
		const bool bPressed = Event.type == SDL_MOUSEBUTTONDOWN;
		const bool bHandled = bPressed ? FViewportInputRouter::PressMouseButton(Button) : FViewportInputRouter::ReleaseMouseButton(Button);
		UE_LOG(LogHalvorinWindow, Verbose, TEXT("%s %s at (%d, %d) (%s)"), *Button.ToString(), bPressed ? TEXT("pressed") : TEXT("released"), Event.button.x, Event.button.y,
			   bHandled ? TEXT("the interface took it") : TEXT("to the player"));
		break;
	}
	case SDL_MOUSEWHEEL:
		FViewportInputRouter::ScrollWheel(Event.wheel.preciseY);
		break;
	case SDL_KEYDOWN:
	case SDL_KEYUP:
		RouteKey(SDLKeys::KeyOf(Event.key.keysym.sym), Event.type == SDL_KEYDOWN, Event.key.repeat != 0);
		break;
	case SDL_TEXTINPUT:
		for (TCHAR Character : UTF8ToFString(Event.text.text))
		{
			Slate.TypeCharacter(Character);
		}
		break;
	default:
		break;
	}
}

void FGameWindow::Present(const TArray<FColor>& Pixels, FIntPoint PixelSize)
{
	if (!Renderer || PixelSize.X <= 0 || PixelSize.Y <= 0 || Pixels.Num() < PixelSize.X * PixelSize.Y)
	{
		return;
	}
	if (!Texture || TextureSize != PixelSize)
	{
		if (Texture)
		{
			SDL_DestroyTexture(Texture);
		}
		// FColor is B, G, R, A in memory: SDL's ARGB8888 on a little-endian machine.
		Texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, PixelSize.X, PixelSize.Y);
		TextureSize = PixelSize;
	}
	if (!Texture)
	{
		return;
	}
	LastFrame = Pixels;
	LastFrameSize = PixelSize;
	SDL_UpdateTexture(Texture, nullptr, Pixels.GetData(), PixelSize.X * 4);
	SDL_RenderClear(Renderer);
	SDL_RenderCopy(Renderer, Texture, nullptr, nullptr);
	SDL_RenderPresent(Renderer);
}

void FGameWindow::Raise()
{
	SDL_RestoreWindow(Window);
	SDL_RaiseWindow(Window);
}

TArray<FColor>* FGameWindow::GetFrameCopyTarget(FIntPoint FrameSize)
{
	if (FramesToCopy <= 0)
	{
		return nullptr;
	}
	--FramesToCopy;
	LastFrameSize = FrameSize;
	return &LastFrame;
}

void FGameWindow::SyncSecondaryWindows()
{
	if (SecondaryWindows)
	{
		SecondaryWindows->Sync();
	}
}
