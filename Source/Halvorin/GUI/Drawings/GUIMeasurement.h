#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "Core/HVLengthUnit.h"
#include "GUIMeasurement.generated.h"

class UEditableTextBox;
class USizeBox;

/**
 * The plan's length label: a number over a line with a tick at each end, for a wall's sides and thickness, an
 * opening's width and distances, a measuring line and the underlay's scale line. The length is held in
 * centimetres and shown in the user's unit, re-formatted when that unit changes; the text box keeps to the digits
 * that unit allows. Owners inset the line at both ends and turn the text over so that it stays readable, and bind
 * their own commit handlers to MeasurementText.
 */
UCLASS()
class UGUIMeasurement : public UUserWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UEditableTextBox> MeasurementText;

	/** Sized to the measured length along the axis. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<USizeBox> MeasurementSizeBox;

	/** The text is turned by 180 degrees. */
	UPROPERTY(EditAnywhere, Category = "Measurement")
	bool bFlipText = false;

	/** The measurement runs along the widget's Y axis instead of X. */
	UPROPERTY(EditAnywhere, Category = "Measurement")
	bool bIsVertical = false;

	UPROPERTY(EditAnywhere, Category = "Measurement")
	bool bShowLine = true;

	/** Centimetres. */
	UPROPERTY(EditAnywhere, Category = "Measurement")
	float Measurement = 0.0f;

	UPROPERTY(EditAnywhere, Category = "Measurement")
	float LineThickness = 1.0f;

	/** Full length of each end tick. */
	UPROPERTY(EditAnywhere, Category = "Measurement")
	float TickLength = 10.0f;

	UPROPERTY(EditAnywhere, Category = "Measurement")
	FLinearColor LineColor = FLinearColor(0.5f, 0.5f, 0.5f, 1.0f);

	/** Insets of the line at its start and end; the shown value is Measurement less both. */
	float StartOffset = 0.0f;
	float EndOffset = 0.0f;

	UFUNCTION()
	void OnLengthUnitChanged(EHVLengthUnit NewUnit);

	/** Keeps the text to digits and one decimal point, with as many decimals as the unit allows. */
	UFUNCTION()
	void OnTextChanged(const FText& Text);

	/** Re-sizes the box and re-formats the text. */
	void UpdateVisuals();
	void SetMeasurement(const float& Value);
	void SetFlipText(bool bFlip);
	/** Nothing when both insets change by 0.1 or less; otherwise the text moves to the middle of the shortened line. */
	void SetOffsets(const float& Start, const float& End);

	/** Decimals the text box accepts: millimetres none, centimetres and inches one, metres two. */
	static int32 GetAllowedDecimals(EHVLengthUnit Unit);
	/** The input filter on its own: digits and one "." (from "." or ","), at most AllowedDecimals after it. */
	static FString FilterNumberText(const FString& Text, int32 AllowedDecimals);
	/** The text shown for a centimetre length in the unit: no decimals in millimetres, two in metres, else one. */
	static FString FormatMeasurement(float Cm, EHVLengthUnit Unit);

protected:
	void NativeOnInitialized() override;
	void NativePreConstruct() override;
	void NativeConstruct() override;
	void NativeDestruct() override;
	int32 NativePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
					  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

	/** A line along the axis, at the middle across it. */
	void DrawSegment(float From, float To) const;
	/** A tick across the axis. */
	void DrawTick(float At) const;

private:
	/** The unit of the user settings; none without them, which formats and filters as inches do not. */
	static bool GetCurrentUnit(EHVLengthUnit& OutUnit);

	// Set for the duration of one NativePaint, so the drawing steps keep the Part's plain signatures.
	struct FPaintContext
	{
		const FGeometry* Geometry = nullptr;
		FSlateWindowElementList* Elements = nullptr;
		int32 Layer = 0;
		ESlateDrawEffect Effects = ESlateDrawEffect::None;
		FLinearColor Tint = FLinearColor::White;
	};
	mutable FPaintContext PaintContext;
};
