#pragma once

#include "CoreMinimal.h"

// Base of the per-widget style structs kept in style sets.
struct FSlateWidgetStyle
{
	virtual ~FSlateWidgetStyle() = default;
	virtual FName GetTypeName() const = 0;
};
