/*
 * Turns a notification type, text and duration into a toast widget placed at the bottom right of
 * the viewport. Everything the toast depends on is looked up first, and a missing piece ends the
 * call before a widget exists.
 */
#include "Managers/NotificationSubsystem.h"

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetLayoutLibrary.h"
#include "Core/HVProjectSettings.h"
#include "Engine/World.h"
#include "GUI/Base/NotificationWidget.h"
#include "GameFramework/PlayerController.h"

void UNotificationSubsystem::ShowNotification(ENotificationType Type, const FString& Message, float Duration)
{
	ShowNotificationWidget(Type, Message, Duration);
}

UNotificationWidget* UNotificationSubsystem::ShowNotificationWidget(ENotificationType Type, const FString& Message, float Duration)
{
	const UHVProjectSettings* Settings = GetDefault<UHVProjectSettings>();
	UClass* WidgetClass = Settings ? Settings->NotificationWidgetClass.Get() : nullptr;
	if (!WidgetClass || !WidgetClass->IsChildOf(UNotificationWidget::StaticClass()))
	{
		return nullptr;
	}
	// Get returns null while the table is not loaded; only then is the blocking load paid for.
	UDataTable* Styles = Settings->NotificationStyles.Get();
	if (!Styles)
	{
		Styles = Settings->NotificationStyles.LoadSynchronous();
	}
	if (!Styles)
	{
		return nullptr;
	}
	const UEnum* TypeEnum = StaticEnum<ENotificationType>();
	// The name comes without the enum's prefix, so Warning looks up the row "Warning".
	const FString RowName = TypeEnum ? TypeEnum->GetNameStringByValue(int64(Type)) : FString();
	if (RowName.IsEmpty())
	{
		return nullptr;
	}
	const FNotificationStyle* Style = Styles->FindRow<FNotificationStyle>(FName(*RowName), TEXT("Notification Context"));
	if (!Style)
	{
		return nullptr;
	}
	UWorld* World = GetWorld();
	APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
	if (!Controller)
	{
		return nullptr;
	}
	UNotificationWidget* Toast = CreateWidget<UNotificationWidget>(Controller, WidgetClass);
	if (!Toast)
	{
		return nullptr;
	}
	// A copy: the row lives in the table, which a reload may replace while the toast is still on screen.
	const FNotificationStyle StyleCopy = *Style;
	Toast->Setup(Message, StyleCopy, Duration);
	Toast->AddToViewport(ToastZOrder);
	// The desired size is zero until a layout pass has run, and the placement below needs it.
	Toast->ForceLayoutPrepass();

	float Scale = UWidgetLayoutLibrary::GetViewportScale(Toast);
	if (!(Scale > 0.0f))
	{
		Scale = 1.0f;
	}
	// Pixels become layout units: 1920x1080 at scale 1.5 is 1280x720, so a 300x80 toast lands at
	// (950, 610). False below stops the scale being removed twice.
	const FVector2D LayoutSize = UWidgetLayoutLibrary::GetViewportSize(Toast) / Scale;
	const FVector2D Position = LayoutSize - Toast->GetDesiredSize() - FVector2D(ScreenMargin, ScreenMargin);
	Toast->SetPositionInViewport(Position, false);
	return Toast;
}
