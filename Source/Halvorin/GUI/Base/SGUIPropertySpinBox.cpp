/*
 * Builds a numeric property row and turns label drags and typed text into a rounded, range-limited
 * float. Construct copies the arguments, builds the fixed frame and then calls RebuildColumns,
 * which fills ContentBox. Both input paths go through RoundAndClamp, store the result in Value and
 * then tell the owner through the delegates. A drag lives in bIsDragging together with the mouse
 * capture, from the press on the label to the release or the loss of the capture. Most visual
 * settings are read through lambdas, so a changed style, padding or justification needs no
 * rebuild.
 */
#include "GUI/Base/SGUIPropertySpinBox.h"

#include "GUI/Base/GUINumericText.h"
#include "Widgets/Images/SImage.h"
#include "Widgets/Input/SEditableText.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/Layout/SSpacer.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/Text/STextBlock.h"

namespace
{
// Collapsed rather than hidden, so an empty unit takes no room in its column.
EVisibility UnitVisibility(const FText& UnitText)
{
	return UnitText.IsEmpty() ? EVisibility::Collapsed : EVisibility::Visible;
}
} // namespace

void SGUIPropertySpinBox::Construct(const FArguments& InArgs)
{
	// The style is held as a raw pointer and read by the lambdas at paint and layout time, so it
	// must outlive the widget. Null is allowed: the lambdas then fall back to no brush, zero
	// margins or plain colours.
	Style = InArgs._WidgetStyle;
	Value = InArgs._Value;
	DefaultValue = InArgs._DefaultValue;
	MinValue = InArgs._MinValue;
	MaxValue = InArgs._MaxValue;
	Delta = InArgs._Delta;
	bEnableSlider = InArgs._bEnableSlider;
	SliderSpeed = InArgs._SliderSpeed;
	// The columns, like the label and unit texts below, are read once here. A binding passed for
	// them is not asked again; later changes come in through the setters.
	LabelColumn = InArgs._LabelColumn.Get();
	ValueColumn = InArgs._ValueColumn.Get();
	UnitColumn = InArgs._UnitColumn.Get();
	LabelPadding = InArgs._LabelPadding;
	ValuePadding = InArgs._ValuePadding;
	UnitPadding = InArgs._UnitPadding;
	ValueJustification = InArgs._ValueJustification;
	UnitJustification = InArgs._UnitJustification;
	MinFractionalDigits = InArgs._MinFractionalDigits;
	MaxFractionalDigits = InArgs._MaxFractionalDigits;
	DesiredHeight = InArgs._DesiredHeight;
	LabelText = InArgs._LabelText.Get();
	UnitText = InArgs._UnitText.Get();
	FontStyle = InArgs._FontStyle;
	LabelColor = InArgs._LabelColor;
	TextColor = InArgs._TextColor;
	UnitColor = InArgs._UnitColor;
	OnValueChanged = InArgs._OnValueChanged;
	OnValueCommitted = InArgs._OnValueCommitted;

	// An unset height, or one of 0 or less, gives an empty FOptionalSize, which leaves the size
	// box at its content's height.
	ChildSlot
		[SNew(SBox)
			 .HeightOverride_Lambda([this]()
									{ return DesiredHeight.IsSet() && DesiredHeight.Get() > 0.0f ? FOptionalSize(DesiredHeight.Get()) : FOptionalSize(); })
				 [SNew(SBorder)
					  .BorderImage_Lambda([this]()
										  { return Style ? &Style->BorderBrush : FSlateBrush::GetNoBrush(); })
					  .Padding_Lambda([this]()
									  { return FMargin(Style ? Style->BorderThickness : 0.0f); })
						  [SNew(SBorder)
							   .BorderImage_Lambda([this]()
												   { return Style ? &Style->BackgroundBrush : FSlateBrush::GetNoBrush(); })
							   .Padding(FMargin(0.0f))[SAssignNew(ContentBox, SHorizontalBox)]]]];
	// Must follow the ChildSlot expression, because that is where ContentBox gets its value;
	// without it RebuildColumns returns at once and the row stays empty.
	RebuildColumns();
}

bool SGUIPropertySpinBox::IsLabelHighlighted() const
{
	return bIsDragging || (LabelBorder.IsValid() && LabelBorder->IsHovered());
}

// For a Fill column, Width is a share of the leftover space and not a length: weights of 1 and 3
// would split 200 units into 50 and 150. Other sizings get an auto slot, and their width is left
// to the size box that ConfigureColumnBox sets up.
void SGUIPropertySpinBox::AddColumnSlot(const FGUIPropertyColumnInfo& Column, const TSharedRef<SWidget>& Content)
{
	SHorizontalBox::FSlot& Slot = ContentBox->AddSlot();
	Slot.HAlign(HAlign_Fill);
	if (Column.Sizing == EGUIPropertyColumnSizing::Fill)
	{
		Slot.FillWidth(Column.Width);
	}
	else
	{
		Slot.AutoWidth();
	}
	Slot[Content];
}

// Throws away the child widgets and makes new ones in the order label, separator, value, unit. The
// widget members are pointed at the new objects, so a pointer fetched earlier from a getter no
// longer belongs to the row, and text being typed in the old field is gone.
void SGUIPropertySpinBox::RebuildColumns()
{
	if (!ContentBox.IsValid())
	{
		return;
	}
	ContentBox->ClearChildren();

	const FSlateColor Foreground = FSlateColor::UseForeground();
	// The spacer takes the free width and pushes the arrow to the right end of the label. The
	// arrow is hidden, not collapsed, while there is no highlight, so its room stays reserved and
	// the layout does not shift on hover.
	TSharedRef<SWidget> LabelContent =
		SNew(SHorizontalBox) + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[SAssignNew(LabelTextBlock, STextBlock).Text(LabelText).Font(FontStyle).ColorAndOpacity_Lambda([this, Foreground]()
																																													  { return IsLabelHighlighted() && Style ? Style->LabelHoverTextColor : LabelColor.Get(Foreground); })] +
		SHorizontalBox::Slot().FillWidth(1.0f)[SNew(SSpacer)] +
		SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[SNew(SImage)
																	 .Image(FCoreStyle::Get().GetBrush(FName(TEXT("TreeArrow_Collapsed"))))
																	 .ColorAndOpacity_Lambda([this, Foreground]()
																							 { return IsLabelHighlighted() && Style ? Style->LabelHoverTextColor : LabelColor.Get(Foreground); })
																	 .Visibility_Lambda([this]()
																						{ return bEnableSlider.Get() && IsLabelHighlighted() ? EVisibility::Visible : EVisibility::Hidden; })];

	// LabelBorder is also the drag handle that OnMouseButtonDown tests. The style's inset lies
	// outside that border, so a press in the inset starts no drag.
	AddColumnSlot(LabelColumn, SAssignNew(LabelColumnBox, SBox)
								   [SNew(SBox)
										.Padding_Lambda([this]()
														{ return Style ? Style->LabelBorderInset : FMargin(0.0f); })
											[SAssignNew(LabelBorder, SBorder)
												 .BorderImage_Lambda([this]()
																	 { return Style ? &Style->LabelBackgroundBrush : FSlateBrush::GetNoBrush(); })
												 .BorderBackgroundColor_Lambda([this]()
																			   { return FSlateColor(IsLabelHighlighted() && Style ? Style->LabelHoverTintColor : FLinearColor::White); })
												 .Cursor(TAttribute<TOptional<EMouseCursor::Type>>::CreateLambda([this]()
																												 { return TOptional<EMouseCursor::Type>(bEnableSlider.Get() ? EMouseCursor::ResizeLeftRight : EMouseCursor::Default); }))
												 .Padding(TAttribute<FMargin>::CreateLambda([this]()
																							{ return LabelPadding.Get(); }))
												 .VAlign(VAlign_Center)[LabelContent]]]);
	// Comes after the slot is added, since LabelColumnBox is assigned inside the call above. The
	// value and unit columns follow the same order.
	ConfigureColumnBox(*LabelColumnBox, LabelColumn);

	// The separator is one unit wide and keeps that width without a style, when it is merely drawn
	// transparent.
	SHorizontalBox::FSlot& Separator = ContentBox->AddSlot();
	Separator.AutoWidth().VAlign(VAlign_Fill)[SNew(SBox).WidthOverride(1.0f)[SNew(SBorder)
																				 .BorderImage(FCoreStyle::Get().GetBrush(FName(TEXT("WhiteBrush"))))
																				 .BorderBackgroundColor_Lambda([this]()
																											   { return FSlateColor(Style ? Style->SeparatorColor : FLinearColor::Transparent); })
																				 .Padding(FMargin(0.0f))]];

	// The focus background is present all the time and is switched by its tint: white shows the
	// brush as it is, transparent hides it. The text is bound to GetValueText, so a new Value or
	// digit count needs no push into the field.
	AddColumnSlot(ValueColumn, SAssignNew(ValueColumnBox, SBox)
								   [SNew(SBorder)
										.BorderImage_Lambda([this]()
															{ return Style ? &Style->FocusedBackgroundBrush : FSlateBrush::GetNoBrush(); })
										.BorderBackgroundColor_Lambda([this]()
																	  { return FSlateColor(EditableText.IsValid() && EditableText->HasKeyboardFocus() ? FLinearColor::White : FLinearColor::Transparent); })
										.Padding(FMargin(0.0f))
											[SNew(SBorder)
												 .BorderImage(FCoreStyle::Get().GetBrush(FName(TEXT("NoBorder"))))
												 .Padding(TAttribute<FMargin>::CreateLambda([this]()
																							{ return ValuePadding.Get(); }))
												 .VAlign(VAlign_Center)[SAssignNew(EditableText, SEditableText)
																			.Text(this, &SGUIPropertySpinBox::GetValueText)
																			.Font(FontStyle)
																			.ColorAndOpacity(TextColor.IsSet() ? TextColor : TAttribute<FSlateColor>(Foreground))
																			.Justification_Lambda([this]()
																								  { return ValueJustification.Get(); })
																			.SelectAllTextWhenFocused(true)
																			.ClearKeyboardFocusOnCommit(true)
																			.OnTextCommitted(this, &SGUIPropertySpinBox::HandleTextCommitted)]]]);
	ConfigureColumnBox(*ValueColumnBox, ValueColumn);

	// Text and visibility are plain values here and not bindings, which is why SetUnitText has to
	// update both on the live block.
	AddColumnSlot(UnitColumn, SAssignNew(UnitColumnBox, SBox)[SNew(SBorder)
																  .BorderImage(FCoreStyle::Get().GetBrush(FName(TEXT("NoBorder"))))
																  .Padding(TAttribute<FMargin>::CreateLambda([this]()
																											 { return UnitPadding.Get(); }))
																  .VAlign(VAlign_Center)[SAssignNew(UnitTextBlock, STextBlock)
																							 .Text(UnitText)
																							 .Font(FontStyle)
																							 .ColorAndOpacity(UnitColor.IsSet() ? UnitColor : TAttribute<FSlateColor>(Foreground))
																							 .Justification_Lambda([this]()
																												   { return UnitJustification.Get(); })
																							 .Visibility(UnitVisibility(UnitText))]]);
	ConfigureColumnBox(*UnitColumnBox, UnitColumn);
}

// Limits the value but does not round it to Delta, and fires no delegate, so an owner can push its
// own value in without being called back. With a range of 0 to 100, 120 is stored as 100.
void SGUIPropertySpinBox::SetValue(float InValue)
{
	Value = ClampToRange(InValue);
}

// ComputeDesiredSize depends on this height, so a new layout is asked for along with the change.
void SGUIPropertySpinBox::SetDesiredHeight(const TAttribute<float>& InDesiredHeight)
{
	DesiredHeight = InDesiredHeight;
	Invalidate(EInvalidateWidgetReason::Layout);
}

// The text is stored as well as pushed to the block, because the next RebuildColumns makes a new
// block from LabelText.
void SGUIPropertySpinBox::SetLabelText(const FText& InLabelText)
{
	LabelText = InLabelText;
	if (LabelTextBlock.IsValid())
	{
		LabelTextBlock->SetText(LabelText);
	}
}

// The visibility is worked out again with the text: going from empty to a unit must show the
// block, and going back must collapse it.
void SGUIPropertySpinBox::SetUnitText(const FText& InUnitText)
{
	UnitText = InUnitText;
	if (UnitTextBlock.IsValid())
	{
		UnitTextBlock->SetText(UnitText);
		UnitTextBlock->SetVisibility(UnitVisibility(UnitText));
	}
}

// A full rebuild is needed because the sizing may change between Fill and another kind, and that
// is decided when the slot is added.
void SGUIPropertySpinBox::SetLabelColumn(const FGUIPropertyColumnInfo& InColumn)
{
	LabelColumn = InColumn;
	RebuildColumns();
}

void SGUIPropertySpinBox::SetValueColumn(const FGUIPropertyColumnInfo& InColumn)
{
	ValueColumn = InColumn;
	RebuildColumns();
}

void SGUIPropertySpinBox::SetUnitColumn(const FGUIPropertyColumnInfo& InColumn)
{
	UnitColumn = InColumn;
	RebuildColumns();
}

void SGUIPropertySpinBox::SetLabelWidth(float InWidth)
{
	LabelColumn.Width = InWidth;
	if (LabelColumnBox.IsValid())
	{
		ConfigureColumnBox(*LabelColumnBox, LabelColumn);
	}
}

void SGUIPropertySpinBox::SetValueWidth(float InWidth)
{
	ValueColumn.Width = InWidth;
	if (ValueColumnBox.IsValid())
	{
		ConfigureColumnBox(*ValueColumnBox, ValueColumn);
	}
}

void SGUIPropertySpinBox::SetUnitWidth(float InWidth)
{
	UnitColumn.Width = InWidth;
	if (UnitColumnBox.IsValid())
	{
		ConfigureColumnBox(*UnitColumnBox, UnitColumn);
	}
}

// HandleTextCommitted compares typed text with this result, so the field must show exactly this
// string for an untouched text to be recognised.
FText SGUIPropertySpinBox::GetValueText() const
{
	return FGUINumericText::FormatValue(Value.Get(), MinFractionalDigits.Get(), MaxFractionalDigits.Get());
}

// The minimum is applied last and wins if the range is inverted: with a minimum of 10 and a
// maximum of 5, an input of 7 becomes 5 and then 10. The work is done in double and narrowed to
// float at the end.
float SGUIPropertySpinBox::ClampToRange(double InValue) const
{
	return float(FMath::Max(FMath::Min(InValue, double(MaxValue.Get())), double(MinValue.Get())));
}

float SGUIPropertySpinBox::RoundAndClamp(double InValue) const
{
	const double Step = Delta.Get();
	if (Step > 0.0)
	{
		InValue = FMath::FloorToDouble((InValue + Step * 0.5) / Step) * Step;
	}
	return ClampToRange(InValue);
}

// Starts a drag only for the left button, with the slider enabled and the pointer inside the label
// border's last laid-out geometry. Other presses are left unhandled so that they can go on to a
// parent.
FReply SGUIPropertySpinBox::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !bEnableSlider.Get() || !LabelBorder.IsValid() ||
		!LabelBorder->GetCachedGeometry().IsUnderLocation(MouseEvent.GetScreenSpacePosition()))
	{
		return FReply::Unhandled();
	}
	bIsDragging = true;
	// This reply also captures the mouse, which OnMouseMove and OnMouseButtonUp check for.
	// High-precision movement keeps deltas coming when the pointer would otherwise stop at the
	// screen's edge.
	return FReply::Handled().UseHighPrecisionMouseMovement(AsShared());
}

FReply SGUIPropertySpinBox::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !HasMouseCapture())
	{
		return FReply::Unhandled();
	}
	bIsDragging = false;
	return FReply::Handled().ReleaseMouseCapture();
}

// Adds each event's own horizontal movement to the current value instead of measuring from the
// press. At a SliderSpeed of 1, 3 pixels turn 5 into 8, or into 5.3 with Shift held, when Delta is
// 0. The slider is checked again because it can be disabled during a drag.
FReply SGUIPropertySpinBox::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (!bIsDragging || !HasMouseCapture() || !bEnableSlider.Get())
	{
		return FReply::Unhandled();
	}
	const double Speed = double(SliderSpeed.Get()) * (MouseEvent.IsShiftDown() ? 0.1 : 1.0);
	const float NewValue = RoundAndClamp(double(Value.Get()) + MouseEvent.GetCursorDelta().X * Speed);
	// A move that rounds or clamps back to the same number is not reported. Storing NewValue puts
	// a constant in place of a bound getter, and a drag reports through OnValueChanged alone.
	if (NewValue != Value.Get())
	{
		Value = NewValue;
		OnValueChanged.ExecuteIfBound(NewValue);
	}
	return FReply::Handled();
}

// The value reached so far stays, since each move has already stored and reported it.
void SGUIPropertySpinBox::OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent)
{
	// A capture taken away mid-drag (a window closing, a drag and drop) must not leave the pointer hidden.
	bIsDragging = false;
}

// The pointer is hidden during a drag, as high-precision movement does not follow it on screen.
// Otherwise the query is left open, and the label border's own Cursor attribute gives the shape.
FCursorReply SGUIPropertySpinBox::OnCursorQuery(const FGeometry& MyGeometry, const FPointerEvent& CursorEvent) const
{
	return bIsDragging ? FCursorReply::Cursor(EMouseCursor::None) : FCursorReply::Unhandled();
}

void SGUIPropertySpinBox::HandleTextCommitted(const FText& InText, ETextCommit::Type CommitMethod)
{
	const FString Typed = InText.ToString();
	// An emptied field counts as no entry: nothing is stored or reported.
	if (Typed.IsEmpty())
	{
		return;
	}
	// The text left exactly as shown is no edit: re-reading a rounded display would rewrite the value.
	if (Typed == GetValueText().ToString())
	{
		return;
	}
	const float NewValue = RoundAndClamp(FGUINumericText::ReadLeadingNumber(Typed));
	Value = NewValue;
	// The commit is reported before the change, both with the same number. There is no test
	// against the old value here, so an edit that ends at the same number is still reported.
	OnValueCommitted.ExecuteIfBound(NewValue, CommitMethod);
	OnValueChanged.ExecuteIfBound(NewValue);
}

// A positive DesiredHeight is already in the content's height through the size box. The maximum
// keeps a zero or negative one from shrinking the row: content of 18 with a height of -1 stays 18.
FVector2D SGUIPropertySpinBox::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
	const FVector2D Content = SCompoundWidget::ComputeDesiredSize(LayoutScaleMultiplier);
	const double Height = DesiredHeight.IsSet() ? FMath::Max(Content.Y, double(DesiredHeight.Get())) : Content.Y;
	return FVector2D(Content.X, Height);
}
