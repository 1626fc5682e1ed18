/*
 * Shows a number as a label, a slider and an editable value, and reports user changes through
 * OnValueChanged. The handlers do not store the new number: the owner must put it into Value, from
 * which the text, the thumb and the reset button are derived. RebuildColumns makes the three
 * columns inside RowBox, and the setters either update the live widgets or call it again. The
 * slider works on a 0 to 1 fraction, so values pass through Normalize on the way in and
 * HandleThumbValueChanged on the way out. bIsEditing switches the value column between text and
 * field.
 */
#include "GUI/Base/SGUISliderRow.h"

#include "Framework/Application/SlateApplication.h"
#include "GUI/Base/GUINumericText.h"
#include "GUI/Base/SClickableValueBox.h"
#include "GUI/Base/SGUISliderTick.h"
#include "GUI/Base/SGUISliderTrack.h"
#include "Widgets/Images/SImage.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Input/SEditableText.h"
#include "Widgets/Input/SSlider.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SOverlay.h"
#include "Widgets/Text/STextBlock.h"

namespace
{
// Room the label leaves for the reset button when it wraps inside a fixed column.
constexpr float ResetButtonAllowance = 24.0f;
// Stands in for the thumb image's width in OnCursorQuery when there is no slider style.
constexpr float DefaultThumbWidth = 8.0f;

// Gives the place in the range as 0 to 1: 25 in a range of -50 to 50 is 0.75. Values outside go to
// the nearer end, and an empty or inverted range gives 0 instead of a division by zero.
float Normalize(float InValue, float Min, float Max)
{
	const float Range = Max - Min;
	return Range > 0.0f ? FMath::Clamp((InValue - Min) / Range, 0.0f, 1.0f) : 0.0f;
}
} // namespace

void SGUISliderRow::Construct(const FArguments& InArgs)
{
	Label = InArgs._Label;
	Value = InArgs._Value;
	MinValue = InArgs._MinValue;
	MaxValue = InArgs._MaxValue;
	DefaultValue = InArgs._DefaultValue;
	StepSize = InArgs._StepSize;
	UnitText = InArgs._UnitText;
	MinFractionalDigits = InArgs._MinFractionalDigits;
	MaxFractionalDigits = InArgs._MaxFractionalDigits;
	LabelColumn = InArgs._LabelColumn;
	SliderColumn = InArgs._SliderColumn;
	ValueColumn = InArgs._ValueColumn;
	SliderPadding = InArgs._SliderPadding;
	ValuePadding = InArgs._ValuePadding;
	ResetButtonSize = InArgs._ResetButtonSize;
	ResetButtonPadding = InArgs._ResetButtonPadding;
	ResetIconBrush = InArgs._ResetIconBrush;
	ValueBackgroundBrush = InArgs._ValueBackgroundBrush;
	ValueHoverBackgroundBrush = InArgs._ValueHoverBackgroundBrush;
	ValueFocusedBackgroundBrush = InArgs._ValueFocusedBackgroundBrush;
	ShowDefaultTick = InArgs._ShowDefaultTick;
	DefaultTickSize = InArgs._DefaultTickSize;
	DefaultTickBrush = InArgs._DefaultTickBrush;
	SliderFillBrush = InArgs._SliderFillBrush;
	SliderTrackHeight = InArgs._SliderTrackHeight;
	IndentHandle = InArgs._IndentHandle;
	DesiredHeight = InArgs._DesiredHeight;
	AutoWrapText = InArgs._AutoWrapText;
	WrapTextAt = InArgs._WrapTextAt;
	WrappingPolicy = InArgs._WrappingPolicy;
	SliderStyle = InArgs._SliderStyle;
	LabelStyle = InArgs._LabelStyle;
	ResetButtonStyle = InArgs._ResetButtonStyle;
	ValueStyle = InArgs._ValueStyle;
	OnValueChanged = InArgs._OnValueChanged;
	// Must run before RebuildColumns, which hands the slider a pointer to ThumbStyle if
	// bHasThumbStyle is set.
	MakeThumbStyle(SliderStyle);

	ChildSlot.HAlign(HAlign_Fill).VAlign(VAlign_Center)[SNew(SBox).HeightOverride_Lambda([this]()
																						 { return DesiredHeight.Get() > 0.0f ? FOptionalSize(DesiredHeight.Get()) : FOptionalSize(); })[SAssignNew(RowBox, SHorizontalBox)]];
	// RowBox is assigned in the expression above, so the columns can be built only from here on.
	RebuildColumns();
}

// The slider gets a copy of the style with its bar images switched off, because the track widget
// draws the bar and the slider should add just the thumb. The copy is a member since the slider is
// given its address; a local copy would leave that pointer dangling.
void SGUISliderRow::MakeThumbStyle(const FSliderStyle* InStyle)
{
	bHasThumbStyle = InStyle != nullptr;
	if (InStyle)
	{
		ThumbStyle = *InStyle;
		ThumbStyle.NormalBarImage.DrawAs = ESlateBrushDrawType::NoDrawType;
		ThumbStyle.HoveredBarImage.DrawAs = ESlateBrushDrawType::NoDrawType;
		ThumbStyle.DisabledBarImage.DrawAs = ESlateBrushDrawType::NoDrawType;
	}
}

float SGUISliderRow::GetNormalizedValue() const
{
	return Normalize(Value.Get(), MinValue.Get(), MaxValue.Get());
}

// A default outside the range puts the tick at an end: 150 in a range of 0 to 100 gives 1.
float SGUISliderRow::GetNormalizedDefault() const
{
	return Normalize(DefaultValue.Get(), MinValue.Get(), MaxValue.Get());
}

// The text block and the text field both show this string, and HandleValueCommitted compares
// against it to tell an edit from an untouched text.
FText SGUISliderRow::GetValueText() const
{
	const FText Number = FGUINumericText::FormatValue(Value.Get(), MinFractionalDigits.Get(), MaxFractionalDigits.Get());
	const FText Unit = UnitText.Get();
	if (Unit.IsEmpty())
	{
		return Number;
	}
	// No separator is added: the unit carries its own blank (" mm").
	return FText::Format(FText::FromString(TEXT("{0}{1}")), Number, Unit);
}

// Differences up to half a step count as equal, which absorbs rounding: with a step of 0.5, a
// difference of 0.25 hides the button and 0.3 shows it. With a step of 0, any difference shows it.
bool SGUISliderRow::IsResetButtonShown() const
{
	return FMath::Abs(Value.Get() - DefaultValue.Get()) > StepSize.Get() * 0.5f;
}

// An explicit positive WrapTextAt wins. Otherwise only a fixed column with auto wrap gives a
// width: 120 leaves 96 after the allowance, and a column narrower than the allowance gives 0. A
// result of 0 means that no wrap width is set.
float SGUISliderRow::ComputeLabelWrapWidth() const
{
	if (WrapTextAt.Get() > 0.0f)
	{
		return WrapTextAt.Get();
	}
	const FGUIPropertyColumnInfo Column = LabelColumn.Get();
	if (AutoWrapText.Get() && Column.Sizing == EGUIPropertyColumnSizing::Fixed)
	{
		return FMath::Max(Column.Width - ResetButtonAllowance, 0.0f);
	}
	return 0.0f;
}

// Editing goes before hovering, so the focused look stays while the pointer is over the field. The
// field's keyboard focus counts as editing too, whatever bIsEditing says.
const FSlateBrush* SGUISliderRow::GetValueBackground() const
{
	if (bIsEditing || (EditableText.IsValid() && EditableText->HasKeyboardFocus()))
	{
		return ValueFocusedBackgroundBrush;
	}
	if (ValueColumnBox.IsValid() && ValueColumnBox->IsHovered())
	{
		return ValueHoverBackgroundBrush;
	}
	return ValueBackgroundBrush;
}

// In a Fill column, Width is the weight for sharing the leftover space; the others get an auto
// slot and are sized by their own box. Padding is passed on as an attribute, so a bound one stays
// live without a rebuild.
void SGUISliderRow::AddColumnSlot(const FGUIPropertyColumnInfo& Column, const TSharedRef<SWidget>& Content, EVerticalAlignment VAlign, const TAttribute<FMargin>& Padding)
{
	SHorizontalBox::FSlot& Slot = RowBox->AddSlot();
	Slot.VAlign(VAlign).Padding(Padding);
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

// Replaces the widgets of all three columns and points the members at the new ones, so pointers
// kept from before are stale afterwards. In the slider column, track, tick and slider lie on top
// of each other in that order and share one style and IndentHandle, which lets their positions
// line up. The tick is hit-test invisible, so it takes no pointer input from the slider.
void SGUISliderRow::RebuildColumns()
{
	if (!RowBox.IsValid())
	{
		return;
	}
	RowBox->ClearChildren();
	// The columns are read once per rebuild, and each slot's sizing is fixed from that reading; a
	// bound column that changes its sizing shows it at the next rebuild.
	const FGUIPropertyColumnInfo Labels = LabelColumn.Get();
	const FGUIPropertyColumnInfo Sliders = SliderColumn.Get();
	const FGUIPropertyColumnInfo Values = ValueColumn.Get();

	// Label column: the label and the reset button.
	LabelWrapWidth = TAttribute<float>::CreateLambda([this]()
													 { return ComputeLabelWrapWidth(); });
	// The slot is exposed because its sizing is chosen only after the row has been made.
	SHorizontalBox::FSlot* LabelSlot = nullptr;
	TSharedRef<SHorizontalBox> LabelRow = SNew(SHorizontalBox) + SHorizontalBox::Slot().Expose(LabelSlot).VAlign(VAlign_Center)[SAssignNew(LabelTextBlock, STextBlock)
																																	.Text(Label)
																																	.TextStyle(LabelStyle)
																																	.ColorAndOpacity(LabelStyle ? LabelStyle->ColorAndOpacity : FSlateColor::UseForeground())
																																	.AutoWrapText(AutoWrapText.Get())
																																	.WrapTextAt(LabelWrapWidth)
																																	.WrappingPolicy(WrappingPolicy)];
	// When wrapping in a fixed column, the label takes the width the button leaves, which puts the
	// button at the column's right end. Otherwise the label is as wide as its text and the button
	// follows directly.
	if (Labels.Sizing == EGUIPropertyColumnSizing::Fixed && AutoWrapText.Get())
	{
		LabelSlot->FillWidth(1.0f);
	}
	else
	{
		LabelSlot->AutoWidth();
	}
	// The visibility sits on the size box, the slot's direct child, so a collapsed button gives up
	// its padding as well as its size.
	LabelRow->AddSlot()
		.AutoWidth()
		.VAlign(VAlign_Center)
		.Padding(TAttribute<FMargin>::CreateLambda([this]()
												   { return ResetButtonPadding.Get(); }))
			[SNew(SBox)
				 .WidthOverride_Lambda([this]()
									   { return FOptionalSize(float(ResetButtonSize.Get().X)); })
				 .HeightOverride_Lambda([this]()
										{ return FOptionalSize(float(ResetButtonSize.Get().Y)); })
				 .Visibility_Lambda([this]()
									{ return IsResetButtonShown() ? EVisibility::Visible : EVisibility::Collapsed; })
					 [SAssignNew(ResetButton, SButton)
						  .ButtonStyle(ResetButtonStyle)
						  .ContentPadding(FMargin(0.0f))
						  .HAlign(HAlign_Fill)
						  .VAlign(VAlign_Center)
						  .Cursor(EMouseCursor::Hand)
						  .OnClicked(this, &SGUISliderRow::HandleResetClicked)[SAssignNew(ResetImage, SImage).Image(ResetIconBrush).ColorAndOpacity(FLinearColor::White)]]];
	AddColumnSlot(Labels, SAssignNew(LabelColumnBox, SBox).VAlign(VAlign_Center)[LabelRow], VAlign_Center, FMargin(0.0f));
	ConfigureColumnBox(*LabelColumnBox, Labels);

	// Slider column: track, default tick and thumb.
	AddColumnSlot(Sliders,
				  SAssignNew(SliderColumnBox, SBox)
					  [SNew(SOverlay) + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Center)[SAssignNew(Track, SGUISliderTrack).FillBrush_Lambda([this]()
																																					   { return SliderFillBrush; })
																									   .TrackHeight(SliderTrackHeight)
																									   .Fraction(this, &SGUISliderRow::GetNormalizedValue)
																									   .Style(SliderStyle)
																									   .IndentHandle(IndentHandle)] +
					   SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Center)[SAssignNew(Tick, SGUISliderTick).TickBrush_Lambda([this]()
																																	{ return DefaultTickBrush; })
																					  .TickSize(DefaultTickSize)
																					  .Fraction(this, &SGUISliderRow::GetNormalizedDefault)
																					  .Style(SliderStyle)
																					  .IndentHandle(IndentHandle)
																					  .Visibility_Lambda([this]()
																										 { return ShowDefaultTick.Get() ? EVisibility::HitTestInvisible : EVisibility::Collapsed; })] +
					   SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Center)[SAssignNew(Slider, SSlider).Style(bHasThumbStyle ? &ThumbStyle : nullptr).Value(this, &SGUISliderRow::GetNormalizedValue).IndentHandle(IndentHandle).OnValueChanged(this, &SGUISliderRow::HandleThumbValueChanged)]],
				  VAlign_Center, TAttribute<FMargin>::CreateLambda([this]()
																   { return SliderPadding.Get(); }));
	ConfigureColumnBox(*SliderColumnBox, Sliders);

	// Value column: the value text, or the text field while editing.
	const FSlateFontInfo ValueFont = ValueStyle ? ValueStyle->Font : FCoreStyle::Get().GetFontStyle(FName(TEXT("NormalFont")));
	// Font and colour are read from the style now and passed as plain values, so SetValueStyle has
	// to push later ones to the widgets.
	const FSlateColor ValueColor = ValueStyle ? ValueStyle->ColorAndOpacity : FSlateColor(FLinearColor::White);
	// The clickable text and the field share one overlay, and bIsEditing shows one and collapses
	// the other. The column fills the row's height so that the background covers it fully, while
	// the text stays centred inside.
	AddColumnSlot(Values,
				  SAssignNew(ValueColumnBox, SBox)
					  .HeightOverride_Lambda([this]()
											 { return DesiredHeight.Get() > 0.0f ? FOptionalSize(DesiredHeight.Get()) : FOptionalSize(); })
						  [SNew(SBorder)
							   .BorderImage(this, &SGUISliderRow::GetValueBackground)
							   .Padding(TAttribute<FMargin>::CreateLambda([this]()
																		  { return ValuePadding.Get(); }))
							   .VAlign(VAlign_Center)
								   [SNew(SOverlay) + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Center)[SNew(SClickableValueBox).OnClicked(this, &SGUISliderRow::HandleValueBoxClicked)[SAssignNew(ValueTextBlock, STextBlock).Text(this, &SGUISliderRow::GetValueText).Font(ValueFont).ColorAndOpacity(ValueColor).Justification(ETextJustify::Right).Visibility_Lambda([this]()
																																																																																												 { return bIsEditing ? EVisibility::Collapsed : EVisibility::Visible; })]] +
									SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Center)[SAssignNew(EditableText, SEditableText).Text(this, &SGUISliderRow::GetValueText).Style(ValueStyle).Justification(ETextJustify::Right).SelectAllTextWhenFocused(true).ClearKeyboardFocusOnCommit(true).OnTextCommitted(this, &SGUISliderRow::HandleValueCommitted).Visibility_Lambda([this]()
																																																																																												   { return bIsEditing ? EVisibility::Visible : EVisibility::Collapsed; })]]],
				  VAlign_Fill, FMargin(0.0f));
	ConfigureColumnBox(*ValueColumnBox, Values);
}

void SGUISliderRow::SetLabelColumn(const FGUIPropertyColumnInfo& InColumn)
{
	SetUnlessBound(LabelColumn, InColumn);
	RebuildColumns();
}

void SGUISliderRow::SetSliderColumn(const FGUIPropertyColumnInfo& InColumn)
{
	SetUnlessBound(SliderColumn, InColumn);
	RebuildColumns();
}

void SGUISliderRow::SetValueColumn(const FGUIPropertyColumnInfo& InColumn)
{
	SetUnlessBound(ValueColumn, InColumn);
	RebuildColumns();
}

// Changes the width alone and keeps the widgets. The attribute is read back for the size box, so
// the box follows what the row really holds. In a Fill column the width is the slot's weight,
// which is set in AddColumnSlot and so changes at the next rebuild.
void SGUISliderRow::SetLabelWidth(float InWidth)
{
	FGUIPropertyColumnInfo Column = LabelColumn.Get();
	Column.Width = InWidth;
	SetUnlessBound(LabelColumn, Column);
	if (LabelColumnBox.IsValid())
	{
		ConfigureColumnBox(*LabelColumnBox, LabelColumn.Get());
	}
}

void SGUISliderRow::SetSliderWidth(float InWidth)
{
	FGUIPropertyColumnInfo Column = SliderColumn.Get();
	Column.Width = InWidth;
	SetUnlessBound(SliderColumn, Column);
	if (SliderColumnBox.IsValid())
	{
		ConfigureColumnBox(*SliderColumnBox, SliderColumn.Get());
	}
}

void SGUISliderRow::SetValueWidth(float InWidth)
{
	FGUIPropertyColumnInfo Column = ValueColumn.Get();
	Column.Width = InWidth;
	SetUnlessBound(ValueColumn, Column);
	if (ValueColumnBox.IsValid())
	{
		ConfigureColumnBox(*ValueColumnBox, ValueColumn.Get());
	}
}

// The brush is kept for the next rebuild and pushed to the present image as well.
void SGUISliderRow::SetResetIconBrush(const FSlateBrush* InBrush)
{
	ResetIconBrush = InBrush;
	if (ResetImage.IsValid())
	{
		ResetImage->SetImage(InBrush);
	}
}

// The rebuild is needed because auto wrap also decides whether the label's slot fills its column
// or fits the text.
void SGUISliderRow::SetAutoWrapText(bool bInAutoWrapText)
{
	SetUnlessBound(AutoWrapText, bInAutoWrapText);
	if (LabelTextBlock.IsValid())
	{
		LabelTextBlock->SetAutoWrapText(AutoWrapText.Get());
	}
	RebuildColumns();
}

void SGUISliderRow::SetWrapTextAt(float InWrapTextAt)
{
	SetUnlessBound(WrapTextAt, InWrapTextAt);
	// Puts a plain number in place of the computed width until the next RebuildColumns installs
	// ComputeLabelWrapWidth again, which also returns a positive WrapTextAt first.
	LabelWrapWidth = InWrapTextAt;
	if (LabelTextBlock.IsValid())
	{
		LabelTextBlock->SetWrapTextAt(InWrapTextAt);
	}
}

void SGUISliderRow::SetWrappingPolicy(ETextWrappingPolicy InWrappingPolicy)
{
	SetUnlessBound(WrappingPolicy, InWrappingPolicy);
	if (LabelTextBlock.IsValid())
	{
		LabelTextBlock->SetWrappingPolicy(InWrappingPolicy);
	}
}

// ThumbStyle is rewritten first, since the slider is given that copy. Track and tick get the style
// unchanged: the track needs the bar images that the copy has switched off.
void SGUISliderRow::SetSliderStyle(const FSliderStyle* InStyle)
{
	SliderStyle = InStyle;
	MakeThumbStyle(InStyle);
	if (Slider.IsValid())
	{
		Slider->SetStyle(bHasThumbStyle ? &ThumbStyle : nullptr);
	}
	if (Track.IsValid())
	{
		Track->SetStyle(InStyle);
	}
	if (Tick.IsValid())
	{
		Tick->SetStyle(InStyle);
	}
}

// A null style is stored, but the label on screen keeps its look until the next rebuild.
void SGUISliderRow::SetLabelStyle(const FTextBlockStyle* InStyle)
{
	LabelStyle = InStyle;
	if (LabelTextBlock.IsValid() && InStyle)
	{
		LabelTextBlock->SetTextStyle(InStyle);
		LabelTextBlock->SetColorAndOpacity(InStyle->ColorAndOpacity);
	}
}

void SGUISliderRow::SetResetButtonStyle(const FButtonStyle* InStyle)
{
	ResetButtonStyle = InStyle;
	if (ResetButton.IsValid())
	{
		ResetButton->SetButtonStyle(InStyle);
	}
}

// The value is shown by two widgets, so both get the font and colour; updating one would make the
// look jump when editing starts. Null leaves them as they are.
void SGUISliderRow::SetValueStyle(const FEditableTextStyle* InStyle)
{
	ValueStyle = InStyle;
	if (!InStyle)
	{
		return;
	}
	if (EditableText.IsValid())
	{
		EditableText->SetFont(InStyle->Font);
		EditableText->SetColorAndOpacity(InStyle->ColorAndOpacity);
	}
	if (ValueTextBlock.IsValid())
	{
		ValueTextBlock->SetFont(InStyle->Font);
		ValueTextBlock->SetColorAndOpacity(InStyle->ColorAndOpacity);
	}
}

float SGUISliderRow::RoundAndClamp(double InValue) const
{
	const double Step = StepSize.Get();
	if (Step > 0.0)
	{
		InValue = FMath::FloorToDouble((InValue + Step * 0.5) / Step) * Step;
	}
	return float(FMath::Max(FMath::Min(InValue, double(MaxValue.Get())), double(MinValue.Get())));
}

// Undoes Normalize and then applies the step: 0.33 in a range of 10 to 40 is 19.9, reported as 20
// with a step of 1. Double keeps the rounding input finer than float would.
void SGUISliderRow::HandleThumbValueChanged(float NormalizedValue)
{
	const double Min = MinValue.Get();
	const double Max = MaxValue.Get();
	OnValueChanged.ExecuteIfBound(RoundAndClamp(Min + double(NormalizedValue) * (Max - Min)));
}

// The default is reported as it is, without rounding or clamping, so that it matches DefaultValue
// exactly and the reset button goes away once the owner has stored it.
FReply SGUISliderRow::HandleResetClicked()
{
	OnValueChanged.ExecuteIfBound(DefaultValue.Get());
	return FReply::Handled();
}

void SGUISliderRow::HandleValueBoxClicked()
{
	// Set before the focus is asked for, because the field is collapsed while this is false.
	bIsEditing = true;
	if (FSlateApplication::IsInitialized() && EditableText.IsValid())
	{
		// Focus set directly selects the whole text.
		FSlateApplication::Get().SetUserFocus(0, EditableText, EFocusCause::SetDirectly);
	}
}

void SGUISliderRow::HandleValueCommitted(const FText& InText, ETextCommit::Type CommitMethod)
{
	// Cleared first, so each of the early returns below also leaves edit mode and shows the value
	// text again.
	bIsEditing = false;
	FString Typed = InText.ToString();
	// The text left exactly as shown is no edit: re-reading a rounded display would report a different value.
	if (Typed == GetValueText().ToString())
	{
		return;
	}
	// The unit is compared without its blanks and without regard to case: for the unit " mm", both
	// "12 mm" and "12MM" lose their last two characters and end as "12" after the trim. A number
	// typed without the unit passes as well.
	const FString Unit = UnitText.Get().ToString().TrimStartAndEnd();
	if (!Unit.IsEmpty() && Typed.EndsWith(Unit, ESearchCase::IgnoreCase))
	{
		Typed.LeftChopInline(Unit.Len());
	}
	Typed.TrimStartAndEndInline();
	// Text that fails the test is dropped without a report, and the row goes back to showing
	// Value.
	if (!FGUINumericText::IsPlainNumber(Typed))
	{
		return;
	}
	OnValueChanged.ExecuteIfBound(RoundAndClamp(FGUINumericText::ReadLeadingNumber(Typed)));
}

// Gives a closed hand while the slider holds the mouse, an open hand over the thumb and a sideways
// arrow over the rest of the slider. Outside the slider's last laid-out geometry the query is left
// open for others.
FCursorReply SGUISliderRow::OnCursorQuery(const FGeometry& MyGeometry, const FPointerEvent& CursorEvent) const
{
	if (!Slider.IsValid())
	{
		return FCursorReply::Unhandled();
	}
	if (Slider->HasMouseCapture())
	{
		return FCursorReply::Cursor(EMouseCursor::GrabHandClosed);
	}
	const FGeometry& SliderGeometry = Slider->GetCachedGeometry();
	const FVector2D Local = SliderGeometry.AbsoluteToLocal(CursorEvent.GetScreenSpacePosition());
	const FVector2D Size = SliderGeometry.GetLocalSize();
	if (Local.X < 0.0 || Local.Y < 0.0 || Local.X > Size.X || Local.Y > Size.Y)
	{
		return FCursorReply::Unhandled();
	}
	const double ThumbWidth = SliderStyle ? SliderStyle->NormalThumbImage.ImageSize.X : DefaultThumbWidth;
	const bool bIndent = IndentHandle.Get();
	// With an indented handle the thumb stays inside the slider, so its centre travels one thumb
	// width less and starts half a width in. For a width of 208, a thumb of 8 and a fraction of
	// 0.25, the centre is at 200 * 0.25 + 4 = 54, and the open hand shows from 50 to 58. Without
	// the indent it is at 52.
	const double Travel = bIndent ? FMath::Max(Size.X - ThumbWidth, 0.0) : Size.X;
	const double ThumbCentre = Travel * GetNormalizedValue() + (bIndent ? ThumbWidth * 0.5 : 0.0);
	return FCursorReply::Cursor(FMath::Abs(Local.X - ThumbCentre) <= ThumbWidth * 0.5 ? EMouseCursor::GrabHand : EMouseCursor::ResizeLeftRight);
}

// A left double-click that reaches the row resets it in the same way as the button, even while the
// button is hidden.
FReply SGUISliderRow::OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return SCompoundWidget::OnMouseButtonDoubleClick(MyGeometry, MouseEvent);
	}
	OnValueChanged.ExecuteIfBound(DefaultValue.Get());
	return FReply::Handled();
}

// For a positive DesiredHeight the inner size box already has that height. The two part at 0 or
// less, where the box follows its content but the number itself is returned here.
FVector2D SGUISliderRow::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
	// A height of 0 or less is reported as it is, as the owner asked for it.
	return FVector2D(SCompoundWidget::ComputeDesiredSize(LayoutScaleMultiplier).X, DesiredHeight.Get());
}
