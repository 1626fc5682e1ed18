#pragma once

#include "CoreMinimal.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SPanel.h"

enum EMenuPlacement : int
{
	MenuPlacement_BelowAnchor,
	MenuPlacement_CenteredBelowAnchor,
	MenuPlacement_BelowRightAnchor,
	MenuPlacement_ComboBox,
	MenuPlacement_ComboBoxRight,
	MenuPlacement_MenuRight,
	MenuPlacement_AboveAnchor,
	MenuPlacement_CenteredAboveAnchor,
	MenuPlacement_AboveRightAnchor,
	MenuPlacement_MenuLeft,
	MenuPlacement_Center,
	MenuPlacement_RightLeftCenter,
	MenuPlacement_MatchBottomLeft,
};

DECLARE_DELEGATE_RetVal(TSharedRef<SWidget>, FOnGetContent);
DECLARE_DELEGATE_OneParam(FOnIsOpenChanged, bool);

// Content with a menu that opens next to it. The menu is asked for when the anchor opens (or given up front),
// laid out at its desired size by the placement, outside the anchor's bounds, and painted above everything the
// anchor's content drew; it can be hit there since the anchor does not clip.
class SMenuAnchor : public SPanel
{
public:
	SLATE_BEGIN_ARGS(SMenuAnchor)
		: _Placement(MenuPlacement_BelowAnchor)
	{
	}
	SLATE_DEFAULT_SLOT(FArguments, Content)
	SLATE_ARGUMENT(TSharedPtr<SWidget>, MenuContent)
	SLATE_EVENT(FOnGetContent, OnGetMenuContent)
	SLATE_EVENT(FOnIsOpenChanged, OnMenuOpenChanged)
	SLATE_ATTRIBUTE(EMenuPlacement, Placement)
	SLATE_END_ARGS()

	SMenuAnchor();
	~SMenuAnchor() override;
	void Construct(const FArguments& InArgs);

	void SetContent(TSharedRef<SWidget> InContent);
	void SetMenuContent(TSharedRef<SWidget> InMenuContent);
	void SetOnGetMenuContent(FOnGetContent InOnGetMenuContent) { OnGetMenuContent = InOnGetMenuContent; }
	void SetPlacement(TAttribute<EMenuPlacement> InPlacement) { Placement = InPlacement; Invalidate(EInvalidateWidgetReason::Layout); }
	// Opening asks OnGetMenuContent for the menu when it is bound; bFocusMenu moves keyboard focus into it.
	void SetIsOpen(bool bInIsOpen, bool bFocusMenu = true);
	bool IsOpen() const { return bIsOpen; }
	bool ShouldOpenDueToClick() const { return !bIsOpen; }
	TSharedPtr<SWidget> GetMenuWidget() const;
	// Where the menu goes, in the anchor's space, for its size.
	FVector2D ComputeMenuOffset(const FVector2D& AnchorSize, const FVector2D& MenuSize) const;

	virtual FChildren* GetChildren() override { return &Children; }

protected:
	class FSlot : public TSlotBase<FSlot>
	{
	};

	virtual FVector2D ComputeDesiredSize(float) const override;
	virtual void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;
	virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

	// Slot 0 is the content, slot 1 the menu (the null widget while closed).
	TPanelChildren<FSlot> Children;
	TSharedPtr<SWidget> MenuContent;
	FOnGetContent OnGetMenuContent;
	FOnIsOpenChanged OnMenuOpenChanged;
	TAttribute<EMenuPlacement> Placement;
	bool bIsOpen = false;
};
