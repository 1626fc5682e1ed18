#pragma once

#include "CoreMinimal.h"
#include "GUI/Drawings/Wall/GUIWallBase.h"
#include "Types/SlateEnums.h"
#include "GUIArchWall.generated.h"

class UVerticalBox;

/**
 * The arched wall: its centre line is a circular arc through its two end points, bulging CurveHeight from the
 * chord towards the wall's normal n (negative values bulge the other way). It is drawn like a straight wall and
 * starts straight; the curve handle in the middle bends it, and the two labels take a typed chord length and curve
 * height. Its footprint is the band between two offset arcs, with straight end pieces towards joined walls.
 *
 * The arc frame has x along the chord from the start (0) to the end (Length) and y along n; the actor gets the
 * footprint in that frame, and the plan draws it moved down so that the whole band lies in the widget.
 */
UCLASS()
class UGUIArchWall : public UGUIWallBase
{
	GENERATED_BODY()

public:
	/** Bends the wall; handle index 2. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUIWallHandle> CurveHandle;

	/** The chord length, editable. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUIMeasurement> LengthMeasurement;

	/** The curve height beyond half the thickness, editable. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUIMeasurement> CurveHeightMeasurement;

	/** Holds the two labels. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UVerticalBox> MeasurementContainer;

	/** Segments of a sampled arc; at least 16 are used. */
	UPROPERTY(EditAnywhere, Category = "Geometry")
	int32 ArcSegments = 32;

	/** Signed distance of the arc's apex from the chord on the centre line, positive towards n. */
	float CurveHeight = 0.0f;

	void Init(UGUIDrawingField* Canvas) override;
	UGUIWallBase* DuplicateWall() override;
	void SetWallLength(float NewLength) override;
	void SetWallThickness(float NewThickness) override;
	UGUIWallBase* CreateWallGhost() override;
	void SetMeasurementsVisibility(ESlateVisibility NewVisibility) override;
	void CalculateWallPolygon() override;
	void UpdateWallMeasurements() override;
	float GetHandleAngle(bool bStart) const override;

	// IGUIHandleOwner
	void OnHandleDragStart(uint8 HandleIndex) override;
	void OnHandleDragEnd() override;

	UFUNCTION()
	void OnCurveHandleDragged(FVector2D DragPosition);
	/** A typed curve height, on Enter only; it keeps the side the wall bulges to. */
	UFUNCTION()
	void OnCurveHeightCommitted(const FText& Text, ETextCommit::Type CommitMethod);
	UFUNCTION()
	void OnLengthCommitted(const FText& Text, ETextCommit::Type CommitMethod);

	/**
	 * Clamps the height to half the chord less half the thickness and 1, snaps values within half the thickness to
	 * straight, and rebuilds the arc and its joints when it changed by more than 0.1.
	 */
	void SetCurveHeight(float NewCurveHeight);
	/**
	 * Points of the arc at distance Offset from the centre-line arc (positive on the +y side), the start trimmed by
	 * the arc length StartTrim and the end extended by EndExtension, in the arc frame. Two points when straight,
	 * none when the sweep is (almost) zero.
	 */
	TArray<FVector2D> GenerateArcPoints(float Offset, float StartTrim, float EndExtension) const;
	/** The centre-line arc, for the room outline. */
	TArray<FVector2D> GetCurvePoints() const { return GenerateArcPoints(0.0f, 0.0f, 0.0f); }
	/** The unit direction out of the wall at that end, in the arc frame or turned into the plan. */
	FVector2D GetArcTangent(bool bStart, bool bInPlan) const;
	/**
	 * A join value of the footprint at that end, limited by the neighbour with the smallest (or largest) angle
	 * there: none for a nearly parallel neighbour, at most the larger thickness otherwise; unchanged at a free end.
	 */
	float ComputeEndJoinOffset(bool bStart, bool bLargestAngle, float Value) const;
	/** Places the end handles and labels for a wall bulging up (Top), down (Bottom) or straight (Center). */
	void UpdateHandleAlignment(EVerticalAlignment Alignment);

	/** The arc's radius and the centre's y in the arc frame; false when the wall is straight. */
	bool GetArcCircle(double& OutRadius, double& OutCenterY) const;

protected:
	void NativePreConstruct() override;
	UClass* GetWallActorClass() const override;

	/** The curve height label's value: the bulge beyond half the thickness. */
	void ShowCurveHeightLabel();
};
