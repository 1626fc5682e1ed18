#include "GUI/Panels/Properties/PropertyPanelRows.h"

#include "GUI/Base/GUIPropertySpinBox.h"
#include "Utils/HVUtils.h"

namespace PropertyPanelRows
{
void SetupLength(UGUIPropertySpinBox* SpinBox, float MinCm, float MaxCm, float ValueCm, float DeltaCm, int32 MinFractionalDigits, int32 MaxFractionalDigits)
{
	if (!SpinBox)
	{
		return;
	}
	SpinBox->SetMinValue(HVUtils::ConvertCmToDisplayUnit(MinCm));
	SpinBox->SetMaxValue(HVUtils::ConvertCmToDisplayUnit(MaxCm));
	SpinBox->SetDelta(DeltaCm > 0.0f ? HVUtils::ConvertCmToDisplayUnit(DeltaCm) : 0.0f);
	SpinBox->SetMinFractionalDigits(MinFractionalDigits);
	SpinBox->SetMaxFractionalDigits(MaxFractionalDigits);
	SpinBox->SetUnitText(HVUtils::GetLengthUnitSuffix());
	SpinBox->SetValue(HVUtils::ConvertCmToDisplayUnit(ValueCm));
}

void SetupAngle(UGUIPropertySpinBox* SpinBox, float Min, float Max, float Value, float Delta)
{
	if (!SpinBox)
	{
		return;
	}
	SpinBox->SetMinValue(Min);
	SpinBox->SetMaxValue(Max);
	SpinBox->SetDelta(Delta);
	SpinBox->SetUnitText(HVUtils::GetAngleUnitSuffix());
	SpinBox->SetDefaultValue(FMath::Max(FMath::Min(Value, Max), Min));
	SpinBox->SetValue(Value);
}

void ShowLength(UGUIPropertySpinBox* SpinBox, float ValueCm)
{
	if (SpinBox)
	{
		SpinBox->SetValue(HVUtils::ConvertCmToDisplayUnit(ValueCm));
	}
}

void ShowLengthAtLeast(UGUIPropertySpinBox* SpinBox, float MaxCm, float ValueCm)
{
	if (!SpinBox)
	{
		return;
	}
	SpinBox->SetMaxValue(HVUtils::ConvertCmToDisplayUnit(FMath::Max(MaxCm, ValueCm)));
	SpinBox->SetValue(HVUtils::ConvertCmToDisplayUnit(ValueCm));
}

float EditedLengthToCm(float Value, float StoredCm, int32 MaxFractionalDigits)
{
	const double Shown = HVUtils::ConvertCmToDisplayUnit(StoredCm);
	// The field shows Shown rounded to its digits: that text typed back is the stored length, not an edit.
	const double HalfLastDigit = 0.5 * FMath::Pow(10.0, -static_cast<double>(FMath::Max(0, MaxFractionalDigits)));
	if (FMath::Abs(Value - Shown) < HalfLastDigit + 1e-6 * FMath::Max(1.0, FMath::Abs(Shown)))
	{
		return StoredCm;
	}
	return HVUtils::ConvertDisplayUnitToCm(Value);
}
} // namespace PropertyPanelRows
