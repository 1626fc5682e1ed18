/*
 * Declares the UMG side of the copy schematic: editable values with defaults, and setters that
 * keep them in step with the Slate widget.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/Widget.h"
#include "GUI/Panels/ReplicationType.h"
#include "Styling/SlateBrush.h"
#include "GUIReplicationPreview.generated.h"

/* A forward declaration is enough here, since the header only holds a shared pointer to the type. */
class SReplicationPreview;

/** The copy menu's schematic preview, drawn by SReplicationPreview from these values. */
UCLASS()
class UGUIReplicationPreview : public UWidget
{
	GENERATED_BODY()

public:
	UGUIReplicationPreview();

	UPROPERTY(EditAnywhere, Category = "Preview")
	EReplicationType ReplicationType = EReplicationType::Linear;
	UPROPERTY(EditAnywhere, Category = "Preview")
	int32 Count = 4;
	/** Linear: spacing; Fill: the whole span; Circular: the ring's radius (cm). */
	UPROPERTY(EditAnywhere, Category = "Preview")
	float Distance = 100.0f;
	/* In degrees. The menu writes its yaw here for a linear array and the total angle for a ring;
	   the default is a full circle. */
	UPROPERTY(EditAnywhere, Category = "Preview")
	float Angle = 360.0f;
	/* Slate holds the addresses of these three brushes, so they must stay members of this object. */
	UPROPERTY(EditAnywhere, Category = "Preview")
	FSlateBrush BackgroundBrush;
	UPROPERTY(EditAnywhere, Category = "Preview")
	FSlateBrush PrimaryBoxBrush;
	UPROPERTY(EditAnywhere, Category = "Preview")
	FSlateBrush ReplicaBoxBrush;
	UPROPERTY(EditAnywhere, Category = "Preview")
	FLinearColor DashLineColor = FLinearColor(0.6f, 0.6f, 0.6f, 0.5f);
	UPROPERTY(EditAnywhere, Category = "Preview")
	float BoxSize = 16.0f;
	/** The copied object's size (cm). */
	UPROPERTY(EditAnywhere, Category = "Preview")
	float ObjectRealSize = 100.0f;

	/* Use the setters at runtime: writing a property directly changes nothing on screen until
	   SynchronizeProperties runs. */
	UFUNCTION(BlueprintCallable)
	void SetReplicationType(EReplicationType InType);
	UFUNCTION(BlueprintCallable)
	void SetCount(int32 InCount);
	UFUNCTION(BlueprintCallable)
	void SetDistance(float InDistance);
	UFUNCTION(BlueprintCallable)
	void SetAngle(float InAngle);
	UFUNCTION(BlueprintCallable)
	void SetBackgroundBrush(const FSlateBrush& InBrush);
	UFUNCTION(BlueprintCallable)
	void SetPrimaryBoxBrush(const FSlateBrush& InBrush);
	UFUNCTION(BlueprintCallable)
	void SetReplicaBoxBrush(const FSlateBrush& InBrush);
	UFUNCTION(BlueprintCallable)
	void SetDashLineColor(FLinearColor InColor);
	UFUNCTION(BlueprintCallable)
	void SetBoxSize(float InSize);
	UFUNCTION(BlueprintCallable)
	void SetObjectRealSize(float InSize);

	/* Null before the widget is built and after its Slate resources are released. */
	TSharedPtr<SReplicationPreview> GetSlatePreview() const { return MyPreview; }
	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;

	TSharedPtr<SReplicationPreview> MyPreview;
};
