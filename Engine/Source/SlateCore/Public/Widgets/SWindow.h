/*
 * Models a top-level window as an ordinary widget that also has a screen position, a size and a
 * DPI scale. Size covers the whole window, and the client size is derived from it by taking off
 * the title bar. PrepassWindow settles the layout, after which the window geometry is the root
 * from which content is arranged and painted. Mouse handlers share a dragging flag and offset so
 * that the window can be moved, and losing capture ends the drag. Child windows are held strongly
 * and the parent weakly.
 */
#pragma once

#include "CoreMinimal.h"
#include "Styling/SlateTypes.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

// Decides who controls the size. Autosized is the value IsAutosized tests, and it lets the
// content's desired size drive the window during PrepassWindow.
enum class ESizingRule : uint8
{
	FixedSize,
	Autosized,
	UserSized,
};

enum class EWindowType : uint8
{
	Normal,
	Menu,
	ToolTip,
	Notification,
	CursorDecorator,
	GameWindow,
};

// None leaves the window at its given ScreenPosition; the other values let the application choose
// the position from a work area when it adds the window.
enum class EAutoCenter : uint8
{
	None,
	PrimaryWorkArea,
	PreferredWorkArea,
};

DECLARE_DELEGATE_OneParam(FOnWindowClosed, const TSharedRef<SWindow>&);
// A window owner can bind this to take over a destroy request, for instance to ask about unsaved
// work first.
DECLARE_DELEGATE_OneParam(FRequestDestroyWindowOverride, const TSharedRef<SWindow>&);

// A top-level window in screen space. There is no native window: the application keeps the list and tests
// drive it. An autosized window takes its content's desired size (plus the title bar when it has one).
class SWindow : public SCompoundWidget
{
public:
	// Without arguments this describes a normal, user-sized window of 640 by 480 with a title bar
	// at the screen origin, the same size and position the fields start with.
	SLATE_BEGIN_ARGS(SWindow)
		: _Type(EWindowType::Normal), _Style(nullptr), _Title(), _bDragAnywhere(false), _AutoCenter(EAutoCenter::None), _ScreenPosition(FVector2D::ZeroVector), _ClientSize(FVector2D(640, 480)), _SupportsTransparency(false), _IsPopupWindow(false), _IsTopmostWindow(false), _FocusWhenFirstShown(true), _CreateTitleBar(true), _SizingRule(ESizingRule::UserSized), _HasCloseButton(true), _SupportsMaximize(true), _SupportsMinimize(true), _UseOSWindowBorder(false)
	{
	}
	SLATE_ARGUMENT(EWindowType, Type)
	SLATE_STYLE_ARGUMENT(FWindowStyle, Style)
	SLATE_ATTRIBUTE(FText, Title)
	SLATE_ARGUMENT(bool, bDragAnywhere)
	SLATE_ARGUMENT(EAutoCenter, AutoCenter)
	SLATE_ARGUMENT(FVector2D, ScreenPosition)
	SLATE_ARGUMENT(FVector2D, ClientSize)
	SLATE_ARGUMENT(bool, SupportsTransparency)
	SLATE_ARGUMENT(bool, IsPopupWindow)
	SLATE_ARGUMENT(bool, IsTopmostWindow)
	SLATE_ARGUMENT(bool, FocusWhenFirstShown)
	SLATE_ARGUMENT(bool, CreateTitleBar)
	SLATE_ARGUMENT(ESizingRule, SizingRule)
	SLATE_ARGUMENT(bool, HasCloseButton)
	SLATE_ARGUMENT(bool, SupportsMaximize)
	SLATE_ARGUMENT(bool, SupportsMinimize)
	SLATE_ARGUMENT(bool, UseOSWindowBorder)
	SLATE_DEFAULT_SLOT(FArguments, Content)
	SLATE_END_ARGS()

	SWindow();
	void Construct(const FArguments& InArgs);

	void SetContent(TSharedRef<SWidget> InContent);
	TSharedRef<SWidget> GetContent() const { return Content; }
	// Evaluates the attribute on each call, so a bound title can change without SetTitle.
	FText GetTitle() const { return Title.Get(); }
	// Stores a fixed text, which replaces a binding given at construction.
	void SetTitle(const FText& InTitle) { Title.Set(InTitle); }
	// Hides SWidget::GetType, which is not virtual. Called through an SWindow this gives the
	// window kind; called through an SWidget reference it gives the widget class name.
	EWindowType GetType() const { return Type; }
	ESizingRule GetSizingRule() const { return SizingRule; }
	// Stores the rule without resizing. A switch to Autosized takes effect at the next
	// PrepassWindow.
	void SetSizingRule(ESizingRule InSizingRule) { SizingRule = InSizingRule; }
	bool IsAutosized() const { return SizingRule == ESizingRule::Autosized; }
	bool HasTitleBar() const { return bCreateTitleBar; }
	// Zero without a title bar, so callers can subtract it without testing HasTitleBar first.
	float GetTitleBarSize() const { return bCreateTitleBar ? TitleBarHeight : 0.0f; }
	bool IsDragAnywhere() const { return bDragAnywhere; }
	bool IsTopmostWindow() const { return bIsTopmostWindow; }
	bool IsPopupWindow() const { return bIsPopupWindow; }
	// Where the application centres the window when it is added.
	EAutoCenter GetAutoCenterRule() const { return AutoCenterRule; }
	// A plain pointer the window does not own: the style has to outlive the window, and it may be
	// null.
	const FWindowStyle* GetStyle() const { return Style; }

	FVector2D GetPositionInScreen() const { return ScreenPosition; }
	FVector2D GetSizeInScreen() const { return Size; }
	// Takes the title bar off the height. A 640 by 480 window with a title bar has a client area
	// of 640 by 456, and a window only 10 high gives 0 instead of -14.
	FVector2D GetClientSizeInScreen() const { return FVector2D(Size.X, FMath::Max(0.0, Size.Y - GetTitleBarSize())); }
	FSlateRect GetRectInScreen() const { return FSlateRect::FromPointAndExtent(ScreenPosition, Size); }
	void MoveWindowTo(FVector2D NewPosition);
	void ReshapeWindow(FVector2D NewPosition, FVector2D NewSize);
	void Resize(FVector2D NewClientSize);
	// The root geometry: window space is screen space offset by the window's position, scaled by the DPI scale.
	FGeometry GetWindowGeometryInScreen() const;
	// The counterpart of GetWindowGeometryInScreen for coordinates relative to the window; do not
	// mix points from the two spaces.
	FGeometry GetWindowGeometryInWindow() const;
	float GetDPIScaleFactor() const { return DPIScale; }
	// Stores the scale without laying out again, so sizes measured earlier still reflect the old
	// scale until the next prepass.
	void SetDPIScaleFactor(float InScale) { DPIScale = InScale; }
	// Recomputes layout; an autosized window resizes to its content here.
	void PrepassWindow();

	// Flips the window's own flag, which is separate from the Visibility attribute inherited from
	// SWidget; one can say visible while the other says collapsed.
	void ShowWindow() { bIsVisible = true; }
	void HideWindow() { bIsVisible = false; }
	bool IsVisible() const { return bIsVisible; }
	void BringToFront();
	void RequestDestroyWindow();
	// Called by the application when the window is removed.
	void NotifyWindowBeingDestroyed();
	// Holds a single delegate, so a second call replaces the first listener.
	void SetOnWindowClosed(const FOnWindowClosed& InDelegate) { OnWindowClosed = InDelegate; }
	void SetRequestDestroyWindowOverride(const FRequestDestroyWindowOverride& InDelegate) { RequestDestroyWindowOverride = InDelegate; }

	// Null for a window without a parent and also after the parent has been destroyed.
	TSharedPtr<SWindow> GetParentWindow() const { return ParentWindowPtr.Pin(); }
	// Sets the upward link alone and leaves the parent's ChildWindows untouched.
	void SetParentWindow(const TSharedPtr<SWindow>& InParent) { ParentWindowPtr = InParent; }
	const TArray<TSharedRef<SWindow>>& GetChildWindows() const { return ChildWindows; }
	void AddChildWindow(const TSharedRef<SWindow>& ChildWindow);
	void RemoveChildWindow(const TSharedRef<SWindow>& ChildWindow);

	virtual bool SupportsKeyboardFocus() const override { return true; }
	virtual FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	// Without this, a capture lost in the middle of a drag would leave the flag set, and later
	// mouse moves could still count as dragging.
	virtual void OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent) override { bIsDragging = false; }

	static constexpr float TitleBarHeight = 24.0f;

protected:
	virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

private:
	TAttribute<FText> Title;
	// A shared reference cannot be null and has no default value, so the constructor has to give
	// it a widget before Construct supplies the real content.
	TSharedRef<SWidget> Content;
	const FWindowStyle* Style = nullptr;
	FOnWindowClosed OnWindowClosed;
	FRequestDestroyWindowOverride RequestDestroyWindowOverride;
	TWeakPtr<SWindow> ParentWindowPtr;
	// Strong references: a child window stays alive while it is listed here, and its weak
	// ParentWindowPtr avoids a cycle.
	TArray<TSharedRef<SWindow>> ChildWindows;
	FVector2D ScreenPosition = FVector2D::ZeroVector;
	FVector2D Size = FVector2D(640, 480);
	FVector2D DragOffset = FVector2D::ZeroVector;
	EWindowType Type = EWindowType::Normal;
	EAutoCenter AutoCenterRule = EAutoCenter::None;
	ESizingRule SizingRule = ESizingRule::UserSized;
	float DPIScale = 1.0f;
	bool bCreateTitleBar = true;
	bool bDragAnywhere = false;
	bool bIsTopmostWindow = false;
	bool bIsPopupWindow = false;
	bool bIsVisible = true;
	bool bIsDragging = false;
	bool bDestroyed = false;
};
