#pragma once

#include "CoreMinimal.h"
#include "Components/SlateWrapperTypes.h"
#include "Styling/SlateBrush.h"
#include "Styling/SlateColor.h"
#include "GUIPropertySpinBoxStyle.generated.h"

/** The look of a property spin box: its frame, backgrounds, label hover colours and separator. */
USTRUCT(BlueprintType)
struct FGUIPropertySpinBoxStyle
{
	GENERATED_BODY()

	FGUIPropertySpinBoxStyle();

	/** The frame around the whole row. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FSlateBrush BorderBrush;

	/** The background of the row. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FSlateBrush BackgroundBrush;

	/** The value column's background while its text field has keyboard focus. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FSlateBrush FocusedBackgroundBrush;

	/** The background of the label area. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FSlateBrush LabelBackgroundBrush;

	/** Multiplies the label background while the label is hovered or dragged. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FLinearColor LabelHoverTintColor;

	/** The label text and its arrow while the label is hovered or dragged. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FSlateColor LabelHoverTextColor;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FLinearColor SeparatorColor;

	/** Width of the frame on all four sides. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float BorderThickness = 1.0f;

	/** Inset of the label area within its column. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FMargin LabelBorderInset = FMargin(0.0f);
};
