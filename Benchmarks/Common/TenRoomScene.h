// The furnished ten-room plan the renderer benchmarks draw: floors and walls, twenty pieces of furniture of about
// 1,000 triangles per room, lit by the sun and a lamp per room.
#pragma once

#include "Components/PointLightComponent.h"
#include "Engine/DirectionalLight.h"
#include "Engine/PointLight.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Materials/Material.h"
#include "ProceduralMeshComponent.h"

namespace HalvorinBenchmark
{
// Builds ten room meshes in world space and hands each to its own procedural mesh component.
// BuildPlan fills a fresh FMeshData per room through AddBox and AddPiece, which append, so a whole
// room becomes one section. A normal sits at the same index as its vertex, and Triangles holds
// indices into Vertices, so both helpers must offset their indices by the vertices already there.
struct FMeshData
{
	TArray<FVector> Vertices;
	TArray<FVector> Normals;
	TArray<int32> Triangles;
};

// Each face gets four vertices of its own, because a corner needs a different normal for each face
// it belongs to: 24 vertices and 12 triangles a box. Half holds half extents, so (300, 300, 5)
// gives a slab of 600 x 600 x 10.
inline void AddBox(FMeshData& Mesh, const FVector& Centre, const FVector& Half)
{
	const FVector Axes[3] = {FVector(1, 0, 0), FVector(0, 1, 0), FVector(0, 0, 1)};
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		for (double Sign : {-1.0, 1.0})
		{
			const FVector Normal = Axes[Axis] * Sign;
			const FVector U = Axes[(Axis + 1) % 3] * Half[(Axis + 1) % 3];
			const FVector V = Axes[(Axis + 2) % 3] * Half[(Axis + 2) % 3];
			const FVector Face = Centre + Normal * Half[Axis];
			const int32 First = Mesh.Vertices.Num();
			Mesh.Vertices.Append({Face - U - V, Face + U - V, Face + U + V, Face - U + V});
			Mesh.Normals.Append({Normal, Normal, Normal, Normal});
			Mesh.Triangles.Append({First, First + 1, First + 2, First, First + 2, First + 3});
		}
	}
}

/** A rounded piece of furniture: an ellipsoid of 20 rings by 25 segments, 1,000 triangles. */
inline void AddPiece(FMeshData& Mesh, const FVector& Centre, const FVector& Half)
{
	constexpr int32 Rings = 20;
	constexpr int32 Segments = 25;
	const int32 First = Mesh.Vertices.Num();
	for (int32 Ring = 0; Ring <= Rings; ++Ring)
	{
		const double Theta = UE_PI * Ring / Rings;
		// The last segment repeats the position of the first, so a ring has 26 vertices and the
		// quads below need no wrap at the seam.
		for (int32 Segment = 0; Segment <= Segments; ++Segment)
		{
			const double Phi = 2.0 * UE_PI * Segment / Segments;
			const FVector Unit(FMath::Sin(Theta) * FMath::Cos(Phi), FMath::Sin(Theta) * FMath::Sin(Phi), FMath::Cos(Theta));
			Mesh.Vertices.Add(Centre + Unit * Half);
			// The normal of an ellipsoid follows the unit direction divided by the half extents,
			// so Half must be non-zero on every axis.
			Mesh.Normals.Add((Unit / Half).GetSafeNormal());
		}
	}
	for (int32 Ring = 0; Ring < Rings; ++Ring)
	{
		for (int32 Segment = 0; Segment < Segments; ++Segment)
		{
			const int32 A = First + Ring * (Segments + 1) + Segment;
			const int32 B = A + Segments + 1;
			Mesh.Triangles.Append({A, A + 1, B, A + 1, B + 1, B});
		}
	}
}

inline void BuildPlan(UWorld* World)
{
	UMaterial* Material = NewObject<UMaterial>();
	Material->DeclareVectorParameter(TEXT("baseColorFactor"), FLinearColor(0.7f, 0.65f, 0.6f, 1.0f));
	World->SpawnActor<ADirectionalLight>(FVector::ZeroVector, FRotator(-50, 30, 0));
	for (int32 Room = 0; Room < 10; ++Room)
	{
		// The room's centre at floor level, in two rows of five: room 7 stands at (1200, 600).
		const FVector Origin((Room % 5) * 600.0, (Room / 5) * 600.0, 0.0);
		AActor* Actor = World->SpawnActor<AActor>(FVector::ZeroVector, FRotator::ZeroRotator);
		UProceduralMeshComponent* Component = NewObject<UProceduralMeshComponent>(Actor);
		Actor->SetRootComponent(Component);
		Component->RegisterComponent();
		FMeshData Mesh;
		AddBox(Mesh, Origin + FVector(0, 0, -5), FVector(300, 300, 5));
		AddBox(Mesh, Origin + FVector(-300, 0, 140), FVector(10, 300, 140));
		AddBox(Mesh, Origin + FVector(300, 0, 140), FVector(10, 300, 140));
		AddBox(Mesh, Origin + FVector(0, -300, 140), FVector(300, 10, 140));
		AddBox(Mesh, Origin + FVector(0, 300, 140), FVector(300, 10, 140));
		for (int32 Item = 0; Item < 20; ++Item)
		{
			// Item 7 falls in column 2, row 1, at (0, -120) from the centre. The height equals the
			// vertical half extent, so the piece just touches the floor.
			AddPiece(Mesh, Origin + FVector(-240 + (Item % 5) * 120, -240 + (Item / 5) * 120, 40), FVector(40, 30, 40));
		}
		Component->CreateMeshSection(0, Mesh.Vertices, Mesh.Triangles, Mesh.Normals, {}, {}, {}, false);
		Component->SetMaterial(0, Material);
		APointLight* Lamp = World->SpawnActor<APointLight>(Origin + FVector(0, 0, 250), FRotator::ZeroRotator);
		Lamp->GetPointLightComponent()->SetIntensity(40.0f);
		Lamp->GetPointLightComponent()->SetAttenuationRadius(600.0f);
	}
}

} // namespace HalvorinBenchmark
