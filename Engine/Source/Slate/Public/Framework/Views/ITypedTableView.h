#pragma once

#include "CoreMinimal.h"
#include "Types/SlateEnums.h"

class ITableRow;
class SWidget;

namespace ESelectionMode
{
enum Type : int
{
	None,
	Single,
	// Single, and clicking the selected item clears the selection.
	SingleToggle,
	Multi,
};
}

namespace ETableViewMode
{
enum Type : int
{
	List,
	Tile,
	Tree,
};
}

// What a row asks of the view that made it: selection, clicks and, in a tree, nesting and expansion.
template <typename ItemType>
class ITypedTableView
{
public:
	virtual ~ITypedTableView() = default;

	virtual void Private_SetItemSelection(ItemType TheItem, bool bShouldBeSelected, bool bWasUserDirected = false) = 0;
	virtual void Private_ClearSelection() = 0;
	virtual void Private_SignalSelectionChanged(ESelectInfo::Type SelectInfo) = 0;
	virtual bool Private_IsItemSelected(const ItemType& TheItem) const = 0;
	virtual const ItemType* Private_ItemFromWidget(const ITableRow* TheWidget) const = 0;
	// Each returns whether a handler was bound.
	virtual bool Private_OnItemClicked(ItemType TheItem) = 0;
	virtual bool Private_OnItemDoubleClicked(ItemType TheItem) = 0;
	virtual bool Private_DoesItemHaveChildren(int32 ItemIndexInList) const = 0;
	virtual bool Private_IsItemExpanded(const ItemType& TheItem) const = 0;
	virtual void Private_SetItemExpansion(ItemType TheItem, bool bShouldBeExpanded) = 0;
	virtual int32 Private_GetNestingDepth(int32 ItemIndexInList) const = 0;
	virtual ESelectionMode::Type Private_GetSelectionMode() const = 0;
	virtual ETableViewMode::Type GetTableViewMode() const = 0;
};
