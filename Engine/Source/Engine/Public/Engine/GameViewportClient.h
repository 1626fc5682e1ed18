#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "ShowFlags.h"
#include "GameViewportClient.generated.h"

class UGameInstance;
class ULocalPlayer;

/**
 * The game's view: its size in pixels (set by the window, or by tests when headless), how the local players
 * share it, and the DPI scale its user interface is laid out with.
 */
UCLASS(Config = Engine)
class UGameViewportClient : public UObject
{
	GENERATED_BODY()

public:
	virtual void Init(UGameInstance* OwningGameInstance);
	UWorld* GetWorld() const override;
	UGameInstance* GetGameInstance() const { return GameInstance; }

	/** Places every local player's view: one player gets the whole viewport. */
	virtual void LayoutPlayers();
	void GetViewportSize(FVector2D& OutViewportSize) const { OutViewportSize = FVector2D(ViewportSize); }
	FIntPoint GetViewportSizeInPixels() const { return ViewportSize; }
	/** Sets the size as a window resize would, and lays the players out again. */
	void SetViewportSize(const FIntPoint& NewSize);

	/** The user interface scale for the current size; a rule result of zero or less counts as 1. */
	float GetDPIScale() const;
	/** Replaces the scale rule (by default the user interface settings' curve). */
	void SetDPIScaleRule(TFunction<float(FIntPoint)> Rule) { DPIScaleRule = MoveTemp(Rule); }

	FEngineShowFlags EngineShowFlags;

	void SetIgnoreInput(bool bInIgnoreInput) { bIgnoreInput = bInIgnoreInput; }
	bool IgnoreInput() const { return bIgnoreInput; }

	/** The mouse over the viewport in pixels (top-left origin); false when the mouse is elsewhere. */
	bool GetMousePosition(FVector2D& OutMousePosition) const;
	void SetMousePosition(const FVector2D& InMousePosition) { MousePosition = InMousePosition; }
	void ClearMousePosition() { MousePosition.Reset(); }
	/** The window lost the keyboard focus: every local player's held keys are released. */
	virtual void LostFocus();

	/** The first local player's view rectangle in viewport pixels. */
	bool GetFirstPlayerViewRect(FVector2D& OutOrigin, FVector2D& OutSize) const;

private:
	UPROPERTY()
	TObjectPtr<UGameInstance> GameInstance;
	FIntPoint ViewportSize = FIntPoint(1280, 720);
	TOptional<FVector2D> MousePosition;
	TFunction<float(FIntPoint)> DPIScaleRule;
	bool bIgnoreInput = false;
};
