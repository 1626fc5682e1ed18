#pragma once

#include "CoreMinimal.h"
#include "Components/ContentWidget.h"
#include "GUIResizeBox.generated.h"

class SBox;
class SGUIResizeBox;

/**
 * A one-child box the user resizes by its corners or edges and moves by its empty area. The child sits in a size
 * box whose overrides a drag changes; a move shifts the box's canvas-panel slot, or, outside a canvas panel, the
 * viewport position of the user widget that holds it. A move keeps the whole box inside the canvas panel or the
 * viewport, so it can never be lost off screen.
 */
UCLASS()
class UGUIResizeBox : public UContentWidget
{
	GENERATED_BODY()

public:
	UGUIResizeBox();

	/** Width of the grab band along each side, in the box's local units. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float ResizePadding = 8.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FVector2D MinSize = FVector2D(100, 100);

	/** The size box's width is set (from InitialWidth, then by dragging); off, the width follows the content. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bOverride_Width = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float InitialWidth = 400.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bOverride_Height = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float InitialHeight = 300.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bUseMaxWidth = false;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float MaxWidth = 1920.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bUseMaxHeight = false;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float MaxHeight = 1080.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bAllowTopLeft = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bAllowTopRight = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bAllowBottomLeft = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bAllowBottomRight = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bAllowTop = false;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bAllowBottom = false;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bAllowLeft = false;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bAllowRight = false;

	/** Corners and edges can be grabbed at all. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bAllowResize = true;

	/** The box can be moved by its empty area. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bAllowDrag = false;

	/** Presses, releases, wheel turns and double-clicks that hit no grab zone are answered as handled. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bConsumeUnhandledMouseEvents = true;

	/** The size the box has now, kept across rebuilds. */
	float GetCurrentWidth() const { return CurrentWidth; }
	float GetCurrentHeight() const { return CurrentHeight; }
	TSharedPtr<SGUIResizeBox> GetResizeBoxWidget() const { return MyResizeBox; }

	void ReleaseSlateResources(bool bReleaseChildren) override;
	void SynchronizeProperties() override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;
	void OnSlotAdded(UPanelSlot* InSlot) override;
	void OnSlotRemoved(UPanelSlot* InSlot) override;

	void HandleResizeStarted(FVector2D ScreenPosition);
	void HandleResizing(FVector2D PositionDelta, FVector2D SizeDelta);
	void CopyFlagsTo(SGUIResizeBox& Box) const;
	void ApplySizeOverrides(bool bClearFailed);
	/** The user widget holding the box when it is in the viewport, else null. */
	UUserWidget* GetViewportUserWidget() const;

	TSharedPtr<SGUIResizeBox> MyResizeBox;
	TSharedPtr<SBox> MySizeBox;

	float CurrentWidth = 400.0f;
	float CurrentHeight = 300.0f;
	bool bSizeInitialized = false;
	float StartWidth = 0.0f;
	float StartHeight = 0.0f;
	FVector2D StartSlotPosition = FVector2D::ZeroVector;
	FVector2D StartViewportPosition = FVector2D::ZeroVector;
	// Where the box's top-left sat in its canvas panel, and that panel's size, when the drag started.
	FVector2D StartTopLeftInCanvas = FVector2D::ZeroVector;
	FVector2D StartCanvasSize = FVector2D::ZeroVector;
	FVector2D StartBoxSize = FVector2D::ZeroVector;
};
