/*
 * Keeps a list of material sprites and derives the component's bounds from their sizes. Changing
 * the list refreshes the bounds and then marks the render state dirty; changing only a material
 * leaves sizes alone, so the bounds stay as they are.
 */
#include "Components/MaterialBillboardComponent.h"

#include "Engine/CollisionProfile.h"

UMaterialBillboardComponent::UMaterialBillboardComponent()
{
	SetCollisionProfileName(UCollisionProfile::NoCollision_ProfileName);
	CastShadow = false;
}

void UMaterialBillboardComponent::AddElement(UMaterialInterface* Material, UCurveFloat* DistanceToOpacityCurve, bool bSizeIsInScreenSpace, float BaseSizeX, float BaseSizeY, UCurveFloat* DistanceToSizeCurve)
{
	FMaterialSpriteElement Element;
	Element.Material = Material;
	Element.DistanceToOpacityCurve = DistanceToOpacityCurve;
	Element.bSizeIsInScreenSpace = bSizeIsInScreenSpace;
	Element.BaseSizeX = BaseSizeX;
	Element.BaseSizeY = BaseSizeY;
	Element.DistanceToSizeCurve = DistanceToSizeCurve;
	Elements.Add(Element);
	UpdateBounds();
	MarkRenderStateDirty();
}

void UMaterialBillboardComponent::SetElements(const TArray<FMaterialSpriteElement>& NewElements)
{
	Elements = NewElements;
	UpdateBounds();
	MarkRenderStateDirty();
}

UMaterialInterface* UMaterialBillboardComponent::GetMaterial(int32 ElementIndex) const
{
	return Elements.IsValidIndex(ElementIndex) ? Elements[ElementIndex].Material.Get() : nullptr;
}

void UMaterialBillboardComponent::SetMaterial(int32 ElementIndex, UMaterialInterface* Material)
{
	// An index outside the list is ignored; slots are made only by AddElement and SetElements.
	if (Elements.IsValidIndex(ElementIndex) && Elements[ElementIndex].Material != Material)
	{
		Elements[ElementIndex].Material = Material;
		MarkRenderStateDirty();
	}
}

FBox UMaterialBillboardComponent::GetLocalBounds() const
{
	// With no world-space element the extent stays 0, which gives a point box at the origin.
	double Extent = 0.0;
	for (const FMaterialSpriteElement& Element : Elements)
	{
		// Screen-space sizes have no world size; the bounds only keep the icon's position then.
		if (!Element.bSizeIsInScreenSpace)
		{
			// Half the longer side, in all directions: a 40 by 100 sprite gives an extent of 50.
			Extent = FMath::Max(Extent, (double)FMath::Max(FMath::Abs(Element.BaseSizeX), FMath::Abs(Element.BaseSizeY)) * 0.5);
		}
	}
	return FBox(FVector(-Extent), FVector(Extent));
}
