/*
 * Constrains one child through an SBox, using eight numbers that are each paired with a bOverride_
 * flag. The flag decides whether the number counts, because 0 is a usable size and cannot also
 * mean "not set". Each number has a setter and a matching clear method, and the slot class
 * supplied here describes the child's place inside the box.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/ContentWidget.h"
#include "Components/SizeBoxSlot.h"
#include "Widgets/Layout/SBox.h"
#include "SizeBox.generated.h"

/** One child with size overrides: a set width or height replaces the child's, the minimum and maximum clamp it. */
UCLASS()
class USizeBox : public UContentWidget
{
	GENERATED_BODY()

public:
	USizeBox();

	/* The zeros here and below do not shrink the child, since the matching flags start false. */
	UPROPERTY(EditAnywhere)
	float WidthOverride = 0.0f;
	UPROPERTY(EditAnywhere)
	float HeightOverride = 0.0f;
	/* As an example of the clamp, a child that wants a width of 50 gets 80 from a minimum of 80,
	   and one that wants 400 gets 300 from a maximum of 300. */
	UPROPERTY(EditAnywhere)
	float MinDesiredWidth = 0.0f;
	UPROPERTY(EditAnywhere)
	float MinDesiredHeight = 0.0f;
	UPROPERTY(EditAnywhere)
	float MaxDesiredWidth = 0.0f;
	UPROPERTY(EditAnywhere)
	float MaxDesiredHeight = 0.0f;
	/* A ratio is width divided by height, so 1 is a square and 16:9 is about 1.78. */
	UPROPERTY(EditAnywhere)
	float MinAspectRatio = 1.0f;
	UPROPERTY(EditAnywhere)
	float MaxAspectRatio = 1.0f;

	/* These flags are separate properties: a layout that writes only WidthOverride leaves its flag
	   as it was, so it has to set both. */
	UPROPERTY(EditAnywhere)
	bool bOverride_WidthOverride = false;
	UPROPERTY(EditAnywhere)
	bool bOverride_HeightOverride = false;
	UPROPERTY(EditAnywhere)
	bool bOverride_MinDesiredWidth = false;
	UPROPERTY(EditAnywhere)
	bool bOverride_MinDesiredHeight = false;
	UPROPERTY(EditAnywhere)
	bool bOverride_MaxDesiredWidth = false;
	UPROPERTY(EditAnywhere)
	bool bOverride_MaxDesiredHeight = false;
	UPROPERTY(EditAnywhere)
	bool bOverride_MinAspectRatio = false;
	UPROPERTY(EditAnywhere)
	bool bOverride_MaxAspectRatio = false;

	void SetWidthOverride(float InWidthOverride);
	void ClearWidthOverride();
	void SetHeightOverride(float InHeightOverride);
	void ClearHeightOverride();
	void SetMinDesiredWidth(float InMinDesiredWidth);
	void ClearMinDesiredWidth();
	void SetMinDesiredHeight(float InMinDesiredHeight);
	void ClearMinDesiredHeight();
	void SetMaxDesiredWidth(float InMaxDesiredWidth);
	void ClearMaxDesiredWidth();
	void SetMaxDesiredHeight(float InMaxDesiredHeight);
	void ClearMaxDesiredHeight();
	void SetMinAspectRatio(float InMinAspectRatio);
	void ClearMinAspectRatio();
	void SetMaxAspectRatio(float InMaxAspectRatio);
	void ClearMaxAspectRatio();

	UClass* GetSlotClass() const override { return USizeBoxSlot::StaticClass(); }
	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;
	void OnSlotAdded(UPanelSlot* InSlot) override;
	void OnSlotRemoved(UPanelSlot* InSlot) override;

	TSharedPtr<SBox> MySizeBox;
};
