/*
 * Runs a rectangular light with barn doors and an optional target that it aims at. Shape edits go
 * through one helper that takes the undo snapshot, writes to the component and redraws the
 * wireframe of a selected light. The component is pitched down inside the actor, so aiming has to
 * add that pitch back. Toggling creates or destroys the target; moving the light aims it again,
 * selection shows or hides the target, and destroying the light removes it. Loading restores the
 * light first and the target last, because the target settles the final rotation.
 */
#include "Actors/RectLightActor.h"

#include "Actors/LightTargetActor.h"
#include "Actors/SaveData/RectLightSaveData.h"
#include "Actors/SaveData/SaveIdentity.h"
#include "Components/RectLightComponent.h"
#include "Engine/HitResult.h"
#include "Engine/World.h"
#include "Utils/ProceduralShapeGenerator.h"

namespace
{
/** The light component points down inside the actor, and the wireframe with it. */
const FRotator PointingDown(-90.0, 0.0, 0.0);
} // namespace

ARectLightActor::ARectLightActor()
{
	RectLightComponent = CreateDefaultSubobject<URectLightComponent>(TEXT("RectLight"));
	RectLightComponent->SetupAttachment(RootComponent);
	RectLightComponent->SetIntensityUnits(ELightUnits::Candelas);
	RectLightComponent->SetIntensity(8.0f);
	RectLightComponent->SetUseTemperature(true);
	RectLightComponent->SetRelativeRotation(PointingDown);
	// The wireframe takes the same turn as the light, so shapes built along +X lie on the beam.
	// LookAtTarget adds 90 degrees to undo this pitch, so the two angles must change together.
	VisualizationComponent->SetRelativeRotation(PointingDown);
}

ULightComponent* ARectLightActor::GetLightComponent() const
{
	return RectLightComponent;
}

// Set is called before this method returns, as a TFunctionRef needs: it refers to the caller's
// lambda without owning it.
void ARectLightActor::SetShapeValue(TFunctionRef<void(URectLightComponent&)> Set)
{
	RecordUndoSnapshot();
	if (RectLightComponent)
	{
		Set(*RectLightComponent);
	}
	if (bIsSelected)
	{
		BuildVisualizationMesh();
	}
}

void ARectLightActor::SetSourceWidth(float NewValue)
{
	SetShapeValue([NewValue](URectLightComponent& Light)
				  { Light.SetSourceWidth(NewValue); });
}

void ARectLightActor::SetSourceHeight(float NewValue)
{
	SetShapeValue([NewValue](URectLightComponent& Light)
				  { Light.SetSourceHeight(NewValue); });
}

void ARectLightActor::SetBarnDoorAngle(float NewValue)
{
	SetShapeValue([NewValue](URectLightComponent& Light)
				  { Light.SetBarnDoorAngle(NewValue); });
}

void ARectLightActor::SetBarnDoorLength(float NewValue)
{
	SetShapeValue([NewValue](URectLightComponent& Light)
				  { Light.SetBarnDoorLength(NewValue); });
}

float ARectLightActor::GetSourceWidth() const
{
	return RectLightComponent ? RectLightComponent->SourceWidth : 0.0f;
}

float ARectLightActor::GetSourceHeight() const
{
	return RectLightComponent ? RectLightComponent->SourceHeight : 0.0f;
}

float ARectLightActor::GetBarnDoorAngle() const
{
	return RectLightComponent ? RectLightComponent->BarnDoorAngle : 0.0f;
}

float ARectLightActor::GetBarnDoorLength() const
{
	return RectLightComponent ? RectLightComponent->BarnDoorLength : 0.0f;
}

void ARectLightActor::BuildVisualizationMesh()
{
	if (!BeginVisualizationBuild())
	{
		return;
	}
	UMaterialInstanceDynamic* Reach = MakeWireframeMaterial(ReachWireframeColor);
	UMaterialInstanceDynamic* Source = MakeWireframeMaterial(SourceWireframeColor);
	const float Attenuation = RectLightComponent->AttenuationRadius;
	const float Width = RectLightComponent->SourceWidth;
	const float Height = RectLightComponent->SourceHeight;
	FShapeArrays Shape;
	int32 Section = 0;
	if (bIsAttenuationRadiusVisible && Attenuation > 0.0f)
	{
		FProceduralShapeGenerator::GenerateSphere(Attenuation, 8, 12, Shape.Vertices, Shape.Triangles, Shape.Normals, Shape.UV0, Shape.Tangents);
		AddWireframeSection(Section, Shape, Reach);
	}
	// A rectangle with no width or no height has no face to draw, but the barn doors below are
	// still considered.
	if (Width > 0.0f && Height > 0.0f)
	{
		FProceduralShapeGenerator::GeneratePlane(Width, Height, Shape.Vertices, Shape.Triangles, Shape.Normals, Shape.UV0, Shape.Tangents);
		AddWireframeSection(Section, Shape, Source);
	}
	const double Length = RectLightComponent->BarnDoorLength;
	const double Angle = RectLightComponent->BarnDoorAngle;
	// An angle of 0 is valid and gives doors that stand straight out along the beam; only negative
	// angles are left out.
	if (!bIsBarnDoorVisible || Length <= 0.0 || Angle < 0.0)
	{
		return;
	}
	const double W = Width / 2.0;
	const double H = Height / 2.0;
	// Depth along the light's direction (+X of the component) and outward spread of each door.
	const double U = FMath::Cos(FMath::DegreesToRadians(Angle)) * Length;
	// With a length of 20 and an angle of 30 degrees, U is about 17.3 and E is 10. For a source 64
	// high, H is 32, so the upper door runs from Z 32 at the source to Z 42 at its outer edge.
	const double E = FMath::Sin(FMath::DegreesToRadians(Angle)) * Length;
	// Rows are the +Z, -Z, +Y and -Y doors. Each gives two corners on the source edge (X = 0) and
	// then the two matching corners on the outer edge (X = U). A door leans outward but keeps the
	// width of its edge, so neighbouring doors do not meet at the corners.
	const FVector Doors[4][4] = {
		{FVector(0, -W, H), FVector(0, W, H), FVector(U, -W, H + E), FVector(U, W, H + E)},
		{FVector(0, W, -H), FVector(0, -W, -H), FVector(U, W, -H - E), FVector(U, -W, -H - E)},
		{FVector(0, W, -H), FVector(0, W, H), FVector(U, W + E, -H), FVector(U, W + E, H)},
		{FVector(0, -W, H), FVector(0, -W, -H), FVector(U, -W - E, H), FVector(U, -W - E, -H)},
	};
	for (const FVector(&Door)[4] : Doors)
	{
		FProceduralShapeGenerator::GenerateFrustum(Door[0], Door[1], Door[2], Door[3], Shape.Vertices, Shape.Triangles, Shape.Normals, Shape.UV0, Shape.Tangents);
		AddWireframeSection(Section, Shape, Source);
	}
}

ETransformCapability ARectLightActor::GetTransformCapabilities() const
{
	// The target decides where the light points.
	return HasTargetActor() ? ETransformCapability::Translation : Super::GetTransformCapabilities();
}

ALightTargetActor* ARectLightActor::GetLiveTarget() const
{
	// IsValid covers a null or invalid target; the second test also rules out one whose
	// destruction has begun, so a save made at that moment records no target.
	return IsValid(LookAtTargetActor) && !LookAtTargetActor->IsActorBeingDestroyed() ? LookAtTargetActor.Get() : nullptr;
}

void ARectLightActor::DestroyTarget()
{
	if (IsValid(LookAtTargetActor) && !LookAtTargetActor->IsActorBeingDestroyed())
	{
		LookAtTargetActor->Destroy();
	}
	// The pointer is cleared even when the target was already going away, because HasTargetActor
	// and the toggle look only at the pointer.
	LookAtTargetActor = nullptr;
}

void ARectLightActor::ToggleTargetActor()
{
	// Taken ahead of both branches, so that adding and removing a target can each be undone.
	RecordUndoSnapshot();
	if (LookAtTargetActor)
	{
		DestroyTarget();
		return;
	}
	UWorld* World = GetWorld();
	if (!World)
	{
		return;
	}
	const FVector Start = GetActorLocation();
	// The component's forward is the beam. The actor's own forward is not: on an unturned actor it
	// is level while the light points straight down.
	const FVector Forward = RectLightComponent ? RectLightComponent->GetForwardVector() : GetActorForwardVector();
	const FVector End = Start + Forward * TargetSearchDistance;
	FHitResult Hit;
	FCollisionQueryParams Params;
	Params.AddIgnoredActor(this);
	// The target lands on the first blocking surface, or at the end of the trace if nothing is
	// hit. A light at Z 270 pointing down puts it at 0 on a floor there, and at -230 with nothing
	// below.
	const FVector Point = World->LineTraceSingleByChannel(Hit, Start, End, ECC_Visibility, Params) && Hit.bBlockingHit ? Hit.ImpactPoint : End;
	LookAtTargetActor = World->SpawnActor<ALightTargetActor>(Point, FRotator::ZeroRotator);
	if (!LookAtTargetActor)
	{
		return;
	}
	LookAtTargetActor->LinkToLight(this, VisualizationMaterial);
	LookAtTargetActor->SetActorHiddenInGame(false);
	// Aimed from the spawned actor's real location, which also sets the rotation that later moves
	// of the light will recompute.
	LookAtTarget(LookAtTargetActor->GetActorLocation());
}

void ARectLightActor::LookAtTarget(FVector TargetLocation)
{
	// The light component is pitched down inside the actor, so the actor is pitched up by as much.
	FRotator Rotation = (TargetLocation - GetActorLocation()).Rotation();
	// For a target straight below, the direction has pitch -90, so the actor gets 0 and the
	// component's own -90 points the beam down. For a target at the same height the actor gets 90
	// and the beam is level.
	Rotation.Pitch += 90.0;
	SetObjectRotation(Rotation);
}

void ARectLightActor::SetObjectLocation(FVector NewLocation)
{
	// The move comes first, because LookAtTarget measures the direction from the actor's current
	// location.
	Super::SetObjectLocation(NewLocation);
	if (LookAtTargetActor)
	{
		LookAtTarget(LookAtTargetActor->GetActorLocation());
	}
}

void ARectLightActor::SetSelected(bool bInSelected)
{
	Super::SetSelected(bInSelected);
	if (LookAtTargetActor)
	{
		LookAtTargetActor->SetActorHiddenInGame(!bInSelected);
	}
}

void ARectLightActor::Destroyed()
{
	// The target is a separate actor that would otherwise stay in the level after its light is
	// gone.
	DestroyTarget();
	Super::Destroyed();
}

ABaseLightActor* ARectLightActor::DuplicateActor()
{
	ARectLightActor* Copy = Cast<ARectLightActor>(SpawnCopy());
	if (!Copy)
	{
		return nullptr;
	}
	if (RectLightComponent && Copy->RectLightComponent)
	{
		URectLightComponent& Target = *Copy->RectLightComponent;
		CopyBaseLightValues(&Target);
		Target.SetSourceWidth(RectLightComponent->SourceWidth);
		Target.SetSourceHeight(RectLightComponent->SourceHeight);
		Target.SetBarnDoorAngle(RectLightComponent->BarnDoorAngle);
		Target.SetBarnDoorLength(RectLightComponent->BarnDoorLength);
		Copy->bIsAttenuationRadiusVisible = bIsAttenuationRadiusVisible;
		Copy->bIsBarnDoorVisible = bIsBarnDoorVisible;
		Copy->TintIcon(GetLightColor());
	}
	return Copy;
}

FInstancedStruct ARectLightActor::ToSaveData()
{
	FRectLightSaveData Record;
	WriteRecordBase(Record);
	if (RectLightComponent)
	{
		Record.Intensity = RectLightComponent->Intensity;
		Record.AttenuationRadius = RectLightComponent->AttenuationRadius;
		Record.SourceWidth = RectLightComponent->SourceWidth;
		Record.SourceHeight = RectLightComponent->SourceHeight;
		Record.BarnDoorAngle = RectLightComponent->BarnDoorAngle;
		Record.BarnDoorLength = RectLightComponent->BarnDoorLength;
		Record.LightColor = RectLightComponent->LightColor;
		Record.Temperature = RectLightComponent->Temperature;
	}
	Record.bIsLightComponentVisible = true;
	Record.bIsAttenuationRadiusVisible = bIsAttenuationRadiusVisible;
	Record.bIsBarnDoorVisible = bIsBarnDoorVisible;
	const ALightTargetActor* Target = GetLiveTarget();
	// The flag tells whether the location counts; a zero vector alone could also be a real target
	// at the origin.
	Record.bHasTargetActor = Target != nullptr;
	Record.TargetActorLocation = Target ? Target->GetActorLocation() : FVector::ZeroVector;
	return FInstancedStruct::Make(Record);
}

void ARectLightActor::ApplySaveData(const FInstancedStruct& SaveData)
{
	if (!FSaveIdentity::AcceptRecord(InstanceUniqueId, SaveData, FRectLightSaveData::StaticStruct(), this, FindHVPlayerController()))
	{
		return;
	}
	// A copy, so nothing set off by the calls below can change values that are still to be read.
	const FRectLightSaveData Record = SaveData.Get<FRectLightSaveData>();
	SetActorTransform(Record.ActorTransform);
	bIsAttenuationRadiusVisible = Record.bIsAttenuationRadiusVisible;
	bIsBarnDoorVisible = Record.bIsBarnDoorVisible;
	if (RectLightComponent)
	{
		RectLightComponent->SetIntensity(Record.Intensity);
		RectLightComponent->SetAttenuationRadius(Record.AttenuationRadius);
		RectLightComponent->SetSourceWidth(Record.SourceWidth);
		RectLightComponent->SetSourceHeight(Record.SourceHeight);
		RectLightComponent->SetBarnDoorAngle(Record.BarnDoorAngle);
		RectLightComponent->SetBarnDoorLength(Record.BarnDoorLength);
		ApplyRecordColor(Record.LightColor, Record.Temperature);
	}
	if (!Record.bHasTargetActor)
	{
		// The toggle flips whatever state it finds, so it is called only when the current state
		// differs from the record.
		if (LookAtTargetActor)
		{
			ToggleTargetActor();
		}
		return;
	}
	if (!LookAtTargetActor)
	{
		ToggleTargetActor();
	}
	// Tested again because the toggle can fail to spawn a target.
	if (LookAtTargetActor)
	{
		// A new target sits where the trace put it, so it is moved to the saved place before the
		// light is aimed at it.
		LookAtTargetActor->SetActorLocation(Record.TargetActorLocation);
		LookAtTarget(Record.TargetActorLocation);
	}
}
