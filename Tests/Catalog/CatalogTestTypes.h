#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "GUI/Panels/Catalog/GUIModelItem.h"
#include "GUI/Panels/Catalog/GUIModelMaterial.h"
#include "CatalogTestTypes.generated.h"

/** A model tile whose toolbar calls are recorded, and whose pointer events the tests send as the list view would. */
UCLASS()
class UCatalogTestModelItem : public UGUIModelItem
{
	GENERATED_BODY()

public:
	/** The actors bound to the toolbar's drag-over event now, in binding order. */
	UPROPERTY(Transient)
	TArray<TObjectPtr<AActor>> DragOverTargets;

	TArray<bool> DragInProgressCalls;
	/** Held so that the tile's Slate widget lives, as a list view holds it. */
	TSharedPtr<SWidget> Slate;

	FReply Press(FKey Button = EKeys::LeftMouseButton) { return NativeOnMouseButtonDown(FGeometry(), Event(Button)); }
	FReply Release(FKey Button = EKeys::LeftMouseButton) { return NativeOnMouseButtonUp(FGeometry(), Event(Button)); }
	UDragDropOperation* DetectDrag()
	{
		UDragDropOperation* Operation = nullptr;
		NativeOnDragDetected(FGeometry(), Event(EKeys::LeftMouseButton), Operation);
		return Operation;
	}
	void Enter() { NativeOnMouseEnter(FGeometry(), FPointerEvent()); }
	void Leave() { NativeOnMouseLeave(FPointerEvent()); }

protected:
	void SetDragInProgress(bool bInProgress) override { DragInProgressCalls.Add(bInProgress); }
	void BindDrawingToolsDragOver(AActor* Placed) override { DragOverTargets.Add(Placed); }
	void UnbindDrawingToolsDragOver(AActor* Placed) override { DragOverTargets.Remove(Placed); }

private:
	static FPointerEvent Event(FKey Button)
	{
		TSet<FKey> Pressed;
		Pressed.Add(Button);
		return FPointerEvent(0, FVector2D(10, 10), FVector2D(10, 10), Pressed, Button, 0.0f, FModifierKeysState());
	}
};

/** A material tile whose drag hooks are counted. */
UCLASS()
class UCatalogTestModelMaterial : public UGUIModelMaterial
{
	GENERATED_BODY()

public:
	int32 DragsBegun = 0;
	int32 DragsEnded = 0;

	FReply Press(FKey Button) { return NativeOnMouseButtonDown(FGeometry(), FPointerEvent(0, FVector2D(), FVector2D(), TSet<FKey>({Button}), Button, 0.0f, FModifierKeysState())); }
	UDragDropOperation* DetectDrag()
	{
		UDragDropOperation* Operation = nullptr;
		NativeOnDragDetected(FGeometry(), FPointerEvent(), Operation);
		return Operation;
	}

protected:
	void BeginMaterialDrag(UDragDropOperation* Operation) override { ++DragsBegun; }
	void EndMaterialDrag(UDragDropOperation* Operation) override { ++DragsEnded; }
};
