#pragma once

#include "CoreMinimal.h"
#include "GUI/Base/GUIDraggableWidget.h"
#include "GUI/Panels/ReplicationType.h"
#include "GUIReplicationMenu.generated.h"

class UGUIPropertySpinBox;
class UGUIReplicationPreview;
class UOptionButton;
class UReplicationManager;

/**
 * The floating copy menu that opens after a Shift-drag copy: the kind of array, the count, the distance and the
 * angles, a schematic preview, apply and cancel. Its widgets come from the layout and each may be missing.
 */
UCLASS()
class UGUIReplicationMenu : public UGUIDraggableWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUIReplicationPreview> VisualPreview;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUIPropertySpinBox> CountInput;
	/** In the display length unit; in circular mode the ring's radius. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUIPropertySpinBox> DistanceInput;
	/** Degrees; always the yaw of the offset. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUIPropertySpinBox> AngleInput;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUIPropertySpinBox> PitchInput;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> ApplyLinearButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> ApplyFillButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> ApplyCircularButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> CancelButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> ApplyButton;
	/** The copy manager that opened the menu. */
	UPROPERTY(Transient)
	TObjectPtr<UReplicationManager> TargetManager;
	UPROPERTY(Transient)
	EReplicationType CurrentReplicationType = EReplicationType::Linear;

	/** Fills the fields from the manager before their events are bound, so filling moves nothing. */
	void InitMenu(UReplicationManager* Manager);
	void SetReplicationType(EReplicationType Type);

	UFUNCTION()
	void OnClickLinear();
	UFUNCTION()
	void OnClickFill();
	UFUNCTION()
	void OnClickCircular();
	UFUNCTION()
	void OnClickCancel();
	UFUNCTION()
	void OnApplyClicked();
	UFUNCTION()
	void OnValuesChanged(float InValue);

protected:
	void NativeOnInitialized() override;

	/** The manager's distance (cm) as the distance field shows it: the ring is drawn and edited by its radius. */
	float DistanceShownFor(float Centimetres) const;
	/** The distance field's value back in the manager's terms (cm). */
	float DistanceFromField() const;
};
