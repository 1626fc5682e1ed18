/*
 * Hosts ordinary content in slot 0 and, while open, a menu in slot 1 that is placed relative to
 * the content and painted far above it. SetIsOpen fills or detaches slot 1, requests a new layout
 * and then tells the listener. Arranging, painting and GetMenuWidget check bIsOpen before they use
 * slot 1. Construct has to run first, since it creates both slots in the order the other methods
 * index them.
 */
#include "Widgets/Input/SMenuAnchor.h"

#include "Framework/Application/SlateApplication.h"

// How far above the anchor's own drawing the open menu is painted.
static constexpr int32 MenuLayerOffset = 1000;

SMenuAnchor::SMenuAnchor()
	: Children(this)
{
}

SMenuAnchor::~SMenuAnchor() = default;

void SMenuAnchor::Construct(const FArguments& InArgs)
{
	Children.Add(new FSlot());
	Children.Add(new FSlot());
	Children[0][InArgs._Content.Widget];
	MenuContent = InArgs._MenuContent;
	OnGetMenuContent = InArgs._OnGetMenuContent;
	OnMenuOpenChanged = InArgs._OnMenuOpenChanged;
	Placement = InArgs._Placement;
}

void SMenuAnchor::SetContent(TSharedRef<SWidget> InContent)
{
	Children[0][InContent];
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SMenuAnchor::SetMenuContent(TSharedRef<SWidget> InMenuContent)
{
	// Kept for later openings too, though a bound OnGetMenuContent takes precedence when the menu
	// is next opened.
	MenuContent = InMenuContent;
	if (bIsOpen)
	{
		Children[1][InMenuContent];
		Invalidate(EInvalidateWidgetReason::Layout);
	}
}

TSharedPtr<SWidget> SMenuAnchor::GetMenuWidget() const
{
	return bIsOpen ? TSharedPtr<SWidget>(Children[1].GetWidget()) : TSharedPtr<SWidget>();
}

void SMenuAnchor::SetIsOpen(bool bInIsOpen, bool bFocusMenu)
{
	// Repeated requests stop here, so OnMenuOpenChanged reports real changes only.
	if (bInIsOpen == bIsOpen)
	{
		return;
	}
	if (bInIsOpen)
	{
		// The delegate runs at each opening, so it can build a fresh menu every time; the stored
		// widget is used only when none is bound.
		TSharedPtr<SWidget> Menu = OnGetMenuContent.IsBound() ? TSharedPtr<SWidget>(OnGetMenuContent.Execute()) : MenuContent;
		// With nothing to show the anchor stays closed and sends no notice, so a caller cannot
		// assume that asking to open succeeded.
		if (!Menu.IsValid() || Menu == SNullWidget::NullWidget)
		{
			return;
		}
		bIsOpen = true;
		Children[1][Menu.ToSharedRef()];
		// Focus moves after the flag and slot are set, so handlers it triggers already find the
		// menu open.
		if (bFocusMenu && FSlateApplication::IsInitialized())
		{
			FSlateApplication::Get().SetKeyboardFocus(Menu, EFocusCause::SetDirectly);
		}
	}
	else
	{
		bIsOpen = false;
		// The slot lets go of the menu, but one held in MenuContent survives for the next opening.
		Children[1].DetachWidget();
	}
	Invalidate(EInvalidateWidgetReason::Layout);
	OnMenuOpenChanged.ExecuteIfBound(bIsOpen);
}

// Returns the menu's top-left corner relative to the anchor's; negative values lie above or to the
// left. For an anchor of 100 by 20 and a menu of 160 by 200, centred below gives (-30, 20) and
// above gives (0, -200). Placements without a case of their own go below, left edges aligned.
FVector2D SMenuAnchor::ComputeMenuOffset(const FVector2D& AnchorSize, const FVector2D& MenuSize) const
{
	switch (Placement.Get())
	{
	case MenuPlacement_CenteredBelowAnchor:
		return FVector2D((AnchorSize.X - MenuSize.X) / 2.0, AnchorSize.Y);
	case MenuPlacement_BelowRightAnchor:
		return FVector2D(AnchorSize.X - MenuSize.X, AnchorSize.Y);
	case MenuPlacement_ComboBoxRight:
		return FVector2D(AnchorSize.X - MenuSize.X, AnchorSize.Y);
	case MenuPlacement_MenuRight:
		return FVector2D(AnchorSize.X, 0.0);
	case MenuPlacement_AboveAnchor:
		return FVector2D(0.0, -MenuSize.Y);
	case MenuPlacement_CenteredAboveAnchor:
		return FVector2D((AnchorSize.X - MenuSize.X) / 2.0, -MenuSize.Y);
	case MenuPlacement_AboveRightAnchor:
		return FVector2D(AnchorSize.X - MenuSize.X, -MenuSize.Y);
	case MenuPlacement_MenuLeft:
		return FVector2D(-MenuSize.X, 0.0);
	case MenuPlacement_Center:
		return (AnchorSize - MenuSize) / 2.0;
	case MenuPlacement_RightLeftCenter:
		return FVector2D(AnchorSize.X, (AnchorSize.Y - MenuSize.Y) / 2.0);
	case MenuPlacement_MatchBottomLeft:
		return FVector2D(0.0, AnchorSize.Y - MenuSize.Y);
	case MenuPlacement_BelowAnchor:
	case MenuPlacement_ComboBox:
	default:
		return FVector2D(0.0, AnchorSize.Y);
	}
}

FVector2D SMenuAnchor::ComputeDesiredSize(float) const
{
	// Only the content counts, so opening the menu does not make the anchor ask its parent for
	// more room.
	const TSharedRef<SWidget>& Content = Children[0].GetWidget();
	return Content->GetVisibility() == EVisibility::Collapsed ? FVector2D::ZeroVector : Content->GetDesiredSize();
}

void SMenuAnchor::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	const TSharedRef<SWidget>& Content = Children[0].GetWidget();
	if (ArrangedChildren.Accepts(Content->GetVisibility()))
	{
		ArrangedChildren.AddWidget(AllottedGeometry.MakeChild(Content, FVector2D::ZeroVector, AllottedGeometry.GetLocalSize()));
	}
	if (bIsOpen)
	{
		const TSharedRef<SWidget>& Menu = Children[1].GetWidget();
		if (ArrangedChildren.Accepts(Menu->GetVisibility()))
		{
			const FVector2D MenuSize = Menu->GetDesiredSize();
			// The menu gets its own desired size, not the anchor's, and may reach outside the
			// anchor's bounds.
			ArrangedChildren.AddWidget(AllottedGeometry.MakeChild(Menu, ComputeMenuOffset(AllottedGeometry.GetLocalSize(), MenuSize), MenuSize));
		}
	}
}

int32 SMenuAnchor::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						   const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	FArrangedChildren ArrangedChildren(EVisibility::Visible);
	ArrangeChildren(AllottedGeometry, ArrangedChildren);
	int32 MaxLayerId = LayerId;
	for (const FArrangedWidget& Child : ArrangedChildren)
	{
		// Compared by widget rather than by index, because content that is not visible is left out
		// of the arranged list and the menu then comes first.
		const bool bIsMenu = bIsOpen && &Child.Widget.Get() == &Children[1].GetWidget().Get();
		// The open menu is not clipped by the anchor's culling rectangle and sits above the content.
		const FSlateRect Culling = bIsMenu ? FSlateRect(-1.0e7f, -1.0e7f, 1.0e7f, 1.0e7f) : MyCullingRect;
		// If painting starts at layer 10, content is painted at 11; should it return 13, the menu
		// starts at 1013. The returned maximum includes the menu's layers.
		const int32 ChildLayer = bIsMenu ? MaxLayerId + MenuLayerOffset : MaxLayerId + 1;
		MaxLayerId = FMath::Max(MaxLayerId, Child.Widget->Paint(Args, Child.Geometry, Culling, OutDrawElements, ChildLayer, InWidgetStyle, ShouldBeEnabled(bParentEnabled)));
	}
	return MaxLayerId;
}
