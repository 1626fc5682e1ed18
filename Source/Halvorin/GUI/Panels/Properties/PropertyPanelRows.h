#pragma once

#include "CoreMinimal.h"

class UGUIPropertySpinBox;

/**
 * How the property panels fill their spin boxes. Lengths are held in centimetres and become the display unit only
 * here; the range is always set before the value, so that the value is clamped to the new range.
 */
namespace PropertyPanelRows
{
/** A length row: range and step converted to the display unit, digits, the unit's suffix, then the value. */
void SetupLength(UGUIPropertySpinBox* SpinBox, float MinCm, float MaxCm, float ValueCm, float DeltaCm = 0.0f, int32 MinFractionalDigits = 1, int32 MaxFractionalDigits = 2);
/** An angle row in degrees: range, step, the degree sign, the value as the box's default, then the value. */
void SetupAngle(UGUIPropertySpinBox* SpinBox, float Min, float Max, float Value, float Delta = 0.1f);
/** A centimetre value shown in the display unit. */
void ShowLength(UGUIPropertySpinBox* SpinBox, float ValueCm);
/** Raises the box's maximum to the value when the value lies above it, then shows the value. */
void ShowLengthAtLeast(UGUIPropertySpinBox* SpinBox, float MaxCm, float ValueCm);
/**
 * A value edited in the display unit, in centimetres. A value equal to what a field of MaxFractionalDigits shows for
 * StoredCm is StoredCm itself: typing back the shown text must not turn the unit's rounding into an edit.
 */
float EditedLengthToCm(float Value, float StoredCm, int32 MaxFractionalDigits = 2);
} // namespace PropertyPanelRows
