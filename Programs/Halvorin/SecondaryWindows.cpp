/*
 * Mirrors the interface's extra top-level windows as SDL windows and feeds their input back. Sync
 * closes entries that no longer apply, opens missing ones, reconciles position and size, then
 * paints each window into a pixel buffer that is uploaded as a texture. HandleEvent finds the
 * entry by SDL window id and adds its stored position to turn window coordinates into interface
 * coordinates. Both rely on the entries in Natives, whose Position and Size hold the last values
 * agreed between the two sides. The SDL handles are raw pointers and are released only through
 * Close, apart from textures replaced while painting.
 */
#include "SecondaryWindows.h"

#include "Blueprint/ViewportLayers.h"
#include "Framework/Application/SlateApplication.h"
#include "InputCoreTypes.h"
#include "SDLKeys.h"
#include "SlateCairoRenderer.h"
#include "Widgets/SWindow.h"

#include <SDL.h>

DEFINE_LOG_CATEGORY_STATIC(LogHalvorinSecondaryWindow, Log, All);

namespace
{
/** The buttons a secondary window takes: the left, right and middle one. */
FKey PointerButtonOf(uint8 Button)
{
	// The two thumb buttons have keys in SDLKeys but are turned into an invalid key here, which
	// HandleEvent then ignores.
	const FKey Key = SDLKeys::MouseButtonOf(Button);
	return Key == EKeys::LeftMouseButton || Key == EKeys::RightMouseButton || Key == EKeys::MiddleMouseButton ? Key : FKey();
}

/** The keys a secondary window takes as keys: the ones that edit and confirm. */
FKey EditingKeyOf(SDL_Keycode Code)
{
	// Built on the first call, so it does not depend on the order in which global keys are
	// initialised. Space is left out because it arrives as text.
	static const FKey EditingKeys[] = {EKeys::Escape, EKeys::Enter, EKeys::BackSpace, EKeys::Delete, EKeys::Tab, EKeys::Left, EKeys::Right, EKeys::Home, EKeys::End, EKeys::LeftShift, EKeys::RightShift, EKeys::LeftControl, EKeys::RightControl};
	const FKey Key = SDLKeys::KeyOf(Code);
	for (const FKey& Editing : EditingKeys)
	{
		if (Key == Editing)
		{
			return Key;
		}
	}
	return FKey();
}

// SDL_Event is a union, so the type has to be known before a window id is read from it. SDL never
// gives a window the id 0, so for other event types Find comes back empty and HandleEvent returns
// false.
uint32 WindowIdOf(const SDL_Event& Event)
{
	switch (Event.type)
	{
	case SDL_WINDOWEVENT:
		return Event.window.windowID;
	case SDL_MOUSEMOTION:
		return Event.motion.windowID;
	case SDL_MOUSEBUTTONDOWN:
	case SDL_MOUSEBUTTONUP:
		return Event.button.windowID;
	case SDL_MOUSEWHEEL:
		return Event.wheel.windowID;
	case SDL_KEYDOWN:
	case SDL_KEYUP:
		return Event.key.windowID;
	case SDL_TEXTINPUT:
		return Event.text.windowID;
	default:
		return 0;
	}
}
} // namespace

FSecondaryWindows::FSecondaryWindows(SDL_Window* InMainWindow)
	: MainWindow(InMainWindow)
{
}

// FNative has no destructor of its own, so emptying the array without Close would leak the SDL
// handles. The main window is only borrowed and is left alone.
FSecondaryWindows::~FSecondaryWindows()
{
	for (const TUniquePtr<FNative>& Native : Natives)
	{
		Close(*Native);
	}
	Natives.Reset();
}

FVector2D FSecondaryWindows::MainOrigin() const
{
	int X = 0, Y = 0;
	SDL_GetWindowPosition(MainWindow, &X, &Y);
	return FVector2D(X, Y);
}

// Without a game window, Game is null and a window passes only if it has no parent. A child of
// another secondary window is refused in either case. Sync asks again for windows already open, so
// hiding one also closes its desktop window.
bool FSecondaryWindows::Wants(const TSharedRef<SWindow>& Window) const
{
	const FViewportLayers* Layers = FViewportLayers::GetForGameViewport(false);
	const TSharedPtr<SWindow> Game = Layers ? Layers->GetWindow() : nullptr;
	// The main window shows the game window only; every other ordinary window, under it or on its own, gets a desktop window.
	const TSharedPtr<SWindow> Parent = Window->GetParentWindow();
	return Window != Game && Window->GetType() == EWindowType::Normal && Window->IsVisible() && (!Parent || Parent == Game);
}

// An entry joins Natives only once its SDL window exists. After a failure nothing is kept, so the
// next Sync finds the window unknown and tries again.
void FSecondaryWindows::Open(const TSharedRef<SWindow>& Window)
{
	TUniquePtr<FNative> Native = MakeUnique<FNative>();
	Native->Slate = Window;
	Native->Position = Window->GetPositionInScreen();
	const FVector2D Size = Window->GetSizeInScreen();
	// Sizes are rounded to whole pixels and kept at 1 or more, so a window not yet laid out at 0 x
	// 0 is created as 1 x 1.
	Native->Size = FIntPoint(FMath::Max(1, FMath::RoundToInt(Size.X)), FMath::Max(1, FMath::RoundToInt(Size.Y)));
	// With the main window at (300, 200), an interface position of (100, 50) opens at (400, 250)
	// on the desktop.
	const FVector2D Desktop = MainOrigin() + Native->Position;
	uint32 Flags = SDL_WINDOW_SHOWN | SDL_WINDOW_SKIP_TASKBAR;
	if (!Window->HasTitleBar())
	{
		Flags |= SDL_WINDOW_BORDERLESS;
	}
	Native->Window = SDL_CreateWindow(FStringToUTF8(Window->GetTitle().ToString()).c_str(), FMath::RoundToInt(Desktop.X), FMath::RoundToInt(Desktop.Y), Native->Size.X, Native->Size.Y, Flags);
	if (!Native->Window)
	{
		UE_LOG(LogHalvorinSecondaryWindow, Warning, TEXT("A window for \"%s\" could not be opened: %s"), *Window->GetTitle().ToString(), *UTF8ToFString(SDL_GetError()));
		return;
	}
	// Kept above the main window by the window manager, as a dialog of it.
	SDL_SetWindowModalFor(Native->Window, MainWindow);
	// The -1 lets SDL pick the first driver that fits. If no renderer can be made the entry is
	// still kept, and Paint returns early for it.
	Native->Renderer = SDL_CreateRenderer(Native->Window, -1, 0);
	Native->Id = SDL_GetWindowID(Native->Window);
	SDL_RaiseWindow(Native->Window);
	UE_LOG(LogHalvorinSecondaryWindow, Display, TEXT("Window \"%s\" opened at (%d, %d), %d x %d"), *Window->GetTitle().ToString(), FMath::RoundToInt(Desktop.X), FMath::RoundToInt(Desktop.Y),
		   Native->Size.X, Native->Size.Y);
	// Added at the end, so a later window comes first in SamplePixel's backward search. The
	// entries are held by pointer, so they keep their address when the array grows.
	Natives.Add(MoveTemp(Native));
}

// The texture goes first because destroying a renderer also frees its textures, which would leave
// Native.Texture dangling. Each pointer is cleared, so a second call does nothing. The entry
// itself stays in Natives for the caller to remove.
void FSecondaryWindows::Close(FNative& Native)
{
	if (Native.Texture)
	{
		SDL_DestroyTexture(Native.Texture);
		Native.Texture = nullptr;
	}
	if (Native.Renderer)
	{
		SDL_DestroyRenderer(Native.Renderer);
		Native.Renderer = nullptr;
	}
	if (Native.Window)
	{
		SDL_DestroyWindow(Native.Window);
		Native.Window = nullptr;
		UE_LOG(LogHalvorinSecondaryWindow, Display, TEXT("A secondary window closed"));
	}
}

FSecondaryWindows::FNative* FSecondaryWindows::Find(uint32 WindowId)
{
	for (const TUniquePtr<FNative>& Native : Natives)
	{
		if (Native->Window && Native->Id == WindowId)
		{
			return Native.Get();
		}
	}
	return nullptr;
}

// Meant to run once per frame. Closing comes before opening, and placing before painting, so a
// window opened in this call is also painted in it.
void FSecondaryWindows::Sync()
{
	if (!FSlateApplication::IsInitialized())
	{
		return;
	}
	const TArray<TSharedRef<SWindow>>& Listed = FSlateApplication::Get().GetTopLevelWindows();
	// Gone from the interface: gone from the desktop.
	for (int32 Index = Natives.Num() - 1; Index >= 0; --Index)
	{
		// The loop runs backwards so that RemoveAt does not shift an unvisited entry past the
		// index. Slate is a weak pointer, so a destroyed window pins to null and its entry is
		// dropped too.
		const TSharedPtr<SWindow> Slate = Natives[Index]->Slate.Pin();
		if (!Slate || !Listed.Contains(Slate.ToSharedRef()) || !Wants(Slate.ToSharedRef()) || !Natives[Index]->Window)
		{
			Close(*Natives[Index]);
			Natives.RemoveAt(Index);
		}
	}
	for (const TSharedRef<SWindow>& Window : Listed)
	{
		const bool bKnown = Natives.ContainsByPredicate([&Window](const TUniquePtr<FNative>& Native)
														{ return Native->Slate.Pin() == Window; });
		if (!bKnown && Wants(Window))
		{
			Open(Window);
		}
	}
	const FVector2D Origin = MainOrigin();
	for (const TUniquePtr<FNative>& Native : Natives)
	{
		const TSharedPtr<SWindow> Slate = Native->Slate.Pin();
		if (!Slate || !Native->Window)
		{
			continue;
		}
		int X = 0, Y = 0;
		SDL_GetWindowPosition(Native->Window, &X, &Y);
		// The stored position shows which side moved. The interface is checked first, so it wins
		// if both moved since the last call.
		if (Slate->GetPositionInScreen() != Native->Position)
		{
			// The interface moved it (dragged by its body): the desktop window follows.
			Native->Position = Slate->GetPositionInScreen();
			SDL_SetWindowPosition(Native->Window, FMath::RoundToInt(Origin.X + Native->Position.X), FMath::RoundToInt(Origin.Y + Native->Position.Y));
		}
		else if (FVector2D(X, Y) - Origin != Native->Position)
		{
			// The window manager moved it, or the main window moved under it.
			Native->Position = FVector2D(X, Y) - Origin;
			// If the main window goes from (300, 200) to (310, 200) while this one stays at (400,
			// 250), its interface position changes from (100, 50) to (90, 50).
			Slate->MoveWindowTo(Native->Position);
		}
		const FVector2D Size = Slate->GetSizeInScreen();
		const FIntPoint PixelSize(FMath::Max(1, FMath::RoundToInt(Size.X)), FMath::Max(1, FMath::RoundToInt(Size.Y)));
		// Size flows one way, from the interface to the desktop; a size set by the window manager
		// is not read back.
		if (PixelSize != Native->Size)
		{
			Native->Size = PixelSize;
			SDL_SetWindowSize(Native->Window, PixelSize.X, PixelSize.Y);
		}
		Paint(*Native);
	}
}

void FSecondaryWindows::Paint(FNative& Native)
{
	const TSharedPtr<SWindow> Slate = Native.Slate.Pin();
	// Without draw elements or a renderer nothing is presented, so the previous picture stays on
	// screen.
	const FSlateWindowElementList* Elements = Slate ? FSlateApplication::Get().GetDrawElements(Slate.ToSharedRef()) : nullptr;
	if (!Elements || !Native.Renderer)
	{
		return;
	}
	// One painter serves all the secondary windows; the result of each goes into that window's own
	// Pixels.
	static FSlateCairoRenderer Painter;
	if (!Painter.DrawWindow(*Elements, Native.Size, Native.Pixels, FLinearColor::White, Native.Position))
	{
		return;
	}
	// An SDL texture has a fixed size, so a resized window needs a new one. If creation fails the
	// pointer is null, and the next paint tries again.
	if (!Native.Texture || Native.TextureSize != Native.Size)
	{
		if (Native.Texture)
		{
			SDL_DestroyTexture(Native.Texture);
		}
		// FColor is B, G, R, A in memory: SDL's ARGB8888 on a little-endian machine.
		Native.Texture = SDL_CreateTexture(Native.Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, Native.Size.X, Native.Size.Y);
		Native.TextureSize = Native.Size;
	}
	if (!Native.Texture)
	{
		return;
	}
	// The last argument is the bytes in one row, 4 for each FColor: 2560 for a window 640 wide.
	SDL_UpdateTexture(Native.Texture, nullptr, Native.Pixels.GetData(), Native.Size.X * 4);
	SDL_RenderClear(Native.Renderer);
	SDL_RenderCopy(Native.Renderer, Native.Texture, nullptr, nullptr);
	SDL_RenderPresent(Native.Renderer);
}

bool FSecondaryWindows::SamplePixel(FVector2D ScreenPosition, FLinearColor& OutColor) const
{
	// The topmost (latest) window first.
	for (int32 Index = Natives.Num() - 1; Index >= 0; --Index)
	{
		const FNative& Native = *Natives[Index];
		// Rounding down keeps a point half a pixel left of the window at -1, outside; cutting off
		// the fraction would make it column 0.
		const FIntPoint Local(FMath::FloorToInt(ScreenPosition.X - Native.Position.X), FMath::FloorToInt(ScreenPosition.Y - Native.Position.Y));
		// The pixel count check skips a window that has not been painted yet or has grown since
		// its last paint, where the index could run past the buffer.
		if (Local.X >= 0 && Local.Y >= 0 && Local.X < Native.Size.X && Local.Y < Native.Size.Y && Native.Pixels.Num() >= Native.Size.X * Native.Size.Y)
		{
			// Rows follow each other, so column 3 of row 2 in a window 100 wide is pixel 203.
			OutColor = FLinearColor(Native.Pixels[Local.Y * Native.Size.X + Local.X]);
			return true;
		}
	}
	return false;
}

// Returns true for any event that belongs to a secondary window, even one ignored here, so the
// caller can keep it from the main window.
bool FSecondaryWindows::HandleEvent(const SDL_Event& Event)
{
	FNative* Native = Find(WindowIdOf(Event));
	if (!Native || !FSlateApplication::IsInitialized())
	{
		return false;
	}
	FSlateApplication& Slate = FSlateApplication::Get();
	const TSharedPtr<SWindow> Window = Native->Slate.Pin();
	switch (Event.type)
	{
	case SDL_WINDOWEVENT:
		if (Event.window.event == SDL_WINDOWEVENT_CLOSE && Window)
		{
			UE_LOG(LogHalvorinSecondaryWindow, Display, TEXT("Window \"%s\" closed by the desktop"), *Window->GetTitle().ToString());
			// This only asks the interface to close the window. The SDL window stays until a later
			// Sync sees that the interface no longer lists or shows it.
			Window->RequestDestroyWindow();
		}
		break;
	case SDL_MOUSEMOTION:
		// SDL reports the pointer relative to its window: (5, 7) in a window at (100, 50) becomes
		// (105, 57).
		Slate.MoveMouse(Native->Position + FVector2D(Event.motion.x, Event.motion.y));
		break;
	case SDL_MOUSEBUTTONDOWN:
	case SDL_MOUSEBUTTONUP:
	{
		const FKey Button = PointerButtonOf(Event.button.button);
		if (!Button.IsValid())
		{
			break;
		}
		// The pointer is moved first so that the press or release lands on what lies under this
		// point, even if no motion event came before it.
		Slate.MoveMouse(Native->Position + FVector2D(Event.button.x, Event.button.y));
		const bool bPressed = Event.type == SDL_MOUSEBUTTONDOWN;
		const bool bHandled = bPressed ? Slate.PressMouseButton(Button) : Slate.ReleaseMouseButton(Button);
		UE_LOG(LogHalvorinSecondaryWindow, Verbose, TEXT("%s %s at (%d, %d) in a secondary window (%s)"), *Button.ToString(), bPressed ? TEXT("pressed") : TEXT("released"), Event.button.x,
			   Event.button.y, bHandled ? TEXT("handled") : TEXT("not handled"));
		break;
	}
	case SDL_MOUSEWHEEL:
		Slate.ScrollWheel(Event.wheel.preciseY);
		break;
	case SDL_KEYDOWN:
	case SDL_KEYUP:
	{
		// Letters and digits arrive as text; the keys that edit and confirm arrive here.
		const FKey Key = EditingKeyOf(Event.key.keysym.sym);
		if (Key.IsValid())
		{
			// Only a press carries the repeat flag, which is set while a key is held down.
			Event.type == SDL_KEYDOWN ? Slate.PressKey(Key, Event.key.repeat != 0) : Slate.ReleaseKey(Key);
		}
		break;
	}
	case SDL_TEXTINPUT:
		// One event can carry several characters in UTF-8, so the text is decoded as a whole
		// before it is passed on piece by piece.
		for (TCHAR Character : UTF8ToFString(Event.text.text))
		{
			Slate.TypeCharacter(Character);
		}
		break;
	default:
		break;
	}
	return true;
}
