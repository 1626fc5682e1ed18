#pragma once

#include "CoreMinimal.h"
#include "Widgets/Colors/SColorPicker.h"

class ICursor;
class SWindow;

/**
 * The one colour-picker window the panels share: opening it replaces the open one, closing it (here, with its
 * buttons or through the window manager) forgets it. The first opening also installs the application's
 * eye-dropper cursor, retried on every opening until its file loads.
 */
class HVColorPickerUtils
{
public:
	/** Opens the shared picker over the application's window and returns its window. */
	static TSharedPtr<SWindow> OpenColorPicker(const FText& Title, const FLinearColor& InitialColor, bool bUseAlpha, bool bOnlyRefreshOnMouseUp, FOnLinearColorValueChanged OnColorCommitted,
											   FOnColorPickerCancelled OnColorPickerCancelled);
	/** Closes the shared picker if it is open. */
	static void DestroyColorPicker();
	/** Gives the platform cursor's eye-dropper shape the image "Slate/Cursors/Eyedropper" of the content folder. */
	static void EnableEyedropperCursor();

	/** The open picker window, or null. */
	static TSharedPtr<SWindow> GetColorPickerWindow();
	/** The handle of the eye-dropper cursor once it has loaded. */
	static void* GetEyedropperCursor();

private:
	static TWeakPtr<SWindow> ColorPickerWindow;
	static void* EyedropperCursor;
	// The cursor the handle belongs to: a handle of a cursor that is gone means nothing.
	static TWeakPtr<ICursor> EyedropperCursorOwner;
};
