#pragma once

#include "CoreMinimal.h"
#include "UObject/Class.h"
#include "Fonts/SlateFontInfo.h"
#include "Layout/Visibility.h"
#include "Rendering/SlateRenderTransform.h"
#include "Styling/SlateBrush.h"
#include "Styling/SlateColor.h"
#include "Input/CursorReply.h"
#include "Types/SlateEnums.h"
#include "Types/SlateStructs.h"
#include "Widgets/Layout/SConstraintCanvas.h"
#include "SlateWrapperTypes.generated.h"

/** The widget-facing visibility; converts one to one to the Slate visibility. */
UENUM(BlueprintType)
enum class ESlateVisibility : uint8
{
	Visible,
	Collapsed,
	Hidden,
	HitTestInvisible,
	SelfHitTestInvisible,
};

UENUM(BlueprintType)
enum class ESlateSizeRule : uint8
{
	Automatic,
	Fill,
};

/** How a box slot sizes its child: its desired size, or a share of the space left. */
USTRUCT(BlueprintType)
struct FSlateChildSize
{
	GENERATED_BODY()

	FSlateChildSize() = default;
	explicit FSlateChildSize(ESlateSizeRule InSizeRule)
		: SizeRule(InSizeRule)
	{
	}

	UPROPERTY(EditAnywhere)
	float Value = 1.0f;

	UPROPERTY(EditAnywhere)
	ESlateSizeRule SizeRule = ESlateSizeRule::Fill;
};

namespace UMGVisibility
{
	EVisibility ToSlate(ESlateVisibility Visibility);
	ESlateVisibility FromSlate(const EVisibility& Visibility);
}

// Slate's value types live in a module without generated code; they are described for reflection here so that
// widget properties of these types can be set by name (layouts, content classes) and compared.
DECLARE_BASE_STRUCTURE(FAnchors)
DECLARE_BASE_STRUCTURE(FWidgetTransform)
DECLARE_BASE_STRUCTURE(FSlateColor)
DECLARE_BASE_STRUCTURE(FSlateBrushOutlineSettings)
DECLARE_BASE_STRUCTURE(FSlateBrush)
DECLARE_BASE_STRUCTURE(FFontOutlineSettings)
DECLARE_BASE_STRUCTURE(FSlateFontInfo)

// Slate's enumerations, reflected by name so that layouts can write "HAlign_Center" or "ClipToBounds".
#define UMG_DECLARE_SLATE_ENUM(Type)                         \
	template<>                                               \
	UEnum* StaticEnum<Type>();                               \
	template<>                                               \
	struct TIsReflectedEnum<Type> : std::true_type           \
	{                                                        \
	};

UMG_DECLARE_SLATE_ENUM(EHorizontalAlignment)
UMG_DECLARE_SLATE_ENUM(EVerticalAlignment)
UMG_DECLARE_SLATE_ENUM(EOrientation)
UMG_DECLARE_SLATE_ENUM(EWidgetClipping)
UMG_DECLARE_SLATE_ENUM(EMouseCursor::Type)
UMG_DECLARE_SLATE_ENUM(ESlateBrushDrawType::Type)
UMG_DECLARE_SLATE_ENUM(ESlateBrushTileType::Type)
UMG_DECLARE_SLATE_ENUM(ESlateBrushImageType::Type)
UMG_DECLARE_SLATE_ENUM(ESlateBrushRoundingType)
UMG_DECLARE_SLATE_ENUM(ETextJustify::Type)
UMG_DECLARE_SLATE_ENUM(ETextWrappingPolicy)
UMG_DECLARE_SLATE_ENUM(ECheckBoxState)
UMG_DECLARE_SLATE_ENUM(EConsumeMouseWheel)
