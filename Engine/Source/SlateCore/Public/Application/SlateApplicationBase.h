#pragma once

#include "CoreMinimal.h"
#include "Input/Events.h"
#include "Rendering/SlateRenderer.h"

class SWidget;
class SWindow;

// What widgets ask of the running application: hover, capture, focus, time and the renderer's services.
class FSlateApplicationBase
{
public:
	virtual ~FSlateApplicationBase();

	static bool IsInitialized() { return CurrentBaseApplication != nullptr; }
	static FSlateApplicationBase& Get()
	{
		check(CurrentBaseApplication);
		return *CurrentBaseApplication;
	}

	virtual bool DoesWidgetHaveMouseCapture(const SWidget* Widget) const = 0;
	virtual bool IsWidgetDirectlyHovered(const SWidget* Widget) const = 0;
	virtual bool HasUserFocus(const SWidget* Widget) const = 0;
	virtual bool HasFocusedDescendants(const SWidget* Widget) const = 0;
	virtual void RequestDestroyWindow(TSharedRef<SWindow> WindowToDestroy) = 0;
	// Null clears focus.
	virtual bool SetKeyboardFocus(const TSharedPtr<SWidget>& OptionalWidgetToFocus, EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly) = 0;
	// Asked by a widget's SetVisibility and the like, so routing drops widgets that can no longer be hit.
	virtual void OnWidgetChanged(const SWidget* Widget) {}

	double GetCurrentTime() const;
	TSharedPtr<FSlateRenderer> GetRenderer() const { return Renderer; }

protected:
	FSlateApplicationBase();

	static FSlateApplicationBase* CurrentBaseApplication;
	TSharedPtr<FSlateRenderer> Renderer;
};
