/*
 * Declares the UMG face of the polygon: editable properties that survive rebuilds, Blueprint
 * setters that also update the live Slate widget, and the overrides that create, synchronize and
 * release it.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/ContentWidget.h"
#include "Styling/SlateBrush.h"
#include "CustomPolygonWidget.generated.h"

class SCustomPolygon;

/** The polygon widget for layouts; its content slot is not shown. */
UCLASS()
class UCustomPolygonWidget : public UContentWidget
{
	GENERATED_BODY()

public:
	UCustomPolygonWidget();

	/* Corners in the widget's local space; with fewer than three, nothing is drawn or hit. Writing
	   the array directly does not reach the live widget until SynchronizeProperties runs, unlike
	   SetVertices. */
	UPROPERTY(EditAnywhere, Category = "Polygon")
	TArray<FVector2D> Vertices;

	UPROPERTY(EditAnywhere, Category = "Polygon")
	FLinearColor PolygonColor = FLinearColor(1, 1, 1, 1);

	/** Takes effect when the widget is rebuilt. */
	UPROPERTY(EditAnywhere, Category = "Polygon")
	FSlateBrush FillBrush;

	/** Takes effect when the widget is rebuilt. */
	UPROPERTY(EditAnywhere, Category = "Polygon")
	FLinearColor FillColor = FLinearColor(0.1f, 0.1f, 0.1f, 0.5f);

	UPROPERTY(EditAnywhere, Category = "Polygon")
	float LineThickness = 2.0f;

	UPROPERTY(EditAnywhere, Category = "Polygon")
	bool bIsClosed = true;

	UFUNCTION(BlueprintCallable, Category = "Polygon")
	void SetVertices(const TArray<FVector2D>& NewVertices);

	UFUNCTION(BlueprintCallable, Category = "Polygon")
	void SetPolygonColor(FLinearColor NewColor);

	UFUNCTION(BlueprintCallable, Category = "Polygon")
	void SetLineThickness(float NewThickness);

	UFUNCTION(BlueprintCallable, Category = "Polygon")
	void SetIsClosed(bool NewIsClosed);

	/* Null before the first rebuild and again after ReleaseSlateResources, so callers have to
	   check it. */
	TSharedPtr<SCustomPolygon> GetPolygon() const { return MyPolygon; }

	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;
	void OnWidgetRebuilt() override;

	/* Shares ownership of the live widget with the Slate tree that shows it. */
	TSharedPtr<SCustomPolygon> MyPolygon;
};
