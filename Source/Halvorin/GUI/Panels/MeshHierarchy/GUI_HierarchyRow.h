#pragma once

#include "CoreMinimal.h"
#include "Blueprint/IUserObjectListEntry.h"
#include "Blueprint/UserWidget.h"
#include "Math/Color.h"
#include "GUI_HierarchyRow.generated.h"

class UBorder;
class UGUI_PP_HierarchyItem;
class UImage;
class UMaterialInterface;
class UOptionButton;
class USpacer;
class UTextBlock;

/**
 * One row of the mesh hierarchy: the indented name of a model's component with its expansion arrow, a show/hide
 * toggle and the number of catalog materials offered for a mesh. While the pointer is over a mesh's row, the mesh
 * wears the hover overlay in the 3D view.
 */
UCLASS()
class UGUI_HierarchyRow : public UUserWidget, public IUserObjectListEntry
{
	GENERATED_BODY()

public:
	UPROPERTY(BlueprintReadOnly, Category = "State")
	bool bIsSelected = false;

	UPROPERTY(BlueprintReadOnly, Category = "State")
	bool bIsComponentVisible = true;

	UPROPERTY(BlueprintReadOnly, Category = "State")
	bool bIsHovered = false;

	UPROPERTY(BlueprintReadOnly, Category = "State")
	int32 OptionCount = 0;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UBorder> RowBorder;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UImage> StrikeThroughLine;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UBorder> BadgeBorder;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UTextBlock> BadgeText;

	UPROPERTY(EditAnywhere, Category = "Colors")
	FLinearColor BorderColorNormal = FLinearColor(0.898f, 0.898f, 0.918f, 1.0f);

	UPROPERTY(EditAnywhere, Category = "Colors")
	FLinearColor PinkColor = FLinearColor(0.914f, 0.118f, 0.388f, 1.0f);

	UPROPERTY(EditAnywhere, Category = "Colors")
	FLinearColor Pink50Color = FLinearColor(0.992f, 0.914f, 0.945f, 1.0f);

	UPROPERTY(EditAnywhere, Category = "Colors")
	FLinearColor Pink600Color = FLinearColor(0.78f, 0.094f, 0.318f, 1.0f);

	UPROPERTY(EditAnywhere, Category = "Colors")
	FLinearColor SurfaceColor = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);

	UPROPERTY(EditAnywhere, Category = "Colors")
	FLinearColor Surface3Color = FLinearColor(0.941f, 0.941f, 0.949f, 1.0f);

	UPROPERTY(EditAnywhere, Category = "Colors")
	FLinearColor TextColorNormal = FLinearColor(0.11f, 0.11f, 0.118f, 1.0f);

	UPROPERTY(EditAnywhere, Category = "Colors")
	FLinearColor TextColorScene = FLinearColor(0.282f, 0.282f, 0.29f, 1.0f);

	UPROPERTY(EditAnywhere, Category = "Colors")
	FLinearColor TextColorHidden = FLinearColor(0.682f, 0.682f, 0.698f, 1.0f);

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<USpacer> IndentSpacer;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UImage> ExpansionArrow;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UOptionButton> VisibilityButton;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UTextBlock> ComponentNameText;

	/** Put on a mesh while its row is hovered; set in content. */
	UPROPERTY(EditAnywhere, Category = "Hover")
	TObjectPtr<UMaterialInterface> HoverOverlayMaterial;

	UPROPERTY(BlueprintReadOnly, Category = "State")
	TObjectPtr<UGUI_PP_HierarchyItem> Item;

	UPROPERTY(EditAnywhere, Category = "Arrow")
	float CollapsedArrowAngle = 0.0f;

	UPROPERTY(EditAnywhere, Category = "Arrow")
	float ExpandedArrowAngle = 90.0f;

	/** Shows or hides the row's component: a mesh alone, any other component with everything below it. */
	UFUNCTION()
	void HandleVisibilityToggle();

	/** Colours, outline, strike-through and badge from the row's state. */
	UFUNCTION()
	void UpdateVisualState();

	/** Turns the arrow to the angle of the expansion state. */
	void SetArrowExpanded(bool bExpanded);

	/** The colour the name is drawn in now. */
	FLinearColor GetTextColor() const;
	/** The row's background colour now. */
	FLinearColor GetBackgroundColor() const;

	// IUserObjectListEntry
	void NativeOnListItemObjectSet(UObject* ListItemObject) override;
	void NativeOnItemSelectionChanged(bool bInIsSelected) override;
	void NativeOnItemExpansionChanged(bool bIsExpanded) override;

protected:
	void NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseLeave(const FPointerEvent& InMouseEvent) override;
	/** A row handed back to the view leaves no overlay behind. */
	void NativeOnEntryReleased() override;

	void SetHoverOverlay(bool bOn);
};
