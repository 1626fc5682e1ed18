#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtr.h"
#include "ReplicationManager.generated.h"

class AActor;
class AHVPlayerController;
class UGUIReplicationMenu;

/**
 * Copies of objects: a Shift-drag leaves a copy (the anchor) where the drag began, and when the drag ends far
 * enough away the copy menu turns the anchor and the dragged (moving) object into a linear, fill or circular array.
 * The controller creates it when its input is set up and tells it of every drag start and end.
 */
UCLASS()
class UReplicationManager : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY(Transient)
	TObjectPtr<AHVPlayerController> PC;
	UPROPERTY(Transient)
	TObjectPtr<UGUIReplicationMenu> ActiveReplicationMenu;
	/** The dragged object. */
	UPROPERTY(Transient)
	TObjectPtr<AActor> MovingActor;
	/** The copy left at the drag's start. */
	UPROPERTY(Transient)
	TObjectPtr<AActor> AnchorActor;
	/** The further copies of the last apply. */
	UPROPERTY(Transient)
	TArray<TObjectPtr<AActor>> PreviewReplicas;

	FTransform DragStartTransform = FTransform::Identity;
	bool bShiftPressed = false;
	/** A Shift-drag copy waits for the drag's end. */
	bool bShiftCopyActive = false;
	/** The moving object's offset from the anchor (cm, degrees). */
	float Distance = 0.0f;
	float Yaw = 0.0f;
	float Pitch = 0.0f;

	/** Stores the controller and follows its Shift key. */
	void Initialize(AHVPlayerController* Controller);
	void OnActorDragStarted(AActor* Actor);
	void OnActorDragEnded(AActor* Actor);
	void ShowReplicationMenu();
	/** Puts the moving object at the offset the menu shows. */
	void UpdateReplicationPreview(float InDistance, float InYaw, float InPitch);
	/** One copy of the source at the transform, by the source's kind; none for kinds that are not copied. */
	AActor* SpawnReplica(AActor* Source, const FTransform& Transform);
	void DestroyPreviewReplicas();
	/** Keeps the result and closes the menu. */
	void FinishReplication(bool bDeleteMovingActor);

	/** Count objects in a row spaced by the drag (linear), or spread over it (fill). */
	UFUNCTION()
	void ApplyLinear(int32 Count, bool bFillMode);
	/** Count objects on the ring whose diameter is the line from the anchor to the moving object. */
	UFUNCTION()
	void ApplyCircular(int32 Count);
	/** The anchor copy stays; nothing else is made. */
	UFUNCTION()
	void CancelReplication();
	/** Twice the larger horizontal half-extent of the moving object (cm); 100 without one. */
	UFUNCTION()
	float GetMovingActorWidth();
	UFUNCTION()
	void OnShiftPressed();
	UFUNCTION()
	void OnShiftReleased();

protected:
	/** A copy the manager keeps is recorded as created once, whichever path kept it. */
	void RecordCreatedOnce(AActor* Copy);
	/** Whether the copy's creation is already an undo step (its class records its own copies, or it was recorded here). */
	bool IsCreationRecorded(const AActor* Copy) const;
	void CloseMenu();

	TArray<TWeakObjectPtr<AActor>> RecordedCopies;
};
