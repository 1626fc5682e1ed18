#pragma once

#include "CoreMinimal.h"
#include "Components/Widget.h"
#include "Styling/SlateBrush.h"
#include "Image.generated.h"

class SImage;
class UMaterialInstanceDynamic;
class UMaterialInterface;
class UTexture2D;

/** A brush: a texture, a material or a plain fill, tinted by ColorAndOpacity. */
UCLASS()
class UImage : public UWidget
{
	GENERATED_BODY()

public:
	UImage();

	UPROPERTY(EditAnywhere)
	FSlateBrush Brush;

	UPROPERTY(EditAnywhere)
	FLinearColor ColorAndOpacity = FLinearColor::White;

	/** When set (above zero in both axes) the image asks for this size instead of the brush's. */
	UPROPERTY(EditAnywhere)
	FVector2D DesiredSizeOverride = FVector2D::ZeroVector;

	void SetBrush(const FSlateBrush& InBrush);
	const FSlateBrush& GetBrush() const { return Brush; }
	/** The texture as the brush image; with bMatchSize the brush takes the texture's size. */
	void SetBrushFromTexture(UTexture2D* Texture, bool bMatchSize = false);
	void SetBrushFromMaterial(UMaterialInterface* Material);
	void SetBrushResourceObject(UObject* ResourceObject);
	void SetBrushTintColor(FSlateColor TintColor);
	void SetBrushSize(FVector2D DesiredSize);
	void SetColorAndOpacity(FLinearColor InColorAndOpacity);
	void SetOpacity(float InOpacity);
	void SetDesiredSizeOverride(FVector2D InDesiredSize);
	/**
	 * The brush's material as an instance that may be changed: a material that is not one already is replaced
	 * by a dynamic instance of it, once. Null when the brush has no material.
	 */
	UMaterialInstanceDynamic* GetDynamicMaterial();
	TSharedPtr<SImage> GetSlateImage() const { return MyImage; }

	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;
	void PushBrush();

	/** Keeps the brush's resource alive: the brush itself is not seen by the collector. */
	UPROPERTY(Transient)
	TObjectPtr<UObject> BrushResource;

	TSharedPtr<SImage> MyImage;
};
