/*
 * Provides the default look of table rows and the expander arrow that tree rows show in front of
 * their content. The arrow keeps no expansion state: it asks its owner row for the indent level,
 * children and expansion whenever it measures, paints or handles a press. MakeTableRowWithExpander
 * joins an arrow and the row's content in one horizontal box.
 */
#include "Widgets/Views/STableRow.h"

#include "Widgets/SBoxPanel.h"

const FName FTableRowStyle::TypeName(TEXT("FTableRowStyle"));

const FTableRowStyle& FTableRowStyle::GetDefault()
{
	static const FTableRowStyle Default;
	return Default;
}

FTableRowStyle::FTableRowStyle()
	: SelectorFocusedBrush(FSlateNoResource()), ActiveHoveredBrush(FSlateColorBrush(FLinearColor(0.10f, 0.30f, 0.80f, 1.0f))),
	  ActiveBrush(FSlateColorBrush(FLinearColor(0.05f, 0.20f, 0.60f, 1.0f))), InactiveHoveredBrush(FSlateColorBrush(FLinearColor(0.25f, 0.25f, 0.25f, 1.0f))),
	  InactiveBrush(FSlateColorBrush(FLinearColor(0.20f, 0.20f, 0.20f, 1.0f))), EvenRowBackgroundHoveredBrush(FSlateColorBrush(FLinearColor(1.0f, 1.0f, 1.0f, 0.08f))),
	  EvenRowBackgroundBrush(FSlateNoResource()), OddRowBackgroundHoveredBrush(FSlateColorBrush(FLinearColor(1.0f, 1.0f, 1.0f, 0.08f))),
	  OddRowBackgroundBrush(FSlateNoResource())
{
}

void SExpanderArrow::Construct(const FArguments& InArgs, const TSharedPtr<ITableRow>& InTableRow)
{
	IndentAmount = InArgs._IndentAmount;
	// OwnerRow is a plain pointer that keeps nothing alive. Every use of it must come after a
	// check of OwnerRowWidget, which GetIndent and ShowArrow make.
	OwnerRow = InTableRow.Get();
	if (InTableRow.IsValid())
	{
		OwnerRowWidget = InTableRow->AsWidget();
	}
}

double SExpanderArrow::GetIndent() const
{
	return OwnerRowWidget.IsValid() ? IndentAmount.Get() * OwnerRow->GetIndentLevel() : 0.0;
}

bool SExpanderArrow::ShowArrow() const
{
	return OwnerRowWidget.IsValid() && OwnerRow->DoesItemHaveChildren();
}

FReply SExpanderArrow::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !ShowArrow())
	{
		return FReply::Unhandled();
	}
	// Only the arrow itself toggles; the indentation in front of it belongs to the row.
	const FVector2D Local = MyGeometry.AbsoluteToLocal(MouseEvent.GetScreenSpacePosition());
	if (Local.X < GetIndent())
	{
		return FReply::Unhandled();
	}
	OwnerRow->ToggleExpansion();
	return FReply::Handled();
}

FVector2D SExpanderArrow::ComputeDesiredSize(float) const
{
	// The 12 units for the arrow are reserved even for rows without children, so the content of
	// leaves lines up with that of expandable siblings.
	return FVector2D(GetIndent() + 12.0, 12.0);
}

int32 SExpanderArrow::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
							  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	if (!ShowArrow())
	{
		return LayerId;
	}
	const double Indent = GetIndent();
	const double Mid = AllottedGeometry.GetLocalSize().Y * 0.5;
	TArray<FVector2D> Points;
	if (OwnerRow->IsItemExpanded())
	{
		// Y grows downwards, so these points form a chevron pointing down for an expanded item,
		// and the other set points right. Both stay inside the 12 units reserved after the indent.
		Points = {FVector2D(Indent + 2, Mid - 3), FVector2D(Indent + 6, Mid + 2), FVector2D(Indent + 10, Mid - 3)};
	}
	else
	{
		Points = {FVector2D(Indent + 4, Mid - 5), FVector2D(Indent + 9, Mid), FVector2D(Indent + 4, Mid + 5)};
	}
	FSlateDrawElement::MakeLines(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), Points, ESlateDrawEffect::None,
								 InWidgetStyle.GetForegroundColor() * InWidgetStyle.GetColorAndOpacityTint(), true, 1.5f);
	return LayerId;
}

TSharedRef<SWidget> MakeTableRowWithExpander(const TSharedRef<ITableRow>& Row, const TSharedRef<SWidget>& InContent)
{
	// The arrow takes just its desired width, which includes the indent, and the content gets the
	// rest, so deeper rows have narrower content.
	return SNew(SHorizontalBox) + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[SNew(SExpanderArrow, Row)] + SHorizontalBox::Slot().FillWidth(1.0f)[InContent];
}
