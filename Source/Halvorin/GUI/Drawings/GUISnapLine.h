#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "GUI/Drawings/DrawingTypes.h"
#include "GUISnapLine.generated.h"

class UImage;
class UMaterialInterface;
class USizeBox;
class UTextBlock;

/**
 * A dashed guide line from a snapped point to the wall it snapped to, coloured by the kind of snap, with one or
 * two length labels and a point marker. It lies in the plan canvas and turns from its start towards the point.
 */
UCLASS()
class UGUISnapLine : public UUserWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UImage> SnapLineImage;

	/** The point marker. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UImage> SnapPointImage;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UTextBlock> LeftMeasurementText;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UTextBlock> RightMeasurementText;

	/** The widths of the two label cells. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<USizeBox> LeftSizeBox;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<USizeBox> RightSizeBox;

	/** The dashed-line material the layout gives SnapLineImage; the image keeps its own brush without one. */
	UPROPERTY(EditAnywhere, Category = "Look")
	TObjectPtr<UMaterialInterface> LineMaterial;

	UPROPERTY(EditAnywhere, Category = "Look")
	float LineThickness = 2.0f;

	UPROPERTY(EditAnywhere, Category = "Look")
	FLinearColor LineColor = FLinearColor(0.0f, 1.0f, 0.0f, 0.7f);

	UPROPERTY(EditAnywhere, Category = "Look")
	bool bDashedLine = true;

	UPROPERTY(EditAnywhere, Category = "Look")
	float DashLength = 100.0f;

	UPROPERTY(EditAnywhere, Category = "Look")
	float DashGap = 5.0f;

	/** The length of the line being shown. */
	float LineLength = 0.0f;

	/** Shows the line for a snap: its ends, colour and labels by the snap's type. */
	void UpdateSnapLine(const FSnapPoint& Snap);
	/** The label cells and what is shown for the snap's type; a corner's line becomes the marker's length. */
	void UpdateSnapLabels(const FSnapPoint& Snap);

	/** The line colour of a snap type; None has the widget's own LineColor. */
	FLinearColor GetColorForType(ESnapPointType Type) const;
	/** A label's text: the length in the user's unit with two decimals, without the unit. */
	static FText FormatLabel(float Cm);
	/** The guide material's parameters on an image's dynamic material; nothing without one. */
	static void ApplyLineMaterial(UImage* Image, const FLinearColor& Color, float Thickness, bool bDashed, float InDashLength, float InDashGap);

protected:
	void NativeOnInitialized() override;
	void NativeConstruct() override;
};
