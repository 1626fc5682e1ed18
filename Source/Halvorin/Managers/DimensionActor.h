#pragma once

#include "CoreMinimal.h"
#include "Actors/Interfaces/Interactable.h"
#include "GameFramework/Actor.h"
#include "DimensionActor.generated.h"

class UCapsuleComponent;
class UDimensionWidget;
class USplineMeshComponent;
class UStaticMeshComponent;
class UWidgetComponent;

UENUM(BlueprintType)
enum class EDimensionUnit : uint8
{
	Centimeters = 0,
	Meters = 1,
	Millimeters = 2,
};

/**
 * One measuring line of the gizmo's dimensions mode: two straight halves from a point on the measured object to the
 * obstacle, with an editable label in the gap between them. Typing a distance into the label moves the object
 * along the line. The gizmo keeps these in a pool and places them with RefreshDimension; the meshes, materials and
 * the label's class come from the content subclass.
 */
UCLASS()
class ADimensionActor : public AActor
{
	GENERATED_BODY()

public:
	ADimensionActor();

	/** Places the whole line from A (on the measured object) to B (on the obstacle), both in world space. */
	UFUNCTION()
	void RefreshDimension(FVector InPointA, FVector InPointB);
	void SetHighlighted(bool bHighlighted);
	UDimensionWidget* GetDimensionDisplayWidget();
	/** A distance typed into the label, in the label's unit. */
	UFUNCTION()
	void OnWidgetValueUpdated(float NewDistance);

	void SetTargetObject(TScriptInterface<IInteractable> InTarget) { TargetObjectRef = InTarget; }
	TScriptInterface<IInteractable> GetTargetObject() const { return TargetObjectRef; }
	/** A typed value in UnitType read as centimetres. */
	float TypedDistanceToCentimeters(float Typed) const;

	UPROPERTY(VisibleAnywhere, Category = "Dimension")
	TObjectPtr<USceneComponent> DefaultSceneRoot;
	UPROPERTY(VisibleAnywhere, Category = "Dimension")
	TObjectPtr<USplineMeshComponent> Line_A;
	UPROPERTY(VisibleAnywhere, Category = "Dimension")
	TObjectPtr<USplineMeshComponent> Line_B;
	UPROPERTY(VisibleAnywhere, Category = "Dimension")
	TObjectPtr<UStaticMeshComponent> Cone_A;
	UPROPERTY(VisibleAnywhere, Category = "Dimension")
	TObjectPtr<UStaticMeshComponent> Cone_B;
	UPROPERTY(VisibleAnywhere, Category = "Dimension")
	TObjectPtr<UWidgetComponent> WidgetComponent;
	UPROPERTY(VisibleAnywhere, Category = "Dimension")
	TObjectPtr<UCapsuleComponent> CapsuleComponent;
	UPROPERTY(EditAnywhere, Category = "Dimension")
	FVector PointA = FVector(0.0, 0.0, 0.0);
	UPROPERTY(EditAnywhere, Category = "Dimension")
	FVector PointB = FVector(100.0, 0.0, 0.0);
	UPROPERTY(EditAnywhere, Category = "Dimension")
	EDimensionUnit UnitType = EDimensionUnit::Centimeters;
	UPROPERTY(EditAnywhere, Category = "Dimension")
	float TextGapSize = 20.0f;
	UPROPERTY(Transient)
	TObjectPtr<UDimensionWidget> CachedDimWidget;

protected:
	void BeginPlay() override;
	void OnConstruction(const FTransform& Transform) override;
	void UpdateSplines();

private:
	/** The measured object; kept reachable so that a line never points at a collected one. */
	UPROPERTY(Transient)
	TScriptInterface<IInteractable> TargetObjectRef;
};
