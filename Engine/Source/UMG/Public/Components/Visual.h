#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Visual.generated.h"

/** The base of widgets and slots: both own Slate resources that can be released and rebuilt. */
UCLASS(Abstract)
class UVisual : public UObject
{
	GENERATED_BODY()

public:
	/** Drops the Slate objects this holds (and, when asked, those of its children); the next TakeWidget rebuilds them. */
	virtual void ReleaseSlateResources(bool bReleaseChildren) {}
	void BeginDestroy() override;
};
