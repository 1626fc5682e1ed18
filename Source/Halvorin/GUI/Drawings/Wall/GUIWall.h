#pragma once

#include "CoreMinimal.h"
#include "GUI/Drawings/Wall/GUIWallBase.h"
#include "GUIWall.generated.h"

/** The straight wall: the lengths of the footprint's two long sides are shown along them. */
UCLASS()
class UGUIWall : public UGUIWallBase
{
	GENERATED_BODY()

public:
	/** The length of the y = 0 side. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUIMeasurement> UpperWallMeasurement;

	/** The length of the y = Thickness side. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUIMeasurement> LowerWallMeasurement;

	void Init(UGUIDrawingField* Canvas) override;
	void SetAlignmentMode(EWallAlignmentMode NewMode) override;
	void SetMeasurementsVisibility(ESlateVisibility NewVisibility) override;
	void UpdateWallMeasurements() override;
	UGUIMeasurement* GetUpperMeasurement() const override { return UpperWallMeasurement; }
	UGUIMeasurement* GetLowerMeasurement() const override { return LowerWallMeasurement; }
	/** A length typed into either label, on Enter only; typed while drawing, it also finishes the wall. */
	void OnMeasurementCommitted(const FText& Text, ETextCommit::Type CommitMethod) override;
};
