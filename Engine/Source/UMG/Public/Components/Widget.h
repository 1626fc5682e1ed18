#pragma once

#include "CoreMinimal.h"
#include "Components/SlateWrapperTypes.h"
#include "Components/Visual.h"
#include "Containers/EnumAsByte.h"
#include "Input/CursorReply.h"
#include "Layout/Geometry.h"
#include "Types/SlateEnums.h"
#include "Widgets/SWidget.h"
#include "Widget.generated.h"

class APlayerController;
class UPanelSlot;
class UPanelWidget;
class UUserWidget;
class UWidgetTree;
class ULocalPlayer;

/**
 * A widget object over its Slate widget. The Slate widget is built on first TakeWidget (RebuildWidget, then
 * SynchronizeProperties pushes every property, then OnWidgetRebuilt) and kept weakly: whoever shows it (the
 * parent's Slate panel, the viewport) owns it. Setters write the property and, when the Slate widget exists,
 * push the value to it, so a widget can be configured before or after it is shown.
 */
UCLASS(Abstract)
class UWidget : public UVisual
{
	GENERATED_BODY()

public:
	UWidget();

	/** The slot that holds this widget in its parent panel; null at the root of a tree. */
	UPROPERTY(Transient)
	TObjectPtr<UPanelSlot> Slot;

	UPROPERTY(EditAnywhere)
	bool bIsEnabled = true;

	UPROPERTY(EditAnywhere)
	FText ToolTipText;

	/** A widget shown as the tool tip instead of the text. */
	UPROPERTY(EditAnywhere)
	TObjectPtr<UWidget> ToolTipWidget;

	UPROPERTY(EditAnywhere)
	ESlateVisibility Visibility = ESlateVisibility::Visible;

	UPROPERTY(EditAnywhere)
	float RenderOpacity = 1.0f;

	UPROPERTY(EditAnywhere)
	FWidgetTransform RenderTransform;

	/** The point the render transform scales and turns about, as a fraction of the widget's size. */
	UPROPERTY(EditAnywhere)
	FVector2D RenderTransformPivot = FVector2D(0.5, 0.5);

	UPROPERTY(EditAnywhere)
	EWidgetClipping Clipping = EWidgetClipping::Inherit;

	/** Without bOverride_Cursor the widget asks for no cursor and the ones under or above it decide. */
	UPROPERTY(EditAnywhere)
	bool bOverride_Cursor = false;

	UPROPERTY(EditAnywhere)
	TEnumAsByte<EMouseCursor::Type> Cursor = EMouseCursor::Default;

	/** Bound to a member of the owning user widget by name. */
	UPROPERTY()
	bool bIsVariable = true;

	// The Slate widget

	/** The Slate widget, built (and its properties pushed) when there is none alive. */
	TSharedRef<SWidget> TakeWidget();
	/** The Slate widget if one is alive, without building it. */
	TSharedPtr<SWidget> GetCachedWidget() const { return MyWidget.Pin(); }
	/** Pushes every property to the Slate widget; subclasses push theirs after calling the base. */
	virtual void SynchronizeProperties();
	void ReleaseSlateResources(bool bReleaseChildren) override;

	// Visibility, state and appearance

	ESlateVisibility GetVisibility() const;
	virtual void SetVisibility(ESlateVisibility InVisibility);
	/** Anything but Collapsed and Hidden (the engine's definition: visible as far as this widget knows). */
	bool IsVisible() const;
	bool GetIsEnabled() const;
	virtual void SetIsEnabled(bool bInIsEnabled);
	float GetRenderOpacity() const { return RenderOpacity; }
	void SetRenderOpacity(float InOpacity);
	void SetRenderTransform(FWidgetTransform InTransform);
	void SetRenderScale(FVector2D Scale);
	void SetRenderShear(FVector2D Shear);
	void SetRenderTransformAngle(float Angle);
	float GetRenderTransformAngle() const { return RenderTransform.Angle; }
	void SetRenderTranslation(FVector2D Translation);
	void SetRenderTransformPivot(FVector2D Pivot);
	FVector2D GetRenderTransformPivot() const { return RenderTransformPivot; }
	const FWidgetTransform& GetRenderTransform() const { return RenderTransform; }
	void SetClipping(EWidgetClipping InClipping);
	EWidgetClipping GetClipping() const { return Clipping; }
	void SetToolTipText(const FText& InToolTipText);
	FText GetToolTipText() const { return ToolTipText; }
	void SetToolTip(UWidget* InToolTipWidget);
	void SetCursor(EMouseCursor::Type InCursor);
	void ResetCursor();
	bool IsHovered() const;

	// Geometry and layout

	/** The geometry of the last paint (or event); zero-sized when the widget has not been shown. */
	const FGeometry& GetCachedGeometry() const;
	const FGeometry& GetTickSpaceGeometry() const { return GetCachedGeometry(); }
	const FGeometry& GetPaintSpaceGeometry() const { return GetCachedGeometry(); }
	/** The desired size of the last prepass; ForceLayoutPrepass computes it now. */
	FVector2D GetDesiredSize() const;
	void ForceLayoutPrepass();
	void InvalidateLayoutAndVolatility();

	// Focus

	void SetKeyboardFocus();
	void SetFocus() { SetKeyboardFocus(); }
	void SetUserFocus(APlayerController* PlayerController) { SetKeyboardFocus(); }
	bool HasKeyboardFocus() const;
	bool HasAnyUserFocus() const;
	bool HasFocusedDescendants() const;
	bool HasUserFocusedDescendants(APlayerController* PlayerController) const { return HasFocusedDescendants(); }

	// The tree

	UPanelWidget* GetParent() const;
	/** Takes the widget out of its parent panel (user widgets also leave the viewport). Reflected, so events can bind it. */
	UFUNCTION(BlueprintCallable, Category = "Widget")
	virtual void RemoveFromParent();
	virtual APlayerController* GetOwningPlayer() const;
	virtual ULocalPlayer* GetOwningLocalPlayer() const;
	UWorld* GetWorld() const override;
	bool IsDesignTime() const { return false; }
	/** Whether the Slate widget is alive (it has been taken and someone still shows it). */
	bool IsConstructed() const { return MyWidget.IsValid(); }

	/** The widget's name in its layout (its object name). */
	FString GetDisplayLabel() const { return GetName(); }

	/** Called by the slot machinery when the widget moves into or out of a panel slot. */
	virtual void OnSlotChanged() {}

protected:
	/** Builds the Slate widget; the default is the null widget, which wrappers replace. */
	virtual TSharedRef<SWidget> RebuildWidget();
	/** After the Slate widget has been built and synchronised. */
	virtual void OnWidgetRebuilt() {}
	/** The widget shown for this object; user widgets wrap their content here. */
	virtual TSharedRef<SWidget> WrapRebuiltWidget(const TSharedRef<SWidget>& Rebuilt) { return Rebuilt; }

	TWeakPtr<SWidget> MyWidget;

private:
	void PushRenderTransform();
	// The Slate tool tip built from ToolTipWidget, held for as long as it is set.
	TSharedPtr<SWidget> ToolTipSlateWidget;
};
