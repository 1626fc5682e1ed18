/*
 * Draws one measuring line in the world: two straight spline halves between two points, an
 * optional cone at each end and a text label in the gap between them. RefreshDimension is the
 * entry point for new points. It stores them, writes the distance on the label, derives the gap
 * and the hit capsule from the label's size, then has UpdateSplines lay the halves around that
 * gap. The other direction starts at the label: a committed number reaches OnWidgetValueUpdated,
 * which shifts the target object along the line until the distance matches. Both directions depend
 * on UnitType, so its two conversions must stay inverse to each other.
 */
#include "Managers/DimensionActor.h"

#include "Components/CapsuleComponent.h"
#include "Components/SplineMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Components/WidgetComponent.h"
#include "GUI/Drawings/DimensionWidget.h"
#include "Materials/MaterialInstanceDynamic.h"

namespace
{
/** The gizmo's hover trace runs on this channel; the label's capsule alone answers it. */
constexpr ECollisionChannel GizmoTraceChannel = ECC_GameTraceChannel4;
const FName ColorParameter(TEXT("Color"));
const FVector2D FallbackLabelSize(100.0, 40.0);
} // namespace

ADimensionActor::ADimensionActor()
{
	PrimaryActorTick.bCanEverTick = false;
	DefaultSceneRoot = CreateDefaultSubobject<USceneComponent>(TEXT("DefaultSceneRoot"));
	SetRootComponent(DefaultSceneRoot);
	Line_A = CreateDefaultSubobject<USplineMeshComponent>(TEXT("Line_A"));
	Line_A->SetupAttachment(DefaultSceneRoot);
	Line_B = CreateDefaultSubobject<USplineMeshComponent>(TEXT("Line_B"));
	Line_B->SetupAttachment(DefaultSceneRoot);
	for (USplineMeshComponent* Line : {Line_A.Get(), Line_B.Get()})
	{
		Line->SetCollisionEnabled(ECollisionEnabled::NoCollision);
		Line->SetCastShadow(false);
	}
	WidgetComponent = CreateDefaultSubobject<UWidgetComponent>(TEXT("WidgetSize"));
	WidgetComponent->SetupAttachment(DefaultSceneRoot);
	WidgetComponent->SetWidgetSpace(EWidgetSpace::Screen);
	// The drawn size then follows the label's content, and RefreshDimension reads that size to set
	// the gap.
	WidgetComponent->SetDrawAtDesiredSize(true);
	CapsuleComponent = CreateDefaultSubobject<UCapsuleComponent>(TEXT("Capsule"));
	// Attached to the label rather than the root, so the hit area follows when the label moves to
	// the middle of the line.
	CapsuleComponent->SetupAttachment(WidgetComponent);
	CapsuleComponent->SetRelativeRotation(FRotator(90.0, 0.0, 0.0));
}

void ADimensionActor::OnConstruction(const FTransform& Transform)
{
	Super::OnConstruction(Transform);
	RefreshDimension(PointA, PointB);
}

void ADimensionActor::BeginPlay()
{
	Super::BeginPlay();
	for (UStaticMeshComponent* Mesh : {static_cast<UStaticMeshComponent*>(Line_A.Get()), static_cast<UStaticMeshComponent*>(Line_B.Get()), Cone_A.Get(), Cone_B.Get()})
	{
		if (!Mesh)
		{
			continue;
		}
		// The lines take no part in traces, so one line's sweep never ends on another; each gets its own colour.
		Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
		Mesh->SetCastShadow(false);
		// SetHighlighted can only colour dynamic instances, so a plain material is replaced here;
		// one that is already dynamic is kept.
		if (Mesh->GetMaterial(0) && !Cast<UMaterialInstanceDynamic>(Mesh->GetMaterial(0)))
		{
			Mesh->CreateDynamicMaterialInstance(0);
		}
	}
	UDimensionWidget* Label = GetDimensionDisplayWidget();
	// Skipped when the delegate already has a listener, which avoids binding the same handler
	// twice.
	if (Label && !Label->OnValueCommitted.IsBound())
	{
		Label->OnValueCommitted.AddDynamic(this, &ADimensionActor::OnWidgetValueUpdated);
	}
}

// Only a successful lookup is cached. While the component has no widget of this class the result
// is null, and the next call tries again.
UDimensionWidget* ADimensionActor::GetDimensionDisplayWidget()
{
	if (CachedDimWidget)
	{
		return CachedDimWidget;
	}
	CachedDimWidget = WidgetComponent ? Cast<UDimensionWidget>(WidgetComponent->GetUserWidgetObject()) : nullptr;
	return CachedDimWidget;
}

void ADimensionActor::RefreshDimension(FVector InPointA, FVector InPointB)
{
	// Moving the actor carries its attached components along, so this comes before the world
	// placements below and before UpdateSplines reads the actor transform.
	SetActorLocation(InPointA);
	PointA = InPointA;
	PointB = InPointB;
	SetActorHiddenInGame(false);

	if (WidgetComponent && !WidgetComponent->GetUserWidgetObject())
	{
		WidgetComponent->InitWidget();
	}
	const float Distance = static_cast<float>(FVector::Dist(PointA, PointB));
	float Value = 0.0f;
	const TCHAR* Suffix = TEXT("");
	// World units are centimetres: a distance of 150 reads "150.00 cm", "1.50 m" or "1500.00 mm".
	// Any other unit shows zero without a suffix.
	switch (UnitType)
	{
	case EDimensionUnit::Centimeters:
		Value = Distance;
		Suffix = TEXT("cm");
		break;
	case EDimensionUnit::Meters:
		Value = Distance * 0.01f;
		Suffix = TEXT("m");
		break;
	case EDimensionUnit::Millimeters:
		Value = Distance * 10.0f;
		Suffix = TEXT("mm");
		break;
	default:
		break;
	}
	if (UDimensionWidget* Label = GetDimensionDisplayWidget())
	{
		Label->UpdateDistanceText(FString::Printf(TEXT("%.2f %s"), Value, Suffix));
	}

	if (WidgetComponent)
	{
		WidgetComponent->SetWorldLocation((PointA + PointB) * 0.5);
		WidgetComponent->RequestRenderUpdate();
		FVector2D Size = WidgetComponent->GetCurrentDrawSize();
		if (Size.X <= 0.0001 && Size.Y <= 0.0001)
		{
			// Not laid out yet: the label's usual size keeps the gap and the hit area sensible.
			Size = FallbackLabelSize;
		}
		// Half the width of the gap. The fallback label gives 100 * 0.05 + 5 = 10, and the capsule
		// radius below becomes (10 + 20) * 1.2 = 36.
		TextGapSize = static_cast<float>(FMath::Max(Size.X, Size.Y) * 0.05 + 5.0);
	}
	if (CapsuleComponent)
	{
		CapsuleComponent->SetCapsuleRadius((TextGapSize + 20.0f) * 1.2f);
		CapsuleComponent->SetCapsuleHalfHeight(TextGapSize + 20.0f);
		CapsuleComponent->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
		CapsuleComponent->SetCollisionResponseToAllChannels(ECR_Ignore);
		CapsuleComponent->SetCollisionResponseToChannel(GizmoTraceChannel, ECR_Block);
	}

	if (Cone_A)
	{
		Cone_A->SetWorldLocation(PointA);
	}
	if (Cone_B)
	{
		Cone_B->SetWorldLocation(PointB);
	}
	// Coinciding points give no direction, so the cones keep their previous rotation.
	if (!PointA.Equals(PointB, 0.0001))
	{
		if (Cone_A)
		{
			Cone_A->SetWorldRotation((PointB - PointA).Rotation());
		}
		if (Cone_B)
		{
			Cone_B->SetWorldRotation((PointA - PointB).Rotation());
		}
	}
	UpdateSplines();
}

void ADimensionActor::UpdateSplines()
{
	// Under one unit apart the halves keep their last shape.
	if (FVector::DistSquared(PointA, PointB) < 1.0 || !Line_A || !Line_B)
	{
		return;
	}
	const FTransform& ToWorld = GetActorTransform();
	const FVector A = ToWorld.InverseTransformPosition(PointA);
	const FVector B = ToWorld.InverseTransformPosition(PointB);
	const FVector Direction = (B - A).GetSafeNormal();
	const FVector Middle = (A + B) * 0.5;
	// Tangents as long as each half keep both straight; the gap of twice TextGapSize holds the label.
	const FVector EndA = Middle - Direction * TextGapSize;
	// With the points 100 apart and TextGapSize 10, the halves run from 0 to 40 and from 60 to
	// 100, each with tangents 40 long.
	const FVector StartB = Middle + Direction * TextGapSize;
	// The final false postpones the rebuild, so each mesh is rebuilt once by UpdateMesh.
	Line_A->SetStartAndEnd(A, Direction * FVector::Dist(A, EndA), EndA, Direction * FVector::Dist(A, EndA), false);
	Line_B->SetStartAndEnd(StartB, Direction * FVector::Dist(StartB, B), B, Direction * FVector::Dist(StartB, B), false);
	Line_A->UpdateMesh();
	Line_B->UpdateMesh();
}

void ADimensionActor::SetHighlighted(bool bHighlighted)
{
	if (UDimensionWidget* Label = GetDimensionDisplayWidget())
	{
		Label->SetBorderColor(bHighlighted ? FLinearColor(1.0f, 0.0f, 0.509f, 0.5f) : FLinearColor(0.0f, 0.0f, 0.0f, 0.5f));
	}
	const FLinearColor Color = bHighlighted ? FLinearColor(1.0f, 1.0f, 0.0f, 1.0f) : FLinearColor(0.0f, 0.0f, 0.0f, 1.0f);
	for (UStaticMeshComponent* Mesh : {static_cast<UStaticMeshComponent*>(Line_A.Get()), static_cast<UStaticMeshComponent*>(Line_B.Get()), Cone_A.Get(), Cone_B.Get()})
	{
		if (UMaterialInstanceDynamic* Material = Mesh ? Cast<UMaterialInstanceDynamic>(Mesh->GetMaterial(0)) : nullptr)
		{
			Material->SetVectorParameterValue(ColorParameter, Color);
		}
	}
}

float ADimensionActor::TypedDistanceToCentimeters(float Typed) const
{
	switch (UnitType)
	{
	case EDimensionUnit::Meters:
		return Typed * 100.0f;
	case EDimensionUnit::Millimeters:
		return Typed * 0.1f;
	default:
		return Typed;
	}
}

void ADimensionActor::OnWidgetValueUpdated(float NewDistance)
{
	// An object that implements the interface only in Blueprint has a null interface pointer, so
	// both are checked before the calls through it.
	if (!TargetObjectRef.GetObject() || !TargetObjectRef.GetInterface())
	{
		return;
	}
	// The label shows its own unit, so the typed number is read in it; compared as centimetres, "1.5" on a
	// "1.50 m" label would put the object 1.5 cm from the obstacle.
	const float Wanted = TypedDistanceToCentimeters(NewDistance);
	const float Current = static_cast<float>(FVector::Dist(PointA, PointB));
	if (FMath::Abs(Current - Wanted) <= 0.01f)
	{
		return;
	}
	const FVector Direction = (PointB - PointA).GetSafeNormal();
	if (Direction.IsNearlyZero(0.0001))
	{
		return;
	}
	FTransform Transform = TargetObjectRef->GetObjectTransform();
	// Treats PointA as the object's side, which moves while PointB stays. With 200 measured and
	// 150 wanted, the factor is -50, so the object moves 50 towards PointB. The stored points are
	// not changed here.
	Transform.AddToTranslation(-Direction * (Wanted - Current));
	TargetObjectRef->SetObjectTransform(Transform);
}
