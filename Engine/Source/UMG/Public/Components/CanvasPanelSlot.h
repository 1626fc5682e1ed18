#pragma once

#include "CoreMinimal.h"
#include "Components/PanelSlot.h"
#include "Components/SlateWrapperTypes.h"
#include "Layout/Margin.h"
#include "Widgets/Layout/SConstraintCanvas.h"
#include "CanvasPanelSlot.generated.h"

/**
 * Where a child of a canvas panel sits: anchors in the canvas (fractions of its size), offsets from them (for a
 * point anchor the position and size, for a stretched axis the insets), and the alignment that moves the child
 * by a fraction of its own size (0.5, 0.5 centres it on its position).
 */
USTRUCT(BlueprintType)
struct FAnchorData
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere)
	FMargin Offsets = FMargin(0, 0, 100, 30);

	UPROPERTY(EditAnywhere)
	FAnchors Anchors;

	UPROPERTY(EditAnywhere)
	FVector2D Alignment = FVector2D::ZeroVector;

	bool operator==(const FAnchorData& Other) const { return Offsets == Other.Offsets && Anchors == Other.Anchors && Alignment == Other.Alignment; }
};

/** A child of a canvas panel; higher z-orders are drawn and hit above lower ones. */
UCLASS()
class UCanvasPanelSlot : public UPanelSlot
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere)
	FAnchorData LayoutData;

	/** The child takes its desired size instead of the offsets' size. */
	UPROPERTY(EditAnywhere)
	bool bAutoSize = false;

	UPROPERTY(EditAnywhere)
	int32 ZOrder = 0;

	void SetLayout(const FAnchorData& InLayoutData);
	FAnchorData GetLayout() const { return LayoutData; }
	/** The offset of the child from its anchor (the offsets' left and top). */
	void SetPosition(FVector2D InPosition);
	FVector2D GetPosition() const { return FVector2D(LayoutData.Offsets.Left, LayoutData.Offsets.Top); }
	/** The child's size for point anchors (the offsets' right and bottom). */
	void SetSize(FVector2D InSize);
	FVector2D GetSize() const { return FVector2D(LayoutData.Offsets.Right, LayoutData.Offsets.Bottom); }
	void SetOffsets(FMargin InOffset);
	FMargin GetOffsets() const { return LayoutData.Offsets; }
	void SetAnchors(FAnchors InAnchors);
	FAnchors GetAnchors() const { return LayoutData.Anchors; }
	void SetAlignment(FVector2D InAlignment);
	FVector2D GetAlignment() const { return LayoutData.Alignment; }
	void SetAutoSize(bool InbAutoSize);
	bool GetAutoSize() const { return bAutoSize; }
	void SetZOrder(int32 InZOrder);
	int32 GetZOrder() const { return ZOrder; }

	void BuildSlot(TSharedRef<SConstraintCanvas> Canvas);
	void RemoveSlot();
	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

private:
	TWeakPtr<SConstraintCanvas> SlateCanvas;
	SConstraintCanvas::FSlot* Slot = nullptr;
};
