#include "Components/BillboardComponent.h"

#include "Engine/CollisionProfile.h"

namespace
{
// The world size of a sprite drawn at its texel size; bounds only need to contain it.
constexpr double SpriteBoundsExtent = 32.0;
} // namespace

UBillboardComponent::UBillboardComponent()
{
	SetCollisionProfileName(UCollisionProfile::NoCollision_ProfileName);
	bHiddenInGame = true;
	CastShadow = false;
	bUseAsOccluder = false;
}

void UBillboardComponent::SetSprite(UTexture2D* NewSprite)
{
	if (Sprite != NewSprite)
	{
		Sprite = NewSprite;
		MarkRenderStateDirty();
	}
}

void UBillboardComponent::SetUV(int32 NewU, int32 NewUL, int32 NewV, int32 NewVL)
{
	U = (float)NewU;
	UL = (float)NewUL;
	V = (float)NewV;
	VL = (float)NewVL;
	MarkRenderStateDirty();
}

FBox UBillboardComponent::GetLocalBounds() const
{
	return FBox(FVector(-SpriteBoundsExtent), FVector(SpriteBoundsExtent));
}
