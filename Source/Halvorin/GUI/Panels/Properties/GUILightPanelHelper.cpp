/*
 * Converts between the values stored in a light's view model and what the panel's controls show.
 * SetupSpinBoxes writes ranges and first values, the bound listeners refresh a control when its
 * field is announced, and edits return through ApplyEdit, SelectColor or CommitColorCode. No state
 * is held here; the view model has the values, and the callers pass in the controls, of which null
 * ones are skipped. Lengths are stored in centimetres and colours as linear values, so both are
 * converted on the way out and on the way back.
 */
#include "GUI/Panels/Properties/GUILightPanelHelper.h"

#include "Actors/BaseLightActor.h"
#include "Components/Button.h"
#include "Components/EditableTextBox.h"
#include "Components/Widget.h"
#include "GUI/Base/GUIPropertySpinBox.h"
#include "Utils/HVUtils.h"

namespace
{
constexpr float TwoPi = 6.2831855f;
constexpr float FourPi = 12.566371f;
constexpr float DegreesToRadians = 0.017453292f;

// Gives 0 to 15, for example 12 for 'c' or 'C', and -1 for any other character, which
// ParseColorCode takes as a reason to reject the text.
int32 HexDigitValue(TCHAR Character)
{
	if (Character >= TEXT('0') && Character <= TEXT('9'))
	{
		return Character - TEXT('0');
	}
	if (Character >= TEXT('a') && Character <= TEXT('f'))
	{
		return Character - TEXT('a') + 10;
	}
	if (Character >= TEXT('A') && Character <= TEXT('F'))
	{
		return Character - TEXT('A') + 10;
	}
	return -1;
}
} // namespace

float FGUILightPanelHelper::PointLightLumens(float Intensity)
{
	// The light shines over the full sphere of 4π steradians: 100 candelas give about 1257 lumens.
	return Intensity * FourPi;
}

float FGUILightPanelHelper::RectLightLumens(float Intensity)
{
	// Counts half a sphere, 2π steradians: 100 candelas give about 628 lumens.
	return Intensity * TwoPi;
}

float FGUILightPanelHelper::SpotLightLumens(float Intensity, float OuterConeAngleDegrees)
{
	// The cone's solid angle is 2π(1 - cos a), with a measured from the axis. At 60 degrees and
	// 100 candelas that is 0.5 * 100 * 2π, about 314 lumens; at 90 degrees it equals the rect
	// light's result.
	return (1.0f - FMath::Cos(OuterConeAngleDegrees * DegreesToRadians)) * Intensity * TwoPi;
}

FText FGUILightPanelHelper::MakeWattText(float Lumens)
{
	return FText::AsNumber(HVUtils::GetEquivalentBulbWattage(Lumens));
}

FString FGUILightPanelHelper::ToColorCode(const FLinearColor& Color)
{
	// The sRGB conversion has to mirror FromSRGBColor in ParseColorCode, or a code would change
	// the colour when typed back. Opaque linear grey 0.5 becomes "#BCBCBCFF".
	return TEXT("#") + Color.ToFColor(true).ToHex();
}

bool FGUILightPanelHelper::ParseColorCode(const FString& Text, FLinearColor& OutColor)
{
	// The signs go before the trimming, so blanks after a leading "#" are dropped too: "# F80"
	// gives "F80".
	const FString Code = Text.Replace(TEXT("#"), TEXT("")).TrimStartAndEnd();
	const int32 Length = Code.Len();
	// OutColor is written only on success; each false return leaves the caller's value alone. The
	// length check also keeps the digit indexes below in range.
	if (Length != 3 && Length != 4 && Length != 6 && Length != 8)
	{
		return false;
	}
	TArray<int32> Digits;
	for (const TCHAR Character : Code)
	{
		const int32 Digit = HexDigitValue(Character);
		if (Digit < 0)
		{
			return false;
		}
		Digits.Add(Digit);
	}
	// Four channels of two digits each; the short forms repeat every digit, a missing alpha is opaque.
	uint8 Channels[4] = {0, 0, 0, 255};
	const bool bShort = Length <= 4;
	const int32 ChannelCount = bShort ? Length : Length / 2;
	for (int32 Channel = 0; Channel < ChannelCount; ++Channel)
	{
		// "F80" has digits 15, 8, 0 and gives 255, 136, 0 with alpha 255; "80FF0040" gives 128,
		// 255, 0, 64.
		const int32 High = bShort ? Digits[Channel] : Digits[Channel * 2];
		const int32 Low = bShort ? Digits[Channel] : Digits[Channel * 2 + 1];
		Channels[Channel] = static_cast<uint8>(High * 16 + Low);
	}
	OutColor = FLinearColor::FromSRGBColor(FColor(Channels[0], Channels[1], Channels[2], Channels[3]));
	return true;
}

FLinearColor FGUILightPanelHelper::ReadColor(const ULightViewModel* ViewModel)
{
	// The count is checked first because the colour is read by index.
	if (!ViewModel || ViewModel->GetColorCount() <= static_cast<int32>(ELightVMColorProp::LightColor))
	{
		return FLinearColor::White;
	}
	return ViewModel->GetColorValue(static_cast<uint8>(ELightVMColorProp::LightColor));
}

void FGUILightPanelHelper::ShowColor(UButton* ColorButton, UEditableTextBox* CodeBox, const FLinearColor& Color)
{
	if (ColorButton)
	{
		ColorButton->SetBackgroundColor(Color);
	}
	if (CodeBox)
	{
		CodeBox->SetText(FText::FromString(ToColorCode(Color)));
	}
}

void FGUILightPanelHelper::SelectColor(ULightViewModel* ViewModel, UButton* ColorButton, UEditableTextBox* CodeBox, const FLinearColor& Color)
{
	if (!ViewModel)
	{
		return;
	}
	ViewModel->SetColorValue(static_cast<uint8>(ELightVMColorProp::LightColor), Color);
	ShowColor(ColorButton, CodeBox, Color);
}

void FGUILightPanelHelper::CommitColorCode(ULightViewModel* ViewModel, UButton* ColorButton, UEditableTextBox* CodeBox, const FText& Text, ETextCommit::Type CommitMethod)
{
	// Other endings of the edit, such as OnCleared, neither store a colour nor rewrite the box.
	if (CommitMethod != ETextCommit::OnEnter && CommitMethod != ETextCommit::OnUserMovedFocus)
	{
		return;
	}
	FLinearColor Color;
	if (!ParseColorCode(Text.ToString(), Color))
	{
		if (CodeBox)
		{
			// Puts back the code of the stored colour, or white's code when there is no view
			// model.
			CodeBox->SetText(FText::FromString(ToColorCode(ReadColor(ViewModel))));
		}
		return;
	}
	if (ViewModel && ViewModel->GetColorCount() > static_cast<int32>(ELightVMColorProp::LightColor))
	{
		// Stores, applies and announces only a colour that differs.
		ViewModel->SetColorValue(static_cast<uint8>(ELightVMColorProp::LightColor), Color);
	}
	// Also for an unchanged colour: the box then shows the code in its one written form.
	ShowColor(ColorButton, CodeBox, Color);
}

float FGUILightPanelHelper::ToShown(ELightSpinBoxKind Kind, float Stored)
{
	return Kind == ELightSpinBoxKind::Length ? HVUtils::ConvertCmToDisplayUnit(Stored) : Stored;
}

void FGUILightPanelHelper::SetupSpinBoxes(const TArray<FLightSpinBoxRow>& Rows, const ULightViewModel* ViewModel)
{
	if (!ViewModel)
	{
		return;
	}
	for (const FLightSpinBoxRow& Row : Rows)
	{
		UGUIPropertySpinBox* Box = Row.Box;
		if (!Box)
		{
			continue;
		}
		const float Shown = ToShown(Row.Kind, ViewModel->GetFloatValue(static_cast<uint8>(Row.Field)));
		// Each case sets the range before the value, so the value meets the row's limits and not
		// those left from the layout.
		switch (Row.Kind)
		{
		case ELightSpinBoxKind::Plain:
			Box->SetMinValue(Row.Min);
			Box->SetMaxValue(Row.Max);
			if (Row.Unit)
			{
				Box->SetUnitText(FText::FromString(Row.Unit));
			}
			Box->SetValue(Shown);
			Box->SynchronizeProperties();
			break;
		case ELightSpinBoxKind::Length:
			// Row limits are in centimetres like the stored value, so they need the same
			// conversion as Shown.
			Box->SetMinValue(HVUtils::ConvertCmToDisplayUnit(Row.Min));
			Box->SetMaxValue(HVUtils::ConvertCmToDisplayUnit(Row.Max));
			Box->SetDelta(0.0f);
			Box->SetMinFractionalDigits(1);
			Box->SetMaxFractionalDigits(2);
			Box->SetUnitText(HVUtils::GetLengthUnitSuffix());
			Box->SetValue(Shown);
			break;
		case ELightSpinBoxKind::Angle:
			Box->SetMinValue(Row.Min);
			Box->SetMaxValue(Row.Max);
			Box->SetDelta(0.1f);
			Box->SetUnitText(HVUtils::GetAngleUnitSuffix());
			Box->SetValue(Shown);
			// Read back from the box, so the default is the value as the box holds it.
			Box->SetDefaultValue(Box->GetValue());
			break;
		}
	}
}

void FGUILightPanelHelper::BindSpinBoxListeners(UObject* Owner, ULightViewModel* ViewModel, const TArray<FLightSpinBoxRow>& Rows)
{
	// Each call adds new bindings and removes none, so calling it twice for the same owner and
	// view model makes an announcement update each box twice.
	if (!ViewModel)
	{
		return;
	}
	// AddWeakLambda guards only Owner. The view model and the box can go away earlier, so the
	// lambda holds them weakly and checks both.
	const TWeakObjectPtr<ULightViewModel> WeakViewModel = ViewModel;
	for (const FLightSpinBoxRow& Row : Rows)
	{
		if (!Row.Box)
		{
			continue;
		}
		const TWeakObjectPtr<UGUIPropertySpinBox> WeakBox = Row.Box;
		// Copied out because the lambda outlives this call, while Row refers into the caller's
		// array.
		const uint8 Field = static_cast<uint8>(Row.Field);
		const ELightSpinBoxKind Kind = Row.Kind;
		ViewModel->GetFieldChangedDelegate(Field).AddWeakLambda(Owner,
																[WeakViewModel, WeakBox, Field, Kind]()
																{
																	const ULightViewModel* Model = WeakViewModel.Get();
																	UGUIPropertySpinBox* Box = WeakBox.Get();
																	if (Model && Box)
																	{
																		Box->SetValue(ToShown(Kind, Model->GetFloatValue(Field)));
																	}
																});
	}
}

void FGUILightPanelHelper::BindColorAndResetListeners(UObject* Owner, ULightViewModel* ViewModel, UButton* ColorButton, UEditableTextBox* CodeBox, UWidget* ResetButton)
{
	if (!ViewModel)
	{
		return;
	}
	const TWeakObjectPtr<ULightViewModel> WeakViewModel = ViewModel;
	const TWeakObjectPtr<UButton> WeakButton = ColorButton;
	const TWeakObjectPtr<UEditableTextBox> WeakBox = CodeBox;
	// Binding does not run the listener, so the controls' first state has to be set separately
	// with ShowColor and UpdateResetButton.
	ViewModel->GetFieldChangedDelegate(static_cast<uint8>(ELightVMColorProp::LightColor))
		.AddWeakLambda(Owner,
					   [WeakViewModel, WeakButton, WeakBox]()
					   {
						   if (const ULightViewModel* Model = WeakViewModel.Get())
						   {
							   // ShowColor writes to the controls and stores nothing, so an
							   // announcement does not set the colour again from here.
							   ShowColor(WeakButton.Get(), WeakBox.Get(), ReadColor(Model));
						   }
					   });
	const TWeakObjectPtr<UWidget> WeakReset = ResetButton;
	ViewModel->GetFieldChangedDelegate(static_cast<uint8>(ELightVMProp::ResetStateEvent))
		.AddWeakLambda(Owner,
					   [WeakViewModel, WeakReset]()
					   {
						   if (const ULightViewModel* Model = WeakViewModel.Get())
						   {
							   UpdateResetButton(Model, WeakReset.Get());
						   }
					   });
}

void FGUILightPanelHelper::UpdateResetButton(const ULightViewModel* ViewModel, UWidget* ResetButton)
{
	if (ViewModel && ResetButton)
	{
		ResetButton->SetIsEnabled(ViewModel->ModifiedMask != 0);
	}
}

bool FGUILightPanelHelper::IsLengthField(ELightVMProp Field)
{
	switch (Field)
	{
	case ELightVMProp::DistanceFloor:
	case ELightVMProp::AttenuationRadius:
	case ELightVMProp::SourceRadius:
	case ELightVMProp::SoftSourceRadius:
	case ELightVMProp::SourceLength:
	case ELightVMProp::SourceWidth:
	case ELightVMProp::SourceHeight:
	case ELightVMProp::BarnDoorLength:
		return true;
	default:
		return false;
	}
}

void FGUILightPanelHelper::ApplyEdit(ULightViewModel* ViewModel, ELightVMProp Field, float Value)
{
	if (!ViewModel)
	{
		return;
	}
	ViewModel->SetFloatValue(static_cast<uint8>(Field), IsLengthField(Field) ? HVUtils::ConvertDisplayUnitToCm(Value) : Value);
}

FLinearColor FGUILightPanelHelper::InitialPickerColor(const ABaseLightActor* Light)
{
	// IsValid also turns away an actor that is being destroyed, not just null.
	return IsValid(Light) ? Light->GetLightColor() : FLinearColor::White;
}

FText FGUILightPanelHelper::PickerTitle()
{
	// Comes from the string table, so the title follows the current culture.
	return FText::FromStringTable(FName(TEXT("UI_Strings")), TEXT("ST_RENK_SECICI"));
}
