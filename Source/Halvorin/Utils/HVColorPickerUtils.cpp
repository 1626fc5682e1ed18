/*
 * Keeps one colour-picker window on screen at a time and gives the platform cursor its eye-dropper
 * image. Opening installs the cursor, asks the previous window to close, builds a title-less
 * window around an SHVColorPicker and hands it to Slate. Only a weak pointer to the window is held
 * here, so every reader has to pin it and be ready for null. The window style and the cursor
 * handle outlive the single windows and are reused. Two console commands drive the same open and
 * close functions.
 */
#include "Utils/HVColorPickerUtils.h"

#include "Framework/Application/SlateApplication.h"
#include "GUI/Slate/SHVColorPicker.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "GenericPlatform/ICursor.h"
#include "HAL/IConsoleManager.h"
#include "Misc/Paths.h"
#include "Styling/CoreStyle.h"
#include "Styling/SlateTypes.h"
#include "TimerManager.h"
#include "Utils/HVUtils.h"
#include "Widgets/SWindow.h"

TWeakPtr<SWindow> HVColorPickerUtils::ColorPickerWindow;
void* HVColorPickerUtils::EyedropperCursor = nullptr;
TWeakPtr<ICursor> HVColorPickerUtils::EyedropperCursorOwner;

namespace
{
/** The picker window's look, made on first use and kept for the process. */
struct FPickerWindowLook
{
	FSlateBrush PickerBackgroundBrush;
	FSlateBrush PickerBorderBrush;
	FWindowStyle PickerWindowStyle;

	FPickerWindowLook()
	{
		// The white brush is copied and tinted, so the shared brush of the core style stays as it
		// is.
		const FSlateBrush* White = FCoreStyle::Get().GetBrush(FName(TEXT("WhiteBrush")));
		PickerBackgroundBrush = *White;
		PickerBackgroundBrush.TintColor = FSlateColor(FLinearColor(0.94f, 0.94f, 0.94f, 1.0f));
		PickerBorderBrush = *White;
		PickerBorderBrush.TintColor = FSlateColor(FLinearColor(0.7f, 0.7f, 0.7f, 1.0f));
		// A brush that draws nothing, used for the active, inactive and flashing title states
		// because the window is created without a title bar.
		FSlateBrush Empty;
		Empty.DrawAs = ESlateBrushDrawType::NoDrawType;
		PickerWindowStyle.ActiveTitleBrush = Empty;
		PickerWindowStyle.InactiveTitleBrush = Empty;
		PickerWindowStyle.FlashTitleBrush = Empty;
		PickerWindowStyle.OutlineBrush = PickerBorderBrush;
		PickerWindowStyle.BorderBrush = PickerBorderBrush;
		PickerWindowStyle.BackgroundBrush = PickerBackgroundBrush;
		PickerWindowStyle.WindowCornerRadius = 0.0f;
		PickerWindowStyle.BorderPadding = FMargin(0.0f);
	}
};

const FPickerWindowLook& PickerWindowLook()
{
	// Built on the first call, when Slate's core style can be asked for brushes. It has to live on
	// afterwards, because each window is handed a pointer to PickerWindowStyle.
	static const FPickerWindowLook Look;
	return Look;
}
} // namespace

void HVColorPickerUtils::EnableEyedropperCursor()
{
	if (!FSlateApplication::IsInitialized())
	{
		return;
	}
	TSharedPtr<ICursor> Cursor = FSlateApplication::Get().GetPlatformCursor();
	if (!Cursor)
	{
		return;
	}
	// A handle is tied to the cursor object that loaded it. If that object was replaced or
	// destroyed, Pin() no longer equals Cursor, and the file is loaded again below.
	if (EyedropperCursor && EyedropperCursorOwner.Pin() != Cursor)
	{
		EyedropperCursor = nullptr;
	}
	// With a handle already loaded only the shape is set again; the file is not read a second
	// time.
	if (EyedropperCursor)
	{
		Cursor->SetTypeShape(EMouseCursor::EyeDropper, EyedropperCursor);
		return;
	}
	// Hot spot at the tip: the left edge, one twenty-fourth above the bottom.
	void* Handle = Cursor->CreateCursorFromFile(FPaths::ProjectContentDir() / TEXT("Slate/Cursors/Eyedropper"), FVector2D(0.0, 23.0 / 24.0));
	if (Handle)
	{
		EyedropperCursor = Handle;
		EyedropperCursorOwner = Cursor;
		Cursor->SetTypeShape(EMouseCursor::EyeDropper, EyedropperCursor);
	}
}

// The window is only asked to close, and Slate removes it later. The pointer is reset at once, so
// GetColorPickerWindow returns null even while the old window may still be on screen.
void HVColorPickerUtils::DestroyColorPicker()
{
	if (TSharedPtr<SWindow> Window = ColorPickerWindow.Pin())
	{
		Window->RequestDestroyWindow();
	}
	ColorPickerWindow.Reset();
}

TSharedPtr<SWindow> HVColorPickerUtils::OpenColorPicker(const FText& Title, const FLinearColor& InitialColor, bool bUseAlpha, bool bOnlyRefreshOnMouseUp, FOnLinearColorValueChanged OnColorCommitted,
														FOnColorPickerCancelled OnColorPickerCancelled)
{
	EnableEyedropperCursor();
	// An open picker is replaced, never joined by a second one.
	const TSharedPtr<SWindow> Replaced = ColorPickerWindow.Pin();
	// Replaced has to be pinned before this call, which resets ColorPickerWindow; the parent
	// search below still needs to recognise the old window.
	DestroyColorPicker();

	const FPickerWindowLook& Look = PickerWindowLook();
	// Without a title bar there is no handle to drag, hence bDragAnywhere. The size follows the
	// content set next.
	TSharedRef<SWindow> Window = SNew(SWindow)
									 .Style(&Look.PickerWindowStyle)
									 .Title(Title)
									 .CreateTitleBar(false)
									 .bDragAnywhere(true)
									 .SizingRule(ESizingRule::Autosized)
									 .AutoCenter(EAutoCenter::PreferredWorkArea);
	Window->SetContent(SNew(SHVColorPicker)
						   .ParentWindow(Window)
						   .InitialColor(InitialColor)
						   .bUseAlpha(bUseAlpha)
						   .bOnlyRefreshOnMouseUp(bOnlyRefreshOnMouseUp)
						   .OnColorCommitted(OnColorCommitted)
						   .OnColorPickerCancelled(OnColorPickerCancelled));
	ColorPickerWindow = Window;

	if (FSlateApplication::IsInitialized())
	{
		FSlateApplication& Application = FSlateApplication::Get();
		// No widget is passed, so Slate chooses the parent itself, and the picker just replaced
		// can be its choice.
		TSharedPtr<SWindow> Parent = Application.FindBestParentWindowForDialogs(TSharedPtr<SWidget>());
		// The replaced picker goes at the next frame, and its children with it: never hang the new one under it.
		while (Parent && Parent == Replaced)
		{
			// If the main window owned the old picker and Slate chose that picker, one step up
			// reaches the main window.
			Parent = Parent->GetParentWindow();
		}
		if (Parent)
		{
			Application.AddWindowAsNativeChild(Window, Parent.ToSharedRef(), true);
		}
		else
		{
			// With no usable parent left the picker becomes a top-level window of its own.
			Application.AddWindow(Window, true);
		}
	}
	return Window;
}

TSharedPtr<SWindow> HVColorPickerUtils::GetColorPickerWindow()
{
	return ColorPickerWindow.Pin();
}

void* HVColorPickerUtils::GetEyedropperCursor()
{
	return EyedropperCursorOwner.IsValid() ? EyedropperCursor : nullptr;
}

namespace
{
/**
 * For trying the picker by hand and for scripted runs (-ExecCmds): opens it as the light panels do, logs what it
 * reports, and closes it through DestroyColorPicker after the given seconds when there are any.
 */
void OpenColorPickerCommand(const TArray<FString>& Args)
{
	// The world is needed only for the closing timer; the picker opens without one too.
	UWorld* World = GEngine && GEngine->GameViewport ? GEngine->GameViewport->GetWorld() : nullptr;
	HVColorPickerUtils::OpenColorPicker(FText::FromStringTable(FName(TEXT("UI_Strings")), TEXT("ST_RENK_SECICI")), FLinearColor::White, false, true,
										FOnLinearColorValueChanged::CreateLambda([](FLinearColor Color)
																				 { UE_LOG(LogHalvorinUtils, Display, TEXT("Colour picker committed (%.3f, %.3f, %.3f)"), Color.R, Color.G, Color.B); }),
										FOnColorPickerCancelled::CreateLambda([](FLinearColor Color)
																			  { UE_LOG(LogHalvorinUtils, Display, TEXT("Colour picker cancelled back to (%.3f, %.3f, %.3f)"), Color.R, Color.G, Color.B); }));
	float Seconds = 0.0f;
	// "HV.OpenColorPicker 5" closes after five seconds; no argument, "0" or a word leaves the
	// picker open.
	if (World && Args.Num() > 0 && LexTryParseString(Seconds, *Args[0]) && Seconds > 0.0f)
	{
		// The handle may go out of scope, as it only identifies the timer and does not keep it
		// running. When it fires, it closes whichever picker is the shared one by then.
		FTimerHandle Handle;
		World->GetTimerManager().SetTimer(Handle, FTimerDelegate::CreateLambda([]()
																			   { HVColorPickerUtils::DestroyColorPicker(); }),
										  Seconds, false);
	}
}

FAutoConsoleCommand OpenColorPickerConsoleCommand(TEXT("HV.OpenColorPicker"), TEXT("HV.OpenColorPicker [SECONDS]: opens the shared colour picker (closed again after SECONDS when given)"),
												  FConsoleCommandWithArgsDelegate::CreateStatic(&OpenColorPickerCommand));
FAutoConsoleCommand DestroyColorPickerConsoleCommand(TEXT("HV.DestroyColorPicker"), TEXT("Closes the shared colour picker"), FConsoleCommandDelegate::CreateStatic(&HVColorPickerUtils::DestroyColorPicker));
} // namespace
