/*
 * Keeps the window size and works out from it the interface scale and the first player's
 * rectangle. Player origins and sizes are stored as fractions of the viewport and turned into
 * pixels only when asked for, so a resize needs no conversion of stored values.
 */
#include "Engine/GameViewportClient.h"

#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/UserInterfaceSettings.h"
#include "GameFramework/PlayerController.h"

void UGameViewportClient::Init(UGameInstance* OwningGameInstance)
{
	GameInstance = OwningGameInstance;
}

UWorld* UGameViewportClient::GetWorld() const
{
	return GameInstance ? GameInstance->GetWorld() : nullptr;
}

void UGameViewportClient::LayoutPlayers()
{
	if (!GameInstance)
	{
		return;
	}
	for (ULocalPlayer* Player : GameInstance->GetLocalPlayers())
	{
		if (Player)
		{
			// Each player gets the full viewport, so several players would share the same
			// rectangle.
			Player->Origin = FVector2D(0.0, 0.0);
			Player->Size = FVector2D(1.0, 1.0);
		}
	}
}

void UGameViewportClient::SetViewportSize(const FIntPoint& NewSize)
{
	ViewportSize = FIntPoint(FMath::Max(0, NewSize.X), FMath::Max(0, NewSize.Y));
	LayoutPlayers();
}

float UGameViewportClient::GetDPIScale() const
{
	// A custom rule, when set, replaces the scale from the interface settings. Zero, negative or
	// non-finite results become 1.
	const float Scale = DPIScaleRule ? DPIScaleRule(ViewportSize) : GetDefault<UUserInterfaceSettings>()->GetDPIScaleBasedOnSize(ViewportSize);
	return (Scale > 0.0f && FMath::IsFinite(Scale)) ? Scale : 1.0f;
}

bool UGameViewportClient::GetFirstPlayerViewRect(FVector2D& OutOrigin, FVector2D& OutSize) const
{
	const FVector2D Full(ViewportSize);
	ULocalPlayer* Player = GameInstance ? GameInstance->GetFirstGamePlayer() : nullptr;
	if (!Player)
	{
		OutOrigin = FVector2D(0.0, 0.0);
		OutSize = Full;
		return false;
	}
	// At 1920x1080, origin (0,0) and size (1,1) give a rectangle from (0,0) sized 1920x1080.
	// Without a player the outputs are still filled, but the result is false.
	OutOrigin = Player->Origin * Full;
	OutSize = Player->Size * Full;
	return true;
}

bool UGameViewportClient::GetMousePosition(FVector2D& OutMousePosition) const
{
	if (!MousePosition.IsSet())
	{
		return false;
	}
	OutMousePosition = MousePosition.GetValue();
	return true;
}

void UGameViewportClient::LostFocus()
{
	if (!GameInstance)
	{
		return;
	}
	UWorld* World = GetWorld();
	for (ULocalPlayer* Player : GameInstance->GetLocalPlayers())
	{
		if (APlayerController* Controller = Player ? Player->GetPlayerController(World) : nullptr)
		{
			Controller->FlushPressedKeys();
		}
	}
}
