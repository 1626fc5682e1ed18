#pragma once

#include "CoreMinimal.h"

class SWidget;

// The one empty, collapsed widget every unset slot holds.
class SNullWidget
{
public:
	static TSharedRef<SWidget> NullWidget;
};
