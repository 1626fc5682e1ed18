#pragma once

#include "CoreMinimal.h"

class SWidget;

// A row (or tile) a table view generated for one item.
class ITableRow
{
public:
	virtual ~ITableRow() = default;

	virtual TSharedRef<SWidget> AsWidget() = 0;
	virtual TSharedPtr<SWidget> GetContent() = 0;
	virtual void SetIndexInList(int32 InIndexInList) = 0;
	virtual int32 GetIndexInList() = 0;
	virtual int32 GetIndentLevel() const = 0;
	virtual bool DoesItemHaveChildren() const = 0;
	virtual bool IsItemExpanded() const = 0;
	virtual void ToggleExpansion() = 0;
	// Called when the row is given an item and when it is handed back.
	virtual void InitializeRow() {}
	virtual void ResetRow() {}
	virtual void NotifyItemSelectionChanged(bool bIsSelected) {}
	virtual void NotifyItemExpansionChanged(bool bIsExpanded) {}
};
