#pragma once

#include "CoreMinimal.h"
#include "Input/DragAndDrop.h"
#include "Input/Events.h"
#include "Layout/Geometry.h"
#include "UObject/Object.h"
#include "UObject/StrongObjectPtr.h"
#include "DragDropOperation.generated.h"

class UDragDropOperation;
class UUserWidget;
class UWidget;

/** Which point of the drag visual sits under the pointer. MouseDown keeps the point that was pressed. */
UENUM(BlueprintType)
enum class EDragPivot : uint8
{
	MouseDown,
	TopLeft,
	TopCenter,
	TopRight,
	CenterLeft,
	CenterCenter,
	CenterRight,
	BottomLeft,
	BottomCenter,
	BottomRight,
};

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnDragDropMulticast, UDragDropOperation*, Operation);

/**
 * A drag started by a user widget (its NativeOnDragDetected returns one). Every drag ends in exactly one of
 * OnDrop (a widget under the pointer accepted it) and OnDragCancelled (none did, or the drag was cancelled);
 * OnDragged fires on every move in between. The source widget also hears NativeOnDragCancelled.
 */
UCLASS()
class UDragDropOperation : public UObject
{
	GENERATED_BODY()

public:
	/** Free text for telling kinds of drags apart. */
	UPROPERTY(EditAnywhere)
	FString Tag;

	UPROPERTY(EditAnywhere)
	TObjectPtr<UObject> Payload;

	/** Shown under the pointer while dragging; none when null. */
	UPROPERTY(EditAnywhere)
	TObjectPtr<UWidget> DefaultDragVisual;

	UPROPERTY(EditAnywhere)
	EDragPivot Pivot = EDragPivot::CenterCenter;

	/** Added to the pivot, as a fraction of the visual's size. */
	UPROPERTY(EditAnywhere)
	FVector2D Offset = FVector2D::ZeroVector;

	UPROPERTY(BlueprintAssignable)
	FOnDragDropMulticast OnDrop;

	UPROPERTY(BlueprintAssignable)
	FOnDragDropMulticast OnDragCancelled;

	UPROPERTY(BlueprintAssignable)
	FOnDragDropMulticast OnDragged;

	virtual void Drop(const FPointerEvent& PointerEvent);
	virtual void DragCancelled(const FPointerEvent& PointerEvent);
	virtual void Dragged(const FPointerEvent& PointerEvent);

	/** Whether this operation is being dragged now. */
	bool IsDragging() const { return bDragging; }

	// Used by the drag machinery.
	void SetDragging(bool bInDragging) { bDragging = bInDragging; }

private:
	bool bDragging = false;
};

/**
 * The Slate operation of a UMG drag: it keeps the UMG operation alive while the drag runs, places the drag
 * visual by its pivot, and turns the application's one end-of-drag call into OnDrop or OnDragCancelled.
 */
class FUMGDragDropOp : public FDragDropOperation
{
public:
	DRAG_DROP_OPERATOR_TYPE(FUMGDragDropOp, FDragDropOperation)

	static TSharedRef<FUMGDragDropOp> New(UDragDropOperation* InOperation, UUserWidget* InSourceWidget, const FGeometry& SourceGeometry, const FPointerEvent& PointerEvent);

	UDragDropOperation* GetOperation() const { return DragOperation.Get(); }
	UUserWidget* GetSourceWidget() const { return SourceUserWidget.Get(); }

	virtual void OnDrop(bool bDropWasHandled, const FPointerEvent& MouseEvent) override;
	virtual void OnDragged(const FDragDropEvent& DragDropEvent) override;
	virtual TSharedPtr<SWidget> GetDefaultDecorator() const override { return DecoratorWidget; }
	virtual FString GetTypeName() const override { return TEXT("FUMGDragDropOp"); }
	/** Where the visual's top-left goes for a pointer position. */
	FVector2D GetDecoratorPositionFor(const FVector2D& PointerPosition) const;

private:
	TStrongObjectPtr<UDragDropOperation> DragOperation;
	TWeakObjectPtr<UUserWidget> SourceUserWidget;
	TSharedPtr<SWidget> DecoratorWidget;
	// Where the press was inside the source widget, for the MouseDown pivot.
	FVector2D MouseDownOffset = FVector2D::ZeroVector;
	bool bEnded = false;
};
