// The shape generators' arrays and each light's wireframe: which shapes it draws, in which colours, and when.

#include "Actors/PointLightActor.h"
#include "Actors/RectLightActor.h"
#include "Actors/SpotLightActor.h"
#include "Components/PointLightComponent.h"
#include "Components/RectLightComponent.h"
#include "Components/SpotLightComponent.h"
#include "LightsTestFixture.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "ProceduralMeshComponent.h"
#include "Utils/ProceduralShapeGenerator.h"

namespace
{
// One set of output arrays, passed to generator after generator so that leftovers of the previous
// shape would upset the counts.
struct FArrays
{
	TArray<FVector> Vertices;
	TArray<int32> Triangles;
	TArray<FVector> Normals;
	TArray<FVector2D> UV0;
	TArray<FProcMeshTangent> Tangents;

	// Each vertex needs its own normal, UV and tangent, and indices come in threes. Only counts
	// are compared; the index values are left to the test.
	bool Consistent() const { return Normals.Num() == Vertices.Num() && UV0.Num() == Vertices.Num() && Tangents.Num() == Vertices.Num() && Triangles.Num() % 3 == 0; }
};

/** The colour of each section's material, in section order; (-1, ...) for a section without material. */
TArray<FLinearColor> SectionColors(const UProceduralMeshComponent* Mesh)
{
	TArray<FLinearColor> Colors;
	for (int32 Section = 0; Section < Mesh->GetNumSections(); ++Section)
	{
		const UMaterialInstanceDynamic* Material = Cast<UMaterialInstanceDynamic>(Mesh->GetMaterial(Section));
		// The negative marker keeps a missing material distinct from a black one, and adding it
		// keeps the array index equal to the section index.
		Colors.Add(Material ? Material->K2_GetVectorParameterValue(FName(TEXT("WireFrameColor"))) : FLinearColor(-1, -1, -1, -1));
	}
	return Colors;
}

int32 SectionVertexCount(const UProceduralMeshComponent* Mesh, int32 Section)
{
	const FProcMeshSection* Data = Mesh->GetProcMeshSection(Section);
	// -1 tells a missing section from one that exists without vertices.
	return Data ? Data->ProcVertexBuffer.Num() : -1;
}
} // namespace

// Pins down the exact vertex and index order of each generator, not just the look of the shape.
// The light tests below count vertices and read corners by index, so they depend on this order.
TEST(LightShapes, TheGeneratorsFillTheirArraysAsTheShapesAreLaidOut)
{
	FArrays A;
	// Left over from an earlier shape: every generator starts empty.
	A.Vertices.Add(FVector(1, 2, 3));
	FProceduralShapeGenerator::GenerateCapsule(10.0f, 20.0f, 6, 12, A.Vertices, A.Triangles, A.Normals, A.UV0, A.Tangents);
	// Three rings per hemisphere of 13 columns; 2 bands per hemisphere plus the band between the equators.
	ASSERT_EQ(A.Vertices.Num(), 2 * 3 * 13);
	// Five bands of 12 quads, each quad two triangles: 5 * 12 * 6 = 360 indices.
	EXPECT_EQ(A.Triangles.Num(), (2 * 2 + 1) * 12 * 6);
	EXPECT_TRUE(A.Consistent());
	EXPECT_TRUE(A.Vertices[0].Equals(FVector(0, 0, 30), 1e-4)) << "the upper pole";
	// Twelve segments take 13 columns because the first is repeated at the seam. Ring 2 therefore
	// starts at index 26, at the cylinder's half length of 20; the pole adds the radius of 10.
	EXPECT_TRUE(A.Vertices[2 * 13].Equals(FVector(10, 0, 20), 1e-4)) << "the upper equator";
	EXPECT_TRUE(A.Vertices[3 * 13].Equals(FVector(10, 0, -20), 1e-4)) << "the lower equator";
	EXPECT_TRUE(A.Vertices[6 * 13 - 1].Equals(FVector(0, 0, -30), 1e-4)) << "the lower pole";
	// Column 3 of 12 gives U 0.25. V is 0.5 at the equator and 0.75 on ring 4, the middle ring of
	// the lower hemisphere.
	EXPECT_TRUE(A.UV0[2 * 13 + 3].Equals(FVector2D(0.25, 0.5)));
	EXPECT_TRUE(A.UV0[4 * 13].Equals(FVector2D(0.0, 0.75)));
	// The band between the equators starts (t0, b0, t1).
	EXPECT_EQ(A.Triangles[2 * 12 * 6], 3 * 13) << "the lower hemisphere's bands follow the upper one's";
	// The bands of both hemispheres fill the first 4 * 12 * 6 = 288 indices. The joining band
	// comes last, although it lies in the middle of the shape.
	const int32 Between = 4 * 12 * 6;
	EXPECT_EQ(A.Triangles[Between], 2 * 13);
	EXPECT_EQ(A.Triangles[Between + 1], 3 * 13);
	EXPECT_EQ(A.Triangles[Between + 2], 2 * 13 + 1);

	FProceduralShapeGenerator::GenerateCone(30.0f, 100.0f, 16, A.Vertices, A.Triangles, A.Normals, A.UV0, A.Tangents);
	// The apex, 17 side vertices, the base centre and 17 base vertices. The rim is stored twice,
	// so side and base can have their own normals: the side ring starts at index 1, the base ring
	// at 19.
	ASSERT_EQ(A.Vertices.Num(), 1 + 17 + 1 + 17);
	EXPECT_EQ(A.Triangles.Num(), 2 * 16 * 3);
	EXPECT_TRUE(A.Consistent());
	EXPECT_TRUE(A.Vertices[0].IsZero());
	EXPECT_TRUE(A.Vertices[1].Equals(FVector(100, 0, 30), 1e-4)) << "theta 0 is up";
	// Index 5 is four steps past the ring's start at 1, and 4 of 16 segments are 90 degrees.
	EXPECT_TRUE(A.Vertices[5].Equals(FVector(100, 30, 0), 1e-4)) << "a quarter turn is +Y";
	EXPECT_TRUE(A.Vertices[18].Equals(FVector(100, 0, 0)));
	EXPECT_TRUE(A.Normals[18].Equals(FVector(1, 0, 0)));
	// The side normal: the direction to the apex crossed with the ring's tangent.
	EXPECT_TRUE(A.Normals[1].Equals(FVector(30, 0, -100).GetSafeNormal(), 1e-5)) << A.Normals[1].ToString();
	// Indices 0 to 47 hold the 16 side triangles, wound apex, next, current. From 48 on the base
	// is wound centre, current, next.
	EXPECT_EQ(A.Triangles[0], 0);
	EXPECT_EQ(A.Triangles[1], 2);
	EXPECT_EQ(A.Triangles[2], 1);
	EXPECT_EQ(A.Triangles[48], 18);
	EXPECT_EQ(A.Triangles[49], 19);
	EXPECT_EQ(A.Triangles[50], 20);
	// The base UVs lie on a circle around (0.5, 0.5); a quarter turn reaches its right edge.
	EXPECT_TRUE(A.UV0[19 + 4].Equals(FVector2D(1.0, 0.5), 1e-6));

	FProceduralShapeGenerator::GeneratePlane(80.0f, 40.0f, A.Vertices, A.Triangles, A.Normals, A.UV0, A.Tangents);
	// Width 80 runs along Y and height 40 along Z, so the corners lie at ±40 and ±20 in the plane
	// X = 0. The lower pair comes first, and V grows downwards.
	EXPECT_EQ(A.Vertices, TArray<FVector>({FVector(0, -40, -20), FVector(0, 40, -20), FVector(0, -40, 20), FVector(0, 40, 20)}));
	EXPECT_EQ(A.Triangles, TArray<int32>({0, 2, 1, 1, 2, 3}));
	EXPECT_EQ(A.UV0, TArray<FVector2D>({FVector2D(0, 1), FVector2D(1, 1), FVector2D(0, 0), FVector2D(1, 0)}));
	EXPECT_TRUE(A.Normals[3].Equals(FVector(1, 0, 0)));
	EXPECT_TRUE(A.Tangents[2].TangentX.Equals(FVector(0, 1, 0)));

	FProceduralShapeGenerator::GenerateFrustum(FVector(0, -10, 5), FVector(0, 10, 5), FVector(8, -10, 11), FVector(8, 10, 11), A.Vertices, A.Triangles, A.Normals, A.UV0, A.Tangents);
	EXPECT_EQ(A.Triangles, TArray<int32>({0, 2, 1, 1, 2, 3}));
	// The near pair of corners comes first, then the far pair. Here (8, 0, 6) x (0, 20, 0) =
	// (-120, 0, 160), which normalizes to (-0.6, 0, 0.8).
	EXPECT_TRUE(A.Normals[0].Equals(FVector::CrossProduct(FVector(8, 0, 6), FVector(0, 20, 0)).GetSafeNormal(), 1e-6));
	EXPECT_TRUE(A.Tangents[0].TangentX.Equals(FVector(0, 1, 0)));
	// Four equal corners make both edges zero, so the normal has to come out as zero and not as a
	// division by zero length.
	FProceduralShapeGenerator::GenerateFrustum(FVector::ZeroVector, FVector::ZeroVector, FVector::ZeroVector, FVector::ZeroVector, A.Vertices, A.Triangles, A.Normals, A.UV0, A.Tangents);
	EXPECT_TRUE(A.Normals[0].IsZero()) << "a folded door has no normal";
}

TEST_F(FLightsTest, APointLightDrawsItsReachItsSourceAndItsSoftSourceWhenItIsLarger)
{
	APointLightActor* Light = SpawnLight<APointLightActor>(TEXT("Point"));
	ASSERT_NE(Light, nullptr);
	UProceduralMeshComponent* Mesh = Light->VisualizationComponent;

	// Not selected: the shape setters change the light but build nothing.
	Light->SetAttenuationRadius(400.0f);
	Light->SetSoftSourceRadius(60.0f);
	EXPECT_EQ(Mesh->GetNumSections(), 0);
	EXPECT_FLOAT_EQ(Light->GetSoftSourceRadius(), 60.0f);
	// Back to the source radius of 50, because the soft sphere is drawn only when it is larger
	// than the source.
	Light->SetSoftSourceRadius(50.0f);

	Light->SetSelected(true);
	EXPECT_EQ(Mesh->GetNumSections(), 0) << "source 50 and soft 50: no soft sphere, and no flags set";
	// On a selected light the setter rebuilds the mesh by itself, so the new section is there at
	// once.
	Light->SetSoftSourceRadius(60.0f);
	EXPECT_EQ(SectionColors(Mesh), TArray<FLinearColor>({ABaseLightActor::SoftWireframeColor}));
	EXPECT_EQ(SectionVertexCount(Mesh, 0), 6 * 13);

	Light->bIsAttenuationRadiusVisible = true;
	Light->bIsSourceRadiusVisible = true;
	// The two flags are plain fields, and setting them builds nothing, so the rebuild is asked for
	// by hand.
	Light->BuildVisualizationMesh();
	EXPECT_EQ(SectionColors(Mesh), TArray<FLinearColor>({ABaseLightActor::ReachWireframeColor, ABaseLightActor::SourceWireframeColor, ABaseLightActor::SoftWireframeColor}));
	// The reach sphere has 8 rings and the soft sphere 6, so the vertex count also tells which
	// shape a section holds.
	EXPECT_EQ(SectionVertexCount(Mesh, 0), 8 * 13);
	EXPECT_NEAR(Mesh->GetProcMeshSection(0)->SectionLocalBox.Max.Z, 400.0, 1e-3);

	// A source with a length draws an upright capsule.
	Light->SetSourceLength(100.0f);
	EXPECT_EQ(SectionVertexCount(Mesh, 1), 2 * 3 * 13);
	// Half the length of 100 plus the source radius of 50 puts the top at Z 100.
	EXPECT_NEAR(Mesh->GetProcMeshSection(1)->SectionLocalBox.Max.Z, 100.0, 1e-3);

	Light->SetSelected(false);
	EXPECT_EQ(Mesh->GetNumSections(), 0);
}

TEST_F(FLightsTest, ASpotLightDrawsEqualConesOnceAndItsSourceShapes)
{
	ASpotLightActor* Light = SpawnLight<ASpotLightActor>(TEXT("Spot"));
	ASSERT_NE(Light, nullptr);
	UProceduralMeshComponent* Mesh = Light->VisualizationComponent;
	Light->SetSelected(true);
	struct FCase
	{
		float Inner;
		float Outer;
		int32 Cones;
	};
	// Equal angles would draw the same cone twice, and an inner angle of 0 has no cone to show, so
	// both give one section. Only 20 inside 40 gives two.
	const FCase Cases[] = {{30.0f, 30.0f, 1}, {0.0f, 40.0f, 1}, {20.0f, 40.0f, 2}};
	for (const FCase& Case : Cases)
	{
		Light->SetOuterConeAngle(Case.Outer);
		Light->SetInnerConeAngle(Case.Inner);
		EXPECT_EQ(Mesh->GetNumSections(), Case.Cones) << Case.Inner << " / " << Case.Outer;
	}
	// This relies on the loop ending with the two-cone case: the outer cone is section 0, the
	// inner one section 1.
	EXPECT_EQ(SectionColors(Mesh), TArray<FLinearColor>({ABaseLightActor::ReachWireframeColor, ABaseLightActor::SoftWireframeColor}));
	// The outer cone reaches the attenuation radius straight down.
	const FBox Cone = Mesh->GetProcMeshSection(0)->SectionLocalBox;
	EXPECT_NEAR(Cone.Max.X, Light->GetAttenuationRadius(), 1e-3);
	// The cone is built along the component's +X, so this rotation is what makes it point down.
	EXPECT_TRUE(Mesh->GetForwardVector().Equals(FVector(0, 0, -1), 1e-6));

	Light->bIsSourceRadiusVisible = true;
	Light->SetSourceLength(30.0f);
	EXPECT_EQ(Mesh->GetNumSections(), 3);
	// At pitch -90 the component's X points down whatever the yaw, so the cones keep their
	// direction. Yaw 90 only turns its level Z axis from X to Y.
	EXPECT_TRUE(Mesh->GetRelativeRotation().Equals(FRotator(-90, 90, 0), 1e-3)) << "a capsule turns the wireframe";
	Light->SetSoftSourceRadius(80.0f);
	EXPECT_EQ(Mesh->GetNumSections(), 4);
	EXPECT_TRUE(Mesh->GetRelativeRotation().Equals(FRotator(-90, 0, 0), 1e-3)) << "the soft sphere turns it back";
}

TEST_F(FLightsTest, BarnDoorsLieFlatAtNinetyDegreesAndPointAheadAtZero)
{
	ARectLightActor* Light = SpawnLight<ARectLightActor>(TEXT("Rect"));
	ASSERT_NE(Light, nullptr);
	UProceduralMeshComponent* Mesh = Light->VisualizationComponent;
	Light->bIsBarnDoorVisible = true;
	Light->SetSelected(true);
	Light->SetSourceWidth(100.0f);
	Light->SetSourceHeight(60.0f);
	Light->SetBarnDoorLength(20.0f);
	struct FCase
	{
		float Angle;
		FVector UpperFarCorner;
	};
	// The upper door is hinged at Z 30, half the height of 60. At 90 degrees its length of 20 goes
	// upwards, to Z 50; at 0 it goes forwards, to X 20.
	const FCase Cases[] = {{90.0f, FVector(0, -50, 50)}, {0.0f, FVector(20, -50, 30)}};
	for (const FCase& Case : Cases)
	{
		// Set on the component directly: its own setter stops short of 90 degrees.
		Light->RectLightComponent->BarnDoorAngle = Case.Angle;
		// Writing to the component skips the light's setters, so nothing has rebuilt the mesh yet.
		Light->BuildVisualizationMesh();
		ASSERT_EQ(Mesh->GetNumSections(), 5) << Case.Angle << ": the source and four doors";
		const FProcMeshSection* Upper = Mesh->GetProcMeshSection(1);
		ASSERT_EQ(Upper->ProcVertexBuffer.Num(), 4);
		// Vertex 0 lies on the hinge and must be the same for both angles; vertex 2 is the far
		// corner that swings.
		EXPECT_TRUE(Upper->ProcVertexBuffer[0].Position.Equals(FVector(0, -50, 30), 1e-3));
		EXPECT_TRUE(Upper->ProcVertexBuffer[2].Position.Equals(Case.UpperFarCorner, 1e-3)) << Case.Angle << ": " << Upper->ProcVertexBuffer[2].Position.ToString();
	}
	// Needs the loop to end with angle 0, where the far corners lie 20 ahead.
	EXPECT_TRUE(Mesh->GetProcMeshSection(3)->ProcVertexBuffer[2].Position.Equals(FVector(20, 50, -30), 1e-3)) << "the right door";
	Light->bIsAttenuationRadiusVisible = true;
	Light->BuildVisualizationMesh();
	EXPECT_EQ(Mesh->GetNumSections(), 6);
	// The reach sphere goes in front of the source and doors, so every later section index moves
	// up by one.
	EXPECT_EQ(SectionColors(Mesh)[0], ABaseLightActor::ReachWireframeColor);
	Light->SetAttenuationRadius(0.0f);
	EXPECT_EQ(Mesh->GetNumSections(), 5) << "no sphere without reach";
}

TEST_F(FLightsTest, ALightWithoutAWireframeMaterialStillGetsItsSections)
{
	APointLightActor* Light = SpawnLight<APointLightActor>(TEXT("Point"));
	ASSERT_NE(Light, nullptr);
	// Cleared before the selection, because selecting builds the sections and gives them their
	// materials.
	Light->VisualizationMaterial = nullptr;
	Light->bIsAttenuationRadiusVisible = true;
	Light->SetSelected(true);
	ASSERT_EQ(Light->VisualizationComponent->GetNumSections(), 1);
	EXPECT_EQ(Light->VisualizationComponent->GetMaterial(0), nullptr);
	EXPECT_EQ(SectionColors(Light->VisualizationComponent)[0], FLinearColor(-1, -1, -1, -1));
}
