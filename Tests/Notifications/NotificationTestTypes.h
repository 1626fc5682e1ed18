#pragma once

#include "CoreMinimal.h"
#include "GUI/Base/NotificationWidget.h"
#include "NotificationTestTypes.generated.h"

/** A toast whose whole tree is one box of 300 x 80 layout units, so its place can be checked to the unit. */
UCLASS()
class UFixedSizeTestToast : public UNotificationWidget
{
	GENERATED_BODY()

protected:
	void NativeOnInitialized() override;
};
