#pragma once

#include "CoreMinimal.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

/** A content slot that reports a left click (press, then release) and takes nothing else. */
class SClickableValueBox : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SClickableValueBox) {}
	SLATE_DEFAULT_SLOT(FArguments, Content)
	SLATE_EVENT(FSimpleDelegate, OnClicked)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	virtual FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;

protected:
	FSimpleDelegate OnClicked;
};
