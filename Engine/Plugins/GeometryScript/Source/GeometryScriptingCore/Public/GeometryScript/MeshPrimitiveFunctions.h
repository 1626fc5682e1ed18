#pragma once

#include "CoreMinimal.h"
#include "GeometryScript/GeometryScriptTypes.h"
#include "UDynamicMesh.h"
#include "MeshPrimitiveFunctions.generated.h"

UENUM(BlueprintType)
enum class EGeometryScriptPrimitivePolygroupMode : uint8
{
	SingleGroup = 0,
	PerFace = 1,
	PerQuad = 2
};

UENUM(BlueprintType)
enum class EGeometryScriptPrimitiveOriginMode : uint8
{
	Center = 0,
	Base = 1
};

UENUM(BlueprintType)
enum class EGeometryScriptPrimitiveUVMode : uint8
{
	Uniform = 0,
	ScaleToFill = 1
};

USTRUCT(BlueprintType)
struct FGeometryScriptPrimitiveOptions
{
	GENERATED_BODY()

	UPROPERTY()
	EGeometryScriptPrimitivePolygroupMode PolygroupMode = EGeometryScriptPrimitivePolygroupMode::PerFace;
	UPROPERTY()
	bool bFlipOrientation = false;
	UPROPERTY()
	EGeometryScriptPrimitiveUVMode UVMode = EGeometryScriptPrimitiveUVMode::Uniform;
	UPROPERTY()
	int32 MaterialID = 0;
};

// Every primitive is built in its own frame (Z up, centimetres), placed by Transform and appended to the mesh with
// per-face normals, UV layer 0, the options' material id and fresh polygroups.
namespace UE::GeometryScript
{
bool AppendBox(FDynamicMesh3& Mesh, const FGeometryScriptPrimitiveOptions& Options, const FTransform& Transform, double DimensionX = 100,
			   double DimensionY = 100, double DimensionZ = 100, int32 StepsX = 0, int32 StepsY = 0, int32 StepsZ = 0,
			   EGeometryScriptPrimitiveOriginMode Origin = EGeometryScriptPrimitiveOriginMode::Base);

// A closed prism over a simple polygon (concave allowed, either winding). HeightSteps is the number of segments
// the side walls are split into along the height (1 to 1000). Fewer than three distinct points, a polygon without
// area or a zero height append nothing.
bool AppendSimpleExtrudePolygon(FDynamicMesh3& Mesh, const FGeometryScriptPrimitiveOptions& Options, const FTransform& Transform,
								const TArray<FVector2D>& PolygonVertices, double Height = 100, int32 HeightSteps = 0, bool bCapped = true,
								EGeometryScriptPrimitiveOriginMode Origin = EGeometryScriptPrimitiveOriginMode::Base);

// The polygon swept along the path: profile X runs along each path frame's Y axis and profile Y along its Z axis,
// the path direction being X. Frames follow the path by parallel transport from the first transform's rotation;
// corners are mitred (the profile stretched across the bisecting plane, by at most MiterLimit). bLoop joins the
// last point to the first and caps nothing.
bool AppendSweepPolygon(FDynamicMesh3& Mesh, const FGeometryScriptPrimitiveOptions& Options, const FTransform& Transform,
						const TArray<FVector2D>& PolygonVertices, const TArray<FTransform>& SweepPath, bool bLoop = false, bool bCapped = true, double StartScale = 1.0,
						double EndScale = 1.0, double RotationAngleDeg = 0.0, double MiterLimit = 1.0);

// Steps climb along +X, StepWidth across Y from 0. Solid steps reach the floor; floating steps are blocks two steps
// deep below their tread (one for the first), so the flight holds together as one closed mesh. Non-positive sizes
// and step counts outside 1 to 1000 append nothing.
bool AppendLinearStairs(FDynamicMesh3& Mesh, const FGeometryScriptPrimitiveOptions& Options, const FTransform& Transform, double StepWidth = 100,
						double StepHeight = 20, double StepDepth = 30, int32 NumSteps = 8, bool bFloating = false);

// The same flight bent around the Z axis: it starts on +X at InnerRadius and turns counter-clockwise through
// CurveAngle degrees; the steps span InnerRadius to InnerRadius + StepWidth.
bool AppendCurvedStairs(FDynamicMesh3& Mesh, const FGeometryScriptPrimitiveOptions& Options, const FTransform& Transform, double StepWidth = 100,
						double StepHeight = 20, double InnerRadius = 150, double CurveAngle = 90, int32 NumSteps = 8, bool bFloating = false);
} // namespace UE::GeometryScript

/** The primitives above appended to a UDynamicMesh. Each returns the target mesh. */
UCLASS()
class UGeometryScriptLibrary_MeshPrimitiveFunctions : public UObject
{
	GENERATED_BODY()

public:
	/** StepsZ splits the side faces along the height; StepsX and StepsY are accepted but subdivide nothing. */
	UFUNCTION(BlueprintCallable)
	static UDynamicMesh* AppendBox(UDynamicMesh* TargetMesh, FGeometryScriptPrimitiveOptions PrimitiveOptions, FTransform Transform, float DimensionX = 100,
								   float DimensionY = 100, float DimensionZ = 100, int32 StepsX = 0, int32 StepsY = 0, int32 StepsZ = 0,
								   EGeometryScriptPrimitiveOriginMode Origin = EGeometryScriptPrimitiveOriginMode::Base, UGeometryScriptDebug* Debug = nullptr);

	UFUNCTION(BlueprintCallable)
	static UDynamicMesh* AppendSimpleExtrudePolygon(UDynamicMesh* TargetMesh, FGeometryScriptPrimitiveOptions PrimitiveOptions, FTransform Transform,
													const TArray<FVector2D>& PolygonVertices, float Height = 100, int32 HeightSteps = 0, bool bCapped = true,
													EGeometryScriptPrimitiveOriginMode Origin = EGeometryScriptPrimitiveOriginMode::Base,
													UGeometryScriptDebug* Debug = nullptr);

	UFUNCTION(BlueprintCallable)
	static UDynamicMesh* AppendSweepPolygon(UDynamicMesh* TargetMesh, FGeometryScriptPrimitiveOptions PrimitiveOptions, FTransform Transform,
											const TArray<FVector2D>& PolygonVertices, const TArray<FTransform>& SweepPath, bool bLoop = false, bool bCapped = true,
											float StartScale = 1.0f, float EndScale = 1.0f, float RotationAngleDeg = 0.0f, float MiterLimit = 1.0f,
											UGeometryScriptDebug* Debug = nullptr);

	UFUNCTION(BlueprintCallable)
	static UDynamicMesh* AppendLinearStairs(UDynamicMesh* TargetMesh, FGeometryScriptPrimitiveOptions PrimitiveOptions, FTransform Transform,
											float StepWidth = 100.0f, float StepHeight = 20.0f, float StepDepth = 30.0f, int32 NumSteps = 8, bool bFloating = false,
											UGeometryScriptDebug* Debug = nullptr);

	UFUNCTION(BlueprintCallable)
	static UDynamicMesh* AppendCurvedStairs(UDynamicMesh* TargetMesh, FGeometryScriptPrimitiveOptions PrimitiveOptions, FTransform Transform,
											float StepWidth = 100.0f, float StepHeight = 20.0f, float InnerRadius = 150.0f, float CurveAngle = 90.0f, int32 NumSteps = 8,
											bool bFloating = false, UGeometryScriptDebug* Debug = nullptr);
};
