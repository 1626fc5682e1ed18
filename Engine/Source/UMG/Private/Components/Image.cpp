/*
 * Shows a brush through an SImage, with a color and an optional size override. Brush lives in this
 * object and Slate gets its address, so the brush setters edit it in place and call PushBrush to
 * make the change visible. BrushResource is kept in step with the object the brush draws. Values
 * set while no Slate image exists stay in the properties until SynchronizeProperties pushes them.
 */
#include "Components/Image.h"

#include "Engine/Texture2D.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Materials/MaterialInterface.h"
#include "Widgets/Images/SImage.h"

UImage::UImage()
{
	Brush.DrawAs = ESlateBrushDrawType::Image;
	Brush.ImageSize = FVector2D(32, 32);
}

TSharedRef<SWidget> UImage::RebuildWidget()
{
	MyImage = SNew(SImage);
	return MyImage.ToSharedRef();
}

void UImage::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	BrushResource = Brush.GetResourceObject();
	if (MyImage)
	{
		MyImage->SetImage(&Brush);
		MyImage->SetColorAndOpacity(FSlateColor(ColorAndOpacity));
		// The override counts when both sides are positive: (64, 0) is passed as unset, which
		// leaves the size to the brush.
		MyImage->SetDesiredSizeOverride(DesiredSizeOverride.X > 0 && DesiredSizeOverride.Y > 0 ? TOptional<FVector2D>(DesiredSizeOverride) : TOptional<FVector2D>());
	}
}

void UImage::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MyImage.Reset();
}

void UImage::PushBrush()
{
	BrushResource = Brush.GetResourceObject();
	if (MyImage)
	{
		// Same pointer, new contents: the image must lay out again for a new size.
		MyImage->SetImage(&Brush);
		MyImage->Invalidate(EInvalidateWidgetReason::Layout);
	}
}

void UImage::SetBrush(const FSlateBrush& InBrush)
{
	Brush = InBrush;
	PushBrush();
}

void UImage::SetBrushFromTexture(UTexture2D* Texture, bool bMatchSize)
{
	// A null texture clears the resource and leaves DrawAs and ImageSize as they were.
	Brush.SetResourceObject(Texture);
	if (Texture)
	{
		Brush.DrawAs = ESlateBrushDrawType::Image;
		if (bMatchSize)
		{
			// A 256 by 128 texture gives an ImageSize of (256, 128).
			Brush.ImageSize = FVector2D(Texture->GetSizeX(), Texture->GetSizeY());
		}
	}
	PushBrush();
}

void UImage::SetBrushFromMaterial(UMaterialInterface* Material)
{
	Brush.SetResourceObject(Material);
	if (Material)
	{
		Brush.DrawAs = ESlateBrushDrawType::Image;
	}
	PushBrush();
}

void UImage::SetBrushResourceObject(UObject* ResourceObject)
{
	Brush.SetResourceObject(ResourceObject);
	PushBrush();
}

void UImage::SetBrushTintColor(FSlateColor TintColor)
{
	Brush.TintColor = TintColor;
	PushBrush();
}

void UImage::SetBrushSize(FVector2D DesiredSize)
{
	Brush.ImageSize = DesiredSize;
	PushBrush();
}

void UImage::SetColorAndOpacity(FLinearColor InColorAndOpacity)
{
	ColorAndOpacity = InColorAndOpacity;
	if (MyImage)
	{
		MyImage->SetColorAndOpacity(FSlateColor(ColorAndOpacity));
	}
}

void UImage::SetOpacity(float InOpacity)
{
	// Changes alpha alone: (1, 0, 0, 1) with opacity 0.5 becomes (1, 0, 0, 0.5).
	FLinearColor Color = ColorAndOpacity;
	Color.A = InOpacity;
	SetColorAndOpacity(Color);
}

void UImage::SetDesiredSizeOverride(FVector2D InDesiredSize)
{
	DesiredSizeOverride = InDesiredSize;
	if (MyImage)
	{
		MyImage->SetDesiredSizeOverride(DesiredSizeOverride.X > 0 && DesiredSizeOverride.Y > 0 ? TOptional<FVector2D>(DesiredSizeOverride) : TOptional<FVector2D>());
	}
}

UMaterialInstanceDynamic* UImage::GetDynamicMaterial()
{
	UObject* Resource = Brush.GetResourceObject();
	if (UMaterialInstanceDynamic* Dynamic = Cast<UMaterialInstanceDynamic>(Resource))
	{
		// An instance made by an earlier call is found here, so repeated calls return the same one
		// while the brush keeps it.
		return Dynamic;
	}
	UMaterialInterface* Material = Cast<UMaterialInterface>(Resource);
	if (!Material)
	{
		return nullptr;
	}
	UMaterialInstanceDynamic* Dynamic = UMaterialInstanceDynamic::Create(Material, this);
	if (Dynamic)
	{
		// The instance must replace its parent in the brush, or parameters set on it would not
		// show in this image.
		Brush.SetResourceObject(Dynamic);
		PushBrush();
	}
	return Dynamic;
}
