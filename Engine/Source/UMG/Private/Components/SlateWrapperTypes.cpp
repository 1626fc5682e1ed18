/*
 * Converts widget visibility between the UMG enum and Slate's EVisibility, and describes Slate's
 * value structs and enums to the reflection system. The two visibility functions are inverse for
 * the five shared states and fall back to Visible for anything else. The rest is macro driven:
 * UMG_SLATE_STRUCT and UMG_SLATE_ENUM each define a getter that builds its descriptor on first
 * call, then a static object that registers that getter. Structs also pass through
 * MakeSlateStruct, which adds a comparison based on operator==. A field or enumerator left out of
 * a macro's list is not reflected here.
 */
#include "Components/SlateWrapperTypes.h"

#include "UObject/GeneratedCppIncludes.h"

using namespace UECodeGen_Private;

// The switch is needed because EVisibility is a struct holding bit flags rather than an enum, so
// no cast can join the two.
EVisibility UMGVisibility::ToSlate(ESlateVisibility Visibility)
{
	switch (Visibility)
	{
	case ESlateVisibility::Collapsed:
		return EVisibility::Collapsed;
	case ESlateVisibility::Hidden:
		return EVisibility::Hidden;
	// HitTestInvisible shuts the widget and its children out of hit testing, while
	// SelfHitTestInvisible shuts out the widget alone. Swapping the two would change whether the
	// children of a layout panel can be clicked.
	case ESlateVisibility::HitTestInvisible:
		return EVisibility::HitTestInvisible;
	case ESlateVisibility::SelfHitTestInvisible:
		return EVisibility::SelfHitTestInvisible;
	case ESlateVisibility::Visible:
	// A value outside the enum, such as one cast from an unlisted byte, shows the widget instead
	// of hiding it.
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
	// Visible has no test of its own. It arrives here along with any value outside the four
	// constants above, so converting to UMG and back keeps only the five named states, and another
	// value comes back as Visible.
	return ESlateVisibility::Visible;
}

namespace
{
	// Builds the descriptor of T and installs a comparison that calls its operator==, so T must
	// have that operator or the template fails to compile. It keeps no cache itself; the static in
	// UMG_SLATE_STRUCT makes it run once per type. Fields is a plain function pointer, so a lambda
	// passed for it can't capture and reaches the struct through its argument.
	template<class T>
	UScriptStruct* MakeSlateStruct(const TCHAR* Name, void (*Fields)(UScriptStruct*))
	{
		UScriptStruct* Struct = ConstructScriptStruct<T>({ TEXT("/Script/UMG"), Name, nullptr, STRUCT_Native, Fields, {} });
		// The operations are copied, changed and written back, so that the entries other than
		// Identical keep what construction set up.
		FScriptStructOps Ops = Struct->GetCppStructOps();
		// Both pointers must refer to live T objects, as the casts check nothing. The unnamed
		// third argument is ignored, so the result is the same whatever flags the caller passes.
		// Comparing with operator== also takes in state that has no property, such as
		// FSlateColor's choice to use the foreground colour, which a field by field comparison
		// would miss.
		Ops.Identical = [](const void* A, const void* B, uint32) { return *static_cast<const T*>(A) == *static_cast<const T*>(B); };
		Struct->SetCppStructOps(Ops);
		// The flag tells the engine that a native comparison exists; without it, struct comparison
		// goes property by property and does not call Identical.
		Struct->StructFlags |= STRUCT_IdenticalNative;
		return Struct;
	}
}

// Name is the reflected name and also forms the name of the registration object, so it must be
// unique in this file. The function-local static builds the struct on first use, so a Get called
// during static initialisation works whatever order the static objects are constructed in.
#define UMG_SLATE_STRUCT(Type, Name, ...)                                                                                   \
	UScriptStruct* TBaseStructure<Type>::Get()                                                                              \
	{                                                                                                                       \
		static UScriptStruct* const Struct = MakeSlateStruct<Type>(TEXT(#Name), [](UScriptStruct* Owner) { __VA_ARGS__ }); \
		return Struct;                                                                                                      \
	}                                                                                                                       \
	static const TRegisterCompiledInType<&TBaseStructure<Type>::Get> Z_Register_##Name;

// #Member makes the reflected name the exact C++ spelling, so renaming a member renames its
// property too. Owner comes from the lambda in UMG_SLATE_STRUCT, so the macro works only inside
// that list. Its closing semicolon lets fields be written side by side with no comma.
#define UMG_FIELD(Type, Member) AddProperty(Owner, &Type::Member, TEXT(#Member), CPF_Edit | CPF_BlueprintVisible, {});

// This call expands to TBaseStructure<FAnchors>::Get, whose callback adds Minimum and Maximum, and
// to Z_Register_Anchors, which registers it.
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

#define UMG_SLATE_ENUM(Type, Name, bScoped, Underlying, ...)                                                            \
	template<>                                                                                                          \
	UEnum* StaticEnum<Type>()                                                                                           \
	{                                                                                                                   \
		static UEnum* const Enum = ConstructEnum({ TEXT("/Script/UMG"), TEXT(#Name), bScoped, false, TEXT(Underlying), {}, { __VA_ARGS__ } }); \
		return Enum;                                                                                                    \
	}                                                                                                                   \
	static const TRegisterCompiledInType<&StaticEnum<Type>> Z_Register_##Name;

#define UMG_ENUMERATOR(Name, Value) { TEXT(Name), static_cast<int64>(Value), {} }

UMG_SLATE_ENUM(EHorizontalAlignment, EHorizontalAlignment, false, "int32",
	UMG_ENUMERATOR("HAlign_Fill", HAlign_Fill), UMG_ENUMERATOR("HAlign_Left", HAlign_Left), UMG_ENUMERATOR("HAlign_Center", HAlign_Center),
	UMG_ENUMERATOR("HAlign_Right", HAlign_Right))
UMG_SLATE_ENUM(EVerticalAlignment, EVerticalAlignment, false, "int32",
	UMG_ENUMERATOR("VAlign_Fill", VAlign_Fill), UMG_ENUMERATOR("VAlign_Top", VAlign_Top), UMG_ENUMERATOR("VAlign_Center", VAlign_Center),
	UMG_ENUMERATOR("VAlign_Bottom", VAlign_Bottom))
UMG_SLATE_ENUM(EOrientation, EOrientation, false, "int32", UMG_ENUMERATOR("Orient_Horizontal", Orient_Horizontal), UMG_ENUMERATOR("Orient_Vertical", Orient_Vertical))
UMG_SLATE_ENUM(EWidgetClipping, EWidgetClipping, true, "uint8",
	UMG_ENUMERATOR("EWidgetClipping::Inherit", EWidgetClipping::Inherit), UMG_ENUMERATOR("EWidgetClipping::ClipToBounds", EWidgetClipping::ClipToBounds),
	UMG_ENUMERATOR("EWidgetClipping::ClipToBoundsWithoutIntersecting", EWidgetClipping::ClipToBoundsWithoutIntersecting),
	UMG_ENUMERATOR("EWidgetClipping::ClipToBoundsAlways", EWidgetClipping::ClipToBoundsAlways), UMG_ENUMERATOR("EWidgetClipping::OnDemand", EWidgetClipping::OnDemand))
UMG_SLATE_ENUM(EMouseCursor::Type, EMouseCursor, true, "int32",
	UMG_ENUMERATOR("EMouseCursor::None", EMouseCursor::None), UMG_ENUMERATOR("EMouseCursor::Default", EMouseCursor::Default),
	UMG_ENUMERATOR("EMouseCursor::TextEditBeam", EMouseCursor::TextEditBeam), UMG_ENUMERATOR("EMouseCursor::ResizeLeftRight", EMouseCursor::ResizeLeftRight),
	UMG_ENUMERATOR("EMouseCursor::ResizeUpDown", EMouseCursor::ResizeUpDown), UMG_ENUMERATOR("EMouseCursor::ResizeSouthEast", EMouseCursor::ResizeSouthEast),
	UMG_ENUMERATOR("EMouseCursor::ResizeSouthWest", EMouseCursor::ResizeSouthWest), UMG_ENUMERATOR("EMouseCursor::CardinalCross", EMouseCursor::CardinalCross),
	UMG_ENUMERATOR("EMouseCursor::Crosshairs", EMouseCursor::Crosshairs), UMG_ENUMERATOR("EMouseCursor::Hand", EMouseCursor::Hand),
	UMG_ENUMERATOR("EMouseCursor::GrabHand", EMouseCursor::GrabHand), UMG_ENUMERATOR("EMouseCursor::GrabHandClosed", EMouseCursor::GrabHandClosed),
	UMG_ENUMERATOR("EMouseCursor::SlashedCircle", EMouseCursor::SlashedCircle), UMG_ENUMERATOR("EMouseCursor::EyeDropper", EMouseCursor::EyeDropper),
	UMG_ENUMERATOR("EMouseCursor::Custom", EMouseCursor::Custom))
UMG_SLATE_ENUM(ESlateBrushDrawType::Type, ESlateBrushDrawType, true, "int32",
	UMG_ENUMERATOR("ESlateBrushDrawType::NoDrawType", ESlateBrushDrawType::NoDrawType), UMG_ENUMERATOR("ESlateBrushDrawType::Box", ESlateBrushDrawType::Box),
	UMG_ENUMERATOR("ESlateBrushDrawType::Border", ESlateBrushDrawType::Border), UMG_ENUMERATOR("ESlateBrushDrawType::Image", ESlateBrushDrawType::Image),
	UMG_ENUMERATOR("ESlateBrushDrawType::RoundedBox", ESlateBrushDrawType::RoundedBox))
UMG_SLATE_ENUM(ESlateBrushTileType::Type, ESlateBrushTileType, true, "int32",
	UMG_ENUMERATOR("ESlateBrushTileType::NoTile", ESlateBrushTileType::NoTile), UMG_ENUMERATOR("ESlateBrushTileType::Horizontal", ESlateBrushTileType::Horizontal),
	UMG_ENUMERATOR("ESlateBrushTileType::Vertical", ESlateBrushTileType::Vertical), UMG_ENUMERATOR("ESlateBrushTileType::Both", ESlateBrushTileType::Both))
UMG_SLATE_ENUM(ESlateBrushImageType::Type, ESlateBrushImageType, true, "int32",
	UMG_ENUMERATOR("ESlateBrushImageType::NoImage", ESlateBrushImageType::NoImage), UMG_ENUMERATOR("ESlateBrushImageType::FullColor", ESlateBrushImageType::FullColor),
	UMG_ENUMERATOR("ESlateBrushImageType::Linear", ESlateBrushImageType::Linear), UMG_ENUMERATOR("ESlateBrushImageType::Vector", ESlateBrushImageType::Vector))
UMG_SLATE_ENUM(ESlateBrushRoundingType, ESlateBrushRoundingType, true, "uint8",
	UMG_ENUMERATOR("ESlateBrushRoundingType::FixedRadius", ESlateBrushRoundingType::FixedRadius),
	UMG_ENUMERATOR("ESlateBrushRoundingType::HalfHeightRadius", ESlateBrushRoundingType::HalfHeightRadius))
UMG_SLATE_ENUM(ETextJustify::Type, ETextJustify, true, "int32",
	UMG_ENUMERATOR("ETextJustify::Left", ETextJustify::Left), UMG_ENUMERATOR("ETextJustify::Center", ETextJustify::Center), UMG_ENUMERATOR("ETextJustify::Right", ETextJustify::Right))
UMG_SLATE_ENUM(ETextWrappingPolicy, ETextWrappingPolicy, true, "uint8",
	UMG_ENUMERATOR("ETextWrappingPolicy::DefaultWrapping", ETextWrappingPolicy::DefaultWrapping),
	UMG_ENUMERATOR("ETextWrappingPolicy::AllowPerCharacterWrapping", ETextWrappingPolicy::AllowPerCharacterWrapping))
UMG_SLATE_ENUM(ECheckBoxState, ECheckBoxState, true, "uint8",
	UMG_ENUMERATOR("ECheckBoxState::Unchecked", ECheckBoxState::Unchecked), UMG_ENUMERATOR("ECheckBoxState::Checked", ECheckBoxState::Checked),
	UMG_ENUMERATOR("ECheckBoxState::Undetermined", ECheckBoxState::Undetermined))
UMG_SLATE_ENUM(EConsumeMouseWheel, EConsumeMouseWheel, true, "uint8",
	UMG_ENUMERATOR("EConsumeMouseWheel::WhenScrollingPossible", EConsumeMouseWheel::WhenScrollingPossible),
	UMG_ENUMERATOR("EConsumeMouseWheel::Always", EConsumeMouseWheel::Always), UMG_ENUMERATOR("EConsumeMouseWheel::Never", EConsumeMouseWheel::Never))
