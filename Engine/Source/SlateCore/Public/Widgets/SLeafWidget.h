#pragma once

#include "CoreMinimal.h"
#include "Widgets/SWidget.h"

// A widget with no children: it only sizes and paints itself.
class SLeafWidget : public SWidget
{
public:
	virtual FChildren* GetChildren() override final { return &FNoChildren::NoChildrenInstance; }

protected:
	virtual void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override final {}
};
