/*
 * Sets the contract between a widget and the application that lays it out, paints it and sends it
 * input. Layout comes first: the prepass leaves a desired size in the widget, parents read that
 * size while arranging children into geometry, and painting turns the geometry into draw elements.
 * The public Paint and ArrangeChildren are non-virtual entry points, while subclasses supply the
 * protected virtuals OnPaint, OnArrangeChildren and ComputeDesiredSize. Input handlers that return
 * a reply use it to say whether the event was consumed. Hover state, last geometry and pending
 * invalidation stay on the widget between frames.
 */
#pragma once

#include "CoreMinimal.h"
#include "Input/CursorReply.h"
#include "Input/DragAndDrop.h"
#include "Input/Events.h"
#include "Input/Reply.h"
#include "Layout/ArrangedChildren.h"
#include "Layout/Children.h"
#include "Layout/Geometry.h"
#include "Layout/Visibility.h"
#include "Misc/Attribute.h"
#include "Rendering/DrawElements.h"
#include "Rendering/SlateRenderTransform.h"
#include "Styling/WidgetStyle.h"
#include "Types/PaintArgs.h"
#include "Types/SlateEnums.h"
#include "Types/WidgetActiveTimerDelegate.h"
#include "Widgets/InvalidateWidgetReason.h"

class SWidget;
class SWindow;
struct FSlateBaseNamedArgs;

// The returned reply tells the router whether the event was handled, so a handler of this kind can
// stop it from travelling further.
DECLARE_DELEGATE_RetVal_TwoParams(FReply, FPointerEventHandler, const FGeometry&, const FPointerEvent&);
DECLARE_DELEGATE_TwoParams(FNoReplyPointerEventHandler, const FGeometry&, const FPointerEvent&);
// Carries no geometry, matching OnMouseLeave, which is not given one either.
DECLARE_DELEGATE_OneParam(FSimpleNoReplyPointerEventHandler, const FPointerEvent&);

// Says which user and which pointer lost capture, so a widget following several touches can end
// just the affected one. A default-constructed event means user 0 and the mouse cursor pointer.
class FCaptureLostEvent
{
public:
	FCaptureLostEvent() = default;
	FCaptureLostEvent(uint32 InUserIndex, uint32 InPointerIndex)
		: UserIndex(InUserIndex), PointerIndex(InPointerIndex)
	{
	}
	uint32 UserIndex = 0;
	uint32 PointerIndex = ETouchIndex::CursorPointerIndex;
};

// The base of every widget: layout (desired size, arranging children), painting into an element list, and the
// handlers the application routes input to. Widgets are always owned by shared references (SNew).
class SWidget : public TSharedFromThis<SWidget>
{
public:
	SWidget();
	virtual ~SWidget();
	// A widget is identified by its address and its shared reference count, and parents and
	// children point at that one object, so copying is ruled out.
	SWidget(const SWidget&) = delete;
	SWidget& operator=(const SWidget&) = delete;

	// The shared construction arguments every widget accepts; SNew calls this before Construct.
	void SWidgetConstruct(const FSlateBaseNamedArgs& Args);

	// Layout and painting

	// Computes desired sizes bottom-up: children first, then this widget.
	void SlatePrepass(float InLayoutScaleMultiplier = 1.0f);
	// Returns the size stored by the last CacheDesiredSize or SetDesiredSize and computes nothing.
	// It is zero before the first prepass and stays at the old value after a content change until
	// the next one.
	FVector2D GetDesiredSize() const { return DesiredSize; }
	void ArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const;
	// Must return a valid object even for a widget without children; SLeafWidget returns a shared
	// empty instance instead of null.
	virtual FChildren* GetChildren() = 0;
	// Override this when GetChildren leaves out some children, for example inactive pages, that a
	// full walk of the tree still has to reach.
	virtual FChildren* GetAllChildren() { return GetChildren(); }
	// The returned layer is the highest one painted to, so a caller that wants to draw on top
	// continues from the result and not from the LayerId it passed in.
	int32 Paint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
				const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const;
	virtual void Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime) {}
	// An extra scale for one child on top of the inherited layout scale. The default of 1 leaves
	// the child at its parent's scale; a scaling container overrides it.
	virtual float GetRelativeLayoutScale(int32 ChildIndex, float LayoutScaleMultiplier) const { return 1.0f; }

	// Input

	virtual FReply OnFocusReceived(const FGeometry& MyGeometry, const FFocusEvent& InFocusEvent) { return FReply::Unhandled(); }
	virtual void OnFocusLost(const FFocusEvent& InFocusEvent) {}
	virtual FReply OnKeyChar(const FGeometry& MyGeometry, const FCharacterEvent& InCharacterEvent) { return FReply::Unhandled(); }
	// Preview events travel from the root down to the focused widget before OnKeyDown bubbles up,
	// so handling one here keeps the key from the descendants.
	virtual FReply OnPreviewKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) { return FReply::Unhandled(); }
	virtual FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) { return FReply::Unhandled(); }
	virtual FReply OnKeyUp(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) { return FReply::Unhandled(); }
	virtual FReply OnPreviewMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) { return FReply::Unhandled(); }
	virtual FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
	virtual FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
	virtual FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
	virtual FReply OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
	virtual void OnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
	virtual void OnMouseLeave(const FPointerEvent& MouseEvent);
	virtual FReply OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) { return FReply::Unhandled(); }
	virtual FCursorReply OnCursorQuery(const FGeometry& MyGeometry, const FPointerEvent& CursorEvent) const;
	// Last chance to drop state begun on mouse down. Capture can end without a button-up reaching
	// this widget, so a drag or pressed flag has to be cleared here too; SWindow does so.
	virtual void OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent) {}
	virtual FReply OnDragDetected(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) { return FReply::Unhandled(); }
	virtual void OnDragEnter(const FGeometry& MyGeometry, const FDragDropEvent& DragDropEvent) {}
	virtual void OnDragLeave(const FDragDropEvent& DragDropEvent) {}
	virtual FReply OnDragOver(const FGeometry& MyGeometry, const FDragDropEvent& DragDropEvent) { return FReply::Unhandled(); }
	virtual FReply OnDrop(const FGeometry& MyGeometry, const FDragDropEvent& DragDropEvent) { return FReply::Unhandled(); }
	// Focus is opt-in: a widget that wants key events has to override this to return true, as
	// SWindow does.
	virtual bool SupportsKeyboardFocus() const { return false; }
	virtual bool IsInteractable() const { return false; }

	// There is one handler per event, so setting a new one replaces the old one, and setting an
	// unbound delegate removes it.
	void SetOnMouseButtonDown(FPointerEventHandler EventHandler) { MouseButtonDownHandler = MoveTemp(EventHandler); }
	void SetOnMouseButtonUp(FPointerEventHandler EventHandler) { MouseButtonUpHandler = MoveTemp(EventHandler); }
	void SetOnMouseMove(FPointerEventHandler EventHandler) { MouseMoveHandler = MoveTemp(EventHandler); }
	void SetOnMouseDoubleClick(FPointerEventHandler EventHandler) { MouseDoubleClickHandler = MoveTemp(EventHandler); }
	void SetOnMouseEnter(FNoReplyPointerEventHandler EventHandler) { MouseEnterHandler = MoveTemp(EventHandler); }
	void SetOnMouseLeave(FSimpleNoReplyPointerEventHandler EventHandler) { MouseLeaveHandler = MoveTemp(EventHandler); }

	// State kept by the application

	// The pointer is over this widget or one of its descendants.
	bool IsHovered() const { return bIsHovered; }
	// The pointer is over this widget itself (it is the innermost hit widget).
	bool IsDirectlyHovered() const;
	bool HasMouseCapture() const;
	bool HasKeyboardFocus() const;
	// Answers from keyboard focus alone, so it gives the same result as HasKeyboardFocus.
	bool HasAnyUserFocus() const { return HasKeyboardFocus(); }
	bool HasFocusedDescendants() const;
	bool HasAnyUserFocusOrFocusedDescendants() const { return HasKeyboardFocus() || HasFocusedDescendants(); }
	// Called by the application when the pointer enters or leaves.
	void SetHovered(bool bInHovered) { bIsHovered = bInHovered; }

	// The geometry of the last paint (or of the last event routed to this widget).
	const FGeometry& GetCachedGeometry() const { return PersistentGeometry; }
	// Tick space and paint space share one stored geometry here, so both getters return the same
	// value as GetCachedGeometry.
	const FGeometry& GetTickSpaceGeometry() const { return PersistentGeometry; }
	const FGeometry& GetPaintSpaceGeometry() const { return PersistentGeometry; }
	// Const because painting is const yet has to record where the widget ended up; the field is
	// mutable for this reason.
	void SetCachedGeometry(const FGeometry& InGeometry) const { PersistentGeometry = InGeometry; }

	// Properties

	EVisibility GetVisibility() const { return Visibility.Get(); }
	virtual void SetVisibility(TAttribute<EVisibility> InVisibility);
	// Covers this widget's own state and ignores its ancestors. Use IsEnabledInHierarchy when a
	// disabled parent must count, or ShouldBeEnabled while painting.
	bool IsEnabled() const { return EnabledState.Get(); }
	virtual void SetEnabled(TAttribute<bool> InEnabledState);
	// Enabled here and in every ancestor.
	bool IsEnabledInHierarchy() const;
	void SetToolTipText(const TAttribute<FText>& InToolTipText);
	void SetToolTipText(const FText& InToolTipText) { SetToolTipText(TAttribute<FText>(InToolTipText)); }
	FText GetToolTipText() const { return ToolTipText.Get(); }
	// Looks at the text alone: a widget given through SetToolTip does not make this true. Bound
	// text is evaluated on the call, so the answer can change from one call to the next.
	bool HasToolTip() const { return ToolTipText.IsSet() && !ToolTipText.Get().IsEmpty(); }
	void SetToolTip(const TSharedPtr<SWidget>& InToolTipWidget) { ToolTipWidget = InToolTipWidget; }
	TSharedPtr<SWidget> GetToolTip() const { return ToolTipWidget; }
	void SetCursor(const TAttribute<TOptional<EMouseCursor::Type>>& InCursor) { Cursor = InCursor; }
	// An unset optional means this widget states no cursor of its own, which differs from asking
	// for the default arrow.
	TOptional<EMouseCursor::Type> GetCursor() const { return Cursor.Get(); }
	void SetRenderTransform(TAttribute<TOptional<FSlateRenderTransform>> InTransform);
	TOptional<FSlateRenderTransform> GetRenderTransform() const { return RenderTransform.Get(); }
	void SetRenderTransformPivot(TAttribute<FVector2D> InTransformPivot);
	FVector2D GetRenderTransformPivot() const { return RenderTransformPivot.Get(); }
	void SetClipping(EWidgetClipping InClipping);
	EWidgetClipping GetClipping() const { return Clipping; }
	void SetRenderOpacity(float InOpacity);
	float GetRenderOpacity() const { return RenderOpacity; }
	void SetTag(FName InTag) { Tag = InTag; }
	FName GetTag() const { return Tag; }
	void ForceVolatile(bool bForce);
	// Either source is enough: a forced widget stays volatile whatever ComputeVolatility says, and
	// clearing the force falls back to the computed answer.
	bool IsVolatile() const { return bForceVolatile || ComputeVolatility(); }
	void SetCanTick(bool bInCanTick) { bCanTick = bInCanTick; }
	bool GetCanTick() const { return bCanTick; }

	// The widget class name given to SNew ("SButton").
	FName GetType() const { return TypeOfWidget; }
	FString GetTypeAsString() const { return TypeOfWidget.ToString(); }
	void SetTypeName(FName InType) { TypeOfWidget = InType; }
	virtual FString ToString() const { return GetTypeAsString(); }

	// Returns null for a root widget and also once the parent has been destroyed, so test the
	// result before walking further up.
	TSharedPtr<SWidget> GetParentWidget() const { return ParentWidgetPtr.Pin(); }
	void AssignParentWidget(TSharedPtr<SWidget> InParent);
	// Clears the parent if it is Parent.
	bool ConditionallyDetatchParentWidget(SWidget* InExpectedParent);
	bool IsParentValid() const { return ParentWidgetPtr.IsValid(); }

	// Asks for a new layout or paint; recorded until the next paint so callers can tell the two apart.
	void Invalidate(EInvalidateWidgetReason InvalidateReason);
	// Reading does not clear the reason. Whoever acts on it has to call ClearPendingInvalidation,
	// or the same request will be seen again.
	EInvalidateWidgetReason GetPendingInvalidation() const { return PendingInvalidation; }
	void ClearPendingInvalidation() { PendingInvalidation = EInvalidateWidgetReason::None; }

	// Keep the returned handle if the timer may have to be cancelled early, since
	// UnRegisterActiveTimer identifies the timer by it.
	TSharedRef<FActiveTimerHandle> RegisterActiveTimer(float TickPeriod, FWidgetActiveTimerDelegate TickFunction);
	void UnRegisterActiveTimer(const TSharedRef<FActiveTimerHandle>& ActiveTimerHandle);
	bool HasActiveTimers() const { return ActiveTimers.Num() > 0; }
	// Run by the application every frame.
	void ExecuteActiveTimers(double CurrentTime, float DeltaTime);

protected:
	// Const, so painting must not change the widget's logical state. Use bParentEnabled through
	// ShouldBeEnabled so that a disabled ancestor also greys out this widget.
	virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const = 0;
	// Runs after the children have been measured, so an implementation may read their
	// GetDesiredSize.
	virtual FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const = 0;
	virtual void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const = 0;
	virtual bool ComputeVolatility() const { return false; }
	// The one inline step that turns ComputeDesiredSize into the stored size. An override has to
	// store a size itself, through SetDesiredSize, because DesiredSize is private.
	virtual void CacheDesiredSize(float InLayoutScaleMultiplier) { DesiredSize = ComputeDesiredSize(InLayoutScaleMultiplier); }

	// Both must hold: with bParentEnabled false and this widget enabled, the result is still
	// false. Pass the result on to children so that the state accumulates down the tree.
	bool ShouldBeEnabled(bool bParentEnabled) const { return bParentEnabled && IsEnabled(); }
	void SetDesiredSize(const FVector2D& InSize) { DesiredSize = InSize; }

	// Attributes hold either a fixed value or a bound getter. A bound one is evaluated on each
	// Get, so such getters should be cheap and free of side effects.
	TAttribute<bool> EnabledState;
	TAttribute<EVisibility> Visibility;
	TAttribute<FText> ToolTipText;
	TSharedPtr<SWidget> ToolTipWidget;
	TAttribute<TOptional<EMouseCursor::Type>> Cursor;
	TAttribute<TOptional<FSlateRenderTransform>> RenderTransform;
	TAttribute<FVector2D> RenderTransformPivot;
	EWidgetClipping Clipping = EWidgetClipping::Inherit;
	float RenderOpacity = 1.0f;
	FName Tag;
	bool bForceVolatile = false;
	bool bCanTick = true;
	bool bCanSupportFocus = true;

private:
	FPointerEventHandler MouseButtonDownHandler;
	FPointerEventHandler MouseButtonUpHandler;
	FPointerEventHandler MouseMoveHandler;
	FPointerEventHandler MouseDoubleClickHandler;
	FNoReplyPointerEventHandler MouseEnterHandler;
	FSimpleNoReplyPointerEventHandler MouseLeaveHandler;

	// Weak, because parents own their children; a strong pointer back would form a cycle that
	// keeps both alive.
	TWeakPtr<SWidget> ParentWidgetPtr;
	FName TypeOfWidget;
	FVector2D DesiredSize = FVector2D::ZeroVector;
	// Mutable so that the const SetCachedGeometry can update it during painting.
	mutable FGeometry PersistentGeometry;
	TArray<TSharedRef<FActiveTimerHandle>> ActiveTimers;
	EInvalidateWidgetReason PendingInvalidation = EInvalidateWidgetReason::None;
	bool bIsHovered = false;
};
