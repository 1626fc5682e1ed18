/*
 * Names the reasons for invalidating a widget as single bits, so one value can carry several
 * reasons at once.
 */
#pragma once

#include "CoreMinimal.h"

enum class EInvalidateWidgetReason : uint8
{
	None = 0,
	Layout = 1 << 0,
	Paint = 1 << 1,
	Volatility = 1 << 2,
	ChildOrder = 1 << 3,
	RenderTransform = 1 << 4,
	Visibility = 1 << 5,
	AttributeRegistration = 1 << 6,
	Prepass = 1 << 7,
	// Combined masks: Paint 2 with Volatility 4 gives 6. Test for a single bit, since equality
	// with Paint fails here.
	PaintAndVolatility = Paint | Volatility,
	LayoutAndVolatility = Layout | Volatility,
};
// Supplies the bitwise operators that a scoped enum lacks.
ENUM_CLASS_FLAGS(EInvalidateWidgetReason)

namespace EInvalidateWidget
{
constexpr EInvalidateWidgetReason Layout = EInvalidateWidgetReason::Layout;
constexpr EInvalidateWidgetReason Paint = EInvalidateWidgetReason::Paint;
constexpr EInvalidateWidgetReason Volatility = EInvalidateWidgetReason::Volatility;
constexpr EInvalidateWidgetReason LayoutAndVolatility = EInvalidateWidgetReason::LayoutAndVolatility;
constexpr EInvalidateWidgetReason PaintAndVolatility = EInvalidateWidgetReason::PaintAndVolatility;
} // namespace EInvalidateWidget
