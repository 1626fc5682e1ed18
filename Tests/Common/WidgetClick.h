#pragma once

#include "CoreMinimal.h"
#include "Components/Widget.h"
#include "Framework/Application/SlateApplication.h"

#include <gtest/gtest.h>

namespace HalvorinTest
{
/**
 * A left click through the Slate driver at the middle of the widget as last laid out, with one frame before (so
 * that it is laid out) and one after (so that the click is handled).
 */
template <class TTickFrame>
void ClickWidgetCentre(const UWidget* Widget, TTickFrame&& TickFrame)
{
	ASSERT_NE(Widget, nullptr);
	TickFrame();
	const FGeometry& Geometry = Widget->GetCachedGeometry();
	ASSERT_GT(Geometry.GetAbsoluteSize().X, 0.0) << FStringToUTF8(Widget->GetName()) << " is not on screen";
	const FVector2D Centre = Geometry.GetAbsolutePosition() + Geometry.GetAbsoluteSize() * 0.5;
	FSlateApplication::Get().MoveMouse(Centre);
	FSlateApplication::Get().PressMouseButton(EKeys::LeftMouseButton);
	FSlateApplication::Get().ReleaseMouseButton(EKeys::LeftMouseButton);
	TickFrame();
}
} // namespace HalvorinTest
