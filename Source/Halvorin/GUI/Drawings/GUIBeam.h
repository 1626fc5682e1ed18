#pragma once

#include "CoreMinimal.h"
#include "Actors/BeamType.h"
#include "Blueprint/UserWidget.h"
#include "GUI/Drawings/GUIHandleOwner.h"
#include "GUIBeam.generated.h"

class ABeamDynamic;
class SCustomPolygon;
class UDragDropOperation;
class UGUIBaseHandle;
class UGUIDrawingField;
class UNativeWidgetHost;
class USizeBox;

/**
 * The plan counterpart of one beam or column: a filled rectangle Length by Width centred on CenterPosition and turned
 * by Angle. A column is placed with one click, a beam with a click at each end; the element moves by dragging, resizes
 * with eight handles and can be copied. The widget pushes its centre, angle and size to its actor, and the actor
 * pushes transforms changed elsewhere back through UpdateFromActorTransform.
 */
UCLASS()
class UGUIBeam : public UUserWidget, public IGUIHandleOwner
{
	GENERATED_BODY()

public:
	/** Neither plan extent becomes shorter than this by dragging (cm). */
	static constexpr float MinExtent = 10.0f;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UNativeWidgetHost> SlateContainer;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<USizeBox> MainBeamSizeBox;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIBaseHandle> TopLeftHandle;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIBaseHandle> TopHandle;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIBaseHandle> TopRightHandle;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIBaseHandle> LeftHandle;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIBaseHandle> RightHandle;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIBaseHandle> BottomLeftHandle;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIBaseHandle> BottomHandle;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIBaseHandle> BottomRightHandle;

	UPROPERTY(EditAnywhere, Category = "Look")
	FLinearColor NormalColor = FLinearColor(0.5f, 0.5f, 0.5f, 1.0f);
	UPROPERTY(EditAnywhere, Category = "Look")
	FLinearColor SelectedColor = FLinearColor(0.2f, 0.6f, 1.0f, 1.0f);
	UPROPERTY(EditAnywhere, Category = "Look")
	FLinearColor HoveredLineColor = FLinearColor(0.7f, 0.2f, 0.7f, 1.0f);

	UPROPERTY()
	TObjectPtr<UGUIDrawingField> DrawingField;

	UPROPERTY()
	TObjectPtr<ABeamDynamic> BeamActor;

	EBeamType BeamType = EBeamType::Beam;
	uint8 ActiveHandleIndex = 0;
	FVector2D CenterPosition = FVector2D::ZeroVector;
	/** Extent along the element's own X axis (cm). */
	float Length = 20.0f;
	/** Extent across it (cm). */
	float Width = 0.0f;
	float Height = 280.0f;
	/** Z of the actor's location (cm). */
	float Elevation = 0.0f;
	/** Yaw, degrees; also the widget's render angle. */
	float Angle = 0.0f;
	/** Finishing records no creation undo step (copies, re-creation). */
	bool bSkipCreateUndo = false;
	TSharedPtr<SCustomPolygon> BeamPolygon;
	float MinHandleSize = 2.0f;
	float MaxHandleSize = 12.0f;
	float HandleSizeFactor = 0.1f;
	bool bIsSelected = false;
	bool bIsHandleDragging = false;
	/** A copy follows the pointer and is not yet an undoable object. */
	bool bIsCopying = false;

	UFUNCTION()
	void StartBeamCreation();
	UFUNCTION()
	void OnBeamEndDragged(FVector2D MousePosition);
	UFUNCTION()
	void FinishCreate();
	UFUNCTION()
	void CancelCreate();
	UFUNCTION()
	void UpdateCenterPosition(FVector2D MousePosition);
	UFUNCTION()
	void StartDuplicationDrag(FVector2D MousePosition);
	UFUNCTION()
	void FinishDuplicateBeam();
	UFUNCTION()
	void OnHandleDragged(FVector2D MousePosition);
	UFUNCTION()
	void DragEnd(UDragDropOperation* Operation);
	UFUNCTION()
	void LeftMouseButtonDown();
	UFUNCTION()
	void MouseEnter(float MousePosition);
	UFUNCTION()
	void MouseLeave();

	void Init(UGUIDrawingField* Canvas, EBeamType Type);
	void StartCreation();
	void SetBeamProperties(EBeamType Type, float InLength, float InWidth, float InHeight);
	void SetBeamSize(float InLength, float InWidth);
	void SetSelected(bool bSelected);
	void SetBeamHidden(bool bHidden);
	void UpdateFromActorTransform(FVector Location, FRotator Rotation);
	void DuplicateBeam();
	void BuildBeamOutline();
	void UpdateHandleSizes();
	void ApplyHandleResize(FVector2D Point);
	void UpdateDynamicBeam();
	void InitBeamPolygon();
	void InitHandles();
	/** The eight handles in index order. */
	TArray<UGUIBaseHandle*> GetHandles() const;
	/** The handle size for the current extents. */
	float ComputeHandleSize() const;

	void ReleaseSlateResources(bool bReleaseChildren) override;
	FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnDragDetected(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent, UDragDropOperation*& OutOperation) override;
	void OnHandleDragStart(uint8 HandleIndex) override;
	void OnHandleDragEnd() override;

protected:
	/** Size box, outline, actor mesh and handle sizes after a change of the extents. */
	void RefreshSize();
	/** The actor, or without one the canvas slot, to a plan position. */
	void MoveTo(const FVector2D& Position);
	void SetSlotPosition(const FVector2D& Position);
	void UnbindFromCanvas();
	void CollapseGuides();
	/** Whether the controller is busy with a gizmo handle under the pointer. */
	bool IsGizmoUnderPointer() const;
	/** The world the actor goes into. */
	UWorld* GetBeamWorld() const;
};
