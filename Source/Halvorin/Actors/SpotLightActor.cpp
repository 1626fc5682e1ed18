/*
 * Implements a spot light whose component is the single store of its values: the getters, the
 * wireframe, the duplicate and the save record all read from it. Edits through the shape setters
 * share one path, SetShapeValue, which asks for an undo snapshot, changes the component and
 * redraws the wireframe of a selected light. Duplicating and loading write to the component
 * directly and so take no snapshots.
 */
#include "Actors/SpotLightActor.h"

#include "Actors/SaveData/SaveIdentity.h"
#include "Actors/SaveData/SpotLightSaveData.h"
#include "Components/SpotLightComponent.h"
#include "Utils/ProceduralShapeGenerator.h"

namespace
{
/** The light component points down inside the actor, and the wireframe with it. */
const FRotator PointingDown(-90.0, 0.0, 0.0);
} // namespace

ASpotLightActor::ASpotLightActor()
{
	SpotLightComponent = CreateDefaultSubobject<USpotLightComponent>(TEXT("SpotLight"));
	SpotLightComponent->SetupAttachment(RootComponent);
	// ToSaveData writes the intensity without its unit, so another unit here would change the
	// brightness of lights loaded from existing records.
	SpotLightComponent->SetIntensityUnits(ELightUnits::Candelas);
	SpotLightComponent->SetIntensity(8.0f);
	SpotLightComponent->SetUseTemperature(true);
	SpotLightComponent->SetSourceRadius(50.0f);
	SpotLightComponent->SetSoftSourceRadius(50.0f);
	SpotLightComponent->SetRelativeRotation(PointingDown);
	VisualizationComponent->SetRelativeRotation(PointingDown);
}

ULightComponent* ASpotLightActor::GetLightComponent() const
{
	return SpotLightComponent;
}

void ASpotLightActor::SetShapeValue(TFunctionRef<void(USpotLightComponent&)> Set)
{
	// Asked for before the change, so that undo can return to the old value.
	RecordUndoSnapshot();
	if (SpotLightComponent)
	{
		Set(*SpotLightComponent);
	}
	// The wireframe is derived from the component's values, so it is rebuilt after Set has run.
	if (bIsSelected)
	{
		BuildVisualizationMesh();
	}
}

void ASpotLightActor::SetSourceRadius(float NewValue)
{
	SetShapeValue([NewValue](USpotLightComponent& Light)
				  { Light.SetSourceRadius(NewValue); });
}

void ASpotLightActor::SetSoftSourceRadius(float NewValue)
{
	SetShapeValue([NewValue](USpotLightComponent& Light)
				  { Light.SetSoftSourceRadius(NewValue); });
}

void ASpotLightActor::SetSourceLength(float NewValue)
{
	SetShapeValue([NewValue](USpotLightComponent& Light)
				  { Light.SetSourceLength(NewValue); });
}

void ASpotLightActor::SetInnerConeAngle(float NewValue)
{
	SetShapeValue(
		[NewValue](USpotLightComponent& Light)
		{
			// With an outer angle of 40, an inner angle of 55 first raises the outer to 55. Both
			// cones then coincide, and the wireframe shows one.
			if (NewValue > Light.OuterConeAngle)
			{
				Light.SetOuterConeAngle(NewValue);
			}
			Light.SetInnerConeAngle(NewValue);
		});
}

void ASpotLightActor::SetOuterConeAngle(float NewValue)
{
	SetShapeValue([NewValue](USpotLightComponent& Light)
				  { Light.SetOuterConeAngle(NewValue); });
}

// This getter and the ones below answer zero when there is no component.
float ASpotLightActor::GetSourceRadius() const
{
	return SpotLightComponent ? SpotLightComponent->SourceRadius : 0.0f;
}

float ASpotLightActor::GetSoftSourceRadius() const
{
	return SpotLightComponent ? SpotLightComponent->SoftSourceRadius : 0.0f;
}

float ASpotLightActor::GetSourceLength() const
{
	return SpotLightComponent ? SpotLightComponent->SourceLength : 0.0f;
}

float ASpotLightActor::GetInnerConeAngle() const
{
	return SpotLightComponent ? SpotLightComponent->InnerConeAngle : 0.0f;
}

float ASpotLightActor::GetOuterConeAngle() const
{
	return SpotLightComponent ? SpotLightComponent->OuterConeAngle : 0.0f;
}

void ASpotLightActor::BuildVisualizationMesh()
{
	if (!BeginVisualizationBuild())
	{
		return;
	}
	UMaterialInstanceDynamic* Outer = MakeWireframeMaterial(ReachWireframeColor);
	UMaterialInstanceDynamic* Inner = MakeWireframeMaterial(SoftWireframeColor);
	UMaterialInstanceDynamic* Source = MakeWireframeMaterial(SourceWireframeColor);
	UMaterialInstanceDynamic* Soft = MakeWireframeMaterial(SoftWireframeColor);
	const float Attenuation = SpotLightComponent->AttenuationRadius;
	const float SourceRadius = SpotLightComponent->SourceRadius;
	const float SourceLength = SpotLightComponent->SourceLength;
	const float SoftSourceRadius = SpotLightComponent->SoftSourceRadius;
	FShapeArrays Shape;
	int32 Section = 0;
	VisualizationComponent->SetRelativeRotation(PointingDown);
	// The cone angles are measured from the axis, so the base radius is the tangent times the
	// height: 45 degrees at a reach of 1000 gives a radius of 1000. An angle of zero gives no
	// radius, and the cone is left out.
	const double OuterRadius = FMath::Tan(FMath::DegreesToRadians(double(SpotLightComponent->OuterConeAngle))) * Attenuation;
	if (OuterRadius > 0.0 && Attenuation > 0.0f)
	{
		FProceduralShapeGenerator::GenerateCone(float(OuterRadius), Attenuation, 16, Shape.Vertices, Shape.Triangles, Shape.Normals, Shape.UV0, Shape.Tangents);
		AddWireframeSection(Section, Shape, Outer);
	}
	// Equal cones are drawn once.
	const double InnerRadius = FMath::Tan(FMath::DegreesToRadians(double(SpotLightComponent->InnerConeAngle))) * Attenuation;
	// The small margin absorbs rounding in the tangents. At a reach of 1000, an inner angle of 30
	// gives about 577 and is drawn inside an outer cone of 1000; an inner cone wider than the
	// outer one is not drawn.
	if (InnerRadius > 0.0 && InnerRadius < OuterRadius - 0.0001)
	{
		FProceduralShapeGenerator::GenerateCone(float(InnerRadius), Attenuation, 16, Shape.Vertices, Shape.Triangles, Shape.Normals, Shape.UV0, Shape.Tangents);
		AddWireframeSection(Section, Shape, Inner);
	}
	if (bIsSourceRadiusVisible && SourceRadius > 0.0f)
	{
		if (SourceLength > 0.0f)
		{
			// The rotation belongs to the whole component, so the cones already added turn too.
			// After a pitch of -90 the extra yaw only spins them about the vertical, and they
			// still point down.
			VisualizationComponent->SetRelativeRotation(FRotator(-90.0, 90.0, 0.0));
			// The generator receives half the source length: a length of 60 is passed as 30.
			FProceduralShapeGenerator::GenerateCapsule(SourceRadius, SourceLength / 2.0f, 6, 12, Shape.Vertices, Shape.Triangles, Shape.Normals, Shape.UV0, Shape.Tangents);
		}
		else
		{
			VisualizationComponent->SetRelativeRotation(PointingDown);
			FProceduralShapeGenerator::GenerateSphere(SourceRadius, 6, 12, Shape.Vertices, Shape.Triangles, Shape.Normals, Shape.UV0, Shape.Tangents);
		}
		AddWireframeSection(Section, Shape, Source);
	}
	// This sphere does not depend on bIsSourceRadiusVisible. The constructor's radii of 50 and 50
	// draw none, while a source of 50 with a soft radius of 80 draws one.
	if (SourceRadius < SoftSourceRadius)
	{
		VisualizationComponent->SetRelativeRotation(PointingDown);
		FProceduralShapeGenerator::GenerateSphere(SoftSourceRadius, 6, 12, Shape.Vertices, Shape.Triangles, Shape.Normals, Shape.UV0, Shape.Tangents);
		AddWireframeSection(Section, Shape, Soft);
	}
}

ABaseLightActor* ASpotLightActor::DuplicateActor()
{
	ASpotLightActor* Copy = Cast<ASpotLightActor>(SpawnCopy());
	if (!Copy)
	{
		return nullptr;
	}
	if (SpotLightComponent && Copy->SpotLightComponent)
	{
		USpotLightComponent& Target = *Copy->SpotLightComponent;
		// The shared light values come from the base class; the lines after it add what only a
		// spot light has. They go to the component rather than through the copy's own setters,
		// which would each ask for an undo snapshot.
		CopyBaseLightValues(&Target);
		Target.SetInnerConeAngle(SpotLightComponent->InnerConeAngle);
		Target.SetOuterConeAngle(SpotLightComponent->OuterConeAngle);
		Target.SetSourceRadius(SpotLightComponent->SourceRadius);
		Target.SetSoftSourceRadius(SpotLightComponent->SoftSourceRadius);
		Target.SetSourceLength(SpotLightComponent->SourceLength);
		Copy->TintIcon(GetLightColor());
	}
	return Copy;
}

FInstancedStruct ASpotLightActor::ToSaveData()
{
	FSpotLightSaveData Record;
	WriteRecordBase(Record);
	// Without a component the record keeps its default light values and still carries the base
	// part.
	if (SpotLightComponent)
	{
		Record.Intensity = SpotLightComponent->Intensity;
		Record.AttenuationRadius = SpotLightComponent->AttenuationRadius;
		Record.InnerConeAngle = SpotLightComponent->InnerConeAngle;
		Record.OuterConeAngle = SpotLightComponent->OuterConeAngle;
		Record.SourceRadius = SpotLightComponent->SourceRadius;
		Record.SoftSourceRadius = SpotLightComponent->SoftSourceRadius;
		Record.SourceLength = SpotLightComponent->SourceLength;
		Record.LightColor = SpotLightComponent->LightColor;
		Record.Temperature = SpotLightComponent->Temperature;
	}
	return FInstancedStruct::Make(Record);
}

void ASpotLightActor::ApplySaveData(const FInstancedStruct& SaveData)
{
	// A rejected record leaves the light as it was. An accepted one has already handed over its id
	// when the values below are applied.
	if (!FSaveIdentity::AcceptRecord(InstanceUniqueId, SaveData, FSpotLightSaveData::StaticStruct(), this, FindHVPlayerController()))
	{
		return;
	}
	// Get requires a matching type, which AcceptRecord has just checked.
	const FSpotLightSaveData& Record = SaveData.Get<FSpotLightSaveData>();
	SetActorTransform(Record.ActorTransform);
	if (!SpotLightComponent)
	{
		return;
	}
	SpotLightComponent->SetIntensity(Record.Intensity);
	SpotLightComponent->SetAttenuationRadius(Record.AttenuationRadius);
	// Both angles are restored exactly as saved, without the widening done in SetInnerConeAngle.
	SpotLightComponent->SetInnerConeAngle(Record.InnerConeAngle);
	SpotLightComponent->SetOuterConeAngle(Record.OuterConeAngle);
	SpotLightComponent->SetSourceRadius(Record.SourceRadius);
	SpotLightComponent->SetSoftSourceRadius(Record.SoftSourceRadius);
	SpotLightComponent->SetSourceLength(Record.SourceLength);
	ApplyRecordColor(Record.LightColor, Record.Temperature);
}
