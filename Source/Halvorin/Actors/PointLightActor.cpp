/*
 * Keeps a point light's values on its light component and serves the edits, wireframe, copies and
 * save records that work with them. Setters write to the component, while the getters, the
 * wireframe, the duplicate and the record read from it, so there is no second copy to keep in
 * step. A shape edit takes the undo snapshot first, then changes the component, and redraws the
 * wireframe only while the light is selected.
 */
#include "Actors/PointLightActor.h"

#include "Actors/SaveData/PointLightSaveData.h"
#include "Actors/SaveData/SaveIdentity.h"
#include "Components/PointLightComponent.h"
#include "Utils/ProceduralShapeGenerator.h"

APointLightActor::APointLightActor()
{
	PointLightComponent = CreateDefaultSubobject<UPointLightComponent>(TEXT("PointLight"));
	PointLightComponent->SetupAttachment(RootComponent);
	// The intensity below is read in this unit, so 8.0 means 8 candelas.
	PointLightComponent->SetIntensityUnits(ELightUnits::Candelas);
	PointLightComponent->SetIntensity(8.0f);
	PointLightComponent->SetUseTemperature(true);
	PointLightComponent->SetSourceRadius(50.0f);
	PointLightComponent->SetSoftSourceRadius(50.0f);
}

ULightComponent* APointLightActor::GetLightComponent() const
{
	return PointLightComponent;
}

void APointLightActor::SetSourceRadius(float NewValue)
{
	// Requested before the write, so that undo can return to the old radius.
	RecordUndoSnapshot();
	if (PointLightComponent)
	{
		PointLightComponent->SetSourceRadius(NewValue);
	}
	// An unselected light skips the redraw; its component already holds the new value for the next
	// build.
	if (bIsSelected)
	{
		BuildVisualizationMesh();
	}
}

void APointLightActor::SetSoftSourceRadius(float NewValue)
{
	RecordUndoSnapshot();
	if (PointLightComponent)
	{
		PointLightComponent->SetSoftSourceRadius(NewValue);
	}
	if (bIsSelected)
	{
		BuildVisualizationMesh();
	}
}

void APointLightActor::SetSourceLength(float NewValue)
{
	RecordUndoSnapshot();
	if (PointLightComponent)
	{
		PointLightComponent->SetSourceLength(NewValue);
	}
	if (bIsSelected)
	{
		BuildVisualizationMesh();
	}
}

float APointLightActor::GetSourceRadius() const
{
	return PointLightComponent ? PointLightComponent->SourceRadius : 0.0f;
}

float APointLightActor::GetSoftSourceRadius() const
{
	return PointLightComponent ? PointLightComponent->SoftSourceRadius : 0.0f;
}

float APointLightActor::GetSourceLength() const
{
	return PointLightComponent ? PointLightComponent->SourceLength : 0.0f;
}

void APointLightActor::BuildVisualizationMesh()
{
	if (!BeginVisualizationBuild())
	{
		return;
	}
	UMaterialInstanceDynamic* Reach = MakeWireframeMaterial(ReachWireframeColor);
	UMaterialInstanceDynamic* Source = MakeWireframeMaterial(SourceWireframeColor);
	UMaterialInstanceDynamic* Soft = MakeWireframeMaterial(SoftWireframeColor);
	const float SourceRadius = PointLightComponent->SourceRadius;
	const float SourceLength = PointLightComponent->SourceLength;
	const float SoftSourceRadius = PointLightComponent->SoftSourceRadius;
	FShapeArrays Shape;
	int32 Section = 0;
	if (bIsAttenuationRadiusVisible)
	{
		FProceduralShapeGenerator::GenerateSphere(PointLightComponent->AttenuationRadius, 8, 12, Shape.Vertices, Shape.Triangles, Shape.Normals, Shape.UV0, Shape.Tangents);
		AddWireframeSection(Section, Shape, Reach);
	}
	if (bIsSourceRadiusVisible && SourceRadius > 0.0f)
	{
		// The component is not turned, so a capsule stands upright.
		if (SourceLength > 0.0f)
		{
			// The generator gets half of the length: a source length of 100 passes 50 here.
			FProceduralShapeGenerator::GenerateCapsule(SourceRadius, SourceLength / 2.0f, 6, 12, Shape.Vertices, Shape.Triangles, Shape.Normals, Shape.UV0, Shape.Tangents);
		}
		else
		{
			FProceduralShapeGenerator::GenerateSphere(SourceRadius, 6, 12, Shape.Vertices, Shape.Triangles, Shape.Normals, Shape.UV0, Shape.Tangents);
		}
		AddWireframeSection(Section, Shape, Source);
	}
	// The soft source is drawn only where it reaches past the source itself. With the
	// constructor's 50 and 50 nothing is added; with 50 and 80 a sphere of 80 appears. It does not
	// depend on the source radius flag, and it stays a sphere even when the source is a capsule.
	if (SourceRadius < SoftSourceRadius)
	{
		FProceduralShapeGenerator::GenerateSphere(SoftSourceRadius, 6, 12, Shape.Vertices, Shape.Triangles, Shape.Normals, Shape.UV0, Shape.Tangents);
		AddWireframeSection(Section, Shape, Soft);
	}
}

ABaseLightActor* APointLightActor::DuplicateActor()
{
	APointLightActor* Copy = Cast<APointLightActor>(SpawnCopy());
	if (!Copy)
	{
		return nullptr;
	}
	if (PointLightComponent && Copy->PointLightComponent)
	{
		CopyBaseLightValues(Copy->PointLightComponent);
		Copy->PointLightComponent->SetSourceRadius(PointLightComponent->SourceRadius);
		Copy->PointLightComponent->SetSoftSourceRadius(PointLightComponent->SoftSourceRadius);
		Copy->PointLightComponent->SetSourceLength(PointLightComponent->SourceLength);
		// The copy's icon is tinted with this light's colour, since the icon is separate from the
		// component values set above.
		Copy->TintIcon(GetLightColor());
	}
	return Copy;
}

FInstancedStruct APointLightActor::ToSaveData()
{
	FPointLightSaveData Record;
	WriteRecordBase(Record);
	// Without a component the light fields keep the record's own defaults.
	if (PointLightComponent)
	{
		Record.Intensity = PointLightComponent->Intensity;
		Record.AttenuationRadius = PointLightComponent->AttenuationRadius;
		Record.SourceRadius = PointLightComponent->SourceRadius;
		Record.SoftSourceRadius = PointLightComponent->SoftSourceRadius;
		Record.SourceLength = PointLightComponent->SourceLength;
		Record.LightColor = PointLightComponent->LightColor;
		Record.Temperature = PointLightComponent->Temperature;
	}
	return FInstancedStruct::Make(Record);
}

void APointLightActor::ApplySaveData(const FInstancedStruct& SaveData)
{
	// A refused record leaves the transform and the light values alone. The check has to stay
	// ahead of Get below, which requires the struct to hold this record type.
	if (!FSaveIdentity::AcceptRecord(InstanceUniqueId, SaveData, FPointLightSaveData::StaticStruct(), this, FindHVPlayerController()))
	{
		return;
	}
	const FPointLightSaveData& Record = SaveData.Get<FPointLightSaveData>();
	SetActorTransform(Record.ActorTransform);
	// The transform is already restored here, so a light without its component still moves to its
	// saved place.
	if (!PointLightComponent)
	{
		return;
	}
	PointLightComponent->SetIntensity(Record.Intensity);
	PointLightComponent->SetAttenuationRadius(Record.AttenuationRadius);
	PointLightComponent->SetSourceRadius(Record.SourceRadius);
	PointLightComponent->SetSoftSourceRadius(Record.SoftSourceRadius);
	PointLightComponent->SetSourceLength(Record.SourceLength);
	ApplyRecordColor(Record.LightColor, Record.Temperature);
}
