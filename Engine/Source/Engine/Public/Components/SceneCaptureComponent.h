#pragma once

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "ShowFlags.h"
#include "SceneCaptureComponent.generated.h"

class AActor;
class UPrimitiveComponent;

/** What a capture's image is made of. */
UENUM()
enum ESceneCaptureSource : int
{
	/** Scene colour before tone mapping, with inverse opacity in alpha. */
	SCS_SceneColorHDR,
	SCS_SceneColorHDRNoAlpha,
	/** The final image, tone mapped, as the viewport shows it. */
	SCS_FinalColorLDR,
	/** Scene colour with the scene depth (centimetres) in alpha. */
	SCS_SceneColorSceneDepth,
	SCS_SceneDepth,
	SCS_DeviceDepth,
	SCS_Normal,
	SCS_BaseColor,
	SCS_FinalColorHDR,
	SCS_FinalToneCurveHDR,
	SCS_MAX,
};

UENUM()
enum class ESceneCapturePrimitiveRenderMode : uint8
{
	PRM_LegacySceneCapture,
	PRM_RenderScenePrimitives,
	/** Only ShowOnlyComponents and ShowOnlyActors. */
	PRM_UseShowOnlyList,
};

/** One show flag by name, as the capture's settings list it. */
USTRUCT()
struct FEngineShowFlagsSetting
{
	GENERATED_BODY()

	UPROPERTY()
	FString ShowFlagName;
	UPROPERTY()
	bool Enabled = false;
};

/**
 * Renders the scene from its place into a texture. Captures happen when asked (CaptureScene), or on their own
 * every frame or after a move while bCaptureEveryFrame or bCaptureOnMovement are set.
 */
UCLASS(Abstract)
class USceneCaptureComponent : public USceneComponent
{
	GENERATED_BODY()

public:
	USceneCaptureComponent();

	/** Draws the scene into the target now. */
	virtual void CaptureScene() {}
	/** Asks for a capture at the component's next tick. */
	void CaptureSceneDeferred() { bCaptureRequested = true; }
	/** Whether the next tick captures: asked for, every frame, or moved while capturing on movement. */
	bool IsCapturePending() const { return bCaptureEveryFrame || bCaptureRequested || (bMovedSinceCapture && bCaptureOnMovement); }

	void HideComponent(UPrimitiveComponent* InComponent);
	/** Hides every primitive component of the actor. */
	void HideActorComponents(AActor* InActor, bool bIncludeFromChildActors = false);
	void ShowOnlyComponent(UPrimitiveComponent* InComponent);
	void ShowOnlyActorComponents(AActor* InActor, bool bIncludeFromChildActors = false);
	void RemoveShowOnlyComponent(UPrimitiveComponent* InComponent);
	void RemoveShowOnlyActorComponents(AActor* InActor, bool bIncludeFromChildActors = false);
	void ClearShowOnlyComponents();
	void ClearHiddenComponents();
	/** Whether a capture draws the component, by the hidden and show-only lists. */
	bool ShouldRenderComponent(const UPrimitiveComponent* InComponent) const;

	/** Sets ShowFlagSettings and applies each to ShowFlags; unknown names stay listed but change nothing. */
	void SetShowFlagSettings(const TArray<FEngineShowFlagsSetting>& InShowFlagSettings);
	void SetCaptureSortPriority(int32 NewCaptureSortPriority) { CaptureSortPriority = NewCaptureSortPriority; }

	void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

	UPROPERTY()
	ESceneCapturePrimitiveRenderMode PrimitiveRenderMode = ESceneCapturePrimitiveRenderMode::PRM_RenderScenePrimitives;
	UPROPERTY()
	TEnumAsByte<ESceneCaptureSource> CaptureSource = SCS_SceneColorHDR;
	UPROPERTY()
	uint8 bCaptureEveryFrame : 1 = 1;
	UPROPERTY()
	uint8 bCaptureOnMovement : 1 = 1;
	/** Keeps the renderer's history (exposure, temporal effects) between captures. */
	UPROPERTY()
	uint8 bAlwaysPersistRenderingState : 1 = 0;
	UPROPERTY()
	TArray<TWeakObjectPtr<UPrimitiveComponent>> HiddenComponents;
	UPROPERTY()
	TArray<TObjectPtr<AActor>> HiddenActors;
	UPROPERTY()
	TArray<TWeakObjectPtr<UPrimitiveComponent>> ShowOnlyComponents;
	UPROPERTY()
	TArray<TObjectPtr<AActor>> ShowOnlyActors;
	UPROPERTY()
	float LODDistanceFactor = 1.0f;
	/** Centimetres; below zero, no limit. */
	UPROPERTY()
	float MaxViewDistanceOverride = -1.0f;
	UPROPERTY()
	int32 CaptureSortPriority = 0;
	UPROPERTY()
	TArray<FEngineShowFlagsSetting> ShowFlagSettings;

	FEngineShowFlags ShowFlags;

protected:
	void OnUpdateTransform(ETeleportType Teleport) override;

	bool bCaptureRequested = false;
	bool bMovedSinceCapture = false;
};
