#include "Components/SlateWrapperTypes.h"

#include "UObject/GeneratedCppIncludes.h"

using namespace UECodeGen_Private;

EVisibility UMGVisibility::ToSlate(ESlateVisibility Visibility)
{
	switch (Visibility)
	{
	case ESlateVisibility::Collapsed:
		return EVisibility::Collapsed;
	case ESlateVisibility::Hidden:
		return EVisibility::Hidden;
	case ESlateVisibility::HitTestInvisible:
		return EVisibility::HitTestInvisible;
	case ESlateVisibility::SelfHitTestInvisible:
		return EVisibility::SelfHitTestInvisible;
	case ESlateVisibility::Visible:
	default:
		return EVisibility::Visible;
	}
}

ESlateVisibility UMGVisibility::FromSlate(const EVisibility& Visibility)
{
	if (Visibility == EVisibility::Collapsed)
	{
		return ESlateVisibility::Collapsed;
	}
	if (Visibility == EVisibility::Hidden)
	{
		return ESlateVisibility::Hidden;
	}
	if (Visibility == EVisibility::HitTestInvisible)
	{
		return ESlateVisibility::HitTestInvisible;
	}
	if (Visibility == EVisibility::SelfHitTestInvisible)
	{
		return ESlateVisibility::SelfHitTestInvisible;
	}
	return ESlateVisibility::Visible;
}

namespace
{
	template<class T>
	UScriptStruct* MakeSlateStruct(const TCHAR* Name, void (*Fields)(UScriptStruct*))
	{
		UScriptStruct* Struct = ConstructScriptStruct<T>({ TEXT("/Script/UMG"), Name, nullptr, STRUCT_Native, Fields, {} });
		FScriptStructOps Ops = Struct->GetCppStructOps();
		Ops.Identical = [](const void* A, const void* B, uint32) { return *static_cast<const T*>(A) == *static_cast<const T*>(B); };
		Struct->SetCppStructOps(Ops);
		Struct->StructFlags |= STRUCT_IdenticalNative;
		return Struct;
	}
}

#define UMG_SLATE_STRUCT(Type, Name, ...)                                                                                   \
	UScriptStruct* TBaseStructure<Type>::Get()                                                                              \
	{                                                                                                                       \
		static UScriptStruct* const Struct = MakeSlateStruct<Type>(TEXT(#Name), [](UScriptStruct* Owner) { __VA_ARGS__ }); \
		return Struct;                                                                                                      \
	}                                                                                                                       \
	static const TRegisterCompiledInType<&TBaseStructure<Type>::Get> Z_Register_##Name;

#define UMG_FIELD(Type, Member) AddProperty(Owner, &Type::Member, TEXT(#Member), CPF_Edit | CPF_BlueprintVisible, {});

UMG_SLATE_STRUCT(FAnchors, Anchors, UMG_FIELD(FAnchors, Minimum) UMG_FIELD(FAnchors, Maximum))
UMG_SLATE_STRUCT(FWidgetTransform, WidgetTransform,
	UMG_FIELD(FWidgetTransform, Translation) UMG_FIELD(FWidgetTransform, Scale) UMG_FIELD(FWidgetTransform, Shear) UMG_FIELD(FWidgetTransform, Angle))
// Only a specified colour can be written; "use the foreground" is chosen in code.
UMG_SLATE_STRUCT(FSlateColor, SlateColor, UMG_FIELD(FSlateColor, SpecifiedColor))
UMG_SLATE_STRUCT(FSlateBrushOutlineSettings, SlateBrushOutlineSettings,
	UMG_FIELD(FSlateBrushOutlineSettings, CornerRadii) UMG_FIELD(FSlateBrushOutlineSettings, Color) UMG_FIELD(FSlateBrushOutlineSettings, Width)
	UMG_FIELD(FSlateBrushOutlineSettings, RoundingType) UMG_FIELD(FSlateBrushOutlineSettings, bUseBrushTransparency))
UMG_SLATE_STRUCT(FSlateBrush, SlateBrush,
	UMG_FIELD(FSlateBrush, ImageSize) UMG_FIELD(FSlateBrush, Margin) UMG_FIELD(FSlateBrush, TintColor) UMG_FIELD(FSlateBrush, OutlineSettings)
	UMG_FIELD(FSlateBrush, DrawAs) UMG_FIELD(FSlateBrush, Tiling) UMG_FIELD(FSlateBrush, ImageType))
UMG_SLATE_STRUCT(FFontOutlineSettings, FontOutlineSettings, UMG_FIELD(FFontOutlineSettings, OutlineSize) UMG_FIELD(FFontOutlineSettings, OutlineColor))
UMG_SLATE_STRUCT(FSlateFontInfo, SlateFontInfo,
	UMG_FIELD(FSlateFontInfo, OutlineSettings) UMG_FIELD(FSlateFontInfo, FontName) UMG_FIELD(FSlateFontInfo, TypefaceFontName) UMG_FIELD(FSlateFontInfo, Size)
	UMG_FIELD(FSlateFontInfo, LetterSpacing))
