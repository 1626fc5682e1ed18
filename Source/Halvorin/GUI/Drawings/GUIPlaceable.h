#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "GUI/Drawings/DrawingTypes.h"
#include "GUI/Drawings/GUIHandleOwner.h"
#include "GUIPlaceable.generated.h"

class AWallPlaceableActor;
class UArchitecturalShapeWidget;
class UDragDropOperation;
class UGUIBaseHandle;
class UGUIDrawingField;
class UGUIMeasurement;
class UGUIWallBase;
class USizeBox;
class USpacer;

/**
 * The plan counterpart of one door, window or opening. It draws the opening's symbol inside its wall's overlay,
 * shows its width and its free distances to the left and right, and lets the user place it (follow the pointer, slide
 * along a wall, click), drag it along or onto another wall, resize it with two handles and type any of the three
 * lengths. It spawns its actor when it is set up and moves, resizes and deletes it; the actor calls back whenever it
 * changes. After the first placement a copy follows the pointer, until a right click or Escape cancels it.
 */
UCLASS()
class UGUIPlaceable : public UUserWidget, public IGUIHandleOwner
{
	GENERATED_BODY()

public:
	/** Tints of the whole widget. */
	static const FLinearColor SelectedColor;
	static const FLinearColor InvalidPlacementColor;
	static const FLinearColor LockedColor;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<USizeBox> PlaceableSizeBox;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUIMeasurement> OwnMeasurement;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUIMeasurement> LeftMeasurement;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUIMeasurement> RightMeasurement;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<USpacer> LeftSpacer;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<USpacer> RightSpacer;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UArchitecturalShapeWidget> VisualShape;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIBaseHandle> LeftHandle;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIBaseHandle> RightHandle;

	UPROPERTY(EditAnywhere, Category = "Look")
	FLinearColor UnselectedColor = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);

	UPROPERTY()
	TObjectPtr<AWallPlaceableActor> PlaceableActor;

	/** Opening width (cm). */
	UPROPERTY()
	float PlaceableWidth = 100.0f;

	/** Drawn depth before a wall or a model sets it (cm). */
	UPROPERTY()
	float PlaceableThickness = 20.0f;

	UPROPERTY()
	TObjectPtr<UGUIWallBase> OwnerWall;

	UPROPERTY()
	TObjectPtr<UGUIDrawingField> DrawingField;

	/** Distance of the opening's centre from the wall's start along the wall (cm). */
	float WallPosition = 0.0f;
	bool bIsSelected = false;
	/** The actor reports no conflict; only tracked while selected. */
	bool bIsPlacementValid = true;
	/** The widget sits in OwnerWall's overlay. */
	bool bIsAttached = false;
	/** The first placement is not finished yet. */
	bool bIsPlacing = true;
	bool bResizeFromLeft = false;
	/** The smallest width a handle drag makes (cm). */
	float MinPlaceableWidth = 50.0f;

	// --- Reflected ---
	/** Follows the pointer (a plan position) while the opening is on no wall. */
	UFUNCTION()
	void UpdatePlaceablePosition(FVector2D Delta);
	/** A wall reports the pointer entering (with the distance along it) or leaving. */
	UFUNCTION()
	void HandleWallInteraction(UGUIWallBase* Wall, bool bIsMouseEnter, float MousePosition);
	UFUNCTION()
	void HandleResizeDrag(FVector2D MousePosition);
	/** End of a drag of the widget. */
	UFUNCTION()
	void HandleDragCancelled(UDragDropOperation* Operation);
	UFUNCTION()
	void UpdateLeftLength(const FText& Text, ETextCommit::Type CommitMethod);
	UFUNCTION()
	void UpdateRightLength(const FText& Text, ETextCommit::Type CommitMethod);
	UFUNCTION()
	void UpdateOwnLength(const FText& Text, ETextCommit::Type CommitMethod);
	/** Fixes the opening on its wall. */
	UFUNCTION()
	void FinalizeWallPlacement();
	/** Cancels or deletes the opening. */
	UFUNCTION()
	void DestroyPlaceable();

	// --- Native ---
	void Init(UGUIDrawingField* Canvas, EPlaceableTypes Type, bool bStartPlacing, const FString& ModelId);
	/** Loads the kind's model (or ModelId) and spawns the actor; none when the model does not load. */
	void SetPlaceableType(EPlaceableTypes Type, const FString& ModelId);
	/** A placed opening onto a wall (from data, after an actor drag, for a copy). */
	void AttachToWall(UGUIWallBase* Wall, float Position);
	/** An opening being placed or dragged onto a wall: it slides along it and a click fixes it. */
	void AttachPreviewToWall(UGUIWallBase* Wall, float Position);
	void SetWall(UGUIWallBase* Wall, float Position);
	/** Back onto the canvas, following the pointer. */
	void DetachFromWall();
	/** Moves a placed opening onto another wall (a wall split). */
	void UpdateAttachedWall(UGUIWallBase* Wall, float Position);
	/**
	 * Moves the opening's centre to a distance along its wall: clamps it into the wall (except during undo and redo),
	 * moves the actor when bMoveActor, and recomputes the distances. One function for both forms, as reflection
	 * takes no overloads; the wall polygon binds it through a lambda.
	 */
	void UpdateWallPosition(float NewPosition, bool bMoveActor = true);
	void UpdateLeftOffset(float Distance);
	void UpdateRightOffset(float Distance);
	float GetLeftDistance() const;
	float GetRightDistance() const;
	float GetWallPosition() const { return WallPosition; }
	bool GetSelected() const { return bIsSelected; }
	void SetPlaceableWidth(float Width, bool bMoveActor);
	void UpdateFromWallThickness(float Thickness);
	void SetSelected(bool bSelected);
	void SetLocked(bool bLocked);
	void SetPlacementState(bool bValid);
	void SetMirrored(bool bMirrored);
	void SetBackForth(bool bBackForth);
	/** Ends placement mode at once, for an opening made from data. */
	void ForceFinishPlacement();
	void UpdateMeasurementsVisibility(ESlateVisibility NewVisibility);
	void BindWallInteraction();
	/** Forgets the actor and leaves the canvas. */
	void DestroyObject();

	// IGUIHandleOwner
	void OnHandleDragStart(uint8 HandleIndex) override;
	void OnHandleDragEnd() override;

protected:
	void NativePreConstruct() override;
	FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnDragDetected(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent, UDragDropOperation*& OutOperation) override;

	/** Clears OnWallInteraction on every wall of the canvas's room manager. */
	void ClearWallInteraction();
	/** The canvas slot of a widget just added to DrawingCanvas: centred, anchored in the middle, sized to content. */
	void PlaceOnCanvas();
	/** A typed length in the display unit, in cm: a plain decimal number, empty being 0. */
	static float ParseTypedLength(const FText& Text);
	/** The selected, locked or unselected tint. */
	void ApplyTint();

	/**
	 * The last wall and position where a placed opening stood validly, so that a drop on an invalid place puts it
	 * back there instead of deleting it.
	 */
	TWeakObjectPtr<UGUIWallBase> LastValidWall;
	float LastValidPosition = 0.0f;
};
