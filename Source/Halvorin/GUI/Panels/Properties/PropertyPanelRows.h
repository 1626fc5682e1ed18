#pragma once

#include "CoreMinimal.h"

class UGUIPropertySpinBox;
class UHVViewModelBase;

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

/** How a row's spin box shows its field. */
enum class ERowKind : uint8
{
	/** Centimetres in the display unit, within the row's range. */
	Length,
	/** A length whose maximum rises to a longer value, so that showing it never shortens it. */
	GrowingLength,
	/** Degrees, the value at set-up as the box's default. */
	Angle,
};

/** One spin box of a panel and the view-model field it shows, with its range (centimetres for lengths). */
struct FRow
{
	UGUIPropertySpinBox* SpinBox = nullptr;
	uint8 FieldId = 0;
	ERowKind Kind = ERowKind::Length;
	float Min = 0.0f;
	float Max = 0.0f;
};

/** Range, unit and value of each row from the view model. */
void SetupRows(const TArray<FRow>& Rows, const UHVViewModelBase* ViewModel);
/** The row's field shown in its box, without touching the range other than a growing length's maximum. */
void ShowRow(const FRow& Row, const UHVViewModelBase* ViewModel);
/** Each row's box follows its field, and every box the refresh event, while Owner lives. */
void BindRowListeners(UObject* Owner, UHVViewModelBase* ViewModel, const TArray<FRow>& Rows, uint8 RefreshEvent);
/** Takes Owner's handlers off the rows' boxes. */
void UnbindRows(const UObject* Owner, const TArray<FRow>& Rows);
/** A length edited in the display unit, stored in centimetres (see EditedLengthToCm). */
void EditLengthField(UHVViewModelBase* ViewModel, uint8 FieldId, float Value);
/** A value stored as edited. */
void EditField(UHVViewModelBase* ViewModel, uint8 FieldId, float Value);
} // namespace PropertyPanelRows
