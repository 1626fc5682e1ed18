/*
 * Fills a reusable list row from a hierarchy item and redraws it from a few cached flags. The view
 * hands over an item, which sets the indent, name, arrow, visibility button and flags; later
 * selection, hover and toggle events update a flag and call UpdateVisualState, which derives the
 * colours, strike-through and badge. The hover overlay sits on the mesh in the world and not on
 * the row, so it has to come off before the row moves to another item.
 */
#include "GUI/Panels/MeshHierarchy/GUI_HierarchyRow.h"

#include "Components/Border.h"
#include "Components/Image.h"
#include "Components/ListView.h"
#include "Components/MeshComponent.h"
#include "Components/Spacer.h"
#include "Components/TextBlock.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Panels/MeshHierarchy/GUI_PP_HierarchyItem.h"

void UGUI_HierarchyRow::NativeOnListItemObjectSet(UObject* ListItemObject)
{
	// Item is still the previous one here, so this takes the overlay off the old mesh. After the
	// assignment below that mesh could no longer be reached from this row.
	SetHoverOverlay(false);
	Item = Cast<UGUI_PP_HierarchyItem>(ListItemObject);
	if (!Item)
	{
		return;
	}
	if (IndentSpacer)
	{
		// Ten units per level: depth 3 gives a spacer 30 wide, depth 0 none.
		IndentSpacer->SetSize(FVector2D(10.0 * Item->Depth, 1.0));
	}
	if (ComponentNameText)
	{
		ComponentNameText->SetText(FText::FromString(Item->ComponentName));
	}
	USceneComponent* Component = Item->SceneComponent.Get();
	if (VisibilityButton)
	{
		if (Component)
		{
			VisibilityButton->SetVisibility(ESlateVisibility::Visible);
			// A reused row would otherwise bind the same handler again. Clear drops all bindings
			// of the button's click event, including any added elsewhere.
			VisibilityButton->OnClicked.Clear();
			VisibilityButton->OnClicked.AddDynamic(this, &UGUI_HierarchyRow::HandleVisibilityToggle);
			// The button's selected state stands for "hidden", hence the negation.
			VisibilityButton->SetSelected(!Component->IsVisible());
		}
		else
		{
			VisibilityButton->SetVisibility(ESlateVisibility::Collapsed);
		}
	}
	// An item whose component is gone counts as visible, so its name is neither greyed nor struck
	// through.
	bIsComponentVisible = Component ? Component->IsVisible() : true;
	OptionCount = Item->bIsMesh ? Item->GetMaterialOptionCount() : 0;
	if (ExpansionArrow)
	{
		if (Item->Children.Num() == 0)
		{
			ExpansionArrow->SetVisibility(ESlateVisibility::Collapsed);
		}
		else
		{
			ExpansionArrow->SetVisibility(ESlateVisibility::Visible);
			SetArrowExpanded(Item->bIsExpanded);
		}
	}
	// A recycled row starts from the view's state of its new item.
	bIsSelected = !Item->bIsHeader && IUserListEntry::IsListItemSelected(this);
	UpdateVisualState();
}

void UGUI_HierarchyRow::NativeOnItemSelectionChanged(bool bInIsSelected)
{
	// The header refuses selection by deselecting itself in the view. Should that call come back
	// here, bInIsSelected is false and the inner branch is skipped, so it ends there.
	if (Item && Item->bIsHeader)
	{
		bIsSelected = false;
		if (bInIsSelected)
		{
			if (UListView* View = Cast<UListView>(IUserListEntry::GetOwningListView(this)))
			{
				View->SetItemSelection(Item, false);
			}
		}
	}
	else
	{
		bIsSelected = bInIsSelected;
	}
	UpdateVisualState();
}

void UGUI_HierarchyRow::NativeOnItemExpansionChanged(bool bIsExpanded)
{
	if (Item)
	{
		// Kept on the item because the row may later show another one; NativeOnListItemObjectSet
		// restores the arrow from it.
		Item->bIsExpanded = bIsExpanded;
	}
	SetArrowExpanded(bIsExpanded);
}

void UGUI_HierarchyRow::SetArrowExpanded(bool bExpanded)
{
	if (ExpansionArrow)
	{
		ExpansionArrow->SetRenderTransformAngle(bExpanded ? ExpandedArrowAngle : CollapsedArrowAngle);
	}
}

void UGUI_HierarchyRow::NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseEnter(InGeometry, InMouseEvent);
	bIsHovered = true;
	UpdateVisualState();
	SetHoverOverlay(true);
}

void UGUI_HierarchyRow::NativeOnMouseLeave(const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseLeave(InMouseEvent);
	bIsHovered = false;
	UpdateVisualState();
	SetHoverOverlay(false);
}

void UGUI_HierarchyRow::NativeOnEntryReleased()
{
	// Needs Item still set to find the mesh. The cleared hover flag is not drawn here; the next
	// item's UpdateVisualState picks it up.
	SetHoverOverlay(false);
	bIsHovered = false;
}

void UGUI_HierarchyRow::SetHoverOverlay(bool bOn)
{
	if (!Item)
	{
		return;
	}
	// The cast gives null for a destroyed component as well as for one that is not a mesh, and
	// both are left alone.
	if (UMeshComponent* Mesh = Cast<UMeshComponent>(Item->SceneComponent.Get()))
	{
		Mesh->SetOverlayMaterial(bOn ? HoverOverlayMaterial.Get() : nullptr);
	}
}

void UGUI_HierarchyRow::HandleVisibilityToggle()
{
	if (!Item)
	{
		return;
	}
	USceneComponent* Component = Item->SceneComponent.Get();
	if (!Component)
	{
		return;
	}
	const bool bPropagate = !Component->IsA<UMeshComponent>();
	Component->SetVisibility(!Component->IsVisible(), bPropagate);
	// Read back from the component instead of assumed, so the row shows what the component
	// reports.
	bIsComponentVisible = Component->IsVisible();
	if (VisibilityButton)
	{
		VisibilityButton->SetSelected(!bIsComponentVisible);
	}
	UpdateVisualState();
}

FLinearColor UGUI_HierarchyRow::GetTextColor() const
{
	// Hidden wins over selected: a hidden, selected row has the hidden text colour on the selected
	// background.
	if (!bIsComponentVisible)
	{
		return TextColorHidden;
	}
	if (bIsSelected)
	{
		return Pink600Color;
	}
	return Item && Item->bIsMesh ? TextColorNormal : TextColorScene;
}

FLinearColor UGUI_HierarchyRow::GetBackgroundColor() const
{
	if (bIsSelected)
	{
		return Pink50Color;
	}
	return Item && Item->bIsMesh ? SurfaceColor : Surface3Color;
}

void UGUI_HierarchyRow::UpdateVisualState()
{
	if (!Item)
	{
		return;
	}
	const FLinearColor TextColor = GetTextColor();
	const FLinearColor Background = GetBackgroundColor();
	// Hover affects the outline only; text and background ignore it.
	const FLinearColor Outline = bIsSelected || bIsHovered ? PinkColor : BorderColorNormal;
	if (ComponentNameText)
	{
		ComponentNameText->SetColorAndOpacity(FSlateColor(TextColor));
	}
	if (RowBorder)
	{
		// Working on a copy of the current brush keeps its image, margins and corner settings from
		// the layout; only the tint and outline colour change.
		FSlateBrush Brush = RowBorder->Background;
		Brush.TintColor = FSlateColor(Background);
		Brush.OutlineSettings.Color = FSlateColor(Outline);
		RowBorder->SetBrush(Brush);
	}
	if (StrikeThroughLine)
	{
		// Visible but not hit-testable, so the line does not take clicks meant for the row.
		StrikeThroughLine->SetVisibility(bIsComponentVisible ? ESlateVisibility::Collapsed : ESlateVisibility::HitTestInvisible);
		StrikeThroughLine->SetColorAndOpacity(TextColor);
	}
	if (BadgeBorder)
	{
		if (OptionCount < 1)
		{
			BadgeBorder->SetVisibility(ESlateVisibility::Collapsed);
		}
		else
		{
			BadgeBorder->SetVisibility(ESlateVisibility::HitTestInvisible);
			BadgeBorder->SetBrushColor(bIsSelected ? PinkColor : Pink50Color);
			if (BadgeText)
			{
				BadgeText->SetText(FText::AsNumber(OptionCount));
				BadgeText->SetColorAndOpacity(FSlateColor(bIsSelected ? FLinearColor::White : PinkColor));
			}
		}
	}
}
