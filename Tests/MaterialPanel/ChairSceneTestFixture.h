#pragma once

#include "CoreMinimal.h"
#include "RightPanelTestFixture.h"

class AFloorGLTFActor;
class UMaterialInterface;
class UMeshComponent;

/** The material suites' scene: a chair (seat and backrest, each with its own material) spawned in front of the
 * camera, a catalog material "mat-velvet" in the store, and the controller's overlay material. */
class FChairSceneTest : public FPanelsTest
{
protected:
	void SetUp() override;

	/** The chair's mesh part whose name contains Name. */
	UMeshComponent* Part(const FString& Name) const;

	AFloorGLTFActor* ChairModel = nullptr;
	UMeshComponent* Seat = nullptr;
	UMeshComponent* Backrest = nullptr;
	UMaterialInterface* SeatMaterial = nullptr;
	UMaterialInterface* BackrestMaterial = nullptr;
	UMaterialInterface* Overlay = nullptr;
};
