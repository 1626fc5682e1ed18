/*
 * Sweeps a flat cross-section along a path of transforms to build a moulding mesh inside a dynamic
 * mesh component. The crown route looks up its outline in the project settings, falls back to the
 * built-in outline when the lookup comes back empty, shifts it down and hands it to the general
 * sweep, which a caller with its own outline can use directly. No state is kept between calls.
 */
#include "Actors/MoldingGenerator.h"

#include "Actors/MoldingProfileAsset.h"
#include "Components/DynamicMeshComponent.h"
#include "Core/HVProjectSettings.h"
#include "GeometryScript/MeshMaterialFunctions.h"
#include "GeometryScript/MeshNormalsFunctions.h"
#include "GeometryScript/MeshPrimitiveFunctions.h"
#include "GeometryScript/MeshUVFunctions.h"

using namespace UE::Geometry;
using namespace UE::GeometryScript;

const FString UMoldingGenerator::DefaultProfileKey = TEXT("Default");

TArray<FVector2D> UMoldingGenerator::DefaultMoldingProfile()
{
	return {FVector2D(0, 0), FVector2D(2, 0), FVector2D(2, 2), FVector2D(1.5, 4), FVector2D(1.2, 8), FVector2D(0.5, 10), FVector2D(0, 10)};
}

TArray<FVector2D> UMoldingGenerator::FindCrownProfile(const FString& LibraryKey)
{
	const UHVProjectSettings* Settings = GetDefault<UHVProjectSettings>();
	if (!Settings)
	{
		return TArray<FVector2D>();
	}
	// Walks the map because the key comparison ignores case. The first match ends the search, so
	// an entry whose asset cannot be loaded yields an empty profile instead of trying later keys.
	for (const TPair<FString, TSoftObjectPtr<UMoldingProfileAsset>>& Entry : Settings->CrownMoldingLibrary)
	{
		if (!Entry.Key.Equals(LibraryKey, ESearchCase::IgnoreCase))
		{
			continue;
		}
		UMoldingProfileAsset* Asset = Entry.Value.Get();
		if (!Asset)
		{
			Asset = Entry.Value.LoadSynchronous();
		}
		return Asset ? Asset->ProfileVertices : TArray<FVector2D>();
	}
	return TArray<FVector2D>();
}

void UMoldingGenerator::SweepCrownMolding(UDynamicMeshComponent* Component, const FString& LibraryKey, const TArray<FTransform>& Path, bool bLoop)
{
	if (!Component || Path.Num() < 2)
	{
		return;
	}
	TArray<FVector2D> Profile = FindCrownProfile(LibraryKey);
	if (Profile.Num() == 0)
	{
		Profile = DefaultMoldingProfile();
	}
	// The path runs along the ceiling, so the section hangs from its highest point; one already below stays put.
	double Top = 0.0;
	// Top starts at 0, so only positive heights lower the section: heights 0 to 10 become -10 to
	// 0, while a highest point of -3 leaves Top at 0 and nothing moves.
	for (const FVector2D& Point : Profile)
	{
		Top = FMath::Max(Top, Point.Y);
	}
	for (FVector2D& Point : Profile)
	{
		Point.Y -= Top;
	}
	SweepMoldingProfile(Component, Profile, Path, bLoop);
}

void UMoldingGenerator::SweepMoldingProfile(UDynamicMeshComponent* Component, const TArray<FVector2D>& Profile, const TArray<FTransform>& Path, bool bLoop)
{
	if (!Component || Profile.Num() < 2 || Path.Num() < 2)
	{
		return;
	}
	Component->GetDynamicMesh()->EditMesh([&Profile, &Path, bLoop](FDynamicMesh3& Mesh)
										  {
		Mesh.Clear();
		EnableMaterialIDs(Mesh);
		FGeometryScriptPrimitiveOptions Options;
		Options.PolygroupMode = EGeometryScriptPrimitivePolygroupMode::PerFace;
		Options.bFlipOrientation = false;
		Options.UVMode = EGeometryScriptPrimitiveUVMode::Uniform;
		Options.MaterialID = 0;
		AppendSweepPolygon(Mesh, Options, FTransform::Identity, Profile, Path, bLoop, true, 1.0, 1.0, 0.0, 2.0);
		// The box stands on its side, so a moulding's long faces take the texture along their length.
		SetMeshUVsFromBoxProjection(Mesh, 0, FTransform(FRotator(90.0, 0.0, 0.0), FVector::ZeroVector, FVector(100.0, 100.0, 100.0)), 2);
		ComputeTangents(Mesh, FGeometryScriptTangentsOptions()); });
	Component->SetColorOverrideMode(EDynamicMeshComponentColorOverrideMode::None);
	// The vertices are in the path's coordinates, so a leftover rotation or offset would carry the
	// moulding away from the path. The component's scale is left as it is.
	Component->SetRelativeRotation(FRotator::ZeroRotator);
	Component->SetRelativeLocation(FVector::ZeroVector);
}
