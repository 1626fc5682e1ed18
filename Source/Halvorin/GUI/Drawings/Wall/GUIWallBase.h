#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "Components/SlateWrapperTypes.h"
#include "Core/HVPawnMode.h"
#include "GUI/Drawings/DrawingTypes.h"
#include "GUI/Drawings/GUIHandleOwner.h"
#include "GUIWallBase.generated.h"

class AWallDynamic;
class SCustomPolygon;
class UButton;
class UDragDropOperation;
class UGUIDrawingField;
class UGUIMeasurement;
class UGUIWallHandle;
class UNativeWidgetHost;
class UOverlay;
class USizeBox;

DECLARE_DYNAMIC_DELEGATE_ThreeParams(FOnWallInteraction, UGUIWallBase*, Wall, bool, bIsHovered, float, LocalX);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnWallChanged);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnWallDragFinished);

/**
 * The plan counterpart of one wall. It owns the wall's parameters (the centre line's end points, direction, angle,
 * length, thickness, height and alignment), spawns the wall actor, computes the footprint with its end joins and
 * hands it to the actor, draws the same footprint on the plan and shows the wall's measurements. Once placed, a
 * wall can be dragged as a whole (its joined ends slide along the walls they meet), copied, split at a point and
 * deleted; deleting a wall between two walls that continue each other merges them.
 *
 * The drawn line, the one the user draws and snaps, is the centre line moved across the wall by the alignment
 * offset. In the wall's local frame x runs from 0 at the start to Length, and y across the wall from 0 to
 * Thickness; the widget is laid out in that frame (its size box is Length x Thickness) and turned about its point
 * (0, Thickness / 2), which sits on StartPosition.
 *
 * The two end handles join wall ends into a graph: joined ends share one point, their footprints are mitred
 * against each other, and moving one end moves the joined ends with it.
 */
UCLASS()
class UGUIWallBase : public UUserWidget, public IGUIHandleOwner
{
	GENERATED_BODY()

public:
	UGUIWallBase();

	/** Toggles of the preferred resize direction. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> BtnMoveStart;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> BtnMoveEnd;

	/** Centre-line end points (cm). */
	UPROPERTY()
	FVector2D StartPosition = FVector2D::ZeroVector;

	UPROPERTY()
	FVector2D EndPosition = FVector2D::ZeroVector;

	/** Unit direction from start to end. */
	UPROPERTY()
	FVector2D WallDirection = FVector2D::ZeroVector;

	/** Degrees. */
	UPROPERTY()
	float Angle = 0.0f;

	UPROPERTY()
	float Length = 0.0f;

	UPROPERTY()
	float Thickness = 20.0f;

	UPROPERTY()
	float WallHeight = 280.0f;

	UPROPERTY()
	EWallAlignmentMode AlignmentMode = EWallAlignmentMode::Center;

	UPROPERTY()
	TObjectPtr<UGUIDrawingField> DrawingField;

	UPROPERTY()
	TObjectPtr<AWallDynamic> WallActor;

	/** The last snap found while moving an end. */
	UPROPERTY()
	FSnapPoint LastSnapPoint;

	/** Holds the door and window widgets of the wall. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOverlay> WallOverlay;

	/** Hosts the footprint polygon. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UNativeWidgetHost> WallSlateContainer;

	/** The start (index 0) and end (index 1) handles. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUIWallHandle> LeftHandle;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUIWallHandle> RightHandle;

	/** Length x thickness. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<USizeBox> MainWallSizeBox;

	/** The editable thickness label. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUIMeasurement> ThicknessMeasurement;

	UPROPERTY(EditAnywhere, Category = "Look")
	FLinearColor NormalColor = FLinearColor(1, 1, 1, 1);

	UPROPERTY(EditAnywhere, Category = "Look")
	FLinearColor SelectedColor;

	UPROPERTY(EditAnywhere, Category = "Look")
	FLinearColor LockedColor = FLinearColor(0.3f, 0.3f, 0.3f, 1.0f);

	/** Outline while highlighted. */
	UPROPERTY(EditAnywhere, Category = "Look")
	FLinearColor HoveredLineColor;

	/** The outline the polygon is built with. */
	UPROPERTY(EditAnywhere, Category = "Look")
	FLinearColor UnHoveredLineColor = FLinearColor(0, 0, 0, 1);

	UPROPERTY(EditAnywhere, Category = "Look")
	float LineThickness = 1.0f;

	/** The shortest wall that may exist. */
	UPROPERTY(EditAnywhere, Category = "Geometry")
	float MinWallLength = 50.0f;

	/** Which end a typed length moves. */
	UPROPERTY(EditAnywhere, Category = "Geometry")
	EWallResizeDirection PreferredResizeDirection = EWallResizeDirection::MoveStart;

	// End join values of the footprint, written by the joint solver: positive values trim the y = 0 face at the
	// start (A) and end (A), and extend the y = Thickness face at the start (B) and end (B). Zero at a free end.
	float StartJoinFaceA = 0.0f;
	float StartJoinFaceB = 0.0f;
	float EndJoinFaceA = 0.0f;
	float EndJoinFaceB = 0.0f;

	/** End snapping ignores the axes through the fixed end (set while the start is still being placed). */
	bool bNoAxisSnap = false;
	/** The end that follows the pointer is the start (true) or the end. */
	bool bMovingStart = true;
	bool bIsSelected = false;
	/** The wall has joined the plan. */
	bool bIsFinished = false;
	/** The wall is being drawn and not yet finished. */
	bool bIsBeingDrawn = false;
	bool bIsSplitMode = false;
	/** A room lies on that side (set by room detection); the right side is that of the wall's normal. */
	bool bRightNeighborExists = false;
	bool bLeftNeighborExists = false;
	/** Distance of the split point from StartPosition along the centre line. */
	float SplitPosition = 0.0f;

	/** Set by the door and window widget on every wall. */
	FOnWallInteraction OnWallInteraction;
	/** The wall moved or changed height. */
	UPROPERTY(BlueprintAssignable)
	FOnWallChanged OnWallChanged;
	/** Removes the ghost copies of a drag. */
	UPROPERTY(BlueprintAssignable)
	FOnWallDragFinished OnWallDragFinished;

	TSharedPtr<SCustomPolygon> WallPolygon;

	// --- Virtual operations ---
	/** Binds the widget to the canvas, takes its default thickness and alignment, and builds the footprint polygon. */
	virtual void Init(UGUIDrawingField* Canvas);
	/**
	 * A copy 50 right of and 50 below this wall, with its own actor, that follows the pointer until a click drops
	 * it; null without a canvas or world.
	 */
	virtual UGUIWallBase* DuplicateWall();
	/** Whole-wall drag by the pointer's step: joined ends slide along their neighbours, held ends stay. */
	UFUNCTION()
	virtual void UpdateWallPosition(FVector2D MousePosition);
	virtual void SetAlignmentMode(EWallAlignmentMode NewMode);
	/** Moves one end or both to reach the length; never below MinWallLength, refused when both ends are held. */
	virtual void SetWallLength(float NewLength);
	/** Keeps the drawn line where it is. */
	virtual void SetWallThickness(float NewThickness);
	/** Turns the wall about its drawn start. */
	virtual void SetWallAngle(float NewAngle);
	virtual void SetWallHeight(float NewHeight);
	virtual void SetSelected(bool bSelected);
	virtual void SetLocked(bool bLocked);
	/**
	 * A copy of the wall that stays where it was while the wall is dragged and goes when the drag ends; the wall
	 * records its undo state first. Null without a canvas or world.
	 */
	virtual UGUIWallBase* CreateWallGhost();
	/** Visible (0) lets each label decide by the selection and the room sides; any other value applies to all. */
	virtual void SetMeasurementsVisibility(ESlateVisibility NewVisibility);
	/** Bound to the 3D camera's moves: a wall with a room on one side hides while the camera is on the other. */
	UFUNCTION()
	virtual void UpdateVisibilityForPawn(FVector Position);
	/** The footprint with its end joins, for the plan and for the actor. */
	virtual void CalculateWallPolygon();
	virtual void UpdateWallMeasurements() {}
	virtual UGUIMeasurement* GetUpperMeasurement() const { return nullptr; }
	virtual UGUIMeasurement* GetLowerMeasurement() const { return nullptr; }
	UFUNCTION()
	virtual void OnMeasurementCommitted(const FText& Text, ETextCommit::Type CommitMethod) {}
	/** The direction pointing out of the wall at that end, in [0, 360). */
	virtual float GetHandleAngle(bool bStart) const;

	// --- Reflected operations ---
	UFUNCTION()
	void SetLeftNeighborExists(bool bExists);
	UFUNCTION()
	void SetRightNeighborExists(bool bExists);
	/** Places the actor at StartPosition and turns it to Angle, then announces the change. */
	UFUNCTION()
	void UpdateDynamicWallPosition();
	/** Bound to the controller's view switch: the plan view shows a hidden wall actor again. */
	UFUNCTION()
	void UpdateVisibilityPawnMode(EPawnMode NewMode);
	/** Bound to the canvas's tool change: drawing tools make the wall and its children ignore the pointer. */
	UFUNCTION()
	void HandleMoodChange(EDrawingTools NewMode);
	UFUNCTION()
	void MouseEnter(float MousePosition);
	UFUNCTION()
	void MouseLeave();
	UFUNCTION()
	void LeftMouseButtonDown();
	/** The drawn start stays; the end follows P. */
	UFUNCTION()
	void UpdateWallEnd(FVector2D Position);
	/** The drawn end stays; the start follows P. */
	UFUNCTION()
	void UpdateWallStart(FVector2D Position);
	UFUNCTION()
	void OnBtnMoveStartClicked();
	UFUNCTION()
	void OnBtnMoveEndClicked();
	/** A typed thickness, on Enter only; never below 5. */
	UFUNCTION()
	void OnThicknessCommitted(const FText& Text, ETextCommit::Type CommitMethod);
	/** Enters or leaves split mode; leaving it tells the actor's split-complete listener. Locking leaves it. */
	virtual void SetSplitMode(bool bSplit);
	/** Joins both ends to the walls nearby and refreshes the walls touched. */
	UFUNCTION()
	virtual void ConnectHandlesToNearbyWalls();

	// --- Drawing ---
	/** The wall tool's preview: the start follows the pointer until the first click. */
	UFUNCTION()
	void StartPreviewingWall(FVector2D Position);
	UFUNCTION()
	void UpdateWallStartPreview(FVector2D MousePosition);
	/** The first click: the start stays and the end follows the pointer. */
	UFUNCTION()
	void LockStartAndBeginDrawing();
	/** The next wall of a chain, starting at the last corner. */
	UFUNCTION()
	void StartCreateWall(FVector2D Position);
	/** The moving end follows the (snapped) pointer, and the ends joined to it follow too. */
	UFUNCTION()
	void HandleDrag(FVector2D MousePosition);
	/** The second click, or a length typed while drawing: the wall joins the plan and the next one starts. */
	UFUNCTION()
	void FinishCreateWall();
	/** One-step finish for loading, undo, the rectangle tool and the builder. */
	void FinishWall();
	/** Snaps a plan point for the moving end to the fixed end's axes and to the other walls; shows the guides. */
	void FindEndpointSnap(FVector2D& Point);

	// --- Joins ---
	/**
	 * Joins Handle, whose end is drawn at Point, to the wall end it touches among Walls (the canvas's walls), or
	 * leaves it free; the joint is solved again.
	 */
	void ConnectHandle(FVector2D Point, UGUIWallHandle* Handle, const TArray<UGUIWallBase*>& Walls);
	/**
	 * Solves the joint of Handle's group. The walls it changes, except ExcludedWall, are refreshed at once, or
	 * collected into AffectedWalls when one is given.
	 */
	void CalculateJoint(UGUIWallHandle* Handle, UGUIWallBase* ExcludedWall, TSet<UGUIWallBase*>* AffectedWalls);
	/** The mitre values of every wall of one joint, from the angular gaps between neighbours around it. */
	void SolveJointCorners(const TArray<UGUIWallHandle*>& Group, UGUIWallBase* ExcludedWall, TSet<UGUIWallBase*>* AffectedWalls);
	/** A free end is squared off; a joined one is solved again. */
	void ResetEndJoin(bool bStart);
	/** The ends joined to Handle follow to the drawn point: each joined wall turns about its far end. */
	void UpdateConnectedHandles(UGUIWallHandle* Handle, FVector2D DrawnPoint);
	/**
	 * The wall joined at that end with the smallest (or largest) angle turning from this wall's end direction;
	 * OutAngle is that wall's end angle. None when the end is free.
	 */
	UGUIWallBase* GetNeighborWall(bool bStart, bool bLargestAngle, float* OutAngle = nullptr) const;
	/**
	 * The walls beyond a moved end follow its Displacement, breadth first, each wall once: a wall across the push
	 * moves as a whole, one along it stretches unless its far end is free and ahead. The handles whose joints
	 * must be solved again and the walls to refresh are collected.
	 */
	void MoveJoinedWalls(UGUIWallHandle* Handle, const FVector2D& Displacement, const FVector2D& OutwardDirection, TSet<UGUIWallHandle*>& HandlesToSolve, TSet<UGUIWallBase*>& AffectedWalls);
	/** The end handle of that end. */
	UGUIWallHandle* GetHandle(bool bStart) const;
	/** The walls whose handles are joined to this wall's start (or end) handle, in ConnectedHandles order. */
	TArray<UGUIWallBase*> GetJoinedWalls(bool bStart) const;

	// IGUIHandleOwner
	void OnHandleDragStart(uint8 HandleIndex) override;
	void OnHandleDragEnd() override;

	/** Ends any drag of this wall: its ghosts go, its ends join what they now touch, its actor follows. */
	void DragCancelled();

	// --- Dragging, copying, splitting and merging ---
	/** The release of a whole-wall drag: the drag ends and its undo transaction closes. */
	UFUNCTION()
	void WallDragEnd(UDragDropOperation* Operation);
	/** A copy's first pointer move: it centres on the pointer and then follows its steps. */
	UFUNCTION()
	void StartDuplicationDrag(FVector2D MousePosition);
	/** The click that drops a copy where it is; the copy's creation becomes one undo step. */
	UFUNCTION()
	void FinishDuplicateWall();
	/** A right click while a copy follows the pointer: the copy, its actor and its identity go without a trace. */
	UFUNCTION()
	void CancelDuplicateWall();
	/** The split point follows the pointer's position along the wall, snapping to the middle. */
	UFUNCTION()
	void CachePosition(float Position);
	UFUNCTION()
	void CancelSplit();
	/** The wall becomes two at SplitPosition; the openings beyond it move to the new wall. One undo step. */
	UFUNCTION()
	void SplitWall();
	/**
	 * The wall is going away: when the walls joined at MyHandle continue each other (two of them there, or one at
	 * each end of this wall in line with it), they become one wall and keep their openings in place.
	 */
	UFUNCTION()
	void TryMergeNeighborsBeforeDestroy(UGUIWallHandle* MyHandle);
	/** The material slots of From's actor onto To's. */
	static void CopyWallMaterials(UGUIWallBase* From, UGUIWallBase* To);
	/**
	 * Where the drawn end at Handle goes when the wall is pushed to Target (on the line through Target along the
	 * wall): onto the joined wall that is most nearly perpendicular, else straight across the wall by the step.
	 */
	FVector2D SlideEndAlongNeighbours(UGUIWallHandle* Handle, FVector2D Target, FVector2D Step) const;

	/** A typed number in the display unit, in centimetres: a decimal comma reads as a point, empty text as 0. */
	static float ReadTypedLength(const FText& Text);

	// --- Native operations ---
	/** Both centre points at once, then direction, length and footprint. */
	void SetWallPoints(FVector2D Start, FVector2D End);
	void UpdatePoints(FVector2D Start, FVector2D End);
	/** From drawn points: the centre line lies the alignment offset away. */
	void UpdateWallPoints(FVector2D DrawnStart, FVector2D DrawnEnd);
	/** A zero-length wall at the drawn point. */
	void StartAtPosition(FVector2D DrawnPoint);
	/** The end of the drawn line: the centre point plus the alignment offset. */
	FVector2D GetAlignedEndpoint(bool bStart) const;
	/** s * n, with s = -T/2 for Inner, +T/2 for Outer, 0 for Center. */
	FVector2D GetAlignmentOffset() const;
	/** The actor's InstanceUniqueId, empty without an actor. */
	FString GetWallUniqueId() const;
	/** Spawns the wall actor and registers the wall with the canvas and for undo. */
	void CreateWallActor(int32 ZOrder);
	void InitCanvasSlot(int32 ZOrder);
	void InitPolygon();
	void ResetPolygonEvents();
	/** Puts both handles on the drawn line. */
	void UpdateHandleOffsets();
	void UpdateDynamicWall();
	/** An undo snapshot of this wall's actor and of every wall joined at either end, each once. */
	void SaveUndoSnapshots();
	/**
	 * Unregisters the widget, frees its ends and removes it, merging the neighbours that continue each other; the
	 * actor's deletion calls this and owns the actor.
	 */
	UFUNCTION()
	virtual void DestroyObject();
	/** Refreshes footprint, measurements, actor position and mesh of every wall of the set that still exists. */
	void ProcessAffectedWalls(const TSet<UGUIWallBase*>& AffectedWalls);
	/** Re-solves the joints at both ends and refreshes the walls there. */
	virtual void UpdateConnectedWalls();
	/** Re-solves the joints at both ends, this wall included, and refreshes every wall there. */
	virtual void FinishWallConnections();

	/** The wall's clipped footprint in its local frame, as last computed. */
	const TArray<FVector2D>& GetFootprint() const { return Footprint; }

	static FVector2D SafeNormal(const FVector2D& Vector);
	/** The offset along Direction's normal of a wall of this thickness and alignment. */
	static FVector2D ComputeAlignmentOffset(const FVector2D& Direction, float InThickness, EWallAlignmentMode Mode);

protected:
	void NativePreConstruct() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

	/** y of the drawn line in the local frame: 0 Inner, Thickness Outer, half of it Center. */
	float GetDrawnLineY() const;
	void SetSlotPosition();
	void ApplyLook();

	FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;
	FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnDragDetected(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent, UDragDropOperation*& OutOperation) override;
	bool NativeOnDrop(const FGeometry& InGeometry, const FDragDropEvent& InDragDropEvent, UDragDropOperation* InOperation) override;

	/** A new widget of this class on the same canvas, set up; null without a canvas or world. */
	UGUIWallBase* CreateSiblingWall() const;
	/** Thickness, alignment, height and direction of this wall onto Other. */
	void CopyWallShapeTo(UGUIWallBase* Other) const;
	/** Whether a wall joined at that end is locked, so that a drag must leave the end where it is. */
	bool IsEndHeldByLockedNeighbour(bool bStart) const;

	/** Both handles with this wall as owner (start 0, end 1). */
	void InitHandles();
	/** Whether a handle joined to that end, or its wall, is locked. */
	bool IsJoinedHandleLocked(bool bStart) const;
	/** Spawns the wall actor of this widget's class and hands it this widget; false when it cannot be spawned. */
	bool SpawnWallActor();
	/** Ends the drawing of this wall on the canvas: its pointer handlers and its finish handler go. */
	void UnbindDrawingHandlers();
	/** Binds the drawing-phase handlers: the end follows the pointer, a click finishes, a cancel destroys. */
	void BindDrawingHandlers();
	/** DisconnectAndUpdate of both handles when the wall goes, the end handle first. */
	void DisconnectHandles();

	/** The actor class a wall of this widget class spawns. */
	virtual UClass* GetWallActorClass() const;
	/** UGUIPlaceable::UpdateFromWallThickness and its actor's SetAttachedWallThickness, for every opening in WallOverlay. */
	virtual void UpdatePlaceablesThickness(float NewThickness);
	/** Split mode: the pointer entered the footprint at LocalX; the split point follows it from now on. */
	void UpdateSplitPoint(float LocalX);
	/** Split mode: the pointer left the footprint, and the split point's marker goes. */
	void HideSplitPoint();
	/** Merges S (joined at JS) and P (joined at JP) into S, when they continue each other. */
	bool MergeNeighbours(UGUIWallHandle* JS, UGUIWallHandle* JP, UGUIWallHandle* MyHandle);

	/** The copy has an actor but its creation is recorded only when it is dropped. */
	bool bIsFollowingAsCopy = false;

	/** Whether the end may not move: its handle is held, the actor is locked, or a joined handle or wall is. */
	bool IsEndLocked(bool bStart) const;
	/** The smallest thickness among this wall and the walls joined at that end. */
	float GetThinnestThicknessAt(bool bStart) const;

	TArray<FVector2D> Footprint;
};
