/*
 * Represents a drag in progress and the pointer event that reports it. FDragDropEvent joins a copy
 * of a pointer event to the shared operation, and GetOperationAs gives a drop target its concrete
 * class. That cast rests on type names: a class declared with the macro answers to its own name
 * and passes other names on to its base.
 */
#pragma once

#include "CoreMinimal.h"
#include "Input/Events.h"
#include "Input/CursorReply.h"

class SWidget;

// What is being dragged. The application calls OnDrop exactly once when the drag ends: bDropWasHandled is
// false when no widget under the pointer accepted it (the drag was cancelled).
class FDragDropOperation : public TSharedFromThis<FDragDropOperation>
{
public:
	FDragDropOperation() = default;
	virtual ~FDragDropOperation() = default;

	virtual void OnDrop(bool bDropWasHandled, const FPointerEvent& MouseEvent) {}
	// The class keyword in the parameter declares FDragDropEvent, which is defined further down.
	virtual void OnDragged(const class FDragDropEvent& DragDropEvent) {}
	// With MouseCursor unset the reply is unhandled, so the operation leaves the choice of cursor
	// to others.
	virtual FCursorReply OnCursorQuery() { return MouseCursor.IsSet() ? FCursorReply::Cursor(MouseCursor.GetValue()) : FCursorReply::Unhandled(); }
	virtual TSharedPtr<SWidget> GetDefaultDecorator() const { return TSharedPtr<SWidget>(); }
	virtual FVector2D GetDecoratorPosition() const { return DecoratorPosition; }
	virtual void SetDecoratorVisibility(bool bVisible) { bDecoratorVisible = bVisible; }
	virtual bool IsExternalOperation() const { return false; }
	virtual FString GetTypeName() const { return TEXT("FDragDropOperation"); }

	template <class TType>
	bool IsOfType() const
	{
		// GetTypeId is picked from TType at compile time, so a subclass must declare its own. With
		// an inherited one it would share its base's name, and the test would pass for a plain
		// base operation.
		return IsOfTypeImpl(TType::GetTypeId());
	}
	static const FName& GetTypeId()
	{
		static const FName Type(TEXT("FDragDropOperation"));
		return Type;
	}
	virtual bool IsOfTypeImpl(const FName& Type) const { return Type == GetTypeId(); }

	TOptional<EMouseCursor::Type> MouseCursor;
	FVector2D DecoratorPosition = FVector2D::ZeroVector;
	bool bDecoratorVisible = true;
};

// For operation subclasses: DRAG_DROP_OPERATOR_TYPE(FMyOp, FDragDropOperation) in the class body.
#define DRAG_DROP_OPERATOR_TYPE(TYPE, BASE)                     \
	static const FName& GetTypeId()                             \
	{                                                           \
		static const FName Type(TEXT(#TYPE));                   \
		return Type;                                            \
	}                                                           \
	virtual bool IsOfTypeImpl(const FName& Type) const override \
	{                                                           \
		return GetTypeId() == Type || BASE::IsOfTypeImpl(Type); \
	}

class FDragDropEvent : public FPointerEvent
{
public:
	FDragDropEvent(const FPointerEvent& InMouseEvent, const TSharedPtr<FDragDropOperation>& InContent)
		: FPointerEvent(InMouseEvent), Content(InContent)
	{
	}

	TSharedPtr<FDragDropOperation> GetOperation() const { return Content; }
	template <typename OperationType>
	TSharedPtr<OperationType> GetOperationAs() const
	{
		// StaticCastSharedPtr checks nothing, so the name test must come first. An FMyOp derived
		// from FDragDropOperation can be fetched as either; a plain FDragDropOperation asked for
		// as FMyOp gives null.
		if (Content.IsValid() && Content->IsOfType<OperationType>())
		{
			return StaticCastSharedPtr<OperationType>(Content);
		}
		return TSharedPtr<OperationType>();
	}

private:
	TSharedPtr<FDragDropOperation> Content;
};
