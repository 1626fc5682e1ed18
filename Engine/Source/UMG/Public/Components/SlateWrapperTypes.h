#pragma once

#include "CoreMinimal.h"
#include "UObject/Class.h"
#include "Fonts/SlateFontInfo.h"
#include "Layout/Visibility.h"
#include "Rendering/SlateRenderTransform.h"
#include "Styling/SlateBrush.h"
#include "Styling/SlateColor.h"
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
