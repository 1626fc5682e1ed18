/*
 * Gives the two test widgets a fixed-size body and turns their callbacks into records a test can
 * read. A press on the source asks for drag detection; once a drag is detected, the source builds
 * the operation, binds it to the sink and hands it out. The target logs what reaches it and
 * answers a drop with the flag the test has set.
 */
#include "DragDropTestTypes.h"

#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Spacer.h"

namespace
{
	// Called on initialization, so the tree has a root before the Slate widget is built from it.
	void MakeSquareRoot(UWidgetTree* Tree)
	{
		USpacer* Spacer = Tree->ConstructWidget<USpacer>();
		Spacer->SetSize(FVector2D(50, 50));
		Tree->RootWidget = Spacer;
	}
}

void UTestDragSource::NativeOnInitialized()
{
	MakeSquareRoot(WidgetTree);
}

FReply UTestDragSource::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	return UWidgetBlueprintLibrary::DetectDragIfPressed(InMouseEvent, this, EKeys::LeftMouseButton).NativeReply;
}

void UTestDragSource::NativeOnDragDetected(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent, UDragDropOperation*& OutOperation)
{
	UDragDropOperation* Operation = UWidgetBlueprintLibrary::CreateDragDropOperation(UDragDropOperation::StaticClass());
	Operation->Pivot = Pivot;
	Operation->Payload = this;
	if (bWithVisual)
	{
		USpacer* Visual = NewObject<USpacer>(Operation);
		Visual->SetSize(FVector2D(20, 10));
		Operation->DefaultDragVisual = Visual;
	}
	// Dynamic delegates bind by function name, so the handlers have to be UFUNCTIONs.
	Operation->OnDrop.AddDynamic(Sink.Get(), &UTestDragSink::OnDrop);
	Operation->OnDragCancelled.AddDynamic(Sink.Get(), &UTestDragSink::OnDragCancelled);
	Operation->OnDragged.AddDynamic(Sink.Get(), &UTestDragSink::OnDragged);
	LastOperation = Operation;
	OutOperation = Operation;
}

void UTestDropTarget::NativeOnInitialized()
{
	MakeSquareRoot(WidgetTree);
}

void UTestDropTarget::NativeOnDragEnter(const FGeometry& InGeometry, const FDragDropEvent& InDragDropEvent, UDragDropOperation* InOperation)
{
	Log.Add(InOperation ? TEXT("Enter") : TEXT("EnterWithoutOperation"));
}

bool UTestDropTarget::NativeOnDrop(const FGeometry& InGeometry, const FDragDropEvent& InDragDropEvent, UDragDropOperation* InOperation)
{
	Log.Add(InOperation ? TEXT("Drop") : TEXT("DropWithoutOperation"));
	// Returning false leaves the drop unhandled, and the drag then ends as cancelled.
	return bAcceptDrop;
}
