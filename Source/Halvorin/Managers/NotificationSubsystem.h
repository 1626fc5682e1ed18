#pragma once

#include "CoreMinimal.h"
#include "Managers/NotificationTypes.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "NotificationSubsystem.generated.h"

class UNotificationWidget;

/**
 * Shows short messages as toasts in the bottom-right corner of the window. It keeps no state: every call reads
 * the widget class and the style table from the project settings, and each toast removes itself when its time is
 * up. Toasts shown close together sit at the same place, the latest on top.
 */
UCLASS()
class UNotificationSubsystem : public UGameInstanceSubsystem
{
	GENERATED_BODY()

public:
	/** Distance of a toast's bottom-right corner from the window's, in layout units. */
	static constexpr float ScreenMargin = 30.0f;
	static constexpr int32 ToastZOrder = 100;

	/**
	 * One toast of the type's style for Duration seconds (0 or less: until something removes it). Ends silently
	 * without a widget class, style table, style row, world or player controller.
	 */
	UFUNCTION(BlueprintCallable)
	void ShowNotification(ENotificationType Type, const FString& Message, float Duration);

	/** The same, returning the toast shown (null when none was), for callers that place or watch it. */
	UNotificationWidget* ShowNotificationWidget(ENotificationType Type, const FString& Message, float Duration);
};
