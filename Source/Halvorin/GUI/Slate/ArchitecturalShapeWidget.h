#pragma once

#include "CoreMinimal.h"
#include "Components/Widget.h"
#include "GUI/Drawings/DrawingTypes.h"
#include "ArchitecturalShapeWidget.generated.h"

class SArchitecturalShape;

/** The door and window plan symbol for widget layouts; Thickness takes effect when the widget is rebuilt. */
UCLASS()
class UArchitecturalShapeWidget : public UWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	EPlaceableTypes PlaceableType = EPlaceableTypes::Window;

	/** Line colour. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FLinearColor Color = FLinearColor(0.0f, 0.0f, 0.0f, 1.0f);

	/** Fill of swings, panes and sliding panels. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FLinearColor FillColor = FLinearColor(0.7f, 0.7f, 0.7f, 1.0f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float Thickness = 2.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bIsMirrored = false;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bIsBackForth = false;

	TSharedPtr<SArchitecturalShape> GetShape() const { return MyShape; }

	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;

	TSharedPtr<SArchitecturalShape> MyShape;
};
