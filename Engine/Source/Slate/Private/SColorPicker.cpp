/*
 * Implements a colour picker that keeps its colour twice: as linear RGBA in CurrentColor and as
 * separate Hue, Saturation and Value. Edits from the colour square, spin boxes, hex box and
 * eye-dropper go through SetColorFromHSV or SetColorFromRGB, which bring the two forms into step,
 * and the controls read the result back through bound attributes. Telling the owner is a separate
 * step: CommitInteractiveChange and CommitIfLive hold back commits according to the refresh
 * options. Drags and screen picks run between BeginInteractivePick and EndInteractivePick. Ok
 * commits the current colour whatever the options say, and Cancel hands back OriginalColor.
 */
#include "Widgets/Colors/SColorPicker.h"

#include "HAL/PlatformApplicationMisc.h"
#include "Widgets/Colors/SColorBlock.h"
#include "Widgets/Colors/SColorSquare.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Input/SEditableTextBox.h"
#include "Widgets/Input/SSpinBox.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/Layout/SSpacer.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SWindow.h"
#include "Widgets/Text/STextBlock.h"

namespace
{
constexpr float ChannelWidth = 110.0f;
}

SColorPicker::~SColorPicker()
{
	// A picker that goes away mid-pick still ends it, so whoever paused for the pick resumes.
	if (bIsInteractive)
	{
		// Only the end callback runs here; unlike EndInteractivePick, destruction commits no
		// colour.
		bIsInteractive = false;
		OnInteractivePickEnd.ExecuteIfBound();
	}
}

void SColorPicker::Construct(const FArguments& InArgs)
{
	OnColorCommitted = InArgs._OnColorCommitted;
	OnColorPickerCancelled = InArgs._OnColorPickerCancelled;
	OnInteractivePickBegin = InArgs._OnInteractivePickBegin;
	OnInteractivePickEnd = InArgs._OnInteractivePickEnd;
	ParentWindowPtr = InArgs._ParentWindow;
	UseAlpha = InArgs._UseAlpha;
	OnlyRefreshOnMouseUp = InArgs._OnlyRefreshOnMouseUp;
	OnlyRefreshOnOk = InArgs._OnlyRefreshOnOk;
	// The attribute is read once, so later changes to the target do not reach the picker. This
	// copy is what Cancel restores and what the first of the two swatches shows.
	OriginalColor = InArgs._TargetColorAttribute.Get();
	if (!UseAlpha.Get(true))
	{
		OriginalColor.A = 1.0f;
	}
	CurrentColor = OriginalColor;
	// LinearRGBToHSV packs hue in degrees into R, saturation into G and value into B. All three
	// are taken as they are, since there is no earlier hue to preserve yet.
	const FLinearColor HSV = CurrentColor.LinearRGBToHSV();
	Hue = HSV.R;
	Saturation = HSV.G;
	Value = HSV.B;

	TSharedRef<SVerticalBox> Channels = SNew(SVerticalBox);
	// The order of this table is the order of the spin boxes from top to bottom.
	const TPair<EColorPickerChannel, const TCHAR*> ChannelLabels[] = {
		{EColorPickerChannel::Red, TEXT("R")},
		{EColorPickerChannel::Green, TEXT("G")},
		{EColorPickerChannel::Blue, TEXT("B")},
		{EColorPickerChannel::Alpha, TEXT("A")},
		{EColorPickerChannel::Hue, TEXT("H")},
		{EColorPickerChannel::Saturation, TEXT("S")},
		{EColorPickerChannel::Value, TEXT("V")},
	};
	for (const TPair<EColorPickerChannel, const TCHAR*>& Entry : ChannelLabels)
	{
		Channels->AddSlot().AutoHeight().Padding(FMargin(0, 0, 0, 3))[MakeChannelSpinBox(Entry.Key, FText::FromString(Entry.Value))];
	}

	// The rows are the square beside the channels, then hex box, pick button and the two swatches,
	// then OK and Cancel. Values are bound rather than pushed, so a setter only has to change the
	// members for the controls to follow.
	ChildSlot
		[SNew(SVerticalBox) + SVerticalBox::Slot().AutoHeight()[SNew(SHorizontalBox) + SHorizontalBox::Slot().AutoWidth()[SAssignNew(ColorSquare, SColorSquare).Hue_Lambda([this]()
																																										   { return Hue; })
																															  .Saturation_Lambda([this]()
																																				 { return Saturation; })
																															  .Value_Lambda([this]()
																																			{ return Value; })
																															  .OnColorChanged(this, &SColorPicker::HandleSquareChanged)
																															  .OnMouseCaptureBegin(this, &SColorPicker::BeginInteractivePick)
																															  .OnMouseCaptureEnd(this, &SColorPicker::EndInteractivePick)] +
																SHorizontalBox::Slot().AutoWidth().Padding(FMargin(10, 0, 0, 0))[Channels]] +
		 SVerticalBox::Slot().AutoHeight().Padding(FMargin(0, 10, 0, 0))
			 [SNew(SHorizontalBox) + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(FMargin(0, 0, 6, 0))[SNew(STextBlock).Text(FText::FromString(TEXT("Hex")))] + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[SNew(SBox).WidthOverride(90.0f)[SAssignNew(HexTextBox, SEditableTextBox).Text(this, &SColorPicker::GetHexText).SelectAllTextWhenFocused(true).RevertTextOnEscape(true).OnTextCommitted(this, &SColorPicker::HandleHexCommitted)]] + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(FMargin(6, 0, 0, 0))[SAssignNew(EyeDropperButton, SButton).Text(FText::FromString(TEXT("Pick"))).ToolTipText(FText::FromString(TEXT("Pick a colour from the screen"))).OnClicked(this, &SColorPicker::HandleEyeDropperClicked)] + SHorizontalBox::Slot().FillWidth(1.0f)[SNew(SSpacer)] + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[SNew(SColorBlock).Size(FVector2D(32, 20)).Color_Lambda([this]()
																																																																																																																																																																																																																																							{ return OriginalColor; })] +
			  SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[SNew(SColorBlock).Size(FVector2D(32, 20)).Color_Lambda([this]()
																															  { return CurrentColor; })]] +
		 SVerticalBox::Slot().AutoHeight().Padding(FMargin(0, 10, 0, 0))
			 [SNew(SHorizontalBox) + SHorizontalBox::Slot().FillWidth(1.0f)[SNew(SSpacer)] + SHorizontalBox::Slot().AutoWidth().Padding(FMargin(0, 0, 6, 0))[SAssignNew(OkButton, SButton).HAlign(HAlign_Center).ContentPadding(FMargin(14, 3)).Text(FText::FromString(TEXT("OK"))).OnClicked_Lambda([this]()
																																																																									 {
																																								   Ok();
																																								   return FReply::Handled(); })] +
			  SHorizontalBox::Slot().AutoWidth()
				  [SAssignNew(CancelButton, SButton).HAlign(HAlign_Center).ContentPadding(FMargin(14, 3)).Text(FText::FromString(TEXT("Cancel"))).OnClicked_Lambda([this]()
																																								   {
																																									   Cancel();
																																									   return FReply::Handled(); })]]];
}

TSharedRef<SWidget> SColorPicker::MakeChannelSpinBox(EColorPickerChannel Channel, const FText& Label)
{
	// Hue stops just short of 360 because 360 is the same colour as 0; SetColorFromHSV clamps to
	// the same limit. The other channels run from 0 to 1.
	const float Max = Channel == EColorPickerChannel::Hue ? 359.999f : 1.0f;
	TSharedPtr<SSpinBox<float>> SpinBox;
	TSharedRef<SWidget> Result = SNew(SBox)
									 .WidthOverride(ChannelWidth)
									 .Visibility_Lambda([this, Channel]()
														{ return Channel != EColorPickerChannel::Alpha || UseAlpha.Get(true) ? EVisibility::Visible : EVisibility::Collapsed; })
										 [SAssignNew(SpinBox, SSpinBox<float>)
											  .Label(Label)
											  .MinValue(0.0f)
											  .MaxValue(Max)
											  .Value_Lambda([this, Channel]()
															{ return GetChannelValue(Channel); })
											  .OnBeginSliderMovement_Lambda([this]()
																			{
																				// HandleChannelChanged commits only while this flag
																				// is set, which is how it tells a drag from typing.
																				bSpinBoxDragging = true;
																				BeginInteractivePick(); })
											  .OnEndSliderMovement_Lambda([this](float)
																		  {
																			  bSpinBoxDragging = false;
																			  // Makes the next HandleChannelCommitted store its
																			  // value without committing it; that call clears the
																			  // flag again.
																			  bSpinBoxDragEnded = true;
																			  EndInteractivePick(); })
											  .OnValueChanged(this, &SColorPicker::HandleChannelChanged, Channel)
											  .OnValueCommitted(this, &SColorPicker::HandleChannelCommitted, Channel)];
	// SAssignNew fills SpinBox while the expression above is evaluated, so the map entry has to be
	// added after it.
	ChannelSpinBoxes.Add((uint8)Channel, SpinBox);
	return Result;
}

TSharedPtr<SSpinBox<float>> SColorPicker::GetChannelSpinBox(EColorPickerChannel Channel) const
{
	const TSharedPtr<SSpinBox<float>>* Found = ChannelSpinBoxes.Find((uint8)Channel);
	// A channel that was not registered gives a null pointer, so callers must check the result.
	return Found ? *Found : TSharedPtr<SSpinBox<float>>();
}

float SColorPicker::GetChannelValue(EColorPickerChannel Channel) const
{
	// Hue, saturation and value come from their own members, not from CurrentColor, because a grey
	// or black colour could not give them back.
	switch (Channel)
	{
	case EColorPickerChannel::Red:
		return CurrentColor.R;
	case EColorPickerChannel::Green:
		return CurrentColor.G;
	case EColorPickerChannel::Blue:
		return CurrentColor.B;
	case EColorPickerChannel::Alpha:
		return CurrentColor.A;
	case EColorPickerChannel::Hue:
		return Hue;
	case EColorPickerChannel::Saturation:
		return Saturation;
	default:
		return Value;
	}
}

void SColorPicker::SetChannelValue(EColorPickerChannel Channel, float NewValue)
{
	// Red, green, blue and alpha are edited on a copy that goes through SetColorFromRGB at the
	// end, which recomputes the HSV members.
	FLinearColor Color = CurrentColor;
	switch (Channel)
	{
	case EColorPickerChannel::Red:
		Color.R = NewValue;
		break;
	case EColorPickerChannel::Green:
		Color.G = NewValue;
		break;
	case EColorPickerChannel::Blue:
		Color.B = NewValue;
		break;
	case EColorPickerChannel::Alpha:
		if (UseAlpha.Get(true))
		{
			Color.A = NewValue;
		}
		break;
	case EColorPickerChannel::Hue:
		// The HSV cases must return here. Color still holds the colour from before the edit, so
		// falling through to SetColorFromRGB would undo the change.
		SetColorFromHSV(NewValue, Saturation, Value);
		return;
	case EColorPickerChannel::Saturation:
		SetColorFromHSV(Hue, NewValue, Value);
		return;
	case EColorPickerChannel::Value:
		SetColorFromHSV(Hue, Saturation, NewValue);
		return;
	}
	SetColorFromRGB(Color);
}

void SColorPicker::HandleChannelChanged(float NewValue, EColorPickerChannel Channel)
{
	SetChannelValue(Channel, NewValue);
	// A typed value is committed by its commit event; only a drag commits from here.
	if (bSpinBoxDragging)
	{
		CommitInteractiveChange();
	}
}

void SColorPicker::HandleChannelCommitted(float NewValue, ETextCommit::Type CommitType, EColorPickerChannel Channel)
{
	// The value is stored even when the commit is skipped below, so the picker ends on the number
	// the spin box reported.
	SetChannelValue(Channel, NewValue);
	// The commit that closes a drag was already made when the pick ended (or during it).
	if (bSpinBoxDragEnded)
	{
		bSpinBoxDragEnded = false;
		return;
	}
	CommitIfLive();
}

void SColorPicker::HandleSquareChanged(float NewHue, float NewSaturation, float NewValue)
{
	// The square works in HSV, so its values are stored directly. Dragging into grey or black
	// therefore does not lose the hue.
	SetColorFromHSV(NewHue, NewSaturation, NewValue);
	CommitInteractiveChange();
}

FText SColorPicker::GetHexText() const
{
	return FText::FromString(ToHexCode(CurrentColor, UseAlpha.Get(true)));
}

void SColorPicker::HandleHexCommitted(const FText& Text, ETextCommit::Type CommitType)
{
	if (CommitType == ETextCommit::OnCleared)
	{
		return;
	}
	// Parsing starts from the current colour so that a six-digit code keeps the present alpha.
	// Text that fails to parse changes nothing and commits nothing.
	FLinearColor Parsed = CurrentColor;
	if (!ParseHexCode(Text.ToString(), Parsed))
	{
		return;
	}
	if (!UseAlpha.Get(true))
	{
		Parsed.A = 1.0f;
	}
	SetColorFromRGB(Parsed);
	CommitIfLive();
}

FString SColorPicker::ToHexCode(const FLinearColor& Color, bool bWithAlpha)
{
	// The code is written in sRGB, so a linear 0.5 shows as about 188, not 128, while alpha is
	// scaled without the curve. Components above 1 are clamped and show as FF.
	const FColor Shown = Color.ToFColor(true);
	return bWithAlpha ? FString::Printf(TEXT("%02X%02X%02X%02X"), Shown.R, Shown.G, Shown.B, Shown.A) : FString::Printf(TEXT("%02X%02X%02X"), Shown.R, Shown.G, Shown.B);
}

// Accepts RRGGBB or RRGGBBAA in either case, with surrounding spaces and one leading # allowed.
// Other lengths, such as the three-digit short form, and non-hex characters return false and leave
// InOutColor untouched.
bool SColorPicker::ParseHexCode(const FString& Text, FLinearColor& InOutColor)
{
	FString Code = Text.TrimStartAndEnd();
	if (Code.StartsWith(TEXT("#")))
	{
		Code.RightChopInline(1);
	}
	if (Code.Len() != 6 && Code.Len() != 8)
	{
		return false;
	}
	uint8 Bytes[4] = {0, 0, 0, 255};
	for (int32 Index = 0; Index < Code.Len(); ++Index)
	{
		const TCHAR Character = Code[Index];
		int32 Digit;
		if (Character >= TEXT('0') && Character <= TEXT('9'))
		{
			Digit = Character - TEXT('0');
		}
		else if (Character >= TEXT('a') && Character <= TEXT('f'))
		{
			Digit = 10 + Character - TEXT('a');
		}
		else if (Character >= TEXT('A') && Character <= TEXT('F'))
		{
			Digit = 10 + Character - TEXT('A');
		}
		else
		{
			return false;
		}
		// Two digits make a byte. The first is multiplied in with 0, which discards the preset,
		// and the second with 16: for BC, 11 is stored first, then 11 * 16 + 12 = 188. An alpha of
		// 80 goes from 255 to 8 and then to 128.
		Bytes[Index / 2] = uint8(Bytes[Index / 2] * (Index % 2 ? 16 : 0) + Digit);
	}
	// Saved before the overwrite, because six digits carry no alpha and the preset 255 would
	// otherwise replace the caller's.
	const float Alpha = InOutColor.A;
	// Building a linear colour from an FColor decodes sRGB, the reverse of the conversion in
	// ToHexCode.
	InOutColor = FLinearColor(FColor(Bytes[0], Bytes[1], Bytes[2], Bytes[3]));
	if (Code.Len() == 6)
	{
		InOutColor.A = Alpha;
	}
	return true;
}

FReply SColorPicker::HandleEyeDropperClicked()
{
	// A second start is ignored; otherwise ColorBeforeEyeDropper would be overwritten with a
	// sampled colour and the way back would be lost.
	if (bEyeDropperActive)
	{
		return FReply::Handled();
	}
	bEyeDropperActive = true;
	ColorBeforeEyeDropper = CurrentColor;
	BeginInteractivePick();
	// The picker holds the pointer until the next press, wherever it goes on screen.
	return FReply::Handled().CaptureMouse(AsShared());
}

void SColorPicker::SampleScreenAt(const FVector2D& ScreenPosition)
{
	FLinearColor Sampled = FPlatformApplicationMisc::GetScreenPixelColor(ScreenPosition);
	// A screen pixel has no useful alpha, so the current one is kept.
	Sampled.A = CurrentColor.A;
	SetColorFromRGB(Sampled);
}

void SColorPicker::EndEyeDropper(bool bKeepSample)
{
	// Ok, Cancel and a lost capture call this without knowing whether a pick is running. The flag
	// is cleared before anything else happens, so a capture loss that follows a finished pick does
	// nothing.
	if (!bEyeDropperActive)
	{
		return;
	}
	bEyeDropperActive = false;
	if (!bKeepSample)
	{
		// Restored before EndInteractivePick, so a commit made there under OnlyRefreshOnMouseUp
		// carries the old colour.
		SetColorFromRGB(ColorBeforeEyeDropper);
	}
	EndInteractivePick();
}

FReply SColorPicker::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (!bEyeDropperActive)
	{
		return FReply::Unhandled();
	}
	// The left button takes the colour under the pointer. The press, not the release, ends the
	// pick.
	const bool bPick = MouseEvent.GetEffectingButton() == EKeys::LeftMouseButton;
	if (bPick)
	{
		SampleScreenAt(MouseEvent.GetScreenSpacePosition());
	}
	// Any other button puts the colour back.
	EndEyeDropper(bPick);
	return FReply::Handled().ReleaseMouseCapture();
}

FReply SColorPicker::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	// A release during a pick is swallowed without ending it.
	return bEyeDropperActive ? FReply::Handled() : FReply::Unhandled();
}

FReply SColorPicker::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	// Both conditions are needed: the flag says a pick is on, and capture is what brings moves
	// from outside the picker here.
	if (bEyeDropperActive && HasMouseCapture())
	{
		SampleScreenAt(MouseEvent.GetScreenSpacePosition());
		CommitInteractiveChange();
		return FReply::Handled();
	}
	return FReply::Unhandled();
}

FCursorReply SColorPicker::OnCursorQuery(const FGeometry& MyGeometry, const FPointerEvent& CursorEvent) const
{
	return bEyeDropperActive ? FCursorReply::Cursor(EMouseCursor::EyeDropper) : SCompoundWidget::OnCursorQuery(MyGeometry, CursorEvent);
}

void SColorPicker::OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent)
{
	// Losing the pointer (the window lost focus) keeps what was sampled last.
	EndEyeDropper(true);
}

void SColorPicker::BeginInteractivePick()
{
	// Begin and end are paired through this flag, so a begin during a running pick does not notify
	// the owner twice.
	if (bIsInteractive)
	{
		return;
	}
	bIsInteractive = true;
	OnInteractivePickBegin.ExecuteIfBound();
}

void SColorPicker::EndInteractivePick()
{
	if (!bIsInteractive)
	{
		return;
	}
	// The order matters to the owner: the flag drops first, then comes the one commit held back
	// during the drag, and the end callback runs last with the final colour already delivered.
	bIsInteractive = false;
	if (OnlyRefreshOnMouseUp.Get(false))
	{
		CommitIfLive();
	}
	OnInteractivePickEnd.ExecuteIfBound();
}

void SColorPicker::CommitInteractiveChange()
{
	// With OnlyRefreshOnMouseUp set, changes during a drag stay inside the picker until
	// EndInteractivePick. Otherwise they go on to CommitIfLive, where OnlyRefreshOnOk can still
	// stop them.
	if (!OnlyRefreshOnMouseUp.Get(false))
	{
		CommitIfLive();
	}
}

void SColorPicker::CommitIfLive()
{
	// OnlyRefreshOnOk silences the commits made through here. Ok and Cancel call the delegates
	// directly and are not affected.
	if (!OnlyRefreshOnOk.Get(false))
	{
		OnColorCommitted.ExecuteIfBound(CurrentColor);
	}
}

void SColorPicker::SetColorFromHSV(float NewHue, float NewSaturation, float NewValue)
{
	// Hue is clamped, not wrapped, so 360 becomes 359.999 and not 0. Value has no upper limit,
	// which lets colours brighter than 1 through.
	Hue = FMath::Clamp(NewHue, 0.0f, 359.999f);
	Saturation = FMath::Clamp(NewSaturation, 0.0f, 1.0f);
	Value = FMath::Max(NewValue, 0.0f);
	const float Alpha = CurrentColor.A;
	// The HSV members are kept as given, not derived back from the result. Hue 120 with saturation
	// 0 and value 0.5 gives a plain grey, yet raising saturation to 1 afterwards gives green (0,
	// 0.5, 0).
	CurrentColor = FLinearColor(Hue, Saturation, Value, Alpha).HSVToLinearRGB();
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SColorPicker::SetColorFromRGB(const FLinearColor& NewColor)
{
	CurrentColor = NewColor;
	if (!UseAlpha.Get(true))
	{
		CurrentColor.A = 1.0f;
	}
	// With hue 120 and saturation 1 shown, a new grey of 0.5 keeps hue 120 but sets saturation 0
	// and value 0.5. A new black keeps both hue and saturation and sets only value to 0.
	const FLinearColor HSV = CurrentColor.LinearRGBToHSV();
	// A grey or black has no hue (and black no saturation) of its own: keep the ones shown.
	if (HSV.G > 0.0f)
	{
		Hue = HSV.R;
	}
	if (HSV.B > 0.0f)
	{
		Saturation = HSV.G;
	}
	Value = HSV.B;
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SColorPicker::SetCurrentColor(const FLinearColor& NewColor)
{
	// A colour set from code is not part of a drag, so OnlyRefreshOnMouseUp does not delay it;
	// OnlyRefreshOnOk still applies.
	SetColorFromRGB(NewColor);
	CommitIfLive();
}

void SColorPicker::SetAlpha(float NewAlpha)
{
	// Ignored when alpha is off, which keeps the colour opaque. The HSV members do not depend on
	// alpha and need no update.
	if (UseAlpha.Get(true))
	{
		CurrentColor.A = FMath::Clamp(NewAlpha, 0.0f, 1.0f);
		CommitIfLive();
	}
}

void SColorPicker::Ok()
{
	// A running pick is closed first with its last sample, so the owner sees the pick end before
	// the final commit.
	EndEyeDropper(true);
	OnColorCommitted.ExecuteIfBound(CurrentColor);
	// The window is held weakly: a picker embedded without one, or whose window is already gone,
	// skips the close request.
	if (TSharedPtr<SWindow> Window = ParentWindowPtr.Pin())
	{
		Window->RequestDestroyWindow();
	}
}

void SColorPicker::Cancel()
{
	// Ending the pick comes first because it puts back the colour from before the eye-dropper,
	// which the next line then replaces with the original.
	EndEyeDropper(false);
	SetColorFromRGB(OriginalColor);
	// Whoever opened the picker gets its colour back, through the cancel callback while that can still run.
	if (OnColorPickerCancelled.IsBound())
	{
		OnColorPickerCancelled.Execute(OriginalColor);
	}
	else
	{
		OnColorCommitted.ExecuteIfBound(OriginalColor);
	}
	if (TSharedPtr<SWindow> Window = ParentWindowPtr.Pin())
	{
		Window->RequestDestroyWindow();
	}
}

FReply SColorPicker::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	if (InKeyEvent.GetKey() == EKeys::Escape)
	{
		// Escape works in two stages: the first press drops only the eye-dropper and gives the
		// pointer back, and the next one cancels the whole picker.
		if (bEyeDropperActive)
		{
			EndEyeDropper(false);
			return FReply::Handled().ReleaseMouseCapture();
		}
		Cancel();
		return FReply::Handled();
	}
	if (InKeyEvent.GetKey() == EKeys::Enter)
	{
		Ok();
		return FReply::Handled();
	}
	return FReply::Unhandled();
}
