#pragma once

#include "CoreMinimal.h"
#include "GUI/Panels/ReplicationType.h"
#include "Styling/SlateBrush.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

/**
 * The copy menu's diagram: a row or a ring of boxes showing how many objects the copy makes and how far apart they
 * stand. Schematic: pitch, Angle and BoxSize do not change the drawing.
 */
class SReplicationPreview : public SLeafWidget
{
public:
	SLATE_BEGIN_ARGS(SReplicationPreview)
		: _ReplicationType(EReplicationType::Linear), _Count(4), _Distance(100.0f), _Angle(360.0f), _BackgroundBrush(nullptr), _PrimaryBoxBrush(nullptr), _ReplicaBoxBrush(nullptr), _DashLineColor(FLinearColor(0.6f, 0.6f, 0.6f, 0.5f)), _BoxSize(16.0f), _ObjectRealSize(100.0f)
	{
	}
	SLATE_ATTRIBUTE(EReplicationType, ReplicationType)
	SLATE_ATTRIBUTE(int32, Count)
	/** Linear: spacing; Fill: the whole span; Circular: the ring's radius (cm). */
	SLATE_ATTRIBUTE(float, Distance)
	SLATE_ATTRIBUTE(float, Angle)
	SLATE_ATTRIBUTE(const FSlateBrush*, BackgroundBrush)
	SLATE_ATTRIBUTE(const FSlateBrush*, PrimaryBoxBrush)
	SLATE_ATTRIBUTE(const FSlateBrush*, ReplicaBoxBrush)
	SLATE_ATTRIBUTE(FLinearColor, DashLineColor)
	SLATE_ATTRIBUTE(float, BoxSize)
	/** The copied object's size (cm). */
	SLATE_ATTRIBUTE(float, ObjectRealSize)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	void SetReplicationType(const TAttribute<EReplicationType>& InType);
	void SetCount(const TAttribute<int32>& InCount);
	void SetDistance(const TAttribute<float>& InDistance);
	void SetAngle(const TAttribute<float>& InAngle);
	void SetBackgroundBrush(const TAttribute<const FSlateBrush*>& InBrush);
	void SetPrimaryBoxBrush(const TAttribute<const FSlateBrush*>& InBrush);
	void SetReplicaBoxBrush(const TAttribute<const FSlateBrush*>& InBrush);
	void SetDashLineColor(const TAttribute<FLinearColor>& InColor);
	void SetBoxSize(const TAttribute<float>& InSize);
	void SetObjectRealSize(const TAttribute<float>& InSize);

	static constexpr float DesiredWidth = 200.0f;
	static constexpr float DesiredHeight = 150.0f;

protected:
	FVector2D ComputeDesiredSize(float) const override;
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
				  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

	TAttribute<EReplicationType> ReplicationType;
	TAttribute<int32> Count;
	TAttribute<float> Distance;
	TAttribute<float> Angle;
	TAttribute<const FSlateBrush*> BackgroundBrush;
	TAttribute<const FSlateBrush*> PrimaryBoxBrush;
	TAttribute<const FSlateBrush*> ReplicaBoxBrush;
	TAttribute<FLinearColor> DashLineColor;
	TAttribute<float> BoxSize;
	TAttribute<float> ObjectRealSize;
};
