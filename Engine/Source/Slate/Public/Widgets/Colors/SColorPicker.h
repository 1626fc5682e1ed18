#pragma once

#include "CoreMinimal.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

class SButton;
class SColorSquare;
class SEditableTextBox;
class SWindow;
template <typename NumericType>
class SSpinBox;

DECLARE_DELEGATE_OneParam(FOnLinearColorValueChanged, FLinearColor);
DECLARE_DELEGATE_OneParam(FOnColorPickerCancelled, FLinearColor);

/** The channels the picker shows as spin boxes. */
enum class EColorPickerChannel : uint8
{
	Red,
	Green,
	Blue,
	Alpha,
	Hue,
	Saturation,
	Value,
};

// A colour picker: the saturation/value square with its hue strip, a spin box per channel (red, green, blue,
// alpha when UseAlpha, hue, saturation, value), the sRGB hexadecimal code, the old and new colours, an
// eye-dropper that picks any colour shown on screen, and OK and Cancel.
//
// Dragging in the square, dragging a spin box or moving the eye-dropper is an interactive pick
// (OnInteractivePickBegin ... OnInteractivePickEnd): each change commits at once unless OnlyRefreshOnMouseUp, in
// which case the pick commits once when it ends. Typed values and hexadecimal codes commit when entered. With
// OnlyRefreshOnOk nothing commits before OK. Cancel (the button or Escape) reports the colour the picker was
// opened with through OnColorPickerCancelled, or, when that callback cannot run, commits it; OK commits the
// current colour. Both close the parent window.
class SColorPicker : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SColorPicker)
		: _TargetColorAttribute(FLinearColor::White), _UseAlpha(true), _OnlyRefreshOnMouseUp(false), _OnlyRefreshOnOk(false), _DisplayGamma(2.2f)
	{
	}
	SLATE_ATTRIBUTE(FLinearColor, TargetColorAttribute)
	SLATE_ATTRIBUTE(bool, UseAlpha)
	SLATE_ATTRIBUTE(bool, OnlyRefreshOnMouseUp)
	SLATE_ATTRIBUTE(bool, OnlyRefreshOnOk)
	SLATE_EVENT(FOnLinearColorValueChanged, OnColorCommitted)
	SLATE_EVENT(FOnColorPickerCancelled, OnColorPickerCancelled)
	SLATE_EVENT(FSimpleDelegate, OnInteractivePickBegin)
	SLATE_EVENT(FSimpleDelegate, OnInteractivePickEnd)
	SLATE_ARGUMENT(TSharedPtr<SWindow>, ParentWindow)
	SLATE_ATTRIBUTE(float, DisplayGamma)
	SLATE_END_ARGS()

	virtual ~SColorPicker() override;
	void Construct(const FArguments& InArgs);

	FLinearColor GetCurrentColor() const { return CurrentColor; }
	FLinearColor GetOriginalColor() const { return OriginalColor; }
	// Sets the colour (as a program would) and commits it unless commits wait for OK.
	void SetCurrentColor(const FLinearColor& NewColor);
	void SetAlpha(float NewAlpha);
	// OK: commits the current colour and closes the parent window.
	void Ok();
	// Cancel: reports (or, without a runnable callback, commits) the original colour and closes the parent window.
	void Cancel();
	bool IsInteractive() const { return bIsInteractive; }
	bool IsEyeDropperActive() const { return bEyeDropperActive; }
	TSharedPtr<SWindow> GetParentWindow() const { return ParentWindowPtr.Pin(); }

	// The controls, for the application's styling and for tests.
	TSharedPtr<SColorSquare> GetColorSquare() const { return ColorSquare; }
	TSharedPtr<SSpinBox<float>> GetChannelSpinBox(EColorPickerChannel Channel) const;
	TSharedPtr<SEditableTextBox> GetHexTextBox() const { return HexTextBox; }
	TSharedPtr<SButton> GetEyeDropperButton() const { return EyeDropperButton; }
	TSharedPtr<SButton> GetOkButton() const { return OkButton; }
	TSharedPtr<SButton> GetCancelButton() const { return CancelButton; }

	// The sRGB code of a colour: "RRGGBB", or "RRGGBBAA" with alpha.
	static FString ToHexCode(const FLinearColor& Color, bool bWithAlpha);
	// Reads a code typed by the user: an optional '#', then six or eight hexadecimal digits. Six digits keep
	// InOutColor's alpha. Anything else is refused and leaves InOutColor as it was.
	static bool ParseHexCode(const FString& Text, FLinearColor& InOutColor);

	virtual FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual FCursorReply OnCursorQuery(const FGeometry& MyGeometry, const FPointerEvent& CursorEvent) const override;
	virtual void OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent) override;
	virtual FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
	virtual bool SupportsKeyboardFocus() const override { return true; }

protected:
	TSharedRef<SWidget> MakeChannelSpinBox(EColorPickerChannel Channel, const FText& Label);
	float GetChannelValue(EColorPickerChannel Channel) const;
	void SetChannelValue(EColorPickerChannel Channel, float NewValue);
	void HandleChannelChanged(float NewValue, EColorPickerChannel Channel);
	void HandleChannelCommitted(float NewValue, ETextCommit::Type CommitType, EColorPickerChannel Channel);
	void HandleSquareChanged(float NewHue, float NewSaturation, float NewValue);
	FText GetHexText() const;
	void HandleHexCommitted(const FText& Text, ETextCommit::Type CommitType);
	FReply HandleEyeDropperClicked();
	void SampleScreenAt(const FVector2D& ScreenPosition);
	void EndEyeDropper(bool bKeepSample);

	void BeginInteractivePick();
	void EndInteractivePick();
	// A change made in an interactive pick: committed now only when picks refresh live.
	void CommitInteractiveChange();
	void CommitIfLive();
	void SetColorFromHSV(float NewHue, float NewSaturation, float NewValue);
	void SetColorFromRGB(const FLinearColor& NewColor);

	FOnLinearColorValueChanged OnColorCommitted;
	FOnColorPickerCancelled OnColorPickerCancelled;
	FSimpleDelegate OnInteractivePickBegin;
	FSimpleDelegate OnInteractivePickEnd;
	TWeakPtr<SWindow> ParentWindowPtr;
	TAttribute<bool> UseAlpha;
	TAttribute<bool> OnlyRefreshOnMouseUp;
	TAttribute<bool> OnlyRefreshOnOk;
	FLinearColor OriginalColor = FLinearColor::White;
	FLinearColor CurrentColor = FLinearColor::White;
	// The colour before the eye-dropper started, for Escape.
	FLinearColor ColorBeforeEyeDropper = FLinearColor::White;
	// Hue in degrees, saturation and value 0..1: kept apart so a grey keeps its hue while dragging.
	float Hue = 0.0f;
	float Saturation = 0.0f;
	float Value = 1.0f;
	bool bIsInteractive = false;
	bool bEyeDropperActive = false;
	bool bSpinBoxDragging = false;
	bool bSpinBoxDragEnded = false;

	TSharedPtr<SColorSquare> ColorSquare;
	TMap<uint8, TSharedPtr<SSpinBox<float>>> ChannelSpinBoxes;
	TSharedPtr<SEditableTextBox> HexTextBox;
	TSharedPtr<SButton> EyeDropperButton;
	TSharedPtr<SButton> OkButton;
	TSharedPtr<SButton> CancelButton;
};
