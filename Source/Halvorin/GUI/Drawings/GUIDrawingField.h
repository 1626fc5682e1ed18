#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "Core/HVPawnMode.h"
#include "GUI/Drawings/DrawingTypes.h"
#include "Templates/SubclassOf.h"
#include "GUIDrawingField.generated.h"

class AHVPlayerController;
class UCanvasPanel;
class UCanvasPanelSlot;
class UGUIAxisLine;
class UGUIFloorPlanImage;
class UGUIFloorPlanMeasurement;
class UGUISnapLine;
class UGUITool;
class UGUIWallBase;
class URoomManager;
class UTexture2D;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnCanvasPointerMove, FVector2D, Position);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnCanvasClick);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnCanvasCancel);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnCanvasZoomChanged, FVector2D, NewScale);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnCanvasPanChanged, FVector2D, NewPosition);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnDrawingToolChanged, EDrawingTools, NewTool);

/**
 * The plan canvas. Every plan widget lives in DrawingCanvas, laid out in plan units (one unit is one centimetre,
 * one world unit of the scene's X and Y); zoom and pan are nothing but DrawingCanvas's render transform. The
 * canvas turns pointer positions into whole plan units and hands moves, clicks and cancels to whatever tools and
 * plan widgets have bound handlers to its event lists, and holds the one active drawing tool.
 *
 * The event lists are plain members so content cannot bind them; tools bind reflected functions by name
 * (AddDynamic). Bindings are appended without a duplicate check, and a broadcast runs over a copy, so a handler
 * may unbind itself or others while it runs.
 */
UCLASS()
class UGUIDrawingField : public UUserWidget
{
	GENERATED_BODY()

public:
	/** Render pivot at its centre: the plan origin is the canvas centre moved by the pan. */
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UCanvasPanel> DrawingCanvas;

	/** The guide line of the current snap; it lies in DrawingCanvas. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUISnapLine> SnapLine;

	/** The horizontal or vertical alignment guide; it lies in DrawingCanvas. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUIAxisLine> AxisLine;

	/** Configuration only; the canvas's own operations do not read it. */
	UPROPERTY(EditAnywhere)
	TSubclassOf<UGUISnapLine> GUISnapLineClass;

	UPROPERTY(EditAnywhere)
	TSubclassOf<UUserWidget> FloorPlanImageWidgetClass;

	UPROPERTY(EditAnywhere)
	TSubclassOf<UUserWidget> FloorPlanMeasurementToolClass;

	/** The underlay imported last; cleared when it is deleted, so the AI import never sends a removed image. */
	UPROPERTY(Transient)
	TObjectPtr<UGUIFloorPlanImage> ActiveFloorPlanImage;

	/** The running scale line of an underlay, at most one. */
	UPROPERTY(Transient)
	TObjectPtr<UGUIFloorPlanMeasurement> ActiveMeasurementTool;

	/** The last pointer position in plan units; always whole numbers. */
	UPROPERTY(Transient)
	FVector2D MousePositionOnCanvas = FVector2D::ZeroVector;

	/** The toolbar button whose tool is active. */
	UPROPERTY(Transient)
	TObjectPtr<UGUITool> CurrentlySelectedTool;

	/** Snap distance in screen units at zoom 1. */
	UPROPERTY(EditAnywhere)
	float EndpointSnapThreshold = 15.0f;

	UPROPERTY(EditAnywhere)
	bool bEnableSnapping = true;

	UPROPERTY(Transient)
	TObjectPtr<AHVPlayerController> HVPlayerController;

	/** The four walls of the rectangle being drawn, clockwise from the top. */
	UPROPERTY(Transient)
	TArray<TObjectPtr<UGUIWallBase>> RectangleWalls;

	/** Created with the canvas; its Walls lists every registered wall widget. */
	UPROPERTY(Transient)
	TObjectPtr<URoomManager> RoomManager;

	FOnCanvasPointerMove PointerMoveList;
	/** The left button was pressed on the canvas. */
	FOnCanvasClick ClickList;
	/** The right button was pressed on the canvas, or the tool changed. */
	FOnCanvasCancel CancelList;
	FOnCanvasZoomChanged OnZoomChanged;
	/** The pan translation divided by the zoom. */
	FOnCanvasPanChanged OnPanChanged;
	FOnDrawingToolChanged OnDrawingToolChanged;

	/** Thickness of the next new wall; every registered wall overwrites it with its own. */
	float DefaultWallThickness = 20.0f;
	EWallAlignmentMode DefaultWallAlignment = EWallAlignmentMode::Outer;

	/** A toolbar button was pressed; none ends the active tool. */
	UFUNCTION()
	void OnToolSelected(UGUITool* Tool);

	UFUNCTION(BlueprintCallable)
	void ToogleSnapping();

	/** Bound to the controller's view switch: the plan view shows the canvas, any other view hides it. */
	UFUNCTION()
	void SwitchPawnMode(EPawnMode NewMode);

	UFUNCTION()
	void StartWallDrawing();

	UFUNCTION()
	void StartStairDrawing();

	UFUNCTION()
	void StartRectangleWallDrawing();

	UFUNCTION()
	void UpdateRectangleWalls(FVector2D Position);

	UFUNCTION()
	void FinishRectangleWallDrawing();

	UFUNCTION()
	void CancelRectangleWallDrawing();

	/** Bound to the click list in measurement mode; one click makes one measuring line. */
	UFUNCTION()
	void StartMeasurementDrawing();

	/**
	 * Lays a new underlay of the image under the plan, its left edge's middle at the origin; an earlier one stays.
	 * Nothing without a texture or an underlay class.
	 */
	void ImportFloorPlanImage(UTexture2D* Texture, const FString& SourcePath);
	/** Replaces any running scale line with a new one for Image and enters the scale-line tool. */
	void ResetFloorPlanMeasurement(UGUIFloorPlanImage* Image);
	/** Ends and removes the running scale line, if any. */
	void CancelFloorPlanMeasurement();

	/** The plan position of a pointer event, rounded to whole units with halves going up. */
	FVector2D ScreenToCanvas(const FGeometry& Geometry, const FPointerEvent& Event) const;
	/** Snap distance in plan units. */
	float GetSnapThreshold() const;
	/** Null without a canvas panel. */
	UCanvasPanelSlot* AddWidgetToCanvas(UWidget* Widget);
	void SetPlayerController(AHVPlayerController* Controller);
	/** Switches the active tool: whatever the previous one left running is cancelled first. */
	void SetMode(EDrawingTools Tool);
	/** A pointer move over a widget that lies above the canvas during a drag, with the canvas's geometry. */
	void HandleWidgetMouseMove(const FGeometry& CanvasGeometry, const FPointerEvent& Event);
	/** Collapses the snap and axis guide lines. */
	void HideGuideLines();
	/** Shows the axis line through Point, horizontal or vertical. */
	void UpdateAxisLine(FVector2D Point, bool bHorizontal);
	/** Shows the snap line for Snap. */
	void UpdateSnapLine(const FSnapPoint& Snap);
	/**
	 * Snaps Position in place for beams and columns: onto Reference's axes, then to the first wall in list order
	 * with a corner or midpoint within reach, else to the nearest guide line of a wall's nearer end.
	 */
	void FindSnapPoint(FVector2D& Position, const FVector2D& Reference);
	/** A finished or recreated wall joins the plan: its thickness becomes the default, it follows the views. */
	void RegisterWall(UGUIWallBase* Wall);
	/** A wall widget that goes away leaves every list of the canvas and the room manager; a running wall tool ends. */
	void RemoveWall(UGUIWallBase* Wall);
	/** A copy of the room manager's walls; empty without one. */
	TArray<UGUIWallBase*> GetAllWalls() const;
	/**
	 * The plan view (true) or the 3D view took over: the 3D view collapses the canvas panel, takes the canvas out
	 * of hit testing and ends the tool; the plan view shows it again, taking the pointer, with the same zoom and pan.
	 */
	void SetPlanViewActive(bool bPlanView);

	EDrawingTools GetCurrentMode() const { return CurrentMode; }
	FVector2D GetZoom() const { return Zoom; }
	FVector2D GetPan() const;
	bool IsPanning() const { return bIsPanning; }
	FVector2D GetPreviousMousePosition() const { return PreviousMousePosition; }

protected:
	void NativeOnInitialized() override;
	FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	FReply NativeOnMouseButtonUp(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	FReply NativeOnMouseMove(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseLeave(const FPointerEvent& InMouseEvent) override;
	FReply NativeOnMouseWheel(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnDragDetected(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent, UDragDropOperation*& OutOperation) override;
	void NativeOnDragEnter(const FGeometry& InGeometry, const FDragDropEvent& InDragDropEvent, UDragDropOperation* InOperation) override;
	bool NativeOnDragOver(const FGeometry& InGeometry, const FDragDropEvent& InDragDropEvent, UDragDropOperation* InOperation) override;
	bool NativeOnDrop(const FGeometry& InGeometry, const FDragDropEvent& InDragDropEvent, UDragDropOperation* InOperation) override;
	void NativeOnDragCancelled(const FDragDropEvent& InDragDropEvent, UDragDropOperation* InOperation) override;

	void CreateBeamWidget(bool bColumn);
	void CreatePlaceableWidget();

private:
	/** An unhandled reply that still watches for a pan drag with Button held. */
	FReply UnhandledWithPanDetection(const FKey& Button);
	void UpdateMousePosition(const FGeometry& Geometry, const FPointerEvent& Event);
	void DeselectCurrentTool();
	void UnbindRectangleStretchHandlers();
	/** The object selection and its pop-up go away when a tool button is pressed. */
	void ClearObjectSelection();
	/** The current button's widget class when it is a user-widget class, else null. */
	UClass* GetToolWidgetClass() const;

	FVector2D PreviousMousePosition = FVector2D::ZeroVector;
	/** Screen pixels: the pointer at the start of the pan or at its last step. */
	FVector2D LastPanScreenPosition = FVector2D::ZeroVector;
	EDrawingTools CurrentMode = EDrawingTools::None;
	bool bIsPanning = false;
	/** Both components always equal. */
	FVector2D Zoom = FVector2D(1.0, 1.0);
	FVector2D RectangleStart = FVector2D::ZeroVector;
	/** Set while SetMode tells the previous tool to cancel: the tool is changing anyway, so a cancel ends nothing. */
	bool bIsSwitchingTool = false;
};
