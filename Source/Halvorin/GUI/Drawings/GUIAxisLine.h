#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "GUIAxisLine.generated.h"

class UImage;
class UMaterialInterface;

/** A dashed guide line through a point that lines up horizontally or vertically with a reference point. */
UCLASS()
class UGUIAxisLine : public UUserWidget
{
	GENERATED_BODY()

public:
	/** Its material draws the dashed line. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UImage> SnapLineImage;

	/** The dashed-line material the layout gives SnapLineImage; the image keeps its own brush without one. */
	UPROPERTY(EditAnywhere, Category = "Look")
	TObjectPtr<UMaterialInterface> LineMaterial;

	UPROPERTY(EditAnywhere, Category = "Look")
	float LineThickness = 2.0f;

	UPROPERTY(EditAnywhere, Category = "Look")
	FLinearColor LineColor = FLinearColor(0.0f, 1.0f, 0.0f, 0.7f);

	UPROPERTY(EditAnywhere, Category = "Look")
	bool bDashedLine = true;

	UPROPERTY(EditAnywhere, Category = "Look")
	float DashLength = 100000.0f;

	UPROPERTY(EditAnywhere, Category = "Look")
	float DashGap = 5.0f;

protected:
	void NativeOnInitialized() override;
	void NativeConstruct() override;
};
