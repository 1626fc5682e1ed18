/*
 * Carries values between view models, which hold lengths in centimetres, and spin boxes, which
 * show the display unit. A panel describes its boxes as rows: SetupRows gives them range and
 * value, BindRowListeners keeps them current through ShowRow, and the edit functions write typed
 * values back. The functions keep no state of their own and skip a null box or view model.
 */
#include "GUI/Panels/Properties/PropertyPanelRows.h"

#include "GUI/Base/GUIPropertySpinBox.h"
#include "Utils/HVUtils.h"
#include "ViewModels/HVViewModelBase.h"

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
	// A step of zero or less is passed on as plain 0, without conversion.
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
	// The default is clamped here by hand: 200 in a range of 0 to 180 gives 180. If the range were
	// inverted, Min would win.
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
	// The maximum is worked out afresh from MaxCm each time, so it can fall again: with MaxCm 500,
	// a value of 620 raises it to 620 and a later 300 returns it to 500.
	SpinBox->SetMaxValue(HVUtils::ConvertCmToDisplayUnit(FMath::Max(MaxCm, ValueCm)));
	SpinBox->SetValue(HVUtils::ConvertCmToDisplayUnit(ValueCm));
}

float EditedLengthToCm(float Value, float StoredCm, int32 MaxFractionalDigits)
{
	const double Shown = HVUtils::ConvertCmToDisplayUnit(StoredCm);
	// The field shows Shown rounded to its digits: that text typed back is the stored length, not an edit.
	const double HalfLastDigit = 0.5 * FMath::Pow(10.0, -static_cast<double>(FMath::Max(0, MaxFractionalDigits)));
	// Two digits give a half step of 0.005. If the display unit were metres, 123.4 cm would be
	// 1.234: typing 1.23 differs by 0.004 and keeps 123.4, while 1.24 differs by 0.006 and becomes
	// 124 cm. The small relative term absorbs float rounding at the boundary.
	if (FMath::Abs(Value - Shown) < HalfLastDigit + 1e-6 * FMath::Max(1.0, FMath::Abs(Shown)))
	{
		return StoredCm;
	}
	return HVUtils::ConvertDisplayUnitToCm(Value);
}

void SetupRows(const TArray<FRow>& Rows, const UHVViewModelBase* ViewModel)
{
	if (!ViewModel)
	{
		return;
	}
	for (const FRow& Row : Rows)
	{
		const float Value = ViewModel->GetFloatValue(Row.FieldId);
		switch (Row.Kind)
		{
		case ERowKind::Length:
			SetupLength(Row.SpinBox, Row.Min, Row.Max, Value);
			break;
		case ERowKind::GrowingLength:
			// Applies the same rule as ShowLengthAtLeast, so set-up and later updates agree on the
			// maximum.
			SetupLength(Row.SpinBox, Row.Min, FMath::Max(Row.Max, Value), Value);
			break;
		case ERowKind::Angle:
			SetupAngle(Row.SpinBox, Row.Min, Row.Max, Value);
			break;
		}
	}
}

void ShowRow(const FRow& Row, const UHVViewModelBase* ViewModel)
{
	if (!ViewModel)
	{
		return;
	}
	const float Value = ViewModel->GetFloatValue(Row.FieldId);
	switch (Row.Kind)
	{
	case ERowKind::Length:
		ShowLength(Row.SpinBox, Value);
		break;
	case ERowKind::GrowingLength:
		ShowLengthAtLeast(Row.SpinBox, Row.Max, Value);
		break;
	case ERowKind::Angle:
		// Only the value changes; the default stays the one given by SetupAngle.
		if (Row.SpinBox)
		{
			Row.SpinBox->SetValue(Value);
		}
		break;
	}
}

void BindRowListeners(UObject* Owner, UHVViewModelBase* ViewModel, const TArray<FRow>& Rows, uint8 RefreshEvent)
{
	if (!ViewModel)
	{
		return;
	}
	// A listener may outlive the panel's widgets and the view model: it holds both weakly.
	struct FHeldRow
	{
		TWeakObjectPtr<UGUIPropertySpinBox> SpinBox;
		FRow Row;

		void Show(const TWeakObjectPtr<UHVViewModelBase>& ViewModel) const
		{
			// The copied row still carries a raw box pointer that may be stale. It is replaced by
			// the weak pointer's result, null for a destroyed box, before ShowRow uses it.
			FRow Shown = Row;
			Shown.SpinBox = SpinBox.Get();
			ShowRow(Shown, ViewModel.Get());
		}
	};
	const TWeakObjectPtr<UHVViewModelBase> WeakViewModel = ViewModel;
	TArray<FHeldRow> Held;
	for (const FRow& Row : Rows)
	{
		const FHeldRow Entry{Row.SpinBox, Row};
		Held.Add(Entry);
		// Entries are captured by value, so the caller's Rows array need not outlive this call.
		// Earlier listeners are not removed: binding the same Owner again adds a second set.
		ViewModel->GetFieldChangedDelegate(Row.FieldId).AddWeakLambda(Owner, [WeakViewModel, Entry]()
																	  { Entry.Show(WeakViewModel); });
	}
	ViewModel->GetFieldChangedDelegate(RefreshEvent).AddWeakLambda(Owner, [WeakViewModel, Held]()
																   {
		for (const FHeldRow& Entry : Held)
		{
			Entry.Show(WeakViewModel);
		} });
}

void UnbindRows(const UObject* Owner, const TArray<FRow>& Rows)
{
	for (const FRow& Row : Rows)
	{
		if (Row.SpinBox)
		{
			// Removes everything Owner has bound to this box's value delegate, not just one
			// handler. Listeners on the view model are untouched.
			Row.SpinBox->OnValueChanged.RemoveAll(Owner);
		}
	}
}

void EditLengthField(UHVViewModelBase* ViewModel, uint8 FieldId, float Value)
{
	if (ViewModel)
	{
		ViewModel->SetFloatValue(FieldId, EditedLengthToCm(Value, ViewModel->GetFloatValue(FieldId)));
	}
}

// Stores without conversion, which suits values shown in the unit they are held in, such as
// angles.
void EditField(UHVViewModelBase* ViewModel, uint8 FieldId, float Value)
{
	if (ViewModel)
	{
		ViewModel->SetFloatValue(FieldId, Value);
	}
}
} // namespace PropertyPanelRows
