/*
 * Implements a wrapping text label, a single-line text editor and a bordered box that hosts the
 * editor. Label and editor measure text through the same service for layout and painting. The
 * editor shows its bound text until editing starts, then works on a private copy, EditedText,
 * which CaretPosition and SelectionStart index; keyboard and clipboard input change that copy, and
 * Commit hands it to OnTextCommitted. Focus frames this cycle: gaining it starts editing, losing
 * it commits. The box supplies style and border image and passes focus to its inner editor.
 */
#include "Widgets/Input/SEditableText.h"
#include "Widgets/Input/SEditableTextBox.h"
#include "Widgets/Text/STextBlock.h"

#include "Application/SlateApplicationBase.h"
#include "Fonts/FontMeasure.h"
#include "HAL/PlatformApplicationMisc.h"

namespace
{
// Chosen on each call, so measuring before a renderer exists uses the fallback and later calls
// switch to the renderer's service.
TSharedRef<FSlateFontMeasure> GetMeasure()
{
	static TSharedRef<FSlateFontMeasure> Fallback = FSlateFontMeasure::Create();
	if (FSlateApplicationBase::IsInitialized() && FSlateApplicationBase::Get().GetRenderer().IsValid())
	{
		return FSlateApplicationBase::Get().GetRenderer()->GetFontMeasureService();
	}
	return Fallback;
}

// With 200 available and a width of 80, Center gives 60 and Right 120; anything else starts at 0.
// A line wider than the space gets a negative shift for Center and Right.
double JustifiedOffset(ETextJustify::Type Justify, double Available, double Width)
{
	if (Justify == ETextJustify::Center)
	{
		return (Available - Width) * 0.5;
	}
	if (Justify == ETextJustify::Right)
	{
		return Available - Width;
	}
	return 0;
}
} // namespace

// STextBlock

void STextBlock::Construct(const FArguments& InArgs)
{
	TextStyle = InArgs._TextStyle ? *InArgs._TextStyle : FCoreStyle::Get().GetWidgetStyle<FTextBlockStyle>(FName(TEXT("NormalText")));
	BoundText = InArgs._Text;
	Font = InArgs._Font;
	ColorAndOpacity = InArgs._ColorAndOpacity;
	ShadowOffset = InArgs._ShadowOffset;
	ShadowColorAndOpacity = InArgs._ShadowColorAndOpacity;
	Justification = InArgs._Justification;
	AutoWrapText = InArgs._AutoWrapText;
	WrapTextAt = InArgs._WrapTextAt;
	WrappingPolicy = InArgs._WrappingPolicy;
	Margin = InArgs._Margin;
	MinDesiredWidth = InArgs._MinDesiredWidth;
}

void STextBlock::SetText(TAttribute<FText> InText)
{
	BoundText = MoveTemp(InText);
	Invalidate(EInvalidateWidgetReason::Layout);
}

void STextBlock::SetFont(const TAttribute<FSlateFontInfo>& InFont)
{
	Font = InFont;
	Invalidate(EInvalidateWidgetReason::Layout);
}

// Color plays no part in ComputeDesiredSize, so a repaint is enough.
void STextBlock::SetColorAndOpacity(const TAttribute<FSlateColor>& InColorAndOpacity)
{
	ColorAndOpacity = InColorAndOpacity;
	Invalidate(EInvalidateWidgetReason::Paint);
}

void STextBlock::SetTextStyle(const FTextBlockStyle* InTextStyle)
{
	TextStyle = InTextStyle ? *InTextStyle : FCoreStyle::Get().GetWidgetStyle<FTextBlockStyle>(FName(TEXT("NormalText")));
	Invalidate(EInvalidateWidgetReason::Layout);
}

// Only shifts lines inside the space already given, so this needs no new layout either.
void STextBlock::SetJustification(const TAttribute<ETextJustify::Type>& InJustification)
{
	Justification = InJustification;
	Invalidate(EInvalidateWidgetReason::Paint);
}

void STextBlock::SetAutoWrapText(const TAttribute<bool>& InAutoWrapText)
{
	AutoWrapText = InAutoWrapText;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void STextBlock::SetWrapTextAt(const TAttribute<float>& InWrapTextAt)
{
	WrapTextAt = InWrapTextAt;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void STextBlock::SetMargin(const TAttribute<FMargin>& InMargin)
{
	Margin = InMargin;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void STextBlock::SetMinDesiredWidth(const TAttribute<float>& InMinDesiredWidth)
{
	MinDesiredWidth = InMinDesiredWidth;
	Invalidate(EInvalidateWidgetReason::Layout);
}

// Combines the fixed limit with the width Tick last recorded; the smaller positive one wins. With
// WrapTextAt 300, a cached width of 200 gives 200 and one of 400 gives 300. A result of 0 or less
// makes GetWrappedLines keep paragraphs whole.
float STextBlock::GetEffectiveWrapWidth() const
{
	float Width = WrapTextAt.Get(0.0f);
	if (AutoWrapText.Get(false) && CachedWrapWidth > 0 && (Width <= 0 || CachedWrapWidth < Width))
	{
		Width = CachedWrapWidth;
	}
	return Width;
}

// Splits at line breaks, then wraps each paragraph on its own. ComputeDesiredSize and OnPaint both
// call it with the effective wrap width, so the reserved height follows the lines drawn. At 10
// units per character and a width of 60, "aaa bb cccc" gives "aaa bb" and "cccc".
TArray<FString> STextBlock::GetWrappedLines(float WrapWidth) const
{
	TArray<FString> Result;
	TArray<FString> Paragraphs;
	// False keeps empty pieces, so a blank line in the text still takes up a line.
	GetText().ToString().ParseIntoArray(Paragraphs, TEXT("\n"), false);
	if (Paragraphs.Num() == 0)
	{
		Paragraphs.Add(FString());
	}
	const FSlateFontInfo FontInfo = GetFont();
	const TSharedRef<FSlateFontMeasure> Measure = GetMeasure();
	const bool bPerCharacter = WrappingPolicy.Get(ETextWrappingPolicy::DefaultWrapping) == ETextWrappingPolicy::AllowPerCharacterWrapping;
	for (const FString& Paragraph : Paragraphs)
	{
		if (WrapWidth <= 0)
		{
			Result.Add(Paragraph);
			continue;
		}
		// Greedy: break at the last space that fits; a word longer than the line stays whole unless per-character wrapping is on.
		FString Line;
		int32 Index = 0;
		while (Index < Paragraph.Len())
		{
			int32 WordEnd = Index;
			while (WordEnd < Paragraph.Len() && Paragraph[WordEnd] != TEXT(' '))
			{
				++WordEnd;
			}
			const FString Word = Paragraph.Mid(Index, WordEnd - Index);
			const FString Candidate = Line.IsEmpty() ? Word : Line + TEXT(" ") + Word;
			// An empty Line takes the word without measuring; otherwise an overlong first word
			// would push an empty line out ahead of it.
			if (Line.IsEmpty() || Measure->Measure(Candidate, FontInfo).X <= WrapWidth)
			{
				Line = Candidate;
			}
			else
			{
				Result.Add(Line);
				Line = Word;
			}
			if (bPerCharacter)
			{
				// At 10 units per character and a width of 50, "abcdefgh" becomes "abcde" and
				// "fgh". The remainder stays in Line, so the following words can still join it.
				while (Line.Len() > 1 && Measure->Measure(Line, FontInfo).X > WrapWidth)
				{
					// Starting at 1 takes at least one character per round, so the loop ends even
					// when a single character is wider than the line.
					int32 Fit = 1;
					while (Fit < Line.Len() && Measure->Measure(Line.Left(Fit + 1), FontInfo).X <= WrapWidth)
					{
						++Fit;
					}
					Result.Add(Line.Left(Fit));
					Line = Line.Mid(Fit);
				}
			}
			Index = WordEnd + 1;
		}
		// The line being built is still pending here; for an empty paragraph this adds the empty
		// line.
		Result.Add(Line);
	}
	return Result;
}

// The minimum applies to the text alone and the margin comes on top: a widest line of 80, a
// minimum of 100 and 5 of margin on either side give 110.
FVector2D STextBlock::ComputeDesiredSize(float) const
{
	const FSlateFontInfo FontInfo = GetFont();
	const TSharedRef<FSlateFontMeasure> Measure = GetMeasure();
	const TArray<FString> Lines = GetWrappedLines(GetEffectiveWrapWidth());
	double Width = 0;
	for (const FString& Line : Lines)
	{
		Width = FMath::Max(Width, Measure->Measure(Line, FontInfo).X);
	}
	const double Height = (double)Measure->GetLineHeight(FontInfo) * FMath::Max(1, Lines.Num());
	const FMargin TheMargin = Margin.Get(FMargin());
	return FVector2D(FMath::Max((double)MinDesiredWidth.Get(0.0f), Width) + TheMargin.GetTotalSpaceAlong<Orient_Horizontal>(), Height + TheMargin.GetTotalSpaceAlong<Orient_Vertical>());
}

// Feeds the allotted width back into wrapping. That width is known only after layout, so a change
// is stored and another layout requested; the comparison stops the requests once the width
// settles.
void STextBlock::Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime)
{
	if (AutoWrapText.Get(false))
	{
		const float NewWidth = (float)(AllottedGeometry.GetLocalSize().X - Margin.Get(FMargin()).GetTotalSpaceAlong<Orient_Horizontal>());
		if (NewWidth != CachedWrapWidth)
		{
			CachedWrapWidth = NewWidth;
			Invalidate(EInvalidateWidgetReason::Layout);
		}
	}
}

// Each line is justified by its own width. The shadow goes on LayerId with the text one layer
// above it, so without a shadow the second layer is not claimed in the return value.
int32 STextBlock::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const FSlateFontInfo FontInfo = GetFont();
	const TSharedRef<FSlateFontMeasure> Measure = GetMeasure();
	const float LineHeight = Measure->GetLineHeight(FontInfo);
	const FMargin TheMargin = Margin.Get(FMargin());
	const double Available = AllottedGeometry.GetLocalSize().X - TheMargin.GetTotalSpaceAlong<Orient_Horizontal>();
	const ESlateDrawEffect Effects = ShouldBeEnabled(bParentEnabled) ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
	const FLinearColor Color = GetColorAndOpacity().GetColor(InWidgetStyle) * InWidgetStyle.GetColorAndOpacityTint();
	const FVector2D Shadow = ShadowOffset.Get(TextStyle.ShadowOffset);
	const TArray<FString> Lines = GetWrappedLines(GetEffectiveWrapWidth());
	for (int32 Index = 0; Index < Lines.Num(); ++Index)
	{
		const FVector2D Size = Measure->Measure(Lines[Index], FontInfo);
		const FVector2D Position(TheMargin.Left + JustifiedOffset(Justification.Get(ETextJustify::Left), Available, Size.X), TheMargin.Top + (double)LineHeight * Index);
		if (!Shadow.IsZero())
		{
			FSlateDrawElement::MakeText(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(Size, FSlateLayoutTransform(Position + Shadow)), Lines[Index], FontInfo, Effects,
										ShadowColorAndOpacity.Get(TextStyle.ShadowColorAndOpacity) * InWidgetStyle.GetColorAndOpacityTint());
		}
		FSlateDrawElement::MakeText(OutDrawElements, LayerId + (Shadow.IsZero() ? 0 : 1), AllottedGeometry.ToPaintGeometry(Size, FSlateLayoutTransform(Position)), Lines[Index], FontInfo, Effects, Color);
	}
	return Shadow.IsZero() ? LayerId : LayerId + 1;
}

// SEditableText

SEditableText::SEditableText() = default;

void SEditableText::Construct(const FArguments& InArgs)
{
	Style = InArgs._Style ? *InArgs._Style : FCoreStyle::Get().GetWidgetStyle<FEditableTextStyle>(FName(TEXT("NormalEditableText")));
	BoundText = InArgs._Text;
	HintText = InArgs._HintText;
	Font = InArgs._Font;
	ColorAndOpacity = InArgs._ColorAndOpacity;
	IsReadOnly = InArgs._IsReadOnly;
	IsPassword = InArgs._IsPassword;
	IsCaretMovedWhenGainFocus = InArgs._IsCaretMovedWhenGainFocus;
	SelectAllTextWhenFocused = InArgs._SelectAllTextWhenFocused;
	RevertTextOnEscape = InArgs._RevertTextOnEscape;
	ClearKeyboardFocusOnCommit = InArgs._ClearKeyboardFocusOnCommit;
	Justification = InArgs._Justification;
	SelectAllTextOnCommit = InArgs._SelectAllTextOnCommit;
	MinDesiredWidth = InArgs._MinDesiredWidth;
	OnTextChanged = InArgs._OnTextChanged;
	OnTextCommitted = InArgs._OnTextCommitted;
	OnKeyDownHandler = InArgs._OnKeyDownHandler;
	OnIsTypedCharValid = InArgs._OnIsTypedCharValid;
	Cursor = TOptional<EMouseCursor::Type>(EMouseCursor::TextEditBeam);
}

// While editing, the private copy counts as the text, so the widget shows keystrokes the bound
// attribute has not received yet.
FText SEditableText::GetText() const
{
	return bIsEditing ? FText::FromString(EditedText) : BoundText.Get();
}

// During editing this replaces the draft too, so an OnTextChanged handler can correct text as it
// is typed. EditedText is written directly, not through SetEditedText, so the handler is not
// called again. The selection collapses onto the caret.
void SEditableText::SetText(const TAttribute<FText>& InNewText)
{
	BoundText = InNewText;
	if (bIsEditing)
	{
		EditedText = BoundText.Get().ToString();
		CaretPosition = FMath::Min(CaretPosition, EditedText.Len());
		SelectionStart = CaretPosition;
	}
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SEditableText::SetFont(const TAttribute<FSlateFontInfo>& InNewFont)
{
	Font = InNewFont;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SEditableText::SetTextStyle(const FEditableTextStyle* InStyle)
{
	Style = InStyle ? *InStyle : FCoreStyle::Get().GetWidgetStyle<FEditableTextStyle>(FName(TEXT("NormalEditableText")));
	Invalidate(EInvalidateWidgetReason::Layout);
}

// Does nothing when a session is already open, so methods about to use EditedText can call it
// first. TextBeforeEditing keeps the starting text for Escape to restore.
void SEditableText::BeginEditing()
{
	if (!bIsEditing)
	{
		bIsEditing = true;
		EditedText = BoundText.Get().ToString();
		TextBeforeEditing = EditedText;
		CaretPosition = EditedText.Len();
		SelectionStart = CaretPosition;
	}
}

void SEditableText::SelectAllText()
{
	BeginEditing();
	SelectionStart = 0;
	CaretPosition = EditedText.Len();
}

void SEditableText::ClearSelection()
{
	SelectionStart = CaretPosition;
}

// The anchor may lie on either side of the caret, so the ends are sorted. Clamping matters outside
// a session, when GetText returns the bound text and the positions may stem from a longer one.
FText SEditableText::GetSelectedText() const
{
	const FString Current = GetText().ToString();
	const int32 Start = FMath::Clamp(FMath::Min(SelectionStart, CaretPosition), 0, Current.Len());
	const int32 End = FMath::Clamp(FMath::Max(SelectionStart, CaretPosition), 0, Current.Len());
	return FText::FromString(Current.Mid(Start, End - Start));
}

void SEditableText::GoTo(int32 NewCaretPosition)
{
	BeginEditing();
	CaretPosition = FMath::Clamp(NewCaretPosition, 0, EditedText.Len());
	SelectionStart = CaretPosition;
}

// Typing, deleting, undo and revert change the text here, so OnTextChanged fires for real changes
// only. InsertText and DeleteSelection set the caret beforehand, because the handler may call
// SetText, which clamps it to the new length.
void SEditableText::SetEditedText(const FString& NewText)
{
	if (NewText.Equals(EditedText))
	{
		return;
	}
	EditedText = NewText;
	Invalidate(EInvalidateWidgetReason::Layout);
	OnTextChanged.ExecuteIfBound(FText::FromString(EditedText));
}

// "hello" with 1 to 3 selected becomes "hlo" with the caret at 1. An empty selection changes
// nothing, so Backspace and Delete first widen it by one character.
void SEditableText::DeleteSelection()
{
	const int32 Start = FMath::Min(SelectionStart, CaretPosition);
	const int32 End = FMath::Max(SelectionStart, CaretPosition);
	if (Start != End)
	{
		CaretPosition = Start;
		SelectionStart = Start;
		SetEditedText(EditedText.Left(Start) + EditedText.Mid(End));
	}
}

// Has to run before the edit, as it stores the current text and caret. The selection is not
// stored.
void SEditableText::RememberForUndo()
{
	// Typing runs of single characters stay one step each; the history keeps the last hundred.
	if (UndoStates.Num() >= 100)
	{
		UndoStates.RemoveAt(0);
	}
	UndoStates.Add(TPair<FString, int32>(EditedText, CaretPosition));
}

// Replaces the selection, or inserts at the caret if there is none: "XY" over 1 to 3 of "hello"
// gives "hXYlo" with the caret at 3. Callers check read-only state and character validity
// beforehand.
void SEditableText::InsertText(const FString& InText)
{
	BeginEditing();
	const int32 Start = FMath::Min(SelectionStart, CaretPosition);
	const int32 End = FMath::Max(SelectionStart, CaretPosition);
	const FString NewText = EditedText.Left(Start) + InText + EditedText.Mid(End);
	CaretPosition = Start + InText.Len();
	SelectionStart = CaretPosition;
	SetEditedText(NewText);
}

// Reports the text and ends the session, or renews it if the field keeps the focus. Focus is not
// released here: bClearFocusRequested is set, and OnKeyDown acts on it once this returns.
void SEditableText::Commit(ETextCommit::Type CommitType)
{
	// The handler may move the focus and so lead back here; a commit in progress is not reported
	// again.
	if (bIsCommitting)
	{
		return;
	}
	bIsCommitting = true;
	// Read before bIsEditing is cleared, because GetText would then return the bound text instead
	// of the edits.
	const FText Committed = GetText();
	const bool bWasEditing = bIsEditing;
	if (CommitType == ETextCommit::OnUserMovedFocus || CommitType == ETextCommit::OnCleared || ClearKeyboardFocusOnCommit.Get(true))
	{
		// The bound text shows again once editing stops; a bound getter sees the committed value through the handler.
		bIsEditing = false;
	}
	if (bWasEditing || CommitType != ETextCommit::OnUserMovedFocus)
	{
		OnTextCommitted.ExecuteIfBound(Committed, CommitType);
	}
	if (bIsEditing)
	{
		// Still focused (ClearKeyboardFocusOnCommit off): pick up what the handler wrote back.
		EditedText = BoundText.Get().ToString();
		// The text written back becomes the new baseline, so a later Escape returns to it and not
		// to older text.
		TextBeforeEditing = EditedText;
		CaretPosition = FMath::Min(CaretPosition, EditedText.Len());
		SelectionStart = SelectAllTextOnCommit.Get(false) ? 0 : CaretPosition;
		if (SelectAllTextOnCommit.Get(false))
		{
			CaretPosition = EditedText.Len();
		}
	}
	bIsCommitting = false;
	if (CommitType != ETextCommit::OnUserMovedFocus && ClearKeyboardFocusOnCommit.Get(true) && HasKeyboardFocus() && FSlateApplicationBase::IsInitialized())
	{
		// Leaving through the application sends OnFocusLost, which finds nothing left to commit.
		bClearFocusRequested = true;
	}
}

// The first matching rule wins: the one-time request from OnMouseButtonDoubleClick, then
// SelectAllTextWhenFocused, then moving the caret to the end.
FReply SEditableText::OnFocusReceived(const FGeometry& MyGeometry, const FFocusEvent& InFocusEvent)
{
	BeginEditing();
	if (bSelectAllWhenFocused)
	{
		bSelectAllWhenFocused = false;
		SelectAllText();
	}
	else if (SelectAllTextWhenFocused.Get(false))
	{
		SelectAllText();
		bSelectAllOnMouseUp = InFocusEvent.GetCause() == EFocusCause::Mouse;
	}
	else if (IsCaretMovedWhenGainFocus.Get(true))
	{
		CaretPosition = EditedText.Len();
		SelectionStart = CaretPosition;
	}
	Invalidate(EInvalidateWidgetReason::Paint);
	return FReply::Handled();
}

void SEditableText::OnFocusLost(const FFocusEvent& InFocusEvent)
{
	if (bIsEditing)
	{
		Commit(ETextCommit::OnUserMovedFocus);
	}
	// Commit returns early when it is already running, so the session is closed here as well.
	bIsEditing = false;
	bIsDragSelecting = false;
	Invalidate(EInvalidateWidgetReason::Paint);
}

FReply SEditableText::OnKeyChar(const FGeometry& MyGeometry, const FCharacterEvent& InCharacterEvent)
{
	const TCHAR Character = InCharacterEvent.GetCharacter();
	if (IsReadOnly.Get(false) || Character < 32 || Character == 127 || InCharacterEvent.IsControlDown() || InCharacterEvent.IsCommandDown())
	{
		// Control characters arrive as keys (Enter, Backspace, Tab) and are handled in OnKeyDown.
		return FReply::Unhandled();
	}
	// A refused character still counts as handled, so it does not travel on to parent widgets.
	if (OnIsTypedCharValid.IsBound() && !OnIsTypedCharValid.Execute(Character))
	{
		return FReply::Handled();
	}
	RememberForUndo();
	InsertText(FString::Chr(Character));
	return FReply::Handled();
}

// OnKeyDownHandler sees the key first and can take it over entirely. Caret movement and copying
// come before the read-only test and so work in read-only fields; changes by cut, paste, undo and
// deletion come after it.
FReply SEditableText::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	if (OnKeyDownHandler.IsBound())
	{
		const FReply Reply = OnKeyDownHandler.Execute(MyGeometry, InKeyEvent);
		if (Reply.IsEventHandled())
		{
			return Reply;
		}
	}
	const FKey Key = InKeyEvent.GetKey();
	const bool bShift = InKeyEvent.IsShiftDown();
	BeginEditing();
	// With Shift the anchor stays, so the selection stretches from it to the new caret. Clamping
	// lets callers pass a position one step beyond either end.
	auto MoveCaret = [this, bShift](int32 NewPosition)
	{
		CaretPosition = FMath::Clamp(NewPosition, 0, EditedText.Len());
		if (!bShift)
		{
			SelectionStart = CaretPosition;
		}
		Invalidate(EInvalidateWidgetReason::Paint);
		return FReply::Handled();
	};

	if (Key == EKeys::Enter)
	{
		Commit(ETextCommit::OnEnter);
		return FinishCommit();
	}
	if (Key == EKeys::Escape)
	{
		// Escape only means something while there are edits to throw away; otherwise it goes on to the parents.
		if (RevertTextOnEscape.Get(false) && !EditedText.Equals(TextBeforeEditing))
		{
			SetEditedText(TextBeforeEditing);
			CaretPosition = EditedText.Len();
			SelectionStart = CaretPosition;
		}
		Commit(ETextCommit::OnCleared);
		// The reply below is unhandled and carries no focus change, so the application is asked
		// directly. Commit sets the flag only when the application is initialized, which Get
		// relies on.
		if (bClearFocusRequested)
		{
			bClearFocusRequested = false;
			FSlateApplicationBase::Get().SetKeyboardFocus(TSharedPtr<SWidget>(), EFocusCause::Cleared);
		}
		return FReply::Unhandled();
	}
	if (Key == EKeys::Left)
	{
		// Without Shift, a selection collapses to its left edge instead of the caret stepping:
		// with the anchor at 2 and the caret at 5, Left gives 2, while Shift+Left gives 4.
		return MoveCaret(AnyTextSelected() && !bShift ? FMath::Min(SelectionStart, CaretPosition) : CaretPosition - 1);
	}
	if (Key == EKeys::Right)
	{
		return MoveCaret(AnyTextSelected() && !bShift ? FMath::Max(SelectionStart, CaretPosition) : CaretPosition + 1);
	}
	if (Key == EKeys::Home)
	{
		return MoveCaret(0);
	}
	if (Key == EKeys::End)
	{
		return MoveCaret(EditedText.Len());
	}
	if (Key == EKeys::A && InKeyEvent.IsControlDown())
	{
		SelectAllText();
		return FReply::Handled();
	}
	const bool bCopy = (Key == EKeys::C || Key == EKeys::Insert) && InKeyEvent.IsControlDown();
	const bool bCut = Key == EKeys::X && InKeyEvent.IsControlDown();
	const bool bPaste = (Key == EKeys::V && InKeyEvent.IsControlDown()) || (Key == EKeys::Insert && bShift);
	// A password never leaves its field through the clipboard.
	if ((bCopy || bCut) && AnyTextSelected() && !IsPassword.Get(false))
	{
		FPlatformApplicationMisc::ClipboardCopy(*GetSelectedText().ToString());
	}
	if (bCopy)
	{
		return FReply::Handled();
	}
	if (IsReadOnly.Get(false))
	{
		return FReply::Unhandled();
	}
	if (bCut)
	{
		// Without this test the text would be deleted although it was never put on the clipboard.
		if (!IsPassword.Get(false))
		{
			RememberForUndo();
			DeleteSelection();
		}
		return FReply::Handled();
	}
	if (bPaste)
	{
		FString Pasted;
		FPlatformApplicationMisc::ClipboardPaste(Pasted);
		// One line: line breaks and tabs become spaces, other control characters and refused ones are dropped.
		FString Clean;
		// Validation follows the replacement, so OnIsTypedCharValid is asked about the space, not
		// the tab. A carriage return plus line feed becomes two spaces.
		for (TCHAR Character : Pasted)
		{
			if (Character == TEXT('\n') || Character == TEXT('\r') || Character == TEXT('\t'))
			{
				Character = TEXT(' ');
			}
			if (Character < 32 || Character == 127 || (OnIsTypedCharValid.IsBound() && !OnIsTypedCharValid.Execute(Character)))
			{
				continue;
			}
			Clean.AppendChar(Character);
		}
		if (!Clean.IsEmpty())
		{
			RememberForUndo();
			InsertText(Clean);
		}
		return FReply::Handled();
	}
	if (Key == EKeys::Z && InKeyEvent.IsControlDown())
	{
		if (UndoStates.Num() > 0)
		{
			const TPair<FString, int32> State = UndoStates.Pop();
			CaretPosition = FMath::Clamp(State.Value, 0, State.Key.Len());
			SelectionStart = CaretPosition;
			SetEditedText(State.Key);
		}
		return FReply::Handled();
	}
	if (Key == EKeys::BackSpace)
	{
		// Selecting the previous character lets DeleteSelection serve both cases: "abc" with the
		// caret at 3 selects 2 to 3 and becomes "ab".
		if (!AnyTextSelected() && CaretPosition > 0)
		{
			SelectionStart = CaretPosition - 1;
		}
		RememberForUndo();
		DeleteSelection();
		return FReply::Handled();
	}
	if (Key == EKeys::Delete)
	{
		// The anchor goes after the caret, so the caret keeps its place once the character is
		// gone.
		if (!AnyTextSelected() && CaretPosition < EditedText.Len())
		{
			SelectionStart = CaretPosition + 1;
		}
		RememberForUndo();
		DeleteSelection();
		return FReply::Handled();
	}
	return FReply::Unhandled();
}

// Resets the request left by Commit so that it takes effect once, and releases the focus through
// the reply.
FReply SEditableText::FinishCommit()
{
	if (bClearFocusRequested)
	{
		bClearFocusRequested = false;
		return FReply::Handled().ClearUserFocus(EFocusCause::SetDirectly);
	}
	return FReply::Handled();
}

float SEditableText::GetTextStartX(const FGeometry& MyGeometry) const
{
	const FVector2D Size = GetMeasure()->Measure(GetDisplayString(), GetFont());
	return (float)JustifiedOffset(Justification.Get(ETextJustify::Left), MyGeometry.GetLocalSize().X, Size.X);
}

// Removes the widget's offset and the justified start before asking the service: local X 57 with
// text starting at 20 looks up offset 37. For a password the index is found among the asterisks.
int32 SEditableText::CharacterIndexAt(const FGeometry& MyGeometry, const FVector2D& ScreenPosition) const
{
	const FVector2D Local = MyGeometry.AbsoluteToLocal(ScreenPosition);
	return GetMeasure()->FindCharacterIndexAtOffset(GetDisplayString(), GetFont(), (int32)FMath::RoundToInt(Local.X - GetTextStartX(MyGeometry)));
}

FReply SEditableText::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return FReply::Unhandled();
	}
	FReply Reply = FReply::Handled();
	if (!HasKeyboardFocus())
	{
		Reply.SetUserFocus(AsShared(), EFocusCause::Mouse);
		// OnFocusReceived does the selecting. Returning without capture or drag state keeps mouse
		// movement from altering that selection.
		if (SelectAllTextWhenFocused.Get(false))
		{
			bSelectAllOnMouseUp = true;
			return Reply;
		}
	}
	// Must come before the caret is placed, since opening a session moves caret and anchor to the
	// end.
	BeginEditing();
	CaretPosition = CharacterIndexAt(MyGeometry, MouseEvent.GetScreenSpacePosition());
	if (!MouseEvent.IsShiftDown())
	{
		SelectionStart = CaretPosition;
	}
	// OnMouseMove needs both this flag and the capture, which keeps move events coming when the
	// pointer leaves the widget.
	bIsDragSelecting = true;
	return Reply.CaptureMouse(AsShared());
}

FReply SEditableText::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return FReply::Unhandled();
	}
	bSelectAllOnMouseUp = false;
	bIsDragSelecting = false;
	return HasMouseCapture() ? FReply::Handled().ReleaseMouseCapture() : FReply::Handled();
}

FReply SEditableText::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (bIsDragSelecting && HasMouseCapture())
	{
		CaretPosition = CharacterIndexAt(MyGeometry, MouseEvent.GetScreenSpacePosition());
		return FReply::Handled();
	}
	return FReply::Unhandled();
}

FReply SEditableText::OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return FReply::Unhandled();
	}
	if (!HasKeyboardFocus())
	{
		// The pair's first press may have left the field already (Enter commits and clears the focus): the second
		// press still takes the keyboard, or the field could not be clicked into again until the pair times out.
		bSelectAllWhenFocused = true;
		return FReply::Handled().SetUserFocus(AsShared(), EFocusCause::Mouse);
	}
	SelectAllText();
	return FReply::Handled();
}

FCursorReply SEditableText::OnCursorQuery(const FGeometry& MyGeometry, const FPointerEvent& CursorEvent) const
{
	return SWidget::OnCursorQuery(MyGeometry, CursorEvent);
}

// Masking writes one asterisk per character, so caret and selection positions apply to the masked
// text unchanged.
FString SEditableText::GetDisplayString() const
{
	const FString Current = GetText().ToString();
	if (IsPassword.Get(false))
	{
		FString Masked;
		for (int32 Index = 0; Index < Current.Len(); ++Index)
		{
			Masked += TEXT("*");
		}
		return Masked;
	}
	return Current;
}

// The hint counts only while there is no text. Caret room is added before the minimum is applied:
// text of 50 with a minimum of 100 gives 100, not 102.
FVector2D SEditableText::ComputeDesiredSize(float) const
{
	const TSharedRef<FSlateFontMeasure> Measure = GetMeasure();
	const FString Display = GetDisplayString();
	const FString Hint = HintText.Get(FText()).ToString();
	FVector2D Size = Measure->Measure(Display.IsEmpty() ? Hint : Display, GetFont());
	// Room for the caret.
	Size.X += 2.0;
	Size.X = FMath::Max(Size.X, (double)MinDesiredWidth.Get(0.0f));
	Size.Y = FMath::Max(Size.Y, (double)Measure->GetLineHeight(GetFont()));
	return Size;
}

// Stacks selection, then text or hint, then caret. The return value is LayerId + 2 even when
// selection or caret is not drawn, so the layer count does not change with the focus.
int32 SEditableText::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
							 const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const TSharedRef<FSlateFontMeasure> Measure = GetMeasure();
	const FSlateFontInfo FontInfo = GetFont();
	const FString Display = GetDisplayString();
	const float StartX = GetTextStartX(AllottedGeometry);
	const float LineHeight = Measure->GetLineHeight(FontInfo);
	const ESlateDrawEffect Effects = ShouldBeEnabled(bParentEnabled) ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
	const bool bFocused = HasKeyboardFocus();

	if (bFocused && AnyTextSelected())
	{
		const int32 Start = FMath::Min(SelectionStart, CaretPosition);
		const int32 End = FMath::Max(SelectionStart, CaretPosition);
		// At 10 units per character, a selection from 2 to 5 gives a box from StartX + 20 to
		// StartX + 50.
		const double X0 = StartX + Measure->Measure(Display.Left(Start), FontInfo).X;
		const double X1 = StartX + Measure->Measure(Display.Left(End), FontInfo).X;
		FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(FVector2D(X1 - X0, LineHeight), FSlateLayoutTransform(FVector2D(X0, 0))),
								   &Style.BackgroundImageSelected, Effects, Style.BackgroundImageSelected.GetTint(InWidgetStyle) * InWidgetStyle.GetColorAndOpacityTint());
	}
	const FSlateColor TextColor = ColorAndOpacity.IsSet() ? ColorAndOpacity.Get() : Style.ColorAndOpacity;
	if (!Display.IsEmpty())
	{
		FSlateDrawElement::MakeText(OutDrawElements, LayerId + 1, AllottedGeometry.ToPaintGeometry(Measure->Measure(Display, FontInfo), FSlateLayoutTransform(FVector2D(StartX, 0))), Display,
									FontInfo, Effects, TextColor.GetColor(InWidgetStyle) * InWidgetStyle.GetColorAndOpacityTint());
	}
	else if (!HintText.Get(FText()).IsEmpty())
	{
		const FString Hint = HintText.Get(FText()).ToString();
		FSlateDrawElement::MakeText(OutDrawElements, LayerId + 1, AllottedGeometry.ToPaintGeometry(Measure->Measure(Hint, FontInfo), FSlateLayoutTransform(FVector2D(StartX, 0))), Hint, FontInfo,
									Effects, TextColor.GetColor(InWidgetStyle) * InWidgetStyle.GetColorAndOpacityTint() * FLinearColor(1, 1, 1, 0.5f));
	}
	if (bFocused)
	{
		const double CaretX = StartX + Measure->Measure(Display.Left(CaretPosition), FontInfo).X;
		FSlateDrawElement::MakeBox(OutDrawElements, LayerId + 2, AllottedGeometry.ToPaintGeometry(FVector2D(1, LineHeight), FSlateLayoutTransform(FVector2D(CaretX, 0))), &Style.CaretImage,
								   Effects, Style.CaretImage.GetTint(InWidgetStyle) * InWidgetStyle.GetColorAndOpacityTint());
	}
	return LayerId + 2;
}

// SEditableTextBox

void SEditableTextBox::Construct(const FArguments& InArgs)
{
	// Kept as a pointer, not copied as in the other two widgets, so the style passed in has to
	// outlive the box.
	Style = InArgs._Style ? InArgs._Style : &FCoreStyle::Get().GetWidgetStyle<FEditableTextBoxStyle>(FName(TEXT("NormalEditableTextBox")));
	SBorder::Construct(SBorder::FArguments()
						   .BorderImage(this, &SEditableTextBox::GetBorderImage)
						   .BorderBackgroundColor(Style->BackgroundColor)
						   .ForegroundColor(InArgs._ForegroundColor.IsSet() ? InArgs._ForegroundColor : TAttribute<FSlateColor>(Style->ForegroundColor))
						   .Padding(Style->Padding)
							   [SAssignNew(EditableText, SEditableText)
									.Text(InArgs._Text)
									.HintText(InArgs._HintText)
									.Font(InArgs._Font.IsSet() ? InArgs._Font : TAttribute<FSlateFontInfo>(Style->TextStyle.Font))
									.IsReadOnly(InArgs._IsReadOnly)
									.IsPassword(InArgs._IsPassword)
									.SelectAllTextWhenFocused(InArgs._SelectAllTextWhenFocused)
									.RevertTextOnEscape(InArgs._RevertTextOnEscape)
									.ClearKeyboardFocusOnCommit(InArgs._ClearKeyboardFocusOnCommit)
									.Justification(InArgs._Justification)
									.MinDesiredWidth(InArgs._MinDesiredWidth)
									.OnTextChanged(InArgs._OnTextChanged)
									.OnTextCommitted(InArgs._OnTextCommitted)]);
}

// GetBorderImage reads Style whenever it is asked, so the image follows by itself. Padding,
// background color and font were handed over as values and have to be pushed again.
void SEditableTextBox::SetStyle(const FEditableTextBoxStyle* InStyle)
{
	Style = InStyle ? InStyle : &FCoreStyle::Get().GetWidgetStyle<FEditableTextBoxStyle>(FName(TEXT("NormalEditableTextBox")));
	SetPadding(Style->Padding);
	SetBorderBackgroundColor(Style->BackgroundColor);
	EditableText->SetFont(Style->TextStyle.Font);
}

// Focus takes precedence over hover when both apply.
const FSlateBrush* SEditableTextBox::GetBorderImage() const
{
	if (EditableText.IsValid() && EditableText->HasKeyboardFocus())
	{
		return &Style->BackgroundImageFocused;
	}
	if (IsHovered())
	{
		return &Style->BackgroundImageHovered;
	}
	return &Style->BackgroundImageNormal;
}

FReply SEditableTextBox::OnFocusReceived(const FGeometry& MyGeometry, const FFocusEvent& InFocusEvent)
{
	// Focus handed to the box goes to the text inside it.
	return FReply::Handled().SetUserFocus(EditableText.ToSharedRef(), InFocusEvent.GetCause());
}
