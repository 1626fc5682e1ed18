/*
 * Reserves room in a layout by handing Size to an SSpacer, which draws nothing; deriving from
 * UWidget and not from a panel, it takes no children.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/Widget.h"
#include "Spacer.generated.h"

class SSpacer;

/** Empty space of a set size. */
UCLASS()
class USpacer : public UWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere)
	FVector2D Size = FVector2D(1, 1);

	void SetSize(FVector2D InSize);
	FVector2D GetSize() const { return Size; }

	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;

	TSharedPtr<SSpacer> MySpacer;
};
