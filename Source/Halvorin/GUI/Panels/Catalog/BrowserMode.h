#pragma once

#include "CoreMinimal.h"
#include "BrowserMode.generated.h"

/** The source the online catalog browser shows. */
UENUM(BlueprintType)
enum class EBrowserMode : uint8
{
	Public = 0,
	BrandsList = 1,
	BrandTree = 2,
	BrandCollection = 3,
	BrandRoot = 4,
	MyCollectionsList = 5,
	MyCollection = 6,
	Favorites = 7,
};
