/*
 * Collects a widget's answer to an event and its requests to the application. A reply starts as
 * Handled or Unhandled, and chained calls then record requests in it; nothing is carried out here,
 * the caller acts on what the getters return. Requests are stored whether or not the reply is
 * handled. Where two calls touch the same field, the later one wins, so their order matters.
 */
#pragma once

#include "CoreMinimal.h"
#include "Input/Events.h"
#include "Input/DragAndDrop.h"

class SWidget;

// What a widget says about an event: handled or not, plus requests for the application (capture, focus, drag).
class FReply
{
public:
	static FReply Handled() { return FReply(true); }
	static FReply Unhandled() { return FReply(false); }

	bool IsEventHandled() const { return bIsHandled; }

	// The chained calls return a reference to the same reply. Return or store the result by value:
	// a reference bound to a chain that began with Handled() dangles once the statement ends.
	FReply& CaptureMouse(TSharedRef<SWidget> InMouseCaptor)
	{
		MouseCaptor = InMouseCaptor;
		return *this;
	}
	FReply& ReleaseMouseCapture()
	{
		// Drops a captor named earlier in the chain. The reverse does not hold: CaptureMouse
		// leaves the release flag set, so releasing first and capturing afterwards reports both
		// requests.
		MouseCaptor.Reset();
		bReleaseMouseCapture = true;
		return *this;
	}
	FReply& UseHighPrecisionMouseMovement(TSharedRef<SWidget> InMouseCaptor)
	{
		// Shares its field with CaptureMouse, so this call also asks for capture, and a captor
		// named later replaces this one while the high precision flag stays on.
		MouseCaptor = InMouseCaptor;
		bUseHighPrecisionMouse = true;
		return *this;
	}
	FReply& SetUserFocus(TSharedRef<SWidget> GiveMeFocus, EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly, bool bInAllUsers = false)
	{
		FocusRecipient = GiveMeFocus;
		FocusChangeReason = ReasonFocusIsChanging;
		bSetUserFocus = true;
		// Setting and clearing focus exclude each other. Each call undoes the other's flag, so at
		// most one of the two is reported.
		bReleaseUserFocus = false;
		return *this;
	}
	FReply& ClearUserFocus(EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly, bool bInAllUsers = false)
	{
		FocusRecipient.Reset();
		FocusChangeReason = ReasonFocusIsChanging;
		bReleaseUserFocus = true;
		bSetUserFocus = false;
		return *this;
	}
	// Watch for a drag with Button held: the application calls OnDragDetected on the widget past the threshold.
	FReply& DetectDrag(const TSharedRef<SWidget>& DetectDragInMe, FKey MouseButton)
	{
		// A null widget means no drag detection was asked for; the button has meaning only
		// together with the widget.
		DetectDragForWidget = DetectDragInMe;
		DetectDragForMouseButton = MouseButton;
		return *this;
	}
	FReply& BeginDragDrop(TSharedRef<FDragDropOperation> InDragDropContent)
	{
		DragDropContent = InDragDropContent;
		return *this;
	}
	FReply& EndDragDrop()
	{
		bEndDragDrop = true;
		return *this;
	}
	FReply& SetMousePos(const FIntPoint& NewMousePos)
	{
		// Held as an optional, so (0, 0) is a real request and differs from none at all.
		RequestedMousePos = NewMousePos;
		return *this;
	}
	FReply& PreventThrottling()
	{
		bPreventThrottling = true;
		return *this;
	}

	TSharedPtr<SWidget> GetMouseCaptor() const { return MouseCaptor; }
	bool ShouldReleaseMouse() const { return bReleaseMouseCapture; }
	bool ShouldUseHighPrecisionMouse() const { return bUseHighPrecisionMouse; }
	TSharedPtr<SWidget> GetUserFocusRecepient() const { return FocusRecipient; }
	bool ShouldSetUserFocus() const { return bSetUserFocus; }
	bool ShouldReleaseUserFocus() const { return bReleaseUserFocus; }
	EFocusCause GetFocusCause() const { return FocusChangeReason; }
	TSharedPtr<SWidget> GetDetectDragRequest() const { return DetectDragForWidget; }
	FKey GetDetectDragRequestButton() const { return DetectDragForMouseButton; }
	TSharedPtr<FDragDropOperation> GetDragDropContent() const { return DragDropContent; }
	bool ShouldEndDragDrop() const { return bEndDragDrop; }
	const TOptional<FIntPoint>& GetRequestedMousePos() const { return RequestedMousePos; }

private:
	// Private, so a reply has to start from Handled or Unhandled and its handled state is fixed
	// from then on.
	explicit FReply(bool bInHandled)
		: bIsHandled(bInHandled)
	{
	}

	// These shared pointers keep the named widgets and the drag operation alive for as long as the
	// reply or a copy of it exists.
	TSharedPtr<SWidget> MouseCaptor;
	TSharedPtr<SWidget> FocusRecipient;
	TSharedPtr<SWidget> DetectDragForWidget;
	TSharedPtr<FDragDropOperation> DragDropContent;
	TOptional<FIntPoint> RequestedMousePos;
	FKey DetectDragForMouseButton;
	EFocusCause FocusChangeReason = EFocusCause::SetDirectly;
	bool bIsHandled = false;
	bool bReleaseMouseCapture = false;
	bool bUseHighPrecisionMouse = false;
	bool bSetUserFocus = false;
	bool bReleaseUserFocus = false;
	bool bEndDragDrop = false;
	bool bPreventThrottling = false;
};

// For events that carry no requests (mouse enter/leave), kept for the engine's signatures.
class FNoReply
{
public:
	static FNoReply Unhandled() { return FNoReply(); }
	bool IsEventHandled() const { return false; }
};
