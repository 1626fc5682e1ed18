#pragma once

#include "CoreMinimal.h"
#include "GUIPropertyColumnInfo.generated.h"

class SBox;

/** How one column of a labelled numeric row takes its width. */
UENUM(BlueprintType)
enum class EGUIPropertyColumnSizing : uint8
{
	/** Exactly Width wide. */
	Fixed = 0,
	/** Shares the free width in proportion to Width, never narrower than Width. */
	Fill = 1,
	/** The content's width. */
	Auto = 2,
	/** The content's width, at least Width. */
	MinAuto = 3,
};

/** The layout of one column of the property spin box and the slider row. */
USTRUCT(BlueprintType)
struct FGUIPropertyColumnInfo
{
	GENERATED_BODY()

	FGUIPropertyColumnInfo() = default;
	FGUIPropertyColumnInfo(EGUIPropertyColumnSizing InSizing, float InWidth)
		: Sizing(InSizing), Width(InWidth)
	{
	}

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	EGUIPropertyColumnSizing Sizing = EGUIPropertyColumnSizing::Fixed;

	/** A width for Fixed, a minimum for Fill and MinAuto, the fill weight for Fill; unused for Auto. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float Width = 100.0f;

	bool operator==(const FGUIPropertyColumnInfo& Other) const { return Sizing == Other.Sizing && Width == Other.Width; }
};

/**
 * Applies a column's sizing to the size box that holds it: Fixed overrides the width, Fill and MinAuto set a minimum
 * width, Auto sets neither. The fill weight belongs to the row's slot and is set where the slot is made.
 */
void ConfigureColumnBox(SBox& ColumnBox, const FGUIPropertyColumnInfo& Column);
