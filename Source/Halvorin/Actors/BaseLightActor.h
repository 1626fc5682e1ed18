#pragma once

#include "CoreMinimal.h"
#include "Actors/Interfaces/Interactable.h"
#include "Actors/Interfaces/SaveInterface.h"
#include "GameFramework/Actor.h"
#include "ProceduralMeshComponent.h"
#include "BaseLightActor.generated.h"

class AHVPlayerController;
class ULightComponent;
class UMaterialBillboardComponent;
class UMaterialInstanceDynamic;
class UMaterialInterface;
class USphereComponent;
struct FActorSaveData;
class UTexture2D;

/**
 * The common base of the lights the user places: an invisible drag sphere that carries the light, a camera-facing
 * icon tinted with the light colour, and a wireframe of the light's reach and source that shows while the light is
 * selected. It places the light along the mouse ray (on the ground grid at DistanceFromGround, elsewhere just off
 * the surface hit), holds the light-component setters the light panels use, and the optional look-at target that
 * only rect lights support.
 */
UCLASS(Abstract)
class ABaseLightActor : public AActor, public IInteractable, public ISaveInterface
{
	GENERATED_BODY()

public:
	ABaseLightActor();

	/** How far the placement trace reaches along the mouse ray (cm). */
	static constexpr double PlacementTraceLength = 10000.0;
	/** How often the light follows the mouse while dragged. */
	static constexpr float DragStepSeconds = 0.02f;
	/** The icon's background while the light is selected and while it is not. */
	static const FLinearColor SelectedBackgroundColor;
	static const FLinearColor UnselectedBackgroundColor;
	/** Wireframe colours: the light's reach, its source, and the soft source and inner cone. */
	static const FLinearColor ReachWireframeColor;
	static const FLinearColor SourceWireframeColor;
	static const FLinearColor SoftWireframeColor;

	/** The pick and drag handle, the root. */
	UPROPERTY(VisibleAnywhere, Category = "Light")
	TObjectPtr<USphereComponent> DragSphere;
	/** The light icon. */
	UPROPERTY(VisibleAnywhere, Category = "Light")
	TObjectPtr<UMaterialBillboardComponent> MaterialBillboard;
	UPROPERTY(Transient)
	TObjectPtr<UMaterialInstanceDynamic> VisualizationMID;
	/** The wireframe, shown while the light is selected. */
	UPROPERTY(VisibleAnywhere, Category = "Light")
	TObjectPtr<UProceduralMeshComponent> VisualizationComponent;
	/** Of the wireframe and of the target cube; has the vector parameter "WireFrameColor". Content. */
	UPROPERTY(EditAnywhere, Category = "Light")
	TObjectPtr<UMaterialInterface> VisualizationMaterial;
	/** Set on the icon material's texture parameter "BillboardTexture". Content. */
	UPROPERTY(EditAnywhere, Category = "Light")
	TObjectPtr<UTexture2D> BillboardTexture;
	/** Icon width and height, and the drag sphere's radius (cm). */
	UPROPERTY(EditAnywhere, Category = "Light")
	float BillboardSize = 10.0f;
	UPROPERTY(Transient)
	TObjectPtr<UMaterialInstanceDynamic> BillboardMaterialInstance;
	UPROPERTY(Transient)
	TObjectPtr<AHVPlayerController> HVPlayerController;
	UPROPERTY(SaveGame)
	FString InstanceUniqueId;
	/** Where a light dropped on the ground grid stands; afterwards the light's current height. Not in the records. */
	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Light")
	float DistanceFromGround = 200.0f;
	/**
	 * The icon's material: content classes set only the actor's own defaults, so the icon's sprite element is made
	 * from this at BeginPlay when the icon has none. Content.
	 */
	UPROPERTY(EditAnywhere, Category = "Light")
	TObjectPtr<UMaterialInterface> BillboardMaterial;

	bool bIsSelected = false;
	bool bIsLocked = false;
	FVectorDelegate OnObjectLocationChanged;
	FRotatorDelegate OnObjectRotationChanged;
	FOnObjectDestroyed OnObjectDestroyed;

	// --- The light's own operations ---
	/** Traces from Start along Direction onto the light surfaces and the ground grid, and moves the light there. */
	virtual void PerformPlacementTrace(FVector Start, FVector Direction);
	/** Builds the wireframe from the current values; each light class draws its own shapes. */
	virtual void BuildVisualizationMesh() {}
	/** Shows and builds, or hides and clears, the wireframe. */
	UFUNCTION(BlueprintCallable, Category = "Light")
	virtual void UpdateVisualizationState(bool bIsNowSelected);
	virtual ULightComponent* GetLightComponent() const { return nullptr; }
	virtual bool SupportsTargetActor() const { return false; }
	virtual bool HasTargetActor() const { return false; }
	virtual void ToggleTargetActor() {}
	/** Turns the light towards a point. */
	virtual void LookAtTarget(FVector TargetLocation) {}
	/** A copy with a fresh identity and the same light values; records nothing for undo (its keeper does). */
	virtual ABaseLightActor* DuplicateActor() { return nullptr; }
	/** Centimetres; 0 without a light component. */
	virtual float GetAttenuationRadius() const;

	/** The icon and the wireframe of a selected or deselected light, leaving the selected flag and the outline alone. */
	void ApplySelectionVisuals(bool bInSelected);
	/** Bound to the mouse drag timer: deprojects the mouse and places the light along its ray. */
	void UpdateObjectPosition();

	// --- Light-component values, as the light panels read and write them ---
	FLinearColor GetLightColor() const;
	float GetLightIntensity() const;
	float GetLightTemperature() const;
	bool LightComponentVisible() const;
	void SetLightIntensity(float NewIntensity);
	void SetAttenuationRadius(float NewRadius);
	/** Stored as 8-bit sRGB; the icon takes the colour as its tint. */
	void SetLightColor(FLinearColor NewColor);
	/** Switches colour temperature on. */
	void SetLightTemperature(float NewTemperature);
	/** The selection pop-up's visibility button: the light shines or not; the icon stays. */
	void SetLightComponentVisible(bool bVisible);
	/** The toolbar's hide-light-icons button. */
	UFUNCTION(BlueprintCallable, Category = "Light")
	void ToggleLightIconVisibility(bool IsVisible);

	// --- AActor ---
	FBox GetComponentsBoundingBox(bool bNonColliding = false, bool bIncludeFromChildActors = false) const override;

	// --- IInteractable ---
	EGroupType GetGroupType() const override { return EGroupType::FloorGLTF; }
	void SetSelected(bool bInSelected) override;
	bool GetSelected() const override { return bIsSelected; }
	void DeleteObject() override;
	void LockObject(bool bInLocked) override { bIsLocked = bInLocked; }
	bool LockEnabled() const override { return bIsLocked; }
	void RecordUndoSnapshot() override;
	bool CanBeMultiSelected() const override { return true; }
	ETransformCapability GetTransformCapabilities() const override;
	void SetObjectLocation(FVector NewLocation) override;
	void SetObjectRotation(FRotator NewRotation) override;
	void SetObjectTransform(FTransform NewTransform) override;
	FTransform GetObjectTransform() const override { return GetActorTransform(); }
	FVectorDelegate* GetOnLocationChangedDelegate() override { return &OnObjectLocationChanged; }
	FRotatorDelegate* GetOnRotationChangedDelegate() override { return &OnObjectRotationChanged; }
	FOnObjectDestroyed* GetOnObjectDestroyedDelegate() override { return &OnObjectDestroyed; }
	void StartDrag() override;
	/** Reflected, so that a copy can end its drag on the controller's next left click. */
	UFUNCTION()
	void EndDrag() override;
	UFUNCTION(BlueprintCallable, Category = "Light")
	void UpdatePlacementPosition(FVector2D ScreenPosition) override;
	bool CanBeMoved() const override { return !bIsLocked; }
	FBox GetObjectBounds() const override { return GetComponentsBoundingBox(true); }

	// --- ISaveInterface ---
	FString GetInstanceUniqueId() override;
	void SetInstanceUniqueId(const FString& NewId) override;
	ESaveableActorType GetSaveableActorType() const override { return ESaveableActorType::Light; }
	bool ShouldRegisterForUndo() const override { return true; }

protected:
	/** The arrays one shape generator fills, handed on to one mesh section. */
	struct FShapeArrays
	{
		TArray<FVector> Vertices;
		TArray<int32> Triangles;
		TArray<FVector> Normals;
		TArray<FVector2D> UV0;
		TArray<FProcMeshTangent> Tangents;
	};

	void BeginPlay() override;

	/** The common start of every wireframe build: false without a wireframe or light component; clears the sections. */
	bool BeginVisualizationBuild();
	/** A dynamic instance of VisualizationMaterial in that colour, owned by the light; none without the material. */
	UMaterialInstanceDynamic* MakeWireframeMaterial(const FLinearColor& Color);
	/** The shape as the next wireframe section (no collision), drawn with Material when there is one. */
	void AddWireframeSection(int32& InOutSectionIndex, const FShapeArrays& Shape, UMaterialInstanceDynamic* Material);

	/** A light of this light's class at its transform with a fresh identity; none when it cannot be spawned. */
	ABaseLightActor* SpawnCopy();
	/** The identity and transform every light record starts with. */
	void WriteRecordBase(FActorSaveData& Record) const;

	/** The editing controller: the one known, else the world's first player controller when it is one. */
	AHVPlayerController* FindHVPlayerController();
	/** The icon's tint, when the icon has its material instance. */
	void TintIcon(const FLinearColor& Color);
	/** The light component's colour as a linear colour: sRGB to linear for R, G, B, alpha / 255. */
	static FLinearColor ToLinearColor(const FColor& Color);
	/** Copies intensity, attenuation, colour and temperature of this light onto another light's component. */
	void CopyBaseLightValues(ULightComponent* Target) const;
	/** Sets the colour and temperature saved in a record on the component, and tints the icon. */
	void ApplyRecordColor(const FColor& Color, float Temperature);
};
