/*
 * Shrinks the first local player's share of the window so that a margin stays free around the 3D
 * view. The setters store the margin and the switch, and LayoutPlayers turns them into fractions
 * of the window on each layout. Switching the margin off restores the full window without waiting
 * for a layout.
 */
#include "Core/HVGameViewportClient.h"

#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"

namespace
{
/** One side of the margin as a fraction of the window; a margin that is not a number counts as none. */
float PaddingFraction(float Scale, float Padding, float WindowSize)
{
	// WindowSize must be above zero, which LayoutPlayers checks first. With scale 1.5, padding 64
	// and a window of 1920, the fraction is 96 / 1920 = 0.05.
	const float Fraction = Scale * Padding / WindowSize;
	return FMath::IsFinite(Fraction) ? FMath::Clamp(Fraction, 0.0f, 1.0f) : 0.0f;
}
} // namespace

void UHVGameViewportClient::LayoutPlayers()
{
	// The engine's layout writes the players' origins and sizes, so the margin has to be applied
	// after it.
	Super::LayoutPlayers();

	if (!bEnablePadding || !GEngine || !GetWorld())
	{
		return;
	}
	UGameInstance* OwningGameInstance = GetGameInstance();
	ULocalPlayer* FirstPlayer = OwningGameInstance ? OwningGameInstance->GetFirstGamePlayer() : nullptr;
	if (!FirstPlayer)
	{
		return;
	}
	const FIntPoint Size = GetViewportSizeInPixels();
	if (Size.X <= 0 || Size.Y <= 0)
	{
		return;
	}
	const float Scale = GetDPIScale();
	const float Left = PaddingFraction(Scale, ViewportPadding.Left, (float)Size.X);
	const float Top = PaddingFraction(Scale, ViewportPadding.Top, (float)Size.Y);
	const float Right = PaddingFraction(Scale, ViewportPadding.Right, (float)Size.X);
	const float Bottom = PaddingFraction(Scale, ViewportPadding.Bottom, (float)Size.Y);
	FirstPlayer->Origin = FVector2D(Left, Top);
	// Margins that add up to more than the window give a size of zero, not a negative one.
	FirstPlayer->Size = FVector2D(FMath::Max(0.0f, 1.0f - Left - Right), FMath::Max(0.0f, 1.0f - Top - Bottom));
}

void UHVGameViewportClient::SetViewportPaddingUMGUnits(FMargin UMGSettings)
{
	ViewportPadding = UMGSettings;
}

void UHVGameViewportClient::SetEnablePadding(bool bInEnablePadding)
{
	bEnablePadding = bInEnablePadding;
	if (bEnablePadding)
	{
		return;
	}
	UGameInstance* OwningGameInstance = GetGameInstance();
	if (ULocalPlayer* FirstPlayer = OwningGameInstance ? OwningGameInstance->GetFirstGamePlayer() : nullptr)
	{
		FirstPlayer->Origin = FVector2D(0.0, 0.0);
		FirstPlayer->Size = FVector2D(1.0, 1.0);
	}
}
