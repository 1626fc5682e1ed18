#pragma once

#include "CoreMinimal.h"
#include "Blueprint/DragDropOperation.h"
#include "Blueprint/UserWidget.h"
#include "DragDropTestTypes.generated.h"

/** Hears a drag operation's dynamic events by name. */
UCLASS()
class UTestDragSink : public UObject
{
	GENERATED_BODY()

public:
	TArray<FString> Log;

	UFUNCTION()
	void OnDrop(UDragDropOperation* Operation) { Log.Add(TEXT("Drop")); }

	UFUNCTION()
	void OnDragCancelled(UDragDropOperation* Operation) { Log.Add(TEXT("Cancelled")); }

	UFUNCTION()
	void OnDragged(UDragDropOperation* Operation) { ++Moves; }

	int32 Moves = 0;
};

/** A 50 x 50 widget that starts a drag with the left button (through DetectDragIfPressed). */
UCLASS()
class UTestDragSource : public UUserWidget
{
	GENERATED_BODY()

public:
	UPROPERTY()
	TObjectPtr<UTestDragSink> Sink;

	UPROPERTY()
	TObjectPtr<UDragDropOperation> LastOperation;

	EDragPivot Pivot = EDragPivot::CenterCenter;
	bool bWithVisual = false;
	int32 SourceCancels = 0;

	void NativeOnInitialized() override;
	FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnDragDetected(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent, UDragDropOperation*& OutOperation) override;
	void NativeOnDragCancelled(const FDragDropEvent& InDragDropEvent, UDragDropOperation* InOperation) override { ++SourceCancels; }
};

/** A 50 x 50 widget that accepts drops when told to and records the drag events it sees. */
UCLASS()
class UTestDropTarget : public UUserWidget
{
	GENERATED_BODY()

public:
	bool bAcceptDrop = false;
	TArray<FString> Log;

	void NativeOnInitialized() override;
	void NativeOnDragEnter(const FGeometry& InGeometry, const FDragDropEvent& InDragDropEvent, UDragDropOperation* InOperation) override;
	void NativeOnDragLeave(const FDragDropEvent& InDragDropEvent, UDragDropOperation* InOperation) override { Log.Add(TEXT("Leave")); }
	bool NativeOnDrop(const FGeometry& InGeometry, const FDragDropEvent& InDragDropEvent, UDragDropOperation* InOperation) override;
};
