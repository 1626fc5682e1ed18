/*
 * Adds line breaks to the single-line editor and wraps the result in a styled border. The text
 * remains one string with a flat caret index, as in SEditableText; the code here splits it at
 * newlines and converts between that index and a line and column for vertical movement and
 * drawing. Lines come from newline characters alone, not from the available width. The box
 * forwards its arguments to the inner editor and hands it any focus it receives.
 */
#include "Widgets/Input/SMultiLineEditableText.h"
#include "Widgets/Input/SMultiLineEditableTextBox.h"

#include "Application/SlateApplicationBase.h"
#include "Fonts/FontMeasure.h"

namespace
{
	TSharedRef<FSlateFontMeasure> GetMultiLineMeasure()
	{
		static TSharedRef<FSlateFontMeasure> Fallback = FSlateFontMeasure::Create();
		// The renderer's measuring service is preferred, but sizes can still be computed before
		// the application or its renderer exists.
		if (FSlateApplicationBase::IsInitialized() && FSlateApplicationBase::Get().GetRenderer().IsValid())
		{
			return FSlateApplicationBase::Get().GetRenderer()->GetFontMeasureService();
		}
		return Fallback;
	}

	TArray<FString> SplitLines(const FString& Text)
	{
		TArray<FString> Lines;
		FString Current;
		for (int32 Index = 0; Index < Text.Len(); ++Index)
		{
			if (Text[Index] == TEXT('\n'))
			{
				Lines.Add(Current);
				Current.Reset();
			}
			else
			{
				Current += Text[Index];
			}
		}
		// Added even when empty, so there is always one line more than there are breaks: an empty
		// string gives one empty line, and "a\n" gives "a" and an empty line where the caret can
		// stand.
		Lines.Add(Current);
		return Lines;
	}
}

void SMultiLineEditableText::Construct(const FArguments& InArgs)
{
	// The base Construct is called explicitly because its argument type differs from this class's,
	// so each setting has to be handed over by name.
	SEditableText::Construct(SEditableText::FArguments()
								 .Text(InArgs._Text)
								 .HintText(InArgs._HintText)
								 .Style(InArgs._Style)
								 .Font(InArgs._Font)
								 .ColorAndOpacity(InArgs._ColorAndOpacity)
								 .IsReadOnly(InArgs._IsReadOnly)
								 .SelectAllTextWhenFocused(InArgs._SelectAllTextWhenFocused)
								 .RevertTextOnEscape(InArgs._RevertTextOnEscape)
								 .ClearKeyboardFocusOnCommit(InArgs._ClearKeyboardFocusOnCommit)
								 .Justification(InArgs._Justification)
								 .OnTextChanged(InArgs._OnTextChanged)
								 .OnTextCommitted(InArgs._OnTextCommitted));
	ModifierKeyForNewLine = InArgs._ModiferKeyForNewLine;
}

TArray<FString> SMultiLineEditableText::GetLines() const
{
	return SplitLines(GetDisplayString());
}

int32 SMultiLineEditableText::IndexOfLineStart(int32 Line) const
{
	const FString Text = GetText().ToString();
	int32 Index = 0;
	for (int32 Current = 0; Current < Line && Index <= Text.Len(); ++Current)
	{
		const int32 Break = Text.Find(TEXT("\n"), ESearchCase::CaseSensitive, ESearchDir::FromStart, Index);
		if (Break == INDEX_NONE)
		{
			return Text.Len();
		}
		Index = Break + 1;
	}
	return Index;
}

FIntPoint SMultiLineEditableText::GetCaretLocation() const
{
	const FString Text = GetText().ToString();
	int32 Line = 0;
	int32 LineStart = 0;
	for (int32 Index = 0; Index < FMath::Min(CaretPosition, Text.Len()); ++Index)
	{
		if (Text[Index] == TEXT('\n'))
		{
			++Line;
			LineStart = Index + 1;
		}
	}
	return FIntPoint(Line, CaretPosition - LineStart);
}

bool SMultiLineEditableText::IsNewLineModifierDown(const FKeyEvent& InKeyEvent) const
{
	switch (ModifierKeyForNewLine)
	{
	case ENewLineModifier::Shift:
		return InKeyEvent.IsShiftDown();
	case ENewLineModifier::Control:
		return InKeyEvent.IsControlDown();
	case ENewLineModifier::Alt:
		return InKeyEvent.IsAltDown();
	case ENewLineModifier::None:
	default:
		// No modifier is required in this mode, so Enter inserts a break whatever else is held
		// down.
		return true;
	}
}

FReply SMultiLineEditableText::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	const FKey Key = InKeyEvent.GetKey();
	// Enter without the required modifier, or in read-only text, falls through to the base class.
	if (Key == EKeys::Enter && !IsReadOnly.Get(false) && IsNewLineModifierDown(InKeyEvent))
	{
		InsertText(TEXT("\n"));
		return FReply::Handled();
	}
	if (Key == EKeys::Up || Key == EKeys::Down)
	{
		BeginEditing();
		const FIntPoint Caret = GetCaretLocation();
		const TArray<FString> Lines = GetLines();
		const int32 TargetLine = Caret.X + (Key == EKeys::Up ? -1 : 1);
		// Up on the first line and Down on the last leave the caret in place and the key
		// unhandled, so it can travel on to parent widgets.
		if (!Lines.IsValidIndex(TargetLine))
		{
			return FReply::Unhandled();
		}
		// The column is kept where the target line is long enough: from column 8 onto a line of 3
		// characters, the caret lands at its end. The shortened column is then the starting point
		// for the next move.
		const int32 NewPosition = IndexOfLineStart(TargetLine) + FMath::Min(Caret.Y, Lines[TargetLine].Len());
		if (InKeyEvent.IsShiftDown())
		{
			// With Shift held, only the caret index is written and GoTo is bypassed, leaving the
			// rest of the selection state as it was.
			CaretPosition = NewPosition;
		}
		else
		{
			GoTo(NewPosition);
		}
		Invalidate(EInvalidateWidgetReason::Paint);
		return FReply::Handled();
	}
	return SEditableText::OnKeyDown(MyGeometry, InKeyEvent);
}

FVector2D SMultiLineEditableText::ComputeDesiredSize(float) const
{
	const TSharedRef<FSlateFontMeasure> Measure = GetMultiLineMeasure();
	const FSlateFontInfo FontInfo = GetFont();
	const FString Display = GetDisplayString();
	// An empty editor is sized for its hint, so the hint fits before anything is typed.
	const TArray<FString> Lines = SplitLines(Display.IsEmpty() ? HintText.Get(FText()).ToString() : Display);
	const double LineHeight = Measure->GetLineHeight(FontInfo);
	double Width = 0;
	for (const FString& Line : Lines)
	{
		Width = FMath::Max(Width, Measure->Measure(Line, FontInfo).X);
	}
	// The 2 extra units leave room for the caret after the last character of the widest line.
	// Height counts empty lines too: three lines of 16 units need 48.
	return FVector2D(FMath::Max(Width + 2.0, (double)MinDesiredWidth.Get(0.0f)), LineHeight * Lines.Num());
}

int32 SMultiLineEditableText::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
									  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const TSharedRef<FSlateFontMeasure> Measure = GetMultiLineMeasure();
	const FSlateFontInfo FontInfo = GetFont();
	const ESlateDrawEffect Effects = ShouldBeEnabled(bParentEnabled) ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
	const double LineHeight = Measure->GetLineHeight(FontInfo);
	const FSlateColor TextColor = ColorAndOpacity.IsSet() ? ColorAndOpacity.Get() : Style.ColorAndOpacity;
	const FLinearColor Tint = TextColor.GetColor(InWidgetStyle) * InWidgetStyle.GetColorAndOpacityTint();
	const FString Display = GetDisplayString();
	const bool bHint = Display.IsEmpty();
	const TArray<FString> Lines = SplitLines(bHint ? HintText.Get(FText()).ToString() : Display);
	for (int32 Index = 0; Index < Lines.Num(); ++Index)
	{
		// Nothing to draw, but Index still advances, so the lines below keep their rows.
		if (Lines[Index].IsEmpty())
		{
			continue;
		}
		const FVector2D Size = Measure->Measure(Lines[Index], FontInfo);
		FSlateDrawElement::MakeText(OutDrawElements, LayerId + 1, AllottedGeometry.ToPaintGeometry(Size, FSlateLayoutTransform(FVector2D(0, LineHeight * Index))), Lines[Index], FontInfo, Effects,
									bHint ? Tint * FLinearColor(1, 1, 1, 0.5f) : Tint);
	}
	if (HasKeyboardFocus())
	{
		const FIntPoint Caret = GetCaretLocation();
		// Split again from the real text because Lines may hold the hint. For empty text this
		// gives one empty line and the caret sits at the left edge, not inside the hint.
		const TArray<FString> TextLines = SplitLines(Display);
		const FString Before = TextLines.IsValidIndex(Caret.X) ? TextLines[Caret.X].Left(Caret.Y) : FString();
		const double CaretX = Measure->Measure(Before, FontInfo).X;
		// Caret.X is the line number and so sets the vertical position; the measured width of the
		// text before the caret sets the horizontal one.
		FSlateDrawElement::MakeBox(OutDrawElements, LayerId + 2, AllottedGeometry.ToPaintGeometry(FVector2D(1, LineHeight), FSlateLayoutTransform(FVector2D(CaretX, LineHeight * Caret.X))),
								   &Style.CaretImage, Effects, Style.CaretImage.GetTint(InWidgetStyle) * InWidgetStyle.GetColorAndOpacityTint());
	}
	return LayerId + 2;
}

void SMultiLineEditableTextBox::Construct(const FArguments& InArgs)
{
	// Null selects the core style. Only a pointer is held, so a style passed in must outlive the
	// widget or be replaced through SetStyle.
	Style = InArgs._Style ? InArgs._Style : &FCoreStyle::Get().GetWidgetStyle<FEditableTextBoxStyle>(FName(TEXT("NormalEditableTextBox")));
	// The border image is bound to a method and follows Style, focus and hover by itself. Padding
	// and background colour are passed as values, which is why SetStyle has to push them again. A
	// font or foreground colour given by the caller wins over the style's.
	SBorder::Construct(SBorder::FArguments()
						   .BorderImage(this, &SMultiLineEditableTextBox::GetBorderImage)
						   .BorderBackgroundColor(Style->BackgroundColor)
						   .ForegroundColor(InArgs._ForegroundColor.IsSet() ? InArgs._ForegroundColor : TAttribute<FSlateColor>(Style->ForegroundColor))
						   .Padding(Style->Padding)
							   [SAssignNew(EditableText, SMultiLineEditableText)
									.Text(InArgs._Text)
									.HintText(InArgs._HintText)
									.Font(InArgs._Font.IsSet() ? InArgs._Font : TAttribute<FSlateFontInfo>(Style->TextStyle.Font))
									.IsReadOnly(InArgs._IsReadOnly)
									.SelectAllTextWhenFocused(InArgs._SelectAllTextWhenFocused)
									.RevertTextOnEscape(InArgs._RevertTextOnEscape)
									.ClearKeyboardFocusOnCommit(InArgs._ClearKeyboardFocusOnCommit)
									.Justification(InArgs._Justification)
									.ModiferKeyForNewLine(InArgs._ModiferKeyForNewLine)
									.OnTextChanged(InArgs._OnTextChanged)
									.OnTextCommitted(InArgs._OnTextCommitted)]);
}

void SMultiLineEditableTextBox::SetStyle(const FEditableTextBoxStyle* InStyle)
{
	Style = InStyle ? InStyle : &FCoreStyle::Get().GetWidgetStyle<FEditableTextBoxStyle>(FName(TEXT("NormalEditableTextBox")));
	SetPadding(Style->Padding);
	SetBorderBackgroundColor(Style->BackgroundColor);
	// Replaces the editor's current font, including one given explicitly at construction.
	EditableText->SetFont(Style->TextStyle.Font);
}

const FSlateBrush* SMultiLineEditableTextBox::GetBorderImage() const
{
	// Focus is tested on the inner editor, since that is where it ends up, and it takes precedence
	// over hover.
	if (EditableText.IsValid() && EditableText->HasKeyboardFocus())
	{
		return &Style->BackgroundImageFocused;
	}
	return IsHovered() ? &Style->BackgroundImageHovered : &Style->BackgroundImageNormal;
}

FReply SMultiLineEditableTextBox::OnFocusReceived(const FGeometry& MyGeometry, const FFocusEvent& InFocusEvent)
{
	// Passing on the original cause lets the editor tell how focus arrived. Construct must have
	// run, because ToSharedRef requires a valid pointer.
	return FReply::Handled().SetUserFocus(EditableText.ToSharedRef(), InFocusEvent.GetCause());
}
