/*
 * Checks shape, billboard and rendering setters on components created without an actor or a world.
 * Sizes set on a shape pass through its world scale into the scaled getters, the bounds and the
 * collision shape, so the tests read the same size by several routes. The remaining tests cover
 * material slots on billboards and when a setter marks the render state dirty.
 */
#include "CoreMinimal.h"
#include "Components/BillboardComponent.h"
#include "Components/BoxComponent.h"
#include "Components/CapsuleComponent.h"
#include "Components/MaterialBillboardComponent.h"
#include "Components/SphereComponent.h"
#include "Engine/CollisionProfile.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

TEST(CollisionShapes, SizesBoundsAndScaledShapesFollowTheSetters)
{
	UBoxComponent* Box = NewObject<UBoxComponent>();
	// A negative extent is stored as its absolute value.
	Box->SetBoxExtent(FVector(-10, 20, 30));
	EXPECT_EQ(Box->GetUnscaledBoxExtent(), FVector(10, 20, 30));
	// Scale applies per axis by magnitude: 10 * 2 = 20 and 30 * |-1| = 30. A mirrored box
	// therefore keeps a positive extent, and its bounds run from 80 to 120 in X.
	Box->SetWorldTransform(FTransform(FRotator::ZeroRotator, FVector(100, 0, 0), FVector(2, 1, -1)));
	EXPECT_EQ(Box->GetScaledBoxExtent(), FVector(20, 20, 30));
	EXPECT_TRUE(Box->Bounds.GetBox().Equals(FBox(FVector(80, -20, -30), FVector(120, 20, 30)), 1e-9));
	const FCollisionShape BoxShape = Box->GetCollisionShape();
	EXPECT_TRUE(BoxShape.IsBox());
	EXPECT_EQ(BoxShape.GetBox(), FVector(20, 20, 30));

	USphereComponent* Sphere = NewObject<USphereComponent>();
	Sphere->SetSphereRadius(10);
	// A sphere cannot stretch, so the smallest axis scale counts: 10 * 2 = 20. The argument to
	// GetCollisionShape then inflates the scaled radius to 21.
	Sphere->SetWorldScale3D(FVector(3, 2, 4));
	EXPECT_FLOAT_EQ(Sphere->GetScaledSphereRadius(), 20.0f);
	EXPECT_FLOAT_EQ(Sphere->GetCollisionShape(1.0f).GetSphereRadius(), 21.0f);

	UCapsuleComponent* Capsule = NewObject<UCapsuleComponent>();
	// The radius comes first, so this asks for a half height of 10 below a radius of 30, and the
	// half height is raised to 30.
	Capsule->SetCapsuleSize(30, 10);
	// The half height never drops below the radius.
	EXPECT_FLOAT_EQ(Capsule->GetUnscaledCapsuleHalfHeight(), 30.0f);
	Capsule->SetCapsuleHalfHeight(50);
	Capsule->SetCapsuleRadius(12);
	EXPECT_FLOAT_EQ(Capsule->GetUnscaledCapsuleRadius(), 12.0f);
	EXPECT_FLOAT_EQ(Capsule->GetUnscaledCapsuleHalfHeight(), 50.0f);
	// The radius follows the smaller of the X and Y scales, 12 * 0.5 = 6, while the half height
	// follows Z, 50 * 2 = 100.
	Capsule->SetWorldScale3D(FVector(0.5, 2, 2));
	EXPECT_FLOAT_EQ(Capsule->GetScaledCapsuleRadius(), 6.0f);
	EXPECT_FLOAT_EQ(Capsule->GetScaledCapsuleHalfHeight(), 100.0f);

	// Shapes block every channel as dynamic objects and are hidden in game until told otherwise.
	EXPECT_EQ(Box->GetCollisionObjectType(), ECC_WorldDynamic);
	EXPECT_EQ(Box->GetCollisionResponseToChannel(ECC_Visibility), ECR_Block);
	EXPECT_TRUE(Box->bHiddenInGame);
	EXPECT_EQ(Box->ShapeColor, FColor(223, 149, 157, 255));
}

TEST(CollisionShapes, BillboardsHaveNoCollisionAndMaterialElementsAreSlots)
{
	UBillboardComponent* Billboard = NewObject<UBillboardComponent>();
	EXPECT_EQ(Billboard->GetCollisionProfileName(), UCollisionProfile::NoCollision_ProfileName);
	EXPECT_FALSE(Billboard->IsCollisionEnabled());

	UMaterialBillboardComponent* Icon = NewObject<UMaterialBillboardComponent>();
	EXPECT_FALSE(Icon->IsCollisionEnabled());
	EXPECT_FALSE(Icon->bHiddenInGame);
	EXPECT_EQ(Icon->GetNumMaterials(), 0);
	UMaterial* IconMaterial = NewObject<UMaterial>();
	Icon->AddElement(IconMaterial, nullptr, false, 10.0f, 10.0f, nullptr);
	ASSERT_EQ(Icon->GetNumMaterials(), 1);
	EXPECT_EQ(Icon->GetMaterial(0), IconMaterial);
	// One 10 by 10 element gives a box of 5 to either side on all three axes, depth included.
	EXPECT_TRUE(Icon->Bounds.GetBox().Equals(FBox(FVector(-5), FVector(5)), 1e-9));

	UMaterialInstanceDynamic* Instance = Icon->CreateDynamicMaterialInstance(0);
	ASSERT_NE(Instance, nullptr);
	// The new instance replaces the slot's material in the element itself, so later changes to the
	// instance apply to this billboard.
	EXPECT_EQ(Icon->Elements[0].Material, Instance);
	Icon->Elements[0].BaseSizeX = 20.0f;
	// Setting a slot past the elements adds none.
	Icon->SetMaterial(3, IconMaterial);
	EXPECT_EQ(Icon->GetNumMaterials(), 1);
}

TEST(CollisionShapes, RenderingFlagsMarkTheRenderStateOnlyOnChange)
{
	UBoxComponent* Box = NewObject<UBoxComponent>();
	// Counted from here, so that changes made during construction do not matter.
	const int32 Before = Box->GetRenderStateDirtyCount();
	Box->SetRenderCustomDepth(true);
	Box->SetRenderCustomDepth(true);
	Box->SetCustomDepthStencilValue(300);
	Box->SetCastShadow(true);
	Box->SetCastHiddenShadow(true);
	Box->SetTranslucentSortPriority(1000);
	// Six calls but five changes: the repeated SetRenderCustomDepth is not counted. The others
	// must each differ from the default, so a setter added here with a default value would not
	// raise the count. The stencil value 300 is clamped to 255.
	EXPECT_EQ(Box->GetRenderStateDirtyCount(), Before + 5);
	EXPECT_TRUE(Box->bRenderCustomDepth);
	EXPECT_EQ(Box->CustomDepthStencilValue, 255);
	EXPECT_TRUE(Box->CastShadow);
	EXPECT_TRUE(Box->bCastHiddenShadow);
	EXPECT_EQ(Box->TranslucencySortPriority, 1000);
}
