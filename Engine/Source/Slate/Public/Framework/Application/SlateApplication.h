#pragma once

#include "CoreMinimal.h"
#include "Application/SlateApplicationBase.h"
#include "Framework/Application/SlateCursor.h"
#include "Input/DragAndDrop.h"
#include "Input/Events.h"
#include "Input/Reply.h"
#include "Layout/WidgetPath.h"
#include "Rendering/DrawElements.h"
#include "Widgets/SWindow.h"

// The UI application: the window list, hit testing, input routing (bubbling, capture, focus, hover, drag and
// drop) and the frame (timers, layout, paint into one element list per window). There is no platform layer:
// events come from the Process* calls or from the driver methods below, which tests use directly.
//
// Hit testing visits every visible window from the topmost; inside a window, later children are above earlier
// ones, children are searched outside their parent's bounds unless the parent clips, and the pointer is tested
// through each widget's accumulated render transform.
class FSlateApplication : public FSlateApplicationBase
{
public:
	static FSlateApplication& Create();
	static void Shutdown();
	static bool IsInitialized() { return CurrentApplication != nullptr; }
	static FSlateApplication& Get()
	{
		check(CurrentApplication);
		return *CurrentApplication;
	}

	virtual ~FSlateApplication() override;

	// Windows

	TSharedRef<SWindow> AddWindow(TSharedRef<SWindow> InSlateWindow, const bool bShowImmediately = true);
	TSharedRef<SWindow> AddWindowAsNativeChild(TSharedRef<SWindow> InSlateWindow, TSharedRef<SWindow> InParentWindow, const bool bShowImmediately = true);
	// Destroyed at the start of the next Tick, so a window may close itself from its own handlers.
	virtual void RequestDestroyWindow(TSharedRef<SWindow> WindowToDestroy) override;
	void DestroyWindowImmediately(TSharedRef<SWindow> WindowToDestroy);
	const TArray<TSharedRef<SWindow>>& GetTopLevelWindows() const { return Windows; }
	TSharedPtr<SWindow> GetActiveTopLevelWindow() const;
	TSharedPtr<SWindow> FindBestParentWindowForDialogs(const TSharedPtr<SWidget>& InWidget);
	TSharedPtr<SWindow> FindWidgetWindow(TSharedRef<const SWidget> InWidget) const;
	// Where auto-centred windows go: the area the platform set, else the active top-level window, else 1920 x 1080 at the origin.
	FSlateRect GetPreferredWorkArea() const;
	void SetPreferredWorkArea(const TOptional<FSlateRect>& InWorkArea) { PreferredWorkArea = InWorkArea; }

	// Hit testing and paths

	FWidgetPath LocateWindowUnderMouse(FVector2D ScreenspaceMouseCoordinate, const TArray<TSharedRef<SWindow>>& InWindows, bool bIgnoreEnabledStatus = false) const;
	FWidgetPath LocateWidgetInWindow(FVector2D ScreenspaceMouseCoordinate, const TSharedRef<SWindow>& Window, bool bIgnoreEnabledStatus = false) const;
	// The innermost hit-testable widget at a screen position, or null.
	TSharedPtr<SWidget> GetTopmostWidgetAt(FVector2D ScreenPosition) const;
	bool FindPathToWidget(TSharedRef<const SWidget> InWidget, FWidgetPath& OutWidgetPath, EVisibility VisibilityFilter = EVisibility::Visible) const;
	bool GeneratePathToWidgetUnchecked(TSharedRef<const SWidget> InWidget, FWidgetPath& OutWidgetPath, EVisibility VisibilityFilter = EVisibility::Visible) const
	{
		return FindPathToWidget(InWidget, OutWidgetPath, VisibilityFilter);
	}

	// Events from the platform; each returns whether a widget handled it.

	bool ProcessMouseMoveEvent(const FPointerEvent& MouseEvent);
	bool ProcessMouseButtonDownEvent(const FPointerEvent& MouseEvent);
	bool ProcessMouseButtonUpEvent(const FPointerEvent& MouseEvent);
	bool ProcessMouseButtonDoubleClickEvent(const FPointerEvent& MouseEvent);
	bool ProcessMouseWheelOrGestureEvent(const FPointerEvent& InWheelEvent);
	bool ProcessKeyDownEvent(const FKeyEvent& InKeyEvent);
	bool ProcessKeyUpEvent(const FKeyEvent& InKeyEvent);
	bool ProcessKeyCharEvent(const FCharacterEvent& InCharacterEvent);

	// The test driver: builds the events above from the pointer and keyboard state it keeps.

	bool MoveMouse(FVector2D ScreenPosition);
	// Moves the pointer by a raw amount, as a relative device reports it (the only kind of move while a widget
	// holds high-precision capture).
	bool MoveMouseBy(FVector2D Delta);
	// Two presses of the same button within the double-click time and drag distance make a double click.
	bool PressMouseButton(FKey Button = EKeys::LeftMouseButton);
	bool ReleaseMouseButton(FKey Button = EKeys::LeftMouseButton);
	bool ClickMouse(FVector2D ScreenPosition, FKey Button = EKeys::LeftMouseButton);
	bool DoubleClickMouse(FVector2D ScreenPosition, FKey Button = EKeys::LeftMouseButton);
	bool ScrollWheel(float WheelDelta);
	bool PressKey(FKey Key, bool bIsRepeat = false);
	bool ReleaseKey(FKey Key);
	bool TypeKey(FKey Key);
	bool TypeCharacter(TCHAR Character);
	bool TypeText(const FString& Text);
	void SetDoubleClickDetection(bool bEnabled) { bDetectDoubleClicks = bEnabled; }

	// Runs one frame: pending window destruction, active timers and widget ticks, layout, then paint.
	void Tick();
	// What the window painted in the last Tick (absolute coordinates), or null.
	const FSlateWindowElementList* GetDrawElements(const TSharedRef<SWindow>& Window) const;
	float GetDeltaTime() const { return LastDeltaTime; }

	// Focus

	virtual bool SetKeyboardFocus(const TSharedPtr<SWidget>& OptionalWidgetToFocus, EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly) override;
	bool SetUserFocus(uint32 InUserIndex, const TSharedPtr<SWidget>& WidgetToFocus, EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly)
	{
		return SetKeyboardFocus(WidgetToFocus, ReasonFocusIsChanging);
	}
	bool SetAllUserFocus(const TSharedPtr<SWidget>& WidgetToFocus, EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly)
	{
		return SetKeyboardFocus(WidgetToFocus, ReasonFocusIsChanging);
	}
	void ClearKeyboardFocus(EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly) { SetKeyboardFocus(TSharedPtr<SWidget>(), ReasonFocusIsChanging); }
	void ClearUserFocus(uint32 InUserIndex, EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly) { ClearKeyboardFocus(ReasonFocusIsChanging); }
	void ClearAllUserFocus(EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly) { ClearKeyboardFocus(ReasonFocusIsChanging); }
	TSharedPtr<SWidget> GetKeyboardFocusedWidget() const { return FocusedWidget.Pin(); }
	TSharedPtr<SWidget> GetUserFocusedWidget(uint32 UserIndex) const { return FocusedWidget.Pin(); }

	// Capture

	bool HasAnyMouseCaptor() const { return MouseCaptor.IsValid(); }
	TSharedPtr<SWidget> GetMouseCaptor() const { return MouseCaptor.Pin(); }
	void ReleaseAllPointerCapture();
	void ReleaseMouseCapture() { ReleaseAllPointerCapture(); }
	// While a captor asked for high-precision movement the pointer is hidden and stays where the capture began:
	// moves reach the captor only as raw deltas, unbounded by any window, and the pointer shows again at that
	// place when the capture ends (unless the reply that ends it asks for another position).
	bool IsUsingHighPrecisionMouseMovment() const { return bHighPrecisionMouse; }

	// Pointer

	FVector2D GetCursorPos() const { return CursorPosition; }
	FVector2D GetLastCursorPos() const { return LastCursorPosition; }
	// Moves the pointer without an event, as a platform warp does.
	void SetCursorPos(const FVector2D& MouseCoordinate);
	FVector2D GetCursorSize() const { return FVector2D(16, 16); }
	// The platform cursor; its type follows GetCurrentCursor.
	TSharedPtr<ICursor> GetPlatformCursor() const { return PlatformCursor; }
	// The cursor the widgets under the pointer asked for at the last pointer event or Tick.
	EMouseCursor::Type GetCurrentCursor() const { return CurrentCursor; }
	void QueryCursor();
	const TSet<FKey>& GetPressedMouseButtons() const { return PressedButtons; }
	FModifierKeysState GetModifierKeys() const { return ModifierKeys; }
	// The widgets under the pointer at the last move, outermost first.
	TArray<TSharedRef<SWidget>> GetHoveredWidgets() const;

	// Drag and drop

	bool IsDragDropping() const { return DragDropContent.IsValid(); }
	TSharedPtr<FDragDropOperation> GetDragDroppingContent() const { return DragDropContent; }
	// Ends the drag as unhandled (the operation is told it was cancelled).
	void CancelDragDrop();
	float GetDragTriggerDistance() const { return DragTriggerDistance; }
	void SetDragTriggerDistance(float Distance) { DragTriggerDistance = Distance; }
	double GetDoubleClickTime() const { return 0.5; }
	bool IsDragDetectionPending() const { return DragDetectWidget.IsValid(); }

	float GetApplicationScale() const { return ApplicationScale; }
	// The UI scale of every window (slate units to pixels); layout sizes divide by it.
	void SetApplicationScale(float InScale);
	bool IsActive() const { return true; }
	void SetAllowTooltips(bool bCanShow) { bAllowTooltips = bCanShow; }
	bool GetAllowTooltips() const { return bAllowTooltips; }
	// The tool tip of the innermost hovered widget that has one opens in its own window once the pointer has
	// rested on it for the delay (at a Tick), and closes when the pointer leaves it or a button is pressed.
	TSharedPtr<SWindow> GetToolTipWindow() const { return ToolTipWindow; }
	void CloseToolTip();
	float GetToolTipDelay() const { return ToolTipDelay; }
	void SetToolTipDelay(float InDelay) { ToolTipDelay = InDelay; }

	// FSlateApplicationBase
	virtual bool DoesWidgetHaveMouseCapture(const SWidget* Widget) const override;
	virtual bool IsWidgetDirectlyHovered(const SWidget* Widget) const override;
	virtual bool HasUserFocus(const SWidget* Widget) const override;
	virtual bool HasFocusedDescendants(const SWidget* Widget) const override;

private:
	FSlateApplication();

	FWidgetPath GetPathForPointer(const FVector2D& ScreenPosition) const;
	FReply RouteBubble(const FWidgetPath& Path, const FPointerEvent* PointerEvent, const TFunctionRef<FReply(const FArrangedWidget&)>& Handler);
	void ProcessReply(const FReply& Reply, const FPointerEvent* PointerEvent);
	void SetMouseCaptor(const TSharedPtr<SWidget>& Captor);
	void SetHighPrecisionMouse(bool bEnable);
	// A captor destroyed while it held the lock leaves no one to release it.
	void EndHighPrecisionWithoutCaptor();
	void UpdateHover(const FWidgetPath& NewPath, const FPointerEvent& MouseEvent);
	void EndDragDrop(bool bDropWasHandled, const FPointerEvent& MouseEvent);
	void DestroyPendingWindows();
	void UpdateToolTip();
	void TickWidgetRecursive(const FArrangedWidget& Arranged, double CurrentTime, float DeltaTime);
	FPointerEvent MakePointerEvent(const FVector2D& Position, const FVector2D& LastPosition, FKey EffectingButton, float WheelDelta) const;

	static FSlateApplication* CurrentApplication;

	TArray<TSharedRef<SWindow>> Windows;
	TArray<TSharedRef<SWindow>> WindowDestroyQueue;
	TOptional<FSlateRect> PreferredWorkArea;
	TMap<const SWindow*, FSlateWindowElementList> ElementLists;

	TArray<TWeakPtr<SWidget>> WidgetsUnderCursor;
	TWeakPtr<SWidget> MouseCaptor;
	TWeakPtr<SWidget> FocusedWidget;
	TWeakPtr<SWidget> DragDetectWidget;
	FKey DragDetectButton;
	FVector2D DragStartPosition = FVector2D::ZeroVector;
	TSharedPtr<FDragDropOperation> DragDropContent;

	TSet<FKey> PressedButtons;
	FModifierKeysState ModifierKeys;
	FVector2D CursorPosition = FVector2D::ZeroVector;
	FVector2D LastCursorPosition = FVector2D::ZeroVector;
	EMouseCursor::Type CurrentCursor = EMouseCursor::Default;
	TSharedPtr<ICursor> PlatformCursor;

	FKey LastPressButton;
	FVector2D LastPressPosition = FVector2D::ZeroVector;
	double LastPressTime = -1000.0;
	bool bDetectDoubleClicks = true;

	double LastTickTime = -1.0;
	float LastDeltaTime = 0.0f;
	float DragTriggerDistance = 5.0f;
	float ApplicationScale = 1.0f;
	bool bHighPrecisionMouse = false;
	// Where the pointer would be without the high-precision lock, so absolute moves turn into raw deltas.
	FVector2D HighPrecisionRawPosition = FVector2D::ZeroVector;
	bool bAllowTooltips = true;
	TWeakPtr<SWidget> ToolTipOwner;
	TSharedPtr<SWindow> ToolTipWindow;
	double ToolTipHoverStart = 0.0;
	float ToolTipDelay = 0.5f;
};
