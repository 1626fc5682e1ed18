#pragma once

#include "CoreMinimal.h"
#include "Types/SlateEnums.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "Utils/HVColorPickerUtils.h"
#include "ViewModels/LightViewModel.h"

class ABaseLightActor;
class UButton;
class UEditableTextBox;
class UGUIPropertySpinBox;
class UTextBlock;
class UWidget;

/** How a light panel's spin box shows its field. */
enum class ELightSpinBoxKind : uint8
{
	/** Range and value as stored; the box's other settings are the layout's. */
	Plain,
	/** Centimetres shown in the display unit with its suffix. */
	Length,
	/** Degrees with the degree sign; its default is the value shown at setup. */
	Angle,
};

/** One spin box of a light panel: the field it shows and edits, and its stored range. */
struct FLightSpinBoxRow
{
	UGUIPropertySpinBox* Box = nullptr;
	ELightVMProp Field = ELightVMProp::Intensity;
	ELightSpinBoxKind Kind = ELightSpinBoxKind::Plain;
	float Min = 0.0f;
	float Max = 0.0f;
	/** A plain box's unit text; none keeps the layout's. */
	const TCHAR* Unit = nullptr;
};

/**
 * What the point, rect and spot light panels share: filling their spin boxes and keeping them in step with the
 * light's view model, the bulb-wattage label, and the light colour as a button and an sRGB code the user can type.
 */
class FGUILightPanelHelper
{
public:
	/** Flux in lumens of a light whose intensity is given in candelas. */
	static float PointLightLumens(float Intensity);
	static float RectLightLumens(float Intensity);
	static float SpotLightLumens(float Intensity, float OuterConeAngleDegrees);
	/** The equivalent bulb's wattage, as a whole number in the culture's format. */
	static FText MakeWattText(float Lumens);

	/** "#RRGGBBAA" of the colour as 8-bit sRGB, upper case. */
	static FString ToColorCode(const FLinearColor& Color);
	/**
	 * A typed code: "#" signs and surrounding blanks are dropped, then 3 (RGB), 4 (RGBA), 6 (RRGGBB) or 8
	 * (RRGGBBAA) hexadecimal digits of either case; a digit of the short forms stands for itself twice, a missing
	 * alpha is FF. The bytes are sRGB. False for anything else.
	 */
	static bool ParseColorCode(const FString& Text, FLinearColor& OutColor);
	/** The view model's light colour; white without a view model or colour. */
	static FLinearColor ReadColor(const ULightViewModel* ViewModel);
	/** The colour as the button's background and as the code in the box. */
	static void ShowColor(UButton* ColorButton, UEditableTextBox* CodeBox, const FLinearColor& Color);
	/** A picked colour: stored through the view model, then shown. */
	static void SelectColor(ULightViewModel* ViewModel, UButton* ColorButton, UEditableTextBox* CodeBox, const FLinearColor& Color);
	/** A typed code committed by Enter or by leaving the box: an accepted one is stored and shown, any other restores the code. */
	static void CommitColorCode(ULightViewModel* ViewModel, UButton* ColorButton, UEditableTextBox* CodeBox, const FText& Text, ETextCommit::Type CommitMethod);

	/** Range, unit and value of each row from the view model (rows with no box are skipped). */
	static void SetupSpinBoxes(const TArray<FLightSpinBoxRow>& Rows, const ULightViewModel* ViewModel);
	/** Each row's box follows its field's announcements while Owner lives. */
	static void BindSpinBoxListeners(UObject* Owner, ULightViewModel* ViewModel, const TArray<FLightSpinBoxRow>& Rows);
	/** The colour controls follow field 0 and the reset button follows the modified mask while Owner lives. */
	static void BindColorAndResetListeners(UObject* Owner, ULightViewModel* ViewModel, UButton* ColorButton, UEditableTextBox* CodeBox, UWidget* ResetButton);
	/** Enabled exactly while some value of the light differs from a new light's. */
	static void UpdateResetButton(const ULightViewModel* ViewModel, UWidget* ResetButton);

	/** An edit from a spin box: lengths come in the display unit and are stored in centimetres. */
	static void ApplyEdit(ULightViewModel* ViewModel, ELightVMProp Field, float Value);
	static bool IsLengthField(ELightVMProp Field);

	/**
	 * Opens the shared picker on the light's colour (white without a light); a pick reaches the panel's
	 * OnColorSelected, and a cancel brings back the colour the picker opened with. Both hold the panel weakly.
	 */
	template <class TPanel>
	static void OpenColorPicker(TPanel* Panel, const ABaseLightActor* Light)
	{
		const FLinearColor Initial = InitialPickerColor(Light);
		HVColorPickerUtils::OpenColorPicker(PickerTitle(), Initial, false, true, FOnLinearColorValueChanged::CreateWeakLambda(Panel, [Panel](FLinearColor Color)
																															  { Panel->OnColorSelected(Color); }),
											FOnColorPickerCancelled::CreateWeakLambda(Panel, [Panel, Initial](FLinearColor)
																					  { Panel->OnColorSelected(Initial); }));
	}

private:
	static FLinearColor InitialPickerColor(const ABaseLightActor* Light);
	static FText PickerTitle();
	/** The field's stored value as the box shows it. */
	static float ToShown(ELightSpinBoxKind Kind, float Stored);
};
