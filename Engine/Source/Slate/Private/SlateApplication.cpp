/*
 * Runs a Slate user interface in one process: it keeps the open windows, turns pointer and key
 * input into widget calls, and ticks and paints each frame. Driver calls such as a mouse move or
 * key press build an event and pass it to a Process method, which finds a widget path by hit test,
 * captor or focus and sends the event along it. Handlers answer with an FReply, and ProcessReply
 * turns that into changes of capture, focus, drag or pointer position. Captor, focus and hover are
 * held as weak pointers and pinned at use. Tick closes queued windows, then ticks, paints and
 * refreshes hover.
 */
#include "Framework/Application/SlateApplication.h"

#include "HAL/ProcessClock.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Text/STextBlock.h"

FSlateApplication* FSlateApplication::CurrentApplication = nullptr;

FSlateApplication& FSlateApplication::Create()
{
	// Ends any earlier instance first, so at most one exists; references handed out by a previous
	// call dangle from here on.
	Shutdown();
	CurrentApplication = new FSlateApplication();
	CurrentBaseApplication = CurrentApplication;
	return *CurrentApplication;
}

void FSlateApplication::Shutdown()
{
	if (CurrentApplication)
	{
		// The static pointers are cleared only after the delete, so window handlers run by the
		// destructor can still reach the application through them.
		delete CurrentApplication;
		CurrentApplication = nullptr;
		CurrentBaseApplication = nullptr;
	}
}

FSlateApplication::FSlateApplication()
	: PlatformCursor(MakeShared<FSlateCursor>())
{
}

FSlateApplication::~FSlateApplication()
{
	// A drag still in progress is dropped without OnDrop or OnDragLeave.
	DragDropContent.Reset();
	// The list is copied and emptied before the notifications, so a handler that looks at the open
	// windows finds none and cannot disturb this loop.
	const TArray<TSharedRef<SWindow>> Remaining = Windows;
	Windows.Reset();
	for (const TSharedRef<SWindow>& Window : Remaining)
	{
		Window->NotifyWindowBeingDestroyed();
	}
	ElementLists.Empty();
}

// Windows

void FSlateApplication::SetApplicationScale(float InScale)
{
	// A zero or negative scale would make every layout size infinite or negative.
	ApplicationScale = InScale > 0.0f ? InScale : 1.0f;
	// Open windows are updated here; windows added later receive the stored scale in AddWindow.
	for (const TSharedRef<SWindow>& Window : Windows)
	{
		Window->SetDPIScaleFactor(ApplicationScale);
	}
}

// Registers a window at the end of the list, which counts as the front for hit testing. Adding a
// listed window again neither moves it in the list nor centres it.
TSharedRef<SWindow> FSlateApplication::AddWindow(TSharedRef<SWindow> InSlateWindow, const bool bShowImmediately)
{
	const bool bCenter = InSlateWindow->GetAutoCenterRule() != EAutoCenter::None && !Windows.Contains(InSlateWindow);
	// Read before the window joins the list; otherwise a new visible window could become the
	// active one and be centred on itself.
	const FSlateRect WorkArea = GetPreferredWorkArea();
	Windows.AddUnique(InSlateWindow);
	InSlateWindow->SetDPIScaleFactor(ApplicationScale);
	if (bShowImmediately)
	{
		InSlateWindow->ShowWindow();
	}
	// The prepass has to come before centring, because an autosized window has no useful size
	// until its content is measured.
	InSlateWindow->PrepassWindow();
	if (bCenter)
	{
		const FVector2D Size = InSlateWindow->GetSizeInScreen();
		const FVector2D Centre = (FVector2D(WorkArea.Left, WorkArea.Top) + FVector2D(WorkArea.Right, WorkArea.Bottom)) * 0.5;
		// With a work area of 0,0 to 1920,1080 the centre is 960,540, so a 400 by 300 window lands
		// at 760,390. Rounding keeps the window on whole pixels.
		InSlateWindow->MoveWindowTo(FVector2D(FMath::RoundToDouble(Centre.X - Size.X * 0.5), FMath::RoundToDouble(Centre.Y - Size.Y * 0.5)));
	}
	return InSlateWindow;
}

// An explicitly set area wins, then the rectangle of the active top-level window, so that dialogs
// open centred over it. The fixed rectangle serves when no window is visible.
FSlateRect FSlateApplication::GetPreferredWorkArea() const
{
	if (PreferredWorkArea.IsSet())
	{
		return PreferredWorkArea.GetValue();
	}
	if (TSharedPtr<SWindow> Active = GetActiveTopLevelWindow())
	{
		return Active->GetRectInScreen();
	}
	return FSlateRect(0, 0, 1920, 1080);
}

TSharedRef<SWindow> FSlateApplication::AddWindowAsNativeChild(TSharedRef<SWindow> InSlateWindow, TSharedRef<SWindow> InParentWindow, const bool bShowImmediately)
{
	// The link is made first, so the window already has its parent when AddWindow shows it and
	// GetActiveTopLevelWindow can tell it from a top-level one.
	InParentWindow->AddChildWindow(InSlateWindow);
	return AddWindow(InSlateWindow, bShowImmediately);
}

void FSlateApplication::RequestDestroyWindow(TSharedRef<SWindow> WindowToDestroy)
{
	// Closing waits for DestroyPendingWindows in Tick, so a widget can ask for its own window to
	// close from inside a handler. Until then the window stays listed and gets input; repeated
	// requests collapse into one.
	WindowDestroyQueue.AddUnique(WindowToDestroy);
}

// Closes a window and its whole subtree of child windows at once, and clears the capture, focus
// and hover entries that point into it.
void FSlateApplication::DestroyWindowImmediately(TSharedRef<SWindow> WindowToDestroy)
{
	// Children go first, as with native windows.
	const TArray<TSharedRef<SWindow>> Children = WindowToDestroy->GetChildWindows();
	// Works on a copy, since each recursive call removes the child from this window's own list.
	for (const TSharedRef<SWindow>& Child : Children)
	{
		DestroyWindowImmediately(Child);
	}
	if (TSharedPtr<SWindow> Parent = WindowToDestroy->GetParentWindow())
	{
		Parent->RemoveChildWindow(WindowToDestroy);
	}
	// Remembers whether the window was still listed. A second call for the same window finds
	// nothing to remove and so sends no second notification.
	const bool bWasListed = Windows.RemoveAll([&WindowToDestroy](const TSharedRef<SWindow>& Window)
											  { return &Window.Get() == &WindowToDestroy.Get(); }) > 0;
	// The map is keyed by raw address, so the entry must go while the window is alive; a later
	// window at the same address would otherwise inherit it.
	ElementLists.Remove(&WindowToDestroy.Get());

	// Climbs from the widget through its parents, the widget itself included, until it meets the
	// window. An expired weak pointer pins to null and gives false.
	auto IsInWindow = [&WindowToDestroy](const TSharedPtr<SWidget>& Widget)
	{
		for (TSharedPtr<SWidget> Current = Widget; Current.IsValid(); Current = Current->GetParentWidget())
		{
			if (Current.Get() == &WindowToDestroy.Get())
			{
				return true;
			}
		}
		return false;
	};
	if (IsInWindow(MouseCaptor.Pin()))
	{
		// Capture is dropped without OnMouseCaptureLost. If the high-precision lock was on,
		// EndHighPrecisionWithoutCaptor lifts it at the next mouse move or tick.
		MouseCaptor.Reset();
	}
	if (IsInWindow(FocusedWidget.Pin()))
	{
		FocusedWidget.Reset();
	}
	WidgetsUnderCursor.RemoveAll([&IsInWindow](const TWeakPtr<SWidget>& Widget)
								 { return IsInWindow(Widget.Pin()); });
	if (bWasListed)
	{
		// Comes last, when the window is out of the list and no input state refers to it, so a
		// handler sees the closing as complete.
		WindowToDestroy->NotifyWindowBeingDestroyed();
	}
}

void FSlateApplication::DestroyPendingWindows()
{
	// The count is read again on each pass because closing a window may queue others.
	while (WindowDestroyQueue.Num() > 0)
	{
		// Takes its own reference before the entry is removed, as the queue may have held the last
		// one.
		TSharedRef<SWindow> Window = WindowDestroyQueue[0];
		WindowDestroyQueue.RemoveAt(0);
		DestroyWindowImmediately(Window);
	}
}

// Searches from the front of the list for a visible window without a parent; returns null when
// there is none.
TSharedPtr<SWindow> FSlateApplication::GetActiveTopLevelWindow() const
{
	for (int32 Index = Windows.Num() - 1; Index >= 0; --Index)
	{
		if (Windows[Index]->IsVisible() && !Windows[Index]->GetParentWindow().IsValid())
		{
			return Windows[Index];
		}
	}
	return TSharedPtr<SWindow>();
}

TSharedPtr<SWindow> FSlateApplication::FindBestParentWindowForDialogs(const TSharedPtr<SWidget>& InWidget)
{
	if (InWidget.IsValid())
	{
		if (TSharedPtr<SWindow> Window = FindWidgetWindow(InWidget.ToSharedRef()))
		{
			return Window;
		}
	}
	return GetActiveTopLevelWindow();
}

// Climbs to the root of the widget's parent chain and accepts it only if it is a listed window. A
// widget not yet attached, or in a closed window, gives null.
TSharedPtr<SWindow> FSlateApplication::FindWidgetWindow(TSharedRef<const SWidget> InWidget) const
{
	const SWidget* Root = &InWidget.Get();
	for (TSharedPtr<SWidget> Parent = InWidget->GetParentWidget(); Parent.IsValid(); Parent = Parent->GetParentWidget())
	{
		Root = Parent.Get();
	}
	for (const TSharedRef<SWindow>& Window : Windows)
	{
		if (&Window.Get() == Root)
		{
			return Window;
		}
	}
	return TSharedPtr<SWindow>();
}

// Hit testing

namespace
{
// Tells whether content outside the widget's bounds is cut off, in which case HitTestRecursive
// must not find children there.
bool ClipsChildren(const SWidget& Widget)
{
	const EWidgetClipping Clipping = Widget.GetClipping();
	return Clipping == EWidgetClipping::ClipToBounds || Clipping == EWidgetClipping::ClipToBoundsAlways || Clipping == EWidgetClipping::ClipToBoundsWithoutIntersecting;
}

// Depth-first search that uses OutPath as a stack. On true it holds the widgets from the root down
// to the one hit; on false it is back to what it was at the call.
bool HitTestRecursive(const FArrangedWidget& Current, const FVector2D& ScreenPosition, TArray<FArrangedWidget>& OutPath, bool bIgnoreEnabledStatus)
{
	const EVisibility Visibility = Current.Widget->GetVisibility();
	if (!Visibility.IsVisible())
	{
		return false;
	}
	const bool bInside = Current.Geometry.IsUnderLocation(ScreenPosition);
	// Pushed before the children are tried, so ancestors come first in the path. A widget that
	// can't be hit itself still appears there when one of its children is hit.
	OutPath.Add(Current);
	// A widget that doesn't clip is searched even when the point lies outside it, because its
	// children may extend beyond its bounds.
	if (Visibility.AreChildrenHitTestVisible() && (bInside || !ClipsChildren(*Current.Widget)))
	{
		FArrangedChildren Children(EVisibility::Visible);
		Current.Widget->ArrangeChildren(Current.Geometry, Children);
		// Later children are drawn over earlier ones, so the search runs backwards and the topmost
		// of two overlapping children wins.
		for (int32 Index = Children.Num() - 1; Index >= 0; --Index)
		{
			if (HitTestRecursive(Children[Index], ScreenPosition, OutPath, bIgnoreEnabledStatus))
			{
				return true;
			}
		}
	}
	// Reached only when no child took the point; the widget then counts as the hit if the point is
	// inside it and its visibility allows it.
	if (bInside && Visibility.IsHitTestVisible())
	{
		return true;
	}
	OutPath.Pop();
	return false;
}

// Compares by address. Expired entries pin to null, so they match no live widget.
bool ContainsWeak(const TArray<TWeakPtr<SWidget>>& List, const SWidget* Widget)
{
	for (const TWeakPtr<SWidget>& Entry : List)
	{
		if (Entry.Pin().Get() == Widget)
		{
			return true;
		}
	}
	return false;
}
} // namespace

FWidgetPath FSlateApplication::LocateWidgetInWindow(FVector2D ScreenspaceMouseCoordinate, const TSharedRef<SWindow>& Window, bool bIgnoreEnabledStatus) const
{
	FWidgetPath Path;
	// Tooltips and drag decorators sit close to the pointer; leaving them out lets the search
	// reach the widgets beneath them.
	if (!Window->IsVisible() || Window->GetType() == EWindowType::ToolTip || Window->GetType() == EWindowType::CursorDecorator || !Window->GetRectInScreen().ContainsPoint(ScreenspaceMouseCoordinate))
	{
		return Path;
	}
	TArray<FArrangedWidget> Found;
	if (HitTestRecursive(FArrangedWidget(Window, Window->GetWindowGeometryInScreen()), ScreenspaceMouseCoordinate, Found, bIgnoreEnabledStatus))
	{
		for (const FArrangedWidget& Arranged : Found)
		{
			// Stores the geometry just used for the hit, so handlers that read the cached geometry
			// agree with the path.
			Arranged.Widget->SetCachedGeometry(Arranged.Geometry);
			Path.Widgets.AddWidget(EVisibility::Visible, Arranged);
		}
		Path.TopLevelWindow = Window;
	}
	return Path;
}

FWidgetPath FSlateApplication::LocateWindowUnderMouse(FVector2D ScreenspaceMouseCoordinate, const TArray<TSharedRef<SWindow>>& InWindows, bool bIgnoreEnabledStatus) const
{
	// Goes from the front window to the back. A window that contains the point but has no hittable
	// widget there doesn't block those behind it.
	for (int32 Index = InWindows.Num() - 1; Index >= 0; --Index)
	{
		FWidgetPath Path = LocateWidgetInWindow(ScreenspaceMouseCoordinate, InWindows[Index], bIgnoreEnabledStatus);
		if (Path.IsValid())
		{
			return Path;
		}
	}
	return FWidgetPath();
}

TSharedPtr<SWidget> FSlateApplication::GetTopmostWidgetAt(FVector2D ScreenPosition) const
{
	FWidgetPath Path = LocateWindowUnderMouse(ScreenPosition, Windows);
	return Path.IsValid() ? TSharedPtr<SWidget>(Path.GetLastWidget()) : TSharedPtr<SWidget>();
}

// Builds the path from a window down to a known widget, wherever the pointer is. It fails if the
// root is not a listed window or if some link is filtered out or not arranged, and then leaves
// OutWidgetPath untouched; callers rely on that to keep an empty path.
bool FSlateApplication::FindPathToWidget(TSharedRef<const SWidget> InWidget, FWidgetPath& OutWidgetPath, EVisibility VisibilityFilter) const
{
	// Runs from the widget up to its root, so for a button in a box the entries are button, box,
	// window.
	TArray<const SWidget*> Chain;
	Chain.Add(&InWidget.Get());
	for (TSharedPtr<SWidget> Parent = InWidget->GetParentWidget(); Parent.IsValid(); Parent = Parent->GetParentWidget())
	{
		Chain.Add(Parent.Get());
	}
	TSharedPtr<SWindow> Window;
	for (const TSharedRef<SWindow>& Candidate : Windows)
	{
		if (&Candidate.Get() == Chain.Last())
		{
			Window = Candidate;
		}
	}
	if (!Window.IsValid())
	{
		return false;
	}

	FWidgetPath Path;
	Path.TopLevelWindow = Window;
	FArrangedWidget Current(Window.ToSharedRef(), Window->GetWindowGeometryInScreen());
	Path.Widgets.AddWidget(EVisibility::All, Current);
	// Walks the chain from just below the window down to the widget: with three entries Level goes
	// 1, 0. For the window itself the loop doesn't run and the path has one entry.
	for (int32 Level = Chain.Num() - 2; Level >= 0; --Level)
	{
		FArrangedChildren Children(VisibilityFilter);
		// Geometry exists only as a result of arranging, so each level arranges its children and
		// picks the one that is next in the chain.
		Current.Widget->ArrangeChildren(Current.Geometry, Children);
		bool bFound = false;
		for (const FArrangedWidget& Child : Children)
		{
			if (&Child.Widget.Get() == Chain[Level])
			{
				Current = Child;
				bFound = true;
				break;
			}
		}
		if (!bFound)
		{
			return false;
		}
		Path.Widgets.AddWidget(EVisibility::All, Current);
	}
	OutWidgetPath = MoveTemp(Path);
	return true;
}

FWidgetPath FSlateApplication::GetPathForPointer(const FVector2D& ScreenPosition) const
{
	return LocateWindowUnderMouse(ScreenPosition, Windows);
}

// Routing

FReply FSlateApplication::RouteBubble(const FWidgetPath& Path, const FPointerEvent* PointerEvent, const TFunctionRef<FReply(const FArrangedWidget&)>& Handler)
{
	// A disabled widget, and everything inside it, sees no input; the event goes on to its enabled ancestors.
	TArray<bool> Enabled;
	// Works out the enabled state for the whole path before any handler runs, so a handler that
	// disables a widget doesn't change this event's route. With window on, panel off and button
	// on, the list is true, false, false and only the window is called.
	bool bEnabled = true;
	for (const FArrangedWidget& Arranged : Path.Widgets)
	{
		bEnabled = bEnabled && Arranged.Widget->IsEnabled();
		Enabled.Add(bEnabled);
	}
	for (int32 Index = Path.Widgets.Num() - 1; Index >= 0; --Index)
	{
		if (!Enabled[Index])
		{
			continue;
		}
		// A copy, so the handler keeps a valid widget and geometry whatever it does to the tree.
		const FArrangedWidget Arranged = Path.Widgets[Index];
		const FReply Reply = Handler(Arranged);
		// An unhandled reply's requests count too: a press may ask to watch for a drag and still go on to the
		// widgets beneath and to the player.
		ProcessReply(Reply, PointerEvent);
		if (Reply.IsEventHandled())
		{
			return Reply;
		}
	}
	return FReply::Unhandled();
}

// Changes or, with null, releases the captor. The new captor is stored before the old one is told,
// so a handler that asks who holds capture gets the new answer.
void FSlateApplication::SetMouseCaptor(const TSharedPtr<SWidget>& Captor)
{
	TSharedPtr<SWidget> Old = MouseCaptor.Pin();
	if (Old == Captor)
	{
		return;
	}
	MouseCaptor = Captor;
	// The lock belongs to one capture and ends with it; ProcessReply turns it on again after this
	// call if the new capture asks for it.
	SetHighPrecisionMouse(false);
	if (Old.IsValid())
	{
		Old->OnMouseCaptureLost(FCaptureLostEvent());
	}
}

// Turns the pointer lock on or off, hiding or showing the platform cursor. A call that changes
// nothing returns early, so the raw position isn't reset in the middle of a capture.
void FSlateApplication::SetHighPrecisionMouse(bool bEnable)
{
	if (bEnable == bHighPrecisionMouse)
	{
		return;
	}
	bHighPrecisionMouse = bEnable;
	// The pointer stays at CursorPosition throughout, so ending the lock shows it where the capture began.
	LastCursorPosition = CursorPosition;
	// Starts the virtual position that MoveMouse measures from while the real pointer is held
	// still.
	HighPrecisionRawPosition = CursorPosition;
	if (PlatformCursor.IsValid())
	{
		PlatformCursor->Show(!bEnable);
	}
}

void FSlateApplication::EndHighPrecisionWithoutCaptor()
{
	if (bHighPrecisionMouse && !MouseCaptor.IsValid())
	{
		SetHighPrecisionMouse(false);
	}
}

void FSlateApplication::ReleaseAllPointerCapture()
{
	SetMouseCaptor(TSharedPtr<SWidget>());
}

// Applies a reply's requests in a fixed order: release, capture, drag detection, drag content,
// focus, pointer position. PointerEvent is null for key and focus events.
void FSlateApplication::ProcessReply(const FReply& Reply, const FPointerEvent* PointerEvent)
{
	// Release comes before capture, so a reply that asks for both ends with the new captor.
	if (Reply.ShouldReleaseMouse())
	{
		SetMouseCaptor(TSharedPtr<SWidget>());
	}
	if (TSharedPtr<SWidget> Captor = Reply.GetMouseCaptor())
	{
		SetMouseCaptor(Captor);
		SetHighPrecisionMouse(Reply.ShouldUseHighPrecisionMouse());
	}
	if (TSharedPtr<SWidget> DragWidget = Reply.GetDetectDragRequest())
	{
		// Only notes the request; ProcessMouseMoveEvent starts the drag once the pointer has moved
		// far enough with that button held.
		DragDetectWidget = DragWidget;
		DragDetectButton = Reply.GetDetectDragRequestButton();
		DragStartPosition = PointerEvent ? PointerEvent->GetScreenSpacePosition() : CursorPosition;
	}
	if (TSharedPtr<FDragDropOperation> Content = Reply.GetDragDropContent())
	{
		// The old operation must be finished before the new one is stored, since CancelDragDrop
		// acts on whatever DragDropContent holds.
		if (DragDropContent.IsValid())
		{
			CancelDragDrop();
		}
		DragDropContent = Content;
		DragDetectWidget.Reset();
		// During a drag, events go to the widget under the pointer, so capture is given up.
		SetMouseCaptor(TSharedPtr<SWidget>());
	}
	if (Reply.ShouldEndDragDrop() && DragDropContent.IsValid())
	{
		CancelDragDrop();
	}
	if (Reply.ShouldSetUserFocus())
	{
		SetKeyboardFocus(Reply.GetUserFocusRecepient(), Reply.GetFocusCause());
	}
	else if (Reply.ShouldReleaseUserFocus())
	{
		ClearKeyboardFocus(Reply.GetFocusCause());
	}
	if (Reply.GetRequestedMousePos().IsSet())
	{
		const FIntPoint Position = Reply.GetRequestedMousePos().GetValue();
		SetCursorPos(FVector2D(Position.X, Position.Y));
	}
}

// Compares the new path with the last one and tells only the widgets that differ. Going from
// window, panel, A to window, panel, B sends a leave to A and an enter to B; window and panel hear
// nothing.
void FSlateApplication::UpdateHover(const FWidgetPath& NewPath, const FPointerEvent& MouseEvent)
{
	TArray<TWeakPtr<SWidget>> NewUnderCursor;
	for (const FArrangedWidget& Arranged : NewPath.Widgets)
	{
		NewUnderCursor.Add(Arranged.Widget);
	}
	const FDragDropEvent DragDropEvent(MouseEvent, DragDropContent);

	// Leaves first, innermost first; then enters, outermost first.
	const TArray<TWeakPtr<SWidget>> OldUnderCursor = WidgetsUnderCursor;
	// The new list is stored before any handler is called, so hover queries made from a handler
	// see the new state, while the loops below use the saved old list.
	WidgetsUnderCursor = NewUnderCursor;
	for (int32 Index = OldUnderCursor.Num() - 1; Index >= 0; --Index)
	{
		TSharedPtr<SWidget> Widget = OldUnderCursor[Index].Pin();
		if (Widget.IsValid() && !NewPath.ContainsWidget(Widget.Get()))
		{
			Widget->SetHovered(false);
			// Tested for each widget, because a handler may start or end a drag during the loop.
			if (DragDropContent.IsValid())
			{
				Widget->OnDragLeave(DragDropEvent);
			}
			else
			{
				Widget->OnMouseLeave(MouseEvent);
			}
		}
	}
	TSharedPtr<SWidget> NewToolTipOwner;
	// The innermost widget with a tooltip owns it, so a button's tip hides that of the panel
	// around it.
	for (int32 Index = NewPath.Widgets.Num() - 1; Index >= 0 && !NewToolTipOwner.IsValid(); --Index)
	{
		const TSharedRef<SWidget>& Widget = NewPath.Widgets[Index].Widget;
		if (Widget->HasToolTip() || Widget->GetToolTip().IsValid())
		{
			NewToolTipOwner = Widget;
		}
	}
	// The delay restarts only when the owner changes; moving about inside the same owner keeps
	// both the timer and an open tooltip.
	if (NewToolTipOwner != ToolTipOwner.Pin())
	{
		CloseToolTip();
		ToolTipOwner = NewToolTipOwner;
		ToolTipHoverStart = FProcessClock::GetSeconds();
	}
	for (const FArrangedWidget& Arranged : NewPath.Widgets)
	{
		if (!ContainsWeak(OldUnderCursor, &Arranged.Widget.Get()))
		{
			Arranged.Widget->SetHovered(true);
			if (DragDropContent.IsValid())
			{
				Arranged.Widget->OnDragEnter(Arranged.Geometry, DragDropEvent);
			}
			else
			{
				Arranged.Widget->OnMouseEnter(Arranged.Geometry, MouseEvent);
			}
		}
	}
}

// Handles a move in order: update the position, check for a pending drag, refresh hover, then
// deliver the move to the drag target, the captor or the path under the pointer.
bool FSlateApplication::ProcessMouseMoveEvent(const FPointerEvent& MouseEvent)
{
	EndHighPrecisionWithoutCaptor();
	LastCursorPosition = CursorPosition;
	// Under the high-precision lock the pointer stays put; the captor reads the event's delta.
	if (!bHighPrecisionMouse)
	{
		CursorPosition = MouseEvent.GetScreenSpacePosition();
	}

	// Past the threshold with the button still held, the widget that asked gets OnDragDetected.
	if (TSharedPtr<SWidget> DetectWidget = DragDetectWidget.Pin())
	{
		// The button was let go before the threshold, so the press was a click and the request
		// lapses.
		if (!PressedButtons.Contains(DragDetectButton))
		{
			DragDetectWidget.Reset();
		}
		else if (FVector2D::Distance(CursorPosition, DragStartPosition) > DragTriggerDistance)
		{
			// Cleared before the call, so each request leads to at most one OnDragDetected, and a
			// handler can make a fresh request.
			DragDetectWidget.Reset();
			FWidgetPath DetectPath;
			if (FindPathToWidget(DetectWidget.ToSharedRef(), DetectPath))
			{
				const FArrangedWidget& Arranged = DetectPath.GetLastArrangedWidget();
				// Reports the position where the drag began rather than where the threshold was
				// passed, so the widget can tell which part of it was grabbed.
				const FPointerEvent DetectEvent(MouseEvent.GetPointerIndex(), DragStartPosition, DragStartPosition, PressedButtons, DragDetectButton, 0, ModifierKeys);
				const FReply Reply = DetectWidget->OnDragDetected(Arranged.Geometry, DetectEvent);
				ProcessReply(Reply, &MouseEvent);
			}
		}
	}

	FWidgetPath HoverPath;
	// Pinned only now, because the reply to OnDragDetected may have started a drag and released
	// the captor.
	TSharedPtr<SWidget> Captor = MouseCaptor.Pin();
	if (Captor.IsValid() && !DragDropContent.IsValid())
	{
		// While captured, hover follows the captor's path and not the pointer. A captor that can't
		// be reached any more loses capture, and the move is handled as an ordinary one.
		if (!FindPathToWidget(Captor.ToSharedRef(), HoverPath))
		{
			SetMouseCaptor(TSharedPtr<SWidget>());
			Captor.Reset();
			HoverPath = GetPathForPointer(CursorPosition);
		}
	}
	else
	{
		HoverPath = GetPathForPointer(CursorPosition);
	}
	UpdateHover(HoverPath, MouseEvent);

	bool bHandled = false;
	if (DragDropContent.IsValid())
	{
		const FDragDropEvent DragDropEvent(MouseEvent, DragDropContent);
		const FReply Reply = RouteBubble(HoverPath, &MouseEvent, [&DragDropEvent](const FArrangedWidget& Arranged)
										 { return Arranged.Widget->OnDragOver(Arranged.Geometry, DragDropEvent); });
		bHandled = Reply.IsEventHandled();
		// Checked again because a reply to OnDragOver may have ended the drag.
		if (DragDropContent.IsValid())
		{
			DragDropContent->OnDragged(DragDropEvent);
		}
	}
	else if (Captor.IsValid())
	{
		const FArrangedWidget& Arranged = HoverPath.GetLastArrangedWidget();
		const FReply Reply = Captor->OnMouseMove(Arranged.Geometry, MouseEvent);
		ProcessReply(Reply, &MouseEvent);
		bHandled = Reply.IsEventHandled();
	}
	else
	{
		bHandled = RouteBubble(HoverPath, &MouseEvent, [&MouseEvent](const FArrangedWidget& Arranged)
							   { return Arranged.Widget->OnMouseMove(Arranged.Geometry, MouseEvent); })
					   .IsEventHandled();
	}
	QueryCursor();
	return bHandled;
}

bool FSlateApplication::ProcessMouseButtonDownEvent(const FPointerEvent& MouseEvent)
{
	// A press hides the tooltip and forgets its owner, so the next hover update starts the delay
	// afresh.
	CloseToolTip();
	ToolTipOwner.Reset();
	PressedButtons.Add(MouseEvent.GetEffectingButton());
	if (!bHighPrecisionMouse)
	{
		CursorPosition = MouseEvent.GetScreenSpacePosition();
	}

	if (TSharedPtr<SWidget> Captor = MouseCaptor.Pin())
	{
		FWidgetPath CaptorPath;
		if (FindPathToWidget(Captor.ToSharedRef(), CaptorPath))
		{
			// The captor takes the press alone: there is no preview, no bubbling and no change of
			// focus by the click.
			const FReply Reply = Captor->OnMouseButtonDown(CaptorPath.GetLastArrangedWidget().Geometry, MouseEvent);
			ProcessReply(Reply, &MouseEvent);
			return Reply.IsEventHandled();
		}
		// The captor is no longer in a listed window; it is released and the press goes on as if
		// there had been none.
		SetMouseCaptor(TSharedPtr<SWidget>());
	}

	const FWidgetPath Path = GetPathForPointer(CursorPosition);
	// Preview tunnels from the window inwards: an ancestor may take the press before its children see it.
	for (const FArrangedWidget& Arranged : Path.Widgets)
	{
		const FReply Preview = Arranged.Widget->OnPreviewMouseButtonDown(Arranged.Geometry, MouseEvent);
		if (Preview.IsEventHandled())
		{
			// A press taken in preview ends here, so focus changes only if the reply asks for it.
			ProcessReply(Preview, &MouseEvent);
			QueryCursor();
			return true;
		}
	}
	const FReply Reply = RouteBubble(Path, &MouseEvent, [&MouseEvent](const FArrangedWidget& Arranged)
									 { return Arranged.Widget->OnMouseButtonDown(Arranged.Geometry, MouseEvent); });

	// A click that asked nothing about focus moves it to the innermost focusable widget under the pointer.
	if (!Reply.ShouldSetUserFocus() && !Reply.ShouldReleaseUserFocus())
	{
		// Stays null when nothing on the path can take focus; clicking there clears the present
		// focus.
		TSharedPtr<SWidget> NewFocus;
		for (int32 Index = Path.Widgets.Num() - 1; Index >= 0; --Index)
		{
			if (Path.Widgets[Index].Widget->SupportsKeyboardFocus())
			{
				NewFocus = Path.Widgets[Index].Widget;
				break;
			}
		}
		TSharedPtr<SWidget> Current = FocusedWidget.Pin();
		// Focus stays put when the focused widget is itself on the path and lies inside NewFocus,
		// so a click within it doesn't hand focus to its container.
		const bool bKeepFocusInside = Current.IsValid() && NewFocus.IsValid() && Path.ContainsWidget(Current.Get()) && Current != NewFocus && HasFocusedDescendants(NewFocus.Get());
		if (!bKeepFocusInside && NewFocus != Current)
		{
			SetKeyboardFocus(NewFocus, EFocusCause::Mouse);
		}
	}
	QueryCursor();
	return Reply.IsEventHandled();
}

bool FSlateApplication::ProcessMouseButtonUpEvent(const FPointerEvent& MouseEvent)
{
	PressedButtons.Remove(MouseEvent.GetEffectingButton());
	if (!bHighPrecisionMouse)
	{
		CursorPosition = MouseEvent.GetScreenSpacePosition();
	}
	// Letting go of the watched button ends the wait for a drag.
	if (MouseEvent.GetEffectingButton() == DragDetectButton)
	{
		DragDetectWidget.Reset();
	}

	if (DragDropContent.IsValid())
	{
		const FWidgetPath Path = GetPathForPointer(CursorPosition);
		const FDragDropEvent DragDropEvent(MouseEvent, DragDropContent);
		const FReply Reply = RouteBubble(Path, &MouseEvent, [&DragDropEvent](const FArrangedWidget& Arranged)
										 { return Arranged.Widget->OnDrop(Arranged.Geometry, DragDropEvent); });
		// If a reply to OnDrop has already ended the drag, the operation is gone and this call
		// does nothing.
		EndDragDrop(Reply.IsEventHandled(), MouseEvent);
		// EndDragDrop emptied the hover list, so the widgets on the path now get an ordinary mouse
		// enter.
		UpdateHover(Path, MouseEvent);
		QueryCursor();
		return Reply.IsEventHandled();
	}

	bool bHandled = false;
	if (TSharedPtr<SWidget> Captor = MouseCaptor.Pin())
	{
		FWidgetPath CaptorPath;
		if (FindPathToWidget(Captor.ToSharedRef(), CaptorPath))
		{
			const FReply Reply = Captor->OnMouseButtonUp(CaptorPath.GetLastArrangedWidget().Geometry, MouseEvent);
			ProcessReply(Reply, &MouseEvent);
			bHandled = Reply.IsEventHandled();
		}
		else
		{
			SetMouseCaptor(TSharedPtr<SWidget>());
		}
	}
	else
	{
		const FWidgetPath Path = GetPathForPointer(CursorPosition);
		bHandled = RouteBubble(Path, &MouseEvent, [&MouseEvent](const FArrangedWidget& Arranged)
							   { return Arranged.Widget->OnMouseButtonUp(Arranged.Geometry, MouseEvent); })
					   .IsEventHandled();
	}
	// Leaving capture may have changed what is under the pointer.
	if (!MouseCaptor.IsValid())
	{
		UpdateHover(GetPathForPointer(CursorPosition), MouseEvent);
	}
	QueryCursor();
	return bHandled;
}

// Offers the event as a double click first. If it is handled, the button is recorded as held here;
// otherwise ProcessMouseButtonDownEvent records it and also moves focus.
bool FSlateApplication::ProcessMouseButtonDoubleClickEvent(const FPointerEvent& MouseEvent)
{
	if (!bHighPrecisionMouse)
	{
		CursorPosition = MouseEvent.GetScreenSpacePosition();
	}
	FReply Reply = FReply::Unhandled();
	if (TSharedPtr<SWidget> Captor = MouseCaptor.Pin())
	{
		FWidgetPath CaptorPath;
		if (FindPathToWidget(Captor.ToSharedRef(), CaptorPath))
		{
			Reply = Captor->OnMouseButtonDoubleClick(CaptorPath.GetLastArrangedWidget().Geometry, MouseEvent);
			ProcessReply(Reply, &MouseEvent);
		}
	}
	else
	{
		const FWidgetPath Path = GetPathForPointer(CursorPosition);
		Reply = RouteBubble(Path, &MouseEvent, [&MouseEvent](const FArrangedWidget& Arranged)
							{ return Arranged.Widget->OnMouseButtonDoubleClick(Arranged.Geometry, MouseEvent); });
	}
	if (Reply.IsEventHandled())
	{
		PressedButtons.Add(MouseEvent.GetEffectingButton());
		return true;
	}
	// Nobody wanted the double click: it is an ordinary press.
	return ProcessMouseButtonDownEvent(MouseEvent);
}

bool FSlateApplication::ProcessMouseWheelOrGestureEvent(const FPointerEvent& InWheelEvent)
{
	if (TSharedPtr<SWidget> Captor = MouseCaptor.Pin())
	{
		FWidgetPath CaptorPath;
		if (FindPathToWidget(Captor.ToSharedRef(), CaptorPath))
		{
			// A captor's answer is final: a wheel event it doesn't handle is not passed to its
			// ancestors.
			const FReply Reply = Captor->OnMouseWheel(CaptorPath.GetLastArrangedWidget().Geometry, InWheelEvent);
			ProcessReply(Reply, &InWheelEvent);
			return Reply.IsEventHandled();
		}
	}
	// Uses the event's own position and leaves CursorPosition alone.
	const FWidgetPath Path = GetPathForPointer(InWheelEvent.GetScreenSpacePosition());
	return RouteBubble(Path, &InWheelEvent, [&InWheelEvent](const FArrangedWidget& Arranged)
					   { return Arranged.Widget->OnMouseWheel(Arranged.Geometry, InWheelEvent); })
		.IsEventHandled();
}

bool FSlateApplication::ProcessKeyDownEvent(const FKeyEvent& InKeyEvent)
{
	TSharedPtr<SWidget> Focused = FocusedWidget.Pin();
	FWidgetPath Path;
	// Keys go to the focused widget's path; without a focused widget in a listed window they are
	// reported as unhandled.
	if (!Focused.IsValid() || !FindPathToWidget(Focused.ToSharedRef(), Path))
	{
		return false;
	}
	// Escape cancels a drag in progress before anything else sees it.
	if (DragDropContent.IsValid() && InKeyEvent.GetKey() == EKeys::Escape)
	{
		CancelDragDrop();
		return true;
	}
	// Preview tunnels from the window down to the focused widget; then the key bubbles back up.
	for (const FArrangedWidget& Arranged : Path.Widgets)
	{
		const FReply Preview = Arranged.Widget->OnPreviewKeyDown(Arranged.Geometry, InKeyEvent);
		if (Preview.IsEventHandled())
		{
			ProcessReply(Preview, nullptr);
			return true;
		}
	}
	const FReply Reply = RouteBubble(Path, nullptr, [&InKeyEvent](const FArrangedWidget& Arranged)
									 { return Arranged.Widget->OnKeyDown(Arranged.Geometry, InKeyEvent); });
	return Reply.IsEventHandled();
}

// Follows the focus path like a key press, but with no preview pass. Focus may have moved since
// the press, so the release can reach a different widget.
bool FSlateApplication::ProcessKeyUpEvent(const FKeyEvent& InKeyEvent)
{
	TSharedPtr<SWidget> Focused = FocusedWidget.Pin();
	FWidgetPath Path;
	if (!Focused.IsValid() || !FindPathToWidget(Focused.ToSharedRef(), Path))
	{
		return false;
	}
	return RouteBubble(Path, nullptr, [&InKeyEvent](const FArrangedWidget& Arranged)
					   { return Arranged.Widget->OnKeyUp(Arranged.Geometry, InKeyEvent); })
		.IsEventHandled();
}

bool FSlateApplication::ProcessKeyCharEvent(const FCharacterEvent& InCharacterEvent)
{
	TSharedPtr<SWidget> Focused = FocusedWidget.Pin();
	FWidgetPath Path;
	if (!Focused.IsValid() || !FindPathToWidget(Focused.ToSharedRef(), Path))
	{
		return false;
	}
	return RouteBubble(Path, nullptr, [&InCharacterEvent](const FArrangedWidget& Arranged)
					   { return Arranged.Widget->OnKeyChar(Arranged.Geometry, InCharacterEvent); })
		.IsEventHandled();
}

// Ends the current drag, dropped or cancelled; a call without one has no effect. Leaves go out
// innermost first and the operation's own OnDrop comes last.
void FSlateApplication::EndDragDrop(bool bDropWasHandled, const FPointerEvent& MouseEvent)
{
	TSharedPtr<FDragDropOperation> Operation = DragDropContent;
	if (!Operation.IsValid())
	{
		return;
	}
	const FDragDropEvent DragDropEvent(MouseEvent, Operation);
	// Cleared before any callback, so handlers see no drag in progress and a nested cancel returns
	// at once. Operation keeps the object alive meanwhile.
	DragDropContent.Reset();
	// The widgets that saw the drag enter see it leave.
	for (int32 Index = WidgetsUnderCursor.Num() - 1; Index >= 0; --Index)
	{
		if (TSharedPtr<SWidget> Widget = WidgetsUnderCursor[Index].Pin())
		{
			Widget->SetHovered(false);
			Widget->OnDragLeave(DragDropEvent);
		}
	}
	// An empty list makes the next hover update treat the widgets under the pointer as newly
	// entered.
	WidgetsUnderCursor.Reset();
	Operation->OnDrop(bDropWasHandled, MouseEvent);
}

void FSlateApplication::CancelDragDrop()
{
	// The event carries an empty key, as no button caused the cancel.
	EndDragDrop(false, MakePointerEvent(CursorPosition, CursorPosition, FKey(), 0));
}

// Focus

bool FSlateApplication::SetKeyboardFocus(const TSharedPtr<SWidget>& OptionalWidgetToFocus, EFocusCause ReasonFocusIsChanging)
{
	// A widget that can't take focus leaves the present focus unchanged; null is allowed and means
	// clearing it.
	if (OptionalWidgetToFocus.IsValid() && !OptionalWidgetToFocus->SupportsKeyboardFocus())
	{
		return false;
	}
	TSharedPtr<SWidget> Old = FocusedWidget.Pin();
	if (Old == OptionalWidgetToFocus)
	{
		return true;
	}
	// The new focus is recorded before the old widget hears about it, so a handler that moves focus again wins.
	FocusedWidget = OptionalWidgetToFocus;
	if (Old.IsValid())
	{
		Old->OnFocusLost(FFocusEvent(ReasonFocusIsChanging));
	}
	// Read again after OnFocusLost. If that handler moved focus elsewhere, the widget asked for
	// here gets no OnFocusReceived.
	TSharedPtr<SWidget> New = FocusedWidget.Pin();
	if (New.IsValid() && New == OptionalWidgetToFocus)
	{
		FWidgetPath Path;
		// A widget not reachable from a window yet has no path, so its last cached geometry stands
		// in.
		const FGeometry Geometry = FindPathToWidget(New.ToSharedRef(), Path) ? Path.GetLastArrangedWidget().Geometry : New->GetCachedGeometry();
		const FReply Reply = New->OnFocusReceived(Geometry, FFocusEvent(ReasonFocusIsChanging));
		if (Reply.IsEventHandled())
		{
			ProcessReply(Reply, nullptr);
		}
	}
	return true;
}

bool FSlateApplication::DoesWidgetHaveMouseCapture(const SWidget* Widget) const
{
	// The null test matters: without it a null argument would match an empty or expired captor.
	// The hover and focus queries below need it for the same reason.
	return Widget != nullptr && MouseCaptor.Pin().Get() == Widget;
}

bool FSlateApplication::IsWidgetDirectlyHovered(const SWidget* Widget) const
{
	// The list runs from the window inwards, so the last entry is the innermost widget.
	return Widget != nullptr && WidgetsUnderCursor.Num() > 0 && WidgetsUnderCursor.Last().Pin().Get() == Widget;
}

bool FSlateApplication::HasUserFocus(const SWidget* Widget) const
{
	return Widget != nullptr && FocusedWidget.Pin().Get() == Widget;
}

// True only for a focused widget strictly below the given one; the widget's own focus doesn't
// count.
bool FSlateApplication::HasFocusedDescendants(const SWidget* Widget) const
{
	TSharedPtr<SWidget> Focused = FocusedWidget.Pin();
	if (!Focused.IsValid() || Focused.Get() == Widget)
	{
		return false;
	}
	for (TSharedPtr<SWidget> Parent = Focused->GetParentWidget(); Parent.IsValid(); Parent = Parent->GetParentWidget())
	{
		if (Parent.Get() == Widget)
		{
			return true;
		}
	}
	return false;
}

TArray<TSharedRef<SWidget>> FSlateApplication::GetHoveredWidgets() const
{
	TArray<TSharedRef<SWidget>> Result;
	for (const TWeakPtr<SWidget>& Entry : WidgetsUnderCursor)
	{
		if (TSharedPtr<SWidget> Widget = Entry.Pin())
		{
			Result.Add(Widget.ToSharedRef());
		}
	}
	return Result;
}

// Moves the stored pointer without sending a move event; with no captor and no drag, the next Tick
// brings hover up to date.
void FSlateApplication::SetCursorPos(const FVector2D& MouseCoordinate)
{
	LastCursorPosition = CursorPosition;
	CursorPosition = MouseCoordinate;
}

void FSlateApplication::QueryCursor()
{
	// The destructor passes CurrentCursor to the platform on each way out of QueryCursor, so the
	// early returns need no call of their own.
	struct FApplyToPlatform
	{
		FSlateApplication& App;
		~FApplyToPlatform()
		{
			if (App.PlatformCursor.IsValid())
			{
				App.PlatformCursor->SetType(App.CurrentCursor);
			}
		}
	} ApplyToPlatform{*this};

	const FPointerEvent Event = MakePointerEvent(CursorPosition, LastCursorPosition, FKey(), 0);
	if (DragDropContent.IsValid())
	{
		const FCursorReply Reply = DragDropContent->OnCursorQuery();
		if (Reply.IsEventHandled())
		{
			CurrentCursor = Reply.GetCursorType();
			return;
		}
	}
	FWidgetPath Path;
	if (TSharedPtr<SWidget> Captor = MouseCaptor.Pin())
	{
		// A captor decides the cursor wherever the pointer is. If it can't be found the path stays
		// empty and the default cursor is used.
		FindPathToWidget(Captor.ToSharedRef(), Path);
	}
	else
	{
		Path = GetPathForPointer(CursorPosition);
	}
	for (int32 Index = Path.Widgets.Num() - 1; Index >= 0; --Index)
	{
		const FArrangedWidget& Arranged = Path.Widgets[Index];
		const FCursorReply Reply = Arranged.Widget->OnCursorQuery(Arranged.Geometry, Event);
		if (Reply.IsEventHandled())
		{
			CurrentCursor = Reply.GetCursorType();
			return;
		}
	}
	CurrentCursor = EMouseCursor::Default;
}

// Driver

FPointerEvent FSlateApplication::MakePointerEvent(const FVector2D& Position, const FVector2D& LastPosition, FKey EffectingButton, float WheelDelta) const
{
	return FPointerEvent(ETouchIndex::CursorPointerIndex, Position, LastPosition, PressedButtons, EffectingButton, WheelDelta, ModifierKeys);
}

bool FSlateApplication::MoveMouse(FVector2D ScreenPosition)
{
	EndHighPrecisionWithoutCaptor();
	if (bHighPrecisionMouse)
	{
		// Under the lock an absolute position becomes a delta. Locked at 500,300, a move to
		// 510,300 gives 10,0 and a further one to 515,300 gives 5,0, while CursorPosition remains
		// 500,300.
		return MoveMouseBy(ScreenPosition - HighPrecisionRawPosition);
	}
	return ProcessMouseMoveEvent(MakePointerEvent(ScreenPosition, CursorPosition, FKey(), 0));
}

bool FSlateApplication::MoveMouseBy(FVector2D Delta)
{
	if (!bHighPrecisionMouse)
	{
		return ProcessMouseMoveEvent(MakePointerEvent(CursorPosition + Delta, CursorPosition, FKey(), 0));
	}
	HighPrecisionRawPosition += Delta;
	FPointerEvent Event = MakePointerEvent(CursorPosition, CursorPosition, FKey(), 0);
	// Both positions in the event are the same, so the movement has to be set separately for the
	// captor to see it.
	Event.SetCursorDelta(Delta);
	return ProcessMouseMoveEvent(Event);
}

// Sends a press at the present position, or a double click if it repeats the last button soon
// enough and close enough.
bool FSlateApplication::PressMouseButton(FKey Button)
{
	const double Now = FProcessClock::GetSeconds();
	const bool bDoubleClick = bDetectDoubleClicks && Button == LastPressButton && Now - LastPressTime <= GetDoubleClickTime() && FVector2D::Distance(CursorPosition, LastPressPosition) <= DragTriggerDistance;
	// The event must show the state after the press, but PressedButtons is updated only when the
	// event is processed, so a copy is extended here.
	TSet<FKey> Buttons = PressedButtons;
	Buttons.Add(Button);
	const FPointerEvent Event(ETouchIndex::CursorPointerIndex, CursorPosition, CursorPosition, Buttons, Button, 0, ModifierKeys);
	if (bDoubleClick)
	{
		// A third press starts a new pair.
		LastPressTime = -1000.0;
		return ProcessMouseButtonDoubleClickEvent(Event);
	}
	LastPressButton = Button;
	LastPressTime = Now;
	LastPressPosition = CursorPosition;
	return ProcessMouseButtonDownEvent(Event);
}

bool FSlateApplication::ReleaseMouseButton(FKey Button)
{
	TSet<FKey> Buttons = PressedButtons;
	Buttons.Remove(Button);
	const FPointerEvent Event(ETouchIndex::CursorPointerIndex, CursorPosition, CursorPosition, Buttons, Button, 0, ModifierKeys);
	return ProcessMouseButtonUpEvent(Event);
}

bool FSlateApplication::ClickMouse(FVector2D ScreenPosition, FKey Button)
{
	// No move is sent when the pointer is already there, so handlers don't see a move that didn't
	// happen.
	if (CursorPosition != ScreenPosition)
	{
		MoveMouse(ScreenPosition);
	}
	// Both results are stored before they are combined; joining the calls with || would skip the
	// release after a handled press.
	const bool bDownHandled = PressMouseButton(Button);
	const bool bUpHandled = ReleaseMouseButton(Button);
	return bDownHandled || bUpHandled;
}

// Sends press, release, double click, release whatever the timing. The result is that of the
// double click alone.
bool FSlateApplication::DoubleClickMouse(FVector2D ScreenPosition, FKey Button)
{
	if (CursorPosition != ScreenPosition)
	{
		MoveMouse(ScreenPosition);
	}
	const bool bSaved = bDetectDoubleClicks;
	// With detection off, the first press can't pair with an earlier click and arrive as a double
	// click itself.
	bDetectDoubleClicks = false;
	PressMouseButton(Button);
	ReleaseMouseButton(Button);
	bDetectDoubleClicks = bSaved;
	TSet<FKey> Buttons = PressedButtons;
	Buttons.Add(Button);
	const bool bHandled = ProcessMouseButtonDoubleClickEvent(FPointerEvent(ETouchIndex::CursorPointerIndex, CursorPosition, CursorPosition, Buttons, Button, 0, ModifierKeys));
	ReleaseMouseButton(Button);
	// Puts the last press far in the past, so a following press doesn't pair with this one.
	LastPressTime = -1000.0;
	return bHandled;
}

bool FSlateApplication::ScrollWheel(float WheelDelta)
{
	return ProcessMouseWheelOrGestureEvent(MakePointerEvent(CursorPosition, CursorPosition, EKeys::MouseWheelAxis, WheelDelta));
}

namespace
{
// Gives the character reported with a key event, or 0 if the key has none here. A letter key
// yields its name as it stands, whatever the modifiers.
uint32 CharacterOfKey(const FKey& Key)
{
	const FString Name = Key.ToString();
	if (Name.Len() == 1 && FChar::IsAlpha(Name[0]))
	{
		return Name[0];
	}
	if (Key == EKeys::SpaceBar)
	{
		return ' ';
	}
	if (Key == EKeys::Enter)
	{
		return '\r';
	}
	if (Key == EKeys::Tab)
	{
		return '\t';
	}
	if (Key == EKeys::BackSpace)
	{
		return '\b';
	}
	return 0;
}
} // namespace

bool FSlateApplication::PressKey(FKey Key, bool bIsRepeat)
{
	// Updated before the event is built, so pressing a modifier key reports that modifier as down;
	// ReleaseKey likewise reports it as up.
	ModifierKeys.SetKeyState(Key, true);
	const uint32 Character = CharacterOfKey(Key);
	return ProcessKeyDownEvent(FKeyEvent(Key, ModifierKeys, 0, bIsRepeat, Character, Character));
}

bool FSlateApplication::ReleaseKey(FKey Key)
{
	ModifierKeys.SetKeyState(Key, false);
	const uint32 Character = CharacterOfKey(Key);
	return ProcessKeyUpEvent(FKeyEvent(Key, ModifierKeys, 0, false, Character, Character));
}

bool FSlateApplication::TypeKey(FKey Key)
{
	const bool bDown = PressKey(Key);
	const bool bUp = ReleaseKey(Key);
	return bDown || bUp;
}

// Sends only the character event. PressKey sends only the key event, so neither causes the other.
bool FSlateApplication::TypeCharacter(TCHAR Character)
{
	return ProcessKeyCharEvent(FCharacterEvent(Character, ModifierKeys, 0, false));
}

bool FSlateApplication::TypeText(const FString& Text)
{
	bool bAnyHandled = false;
	for (int32 Index = 0; Index < Text.Len(); ++Index)
	{
		// The |= operator doesn't short-circuit, so later characters are still sent after one has
		// been handled.
		bAnyHandled |= TypeCharacter(Text[Index]);
	}
	return bAnyHandled;
}

// Frame

void FSlateApplication::TickWidgetRecursive(const FArrangedWidget& Arranged, double CurrentTime, float DeltaTime)
{
	Arranged.Widget->SetCachedGeometry(Arranged.Geometry);
	Arranged.Widget->ExecuteActiveTimers(CurrentTime, DeltaTime);
	if (Arranged.Widget->GetCanTick())
	{
		Arranged.Widget->Tick(Arranged.Geometry, CurrentTime, DeltaTime);
	}
	// Children are arranged after the parent's Tick, so layout changes made there already apply to
	// them. The filter lets hidden children through, so they tick too.
	FArrangedChildren Children(EVisibility::All);
	Arranged.Widget->ArrangeChildren(Arranged.Geometry, Children);
	for (const FArrangedWidget& Child : Children)
	{
		TickWidgetRecursive(Child, CurrentTime, DeltaTime);
	}
}

void FSlateApplication::Tick()
{
	// Windows queued since the last frame go first, so they are neither ticked nor painted again.
	DestroyPendingWindows();
	EndHighPrecisionWithoutCaptor();

	const double Now = FProcessClock::GetSeconds();
	// A negative LastTickTime marks the first frame, which gets a delta of 0; the maximum keeps
	// the delta from going negative.
	LastDeltaTime = LastTickTime < 0 ? 0.0f : (float)FMath::Max(0.0, Now - LastTickTime);
	LastTickTime = Now;

	// A copy, because timers and ticks may add or destroy windows while the loop runs.
	const TArray<TSharedRef<SWindow>> WindowsThisFrame = Windows;
	for (const TSharedRef<SWindow>& Window : WindowsThisFrame)
	{
		if (!Window->IsVisible())
		{
			continue;
		}
		Window->PrepassWindow();
		TickWidgetRecursive(FArrangedWidget(Window, Window->GetWindowGeometryInScreen()), Now, LastDeltaTime);
	}
	// Timers and ticks may have closed windows.
	DestroyPendingWindows();
	// Runs before painting, so a tooltip opened now is in the list and is drawn in this same
	// frame.
	UpdateToolTip();

	for (const TSharedRef<SWindow>& Window : Windows)
	{
		FSlateWindowElementList& ElementList = ElementLists.FindOrAdd(&Window.Get());
		// Replaces last frame's elements before the visibility test, so a hidden window ends up
		// with an empty list and not a stale one.
		ElementList = FSlateWindowElementList(Window);
		if (!Window->IsVisible())
		{
			continue;
		}
		// Measured a second time, since ticks may have changed the content after the first
		// prepass.
		Window->PrepassWindow();
		const FGeometry WindowGeometry = Window->GetWindowGeometryInScreen();
		Window->Paint(FPaintArgs(nullptr, Now, LastDeltaTime), WindowGeometry, WindowGeometry.GetRenderBoundingRect(), ElementList, 0, FWidgetStyle(), true);
	}
	// Widgets may have moved, appeared or gone under a pointer that stayed put.
	if (!MouseCaptor.IsValid() && !DragDropContent.IsValid())
	{
		UpdateHover(GetPathForPointer(CursorPosition), MakePointerEvent(CursorPosition, CursorPosition, FKey(), 0));
	}
	QueryCursor();
}

// Null until a Tick has painted the window. The pointer leads into the map, so don't keep it
// across a Tick or the closing of a window.
const FSlateWindowElementList* FSlateApplication::GetDrawElements(const TSharedRef<SWindow>& Window) const
{
	return ElementLists.Find(&Window.Get());
}

void FSlateApplication::CloseToolTip()
{
	if (ToolTipWindow.IsValid())
	{
		TSharedRef<SWindow> Closing = ToolTipWindow.ToSharedRef();
		// Cleared before the window is destroyed, so a nested call finds nothing to close; Closing
		// keeps the window alive until then.
		ToolTipWindow.Reset();
		DestroyWindowImmediately(Closing);
	}
}

void FSlateApplication::UpdateToolTip()
{
	TSharedPtr<SWidget> Owner = ToolTipOwner.Pin();
	// Any held button, a drag, disabled tooltips or a vanished owner closes an open tooltip as
	// well as preventing a new one.
	if (!bAllowTooltips || !Owner.IsValid() || PressedButtons.Num() > 0 || DragDropContent.IsValid())
	{
		CloseToolTip();
		return;
	}
	// An open tooltip is left as it is. The tiny added value absorbs rounding, so a hover of
	// exactly the delay counts as long enough.
	if (ToolTipWindow.IsValid() || FProcessClock::GetSeconds() - ToolTipHoverStart + 1e-9 < ToolTipDelay)
	{
		return;
	}
	// A tooltip widget takes precedence; plain text is used only without one, and empty text opens
	// nothing.
	TSharedPtr<SWidget> Content = Owner->GetToolTip();
	if (!Content.IsValid())
	{
		if (Owner->GetToolTipText().IsEmpty())
		{
			return;
		}
		Content = SNew(SBorder).Padding(FMargin(6, 3))[SNew(STextBlock).Text(Owner->GetToolTipText())];
	}
	// The offset keeps the window clear of the pointer: with the pointer at 100,100 it opens at
	// 112,116.
	ToolTipWindow = SNew(SWindow)
						.Type(EWindowType::ToolTip)
						.CreateTitleBar(false)
						.SizingRule(ESizingRule::Autosized)
						.ScreenPosition(CursorPosition + FVector2D(12, 16))[Content.ToSharedRef()];
	ToolTipWindow->SetVisibility(EVisibility::HitTestInvisible);
	AddWindow(ToolTipWindow.ToSharedRef());
}
