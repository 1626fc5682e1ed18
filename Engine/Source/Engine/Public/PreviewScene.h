#pragma once

#include "CoreMinimal.h"

class AActor;
class UActorComponent;
class UDirectionalLightComponent;
class USkyLightComponent;
class UWorld;

/**
 * A small world of its own for previews and thumbnails: a directional light and a sky light, and whatever
 * components or actors the owner adds. Components added here join a holder actor of the world, so scene captures
 * and the renderer see them like any other. The world is destroyed with the scene.
 */
class FPreviewScene
{
public:
	struct ConstructionValues
	{
		FRotator LightRotation = FRotator(-40.0f, -67.5f, 0.0f);
		float LightBrightness = 1.0f;
		float SkyBrightness = 1.0f;
		bool bDefaultLighting = true;
		bool bAllowAudioPlayback = false;
		bool bShouldSimulatePhysics = false;

		ConstructionValues& SetLightRotation(const FRotator& Rotation) { LightRotation = Rotation; return *this; }
		ConstructionValues& SetLightBrightness(float Brightness) { LightBrightness = Brightness; return *this; }
		ConstructionValues& SetSkyBrightness(float Brightness) { SkyBrightness = Brightness; return *this; }
		ConstructionValues& SetDefaultLighting(bool bInDefaultLighting) { bDefaultLighting = bInDefaultLighting; return *this; }
	};

	FPreviewScene();
	explicit FPreviewScene(const ConstructionValues& CVS);
	virtual ~FPreviewScene();
	FPreviewScene(const FPreviewScene&) = delete;
	FPreviewScene& operator=(const FPreviewScene&) = delete;

	UWorld* GetWorld() const { return PreviewWorld; }

	/** Places Component in the scene at LocalToWorld (a component without an actor joins the holder actor). */
	virtual void AddComponent(UActorComponent* Component, const FTransform& LocalToWorld, bool bAttachToRoot = false);
	virtual void RemoveComponent(UActorComponent* Component);

	FRotator GetLightDirection() const;
	void SetLightDirection(const FRotator& InLightDir);
	void SetLightBrightness(float LightBrightness);
	void SetSkyBrightness(float SkyBrightness);
	/** Recaptures the sky light. */
	void UpdateCaptureContents();

	UDirectionalLightComponent* DirectionalLight = nullptr;
	USkyLightComponent* SkyLight = nullptr;

private:
	UWorld* PreviewWorld = nullptr;
	AActor* Holder = nullptr;
};
