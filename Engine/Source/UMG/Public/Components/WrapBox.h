#pragma once

#include "CoreMinimal.h"
#include "Components/PanelWidget.h"
#include "Components/WrapBoxSlot.h"
#include "Widgets/Layout/SWrapBox.h"
#include "WrapBox.generated.h"

/** Children in lines that wrap at the wrap size (or at the width the box is given). */
UCLASS()
class UWrapBox : public UPanelWidget
{
	GENERATED_BODY()

public:
	UWrapBox();

	UPROPERTY(EditAnywhere)
	FVector2D InnerSlotPadding = FVector2D::ZeroVector;

	/** Used when bExplicitWrapSize; otherwise lines wrap at the allotted size. */
	UPROPERTY(EditAnywhere)
	float WrapSize = 500.0f;

	UPROPERTY(EditAnywhere)
	bool bExplicitWrapSize = false;

	UPROPERTY(EditAnywhere)
	TEnumAsByte<EOrientation> Orientation = Orient_Horizontal;

	UWrapBoxSlot* AddChildToWrapBox(UWidget* Content) { return Cast<UWrapBoxSlot>(AddChild(Content)); }
	void SetInnerSlotPadding(FVector2D InPadding);

	UClass* GetSlotClass() const override { return UWrapBoxSlot::StaticClass(); }
	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;
	void OnSlotAdded(UPanelSlot* InSlot) override;
	void OnSlotRemoved(UPanelSlot* InSlot) override;

	TSharedPtr<SWrapBox> MyWrapBox;
};
