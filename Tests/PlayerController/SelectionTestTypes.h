#pragma once

#include "CoreMinimal.h"
#include "Actors/Interfaces/Interactable.h"
#include "GameFramework/Actor.h"
#include "Managers/SelectionManager.h"
#include "SelectionTestTypes.generated.h"

class UBoxComponent;
class UStaticMeshComponent;

/** The kinds of scene object the selection tells apart. */
enum class ETestObjectKind : uint8
{
	Model,
	Light,
	Wall,
	Beam,
};

/**
 * A scene object of a chosen kind that the pointer can hit: a 40 cm box that blocks every trace, a mesh that shows
 * the selection outline, and counts of its drags.
 */
UCLASS()
class ATestInteractable : public AActor, public IInteractable
{
	GENERATED_BODY()

public:
	ATestInteractable();

	void SetKind(ETestObjectKind InKind) { Kind = InKind; }
	ETestObjectKind GetKind() const { return Kind; }
	bool IsOutlined() const;

	EGroupType GetGroupType() const override;
	void SetSelected(bool bInSelected) override;
	bool GetSelected() const override { return bSelected; }
	/** Tells listeners, then goes, as scene objects do. */
	void DeleteObject() override;
	void LockObject(bool bInLocked) override { bLocked = bInLocked; }
	bool LockEnabled() const override { return bLocked; }
	ESelectableTypes GetSelectableType() const override;
	/** Beams answer yes, yet their group type keeps them out of any multi-selection. */
	bool CanBeMultiSelected() const override { return true; }
	FOnObjectDestroyed* GetOnObjectDestroyedDelegate() override { return &OnDestroyedEvent; }
	void StartDrag() override { ++DragStarts; }
	void EndDrag() override { ++DragEnds; }
	/** Models and lights move unless locked. */
	bool CanBeMoved() const override;
	FBox GetObjectBounds() const override { return GetComponentsBoundingBox(true); }

	UPROPERTY(VisibleAnywhere)
	TObjectPtr<UBoxComponent> Box;
	UPROPERTY(VisibleAnywhere)
	TObjectPtr<UStaticMeshComponent> Mesh;

	int32 DragStarts = 0;
	int32 DragEnds = 0;
	FOnObjectDestroyed OnDestroyedEvent;

private:
	ETestObjectKind Kind = ETestObjectKind::Model;
	bool bSelected = false;
	bool bLocked = false;
};

/** The selection manager with the scene's wall and floor-model classes stood in for by the test objects' kinds. */
UCLASS()
class ATestSelectionManager : public ASelectionManager
{
	GENERATED_BODY()

protected:
	bool IsWallActor(const AActor* Actor) const override;
	bool IsFloorModelActor(const AActor* Actor) const override;
};
