#pragma once

#include "CoreMinimal.h"

// Toast notifications of the UI framework. The application draws its own; this keeps only the switch.
class FSlateNotificationManager
{
public:
	static FSlateNotificationManager& Get();

	void SetAllowNotifications(bool bAllow) { bAllowNotifications = bAllow; }
	bool AreNotificationsAllowed() const { return bAllowNotifications; }

private:
	bool bAllowNotifications = true;
};
