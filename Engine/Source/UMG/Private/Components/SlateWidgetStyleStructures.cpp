/*
 * Builds the reflection descriptions of four Slate style structs, so that property editors and
 * Blueprints can reach their fields. Each Get constructs its UScriptStruct on first use, passing a
 * callback that adds one property per listed member, and returns the same pointer from then on.
 * The static objects at the end take the Get functions as template arguments, which links these
 * types to the compiled-in type registration. A field absent from a callback has no property made
 * here.
 */
#include "Components/SlateWidgetStyleStructures.h"

#include "Components/SlateWrapperTypes.h"
#include "UObject/GeneratedCppIncludes.h"

namespace
{
// CPF_Edit exposes a field in property panels and CPF_BlueprintVisible exposes it to Blueprint
// graphs. Without CPF_BlueprintReadOnly, graphs may write as well as read. Every property added
// below shares this constant, so a change here affects all four structs.
constexpr EPropertyFlags StyleFieldFlags = CPF_Edit | CPF_BlueprintVisible;
}

UScriptStruct* TBaseStructure<FTextBlockStyle>::Get()
{
	using namespace UECodeGen_Private;
	// The function-local static makes construction happen once, even when several threads make the
	// first call, and later calls return the cached pointer. The name is given without the C++
	// prefix, as reflection names are: FTextBlockStyle becomes TextBlockStyle.
	static UScriptStruct* const Struct = ConstructScriptStruct<FTextBlockStyle>({TEXT("/Script/UMG"), TEXT("TextBlockStyle"), nullptr, STRUCT_Native, [](UScriptStruct* Owner)
																				 {
																					 // The member pointer supplies the field's type and
																					 // place, while the text is the name that scripts and
																					 // saved data look up. Renaming the C++ member alone
																					 // would keep the reflected name, whereas changing
																					 // the text breaks whatever refers to it.
																					 AddProperty(Owner, &FTextBlockStyle::Font, TEXT("Font"), StyleFieldFlags, {});
																					 AddProperty(Owner, &FTextBlockStyle::ColorAndOpacity, TEXT("ColorAndOpacity"), StyleFieldFlags, {});
																					 AddProperty(Owner, &FTextBlockStyle::ShadowOffset, TEXT("ShadowOffset"), StyleFieldFlags, {});
																					 AddProperty(Owner, &FTextBlockStyle::ShadowColorAndOpacity, TEXT("ShadowColorAndOpacity"), StyleFieldFlags, {});
																					 AddProperty(Owner, &FTextBlockStyle::SelectedBackgroundColor, TEXT("SelectedBackgroundColor"), StyleFieldFlags, {});
																					 AddProperty(Owner, &FTextBlockStyle::HighlightColor, TEXT("HighlightColor"), StyleFieldFlags, {});
																					 AddProperty(Owner, &FTextBlockStyle::HighlightShape, TEXT("HighlightShape"), StyleFieldFlags, {});
																					 AddProperty(Owner, &FTextBlockStyle::StrikeBrush, TEXT("StrikeBrush"), StyleFieldFlags, {});
																					 AddProperty(Owner, &FTextBlockStyle::UnderlineBrush, TEXT("UnderlineBrush"), StyleFieldFlags, {});
																				 },
																				 {}});
	return Struct;
}

UScriptStruct* TBaseStructure<FEditableTextStyle>::Get()
{
	using namespace UECodeGen_Private;
	static UScriptStruct* const Struct = ConstructScriptStruct<FEditableTextStyle>({TEXT("/Script/UMG"), TEXT("EditableTextStyle"), nullptr, STRUCT_Native, [](UScriptStruct* Owner)
																					{
																						// Font and ColorAndOpacity also appear in the text
																						// block struct, but property names need only be
																						// unique within their owner.
																						AddProperty(Owner, &FEditableTextStyle::Font, TEXT("Font"), StyleFieldFlags, {});
																						AddProperty(Owner, &FEditableTextStyle::ColorAndOpacity, TEXT("ColorAndOpacity"), StyleFieldFlags, {});
																						AddProperty(Owner, &FEditableTextStyle::BackgroundImageSelected, TEXT("BackgroundImageSelected"), StyleFieldFlags, {});
																						AddProperty(Owner, &FEditableTextStyle::BackgroundImageComposing, TEXT("BackgroundImageComposing"), StyleFieldFlags, {});
																						AddProperty(Owner, &FEditableTextStyle::CaretImage, TEXT("CaretImage"), StyleFieldFlags, {});
																					},
																					{}});
	return Struct;
}

UScriptStruct* TBaseStructure<FSpinBoxStyle>::Get()
{
	using namespace UECodeGen_Private;
	static UScriptStruct* const Struct = ConstructScriptStruct<FSpinBoxStyle>({TEXT("/Script/UMG"), TEXT("SpinBoxStyle"), nullptr, STRUCT_Native, [](UScriptStruct* Owner)
																			   {
																				   AddProperty(Owner, &FSpinBoxStyle::BackgroundBrush, TEXT("BackgroundBrush"), StyleFieldFlags, {});
																				   AddProperty(Owner, &FSpinBoxStyle::HoveredBackgroundBrush, TEXT("HoveredBackgroundBrush"), StyleFieldFlags, {});
																				   AddProperty(Owner, &FSpinBoxStyle::ActiveBackgroundBrush, TEXT("ActiveBackgroundBrush"), StyleFieldFlags, {});
																				   AddProperty(Owner, &FSpinBoxStyle::ActiveFillBrush, TEXT("ActiveFillBrush"), StyleFieldFlags, {});
																				   AddProperty(Owner, &FSpinBoxStyle::HoveredFillBrush, TEXT("HoveredFillBrush"), StyleFieldFlags, {});
																				   AddProperty(Owner, &FSpinBoxStyle::InactiveFillBrush, TEXT("InactiveFillBrush"), StyleFieldFlags, {});
																				   AddProperty(Owner, &FSpinBoxStyle::ArrowsImage, TEXT("ArrowsImage"), StyleFieldFlags, {});
																				   // Brushes give way to a colour and two margins here,
																				   // and the call keeps its shape because the type is
																				   // deduced from the member pointer.
																				   AddProperty(Owner, &FSpinBoxStyle::ForegroundColor, TEXT("ForegroundColor"), StyleFieldFlags, {});
																				   AddProperty(Owner, &FSpinBoxStyle::TextPadding, TEXT("TextPadding"), StyleFieldFlags, {});
																				   AddProperty(Owner, &FSpinBoxStyle::InsetPadding, TEXT("InsetPadding"), StyleFieldFlags, {});
																			   },
																			   {}});
	return Struct;
}

UScriptStruct* TBaseStructure<FSliderStyle>::Get()
{
	using namespace UECodeGen_Private;
	static UScriptStruct* const Struct = ConstructScriptStruct<FSliderStyle>({TEXT("/Script/UMG"), TEXT("SliderStyle"), nullptr, STRUCT_Native, [](UScriptStruct* Owner)
																			  {
																				  AddProperty(Owner, &FSliderStyle::NormalBarImage, TEXT("NormalBarImage"), StyleFieldFlags, {});
																				  AddProperty(Owner, &FSliderStyle::HoveredBarImage, TEXT("HoveredBarImage"), StyleFieldFlags, {});
																				  AddProperty(Owner, &FSliderStyle::DisabledBarImage, TEXT("DisabledBarImage"), StyleFieldFlags, {});
																				  AddProperty(Owner, &FSliderStyle::NormalThumbImage, TEXT("NormalThumbImage"), StyleFieldFlags, {});
																				  AddProperty(Owner, &FSliderStyle::HoveredThumbImage, TEXT("HoveredThumbImage"), StyleFieldFlags, {});
																				  AddProperty(Owner, &FSliderStyle::DisabledThumbImage, TEXT("DisabledThumbImage"), StyleFieldFlags, {});
																				  AddProperty(Owner, &FSliderStyle::BarThickness, TEXT("BarThickness"), StyleFieldFlags, {});
																			  },
																			  {}});
	return Struct;
}

// These objects are constructed during static initialisation. A type is registered through the
// address of its Get, so a struct added above also needs a line here to be registered in the same
// way.
static const UECodeGen_Private::TRegisterCompiledInType<&TBaseStructure<FTextBlockStyle>::Get> Z_Register_TextBlockStyle;
static const UECodeGen_Private::TRegisterCompiledInType<&TBaseStructure<FEditableTextStyle>::Get> Z_Register_EditableTextStyle;
static const UECodeGen_Private::TRegisterCompiledInType<&TBaseStructure<FSpinBoxStyle>::Get> Z_Register_SpinBoxStyle;
static const UECodeGen_Private::TRegisterCompiledInType<&TBaseStructure<FSliderStyle>::Get> Z_Register_SliderStyle;
