/*
 * Appends one dynamic mesh to another, removes triangles in bulk, and moves meshes by a transform
 * or an offset. Appending runs in stages: the target first gains the groups and attribute layers
 * it lacks, then vertices and overlay elements are copied while maps from old to new ids are
 * filled, and last the triangles are added through those maps. The transform functions work in
 * place and leave ids as they are.
 */
#include "DynamicMeshEditor.h"

#include "DynamicMesh/DynamicMesh3.h"

namespace UE::Geometry
{
// Returns the id of the first triangle added, or -1 if none was. Appending a mesh to itself is
// refused, as the loops would walk a mesh that is growing.
int32 FDynamicMeshEditor::AppendMesh(const FDynamicMesh3* Other)
{
	if (!Mesh || !Other || Other == Mesh)
	{
		return -1;
	}
	// Must be read before anything is added. An empty target keeps the source's group ids;
	// otherwise they are shifted past the existing ones, so with MaxGroupID 4 source group 2
	// becomes 6 and doesn't join an unrelated group.
	const bool bWasEmpty = Mesh->TriangleCount() == 0 && Mesh->VertexCount() == 0;
	const int32 GroupOffset = bWasEmpty ? 0 : Mesh->MaxGroupID();
	if (Other->HasTriangleGroups() && !Mesh->HasTriangleGroups())
	{
		Mesh->EnableTriangleGroups();
	}
	const FDynamicMeshAttributeSet* OtherAttribs = Other->Attributes();
	if (OtherAttribs)
	{
		Mesh->EnableAttributes();
		FDynamicMeshAttributeSet* Attribs = Mesh->Attributes();
		// Layer counts are only raised, never lowered, so layers that exist just in the target
		// survive.
		if (Attribs->NumUVLayers() < OtherAttribs->NumUVLayers())
		{
			Attribs->SetNumUVLayers(OtherAttribs->NumUVLayers());
		}
		if (Attribs->NumNormalLayers() < OtherAttribs->NumNormalLayers())
		{
			Attribs->SetNumNormalLayers(OtherAttribs->NumNormalLayers());
		}
		if (OtherAttribs->HasMaterialID())
		{
			Attribs->EnableMaterialID();
		}
	}

	TArray<int32> VertexMap;
	// Indexed by source id, with -1 left at ids that are not in use.
	VertexMap.Init(-1, Other->MaxVertexID());
	for (int32 VertexID : Other->VertexIndicesItr())
	{
		VertexMap[VertexID] = Mesh->AppendVertex(Other->GetVertex(VertexID));
	}
	TArray<TArray<int32>> UVMaps;
	TArray<TArray<int32>> NormalMaps;
	FDynamicMeshAttributeSet* Attribs = Mesh->Attributes();
	if (OtherAttribs && Attribs)
	{
		for (int32 Layer = 0; Layer < OtherAttribs->NumUVLayers(); ++Layer)
		{
			const FDynamicMeshUVOverlay* Source = OtherAttribs->GetUVLayer(Layer);
			FDynamicMeshUVOverlay* Target = Attribs->GetUVLayer(Layer);
			TArray<int32>& Map = UVMaps.AddDefaulted_GetRef();
			// Adds one entry for each element id in order, so Map[e] is the target's copy of
			// source element e. An element without a usable parent vertex is passed on with parent
			// -1.
			for (int32 Element = 0; Element < Source->MaxElementID(); ++Element)
			{
				const int32 Parent = Source->GetParentVertex(Element);
				Map.Add(Target->AppendElement(Source->GetElement(Element), Parent >= 0 && Parent < VertexMap.Num() ? VertexMap[Parent] : -1));
			}
		}
		for (int32 Layer = 0; Layer < OtherAttribs->NumNormalLayers(); ++Layer)
		{
			const FDynamicMeshNormalOverlay* Source = OtherAttribs->GetNormalLayer(Layer);
			FDynamicMeshNormalOverlay* Target = Attribs->GetNormalLayer(Layer);
			TArray<int32>& Map = NormalMaps.AddDefaulted_GetRef();
			for (int32 Element = 0; Element < Source->MaxElementID(); ++Element)
			{
				const int32 Parent = Source->GetParentVertex(Element);
				Map.Add(Target->AppendElement(Source->GetElement(Element), Parent >= 0 && Parent < VertexMap.Num() ? VertexMap[Parent] : -1));
			}
		}
	}

	int32 FirstTriangle = -1;
	for (int32 TriangleID : Other->TriangleIndicesItr())
	{
		const FIndex3i Tri = Other->GetTriangle(TriangleID);
		FIndex3i NewTri(VertexMap[Tri.A], VertexMap[Tri.B], VertexMap[Tri.C]);
		const int32 Group = Other->GetTriangleGroup(TriangleID) + GroupOffset;
		int32 NewID = Mesh->AppendTriangle(NewTri, Group);
		// A refused triangle is tried again on three fresh vertices, which touch no existing edge.
		if (NewID == FDynamicMesh3::NonManifoldID || NewID == FDynamicMesh3::DuplicateTriangleID)
		{
			NewTri = FIndex3i(Mesh->AppendVertex(Other->GetVertex(Tri.A)), Mesh->AppendVertex(Other->GetVertex(Tri.B)), Mesh->AppendVertex(Other->GetVertex(Tri.C)));
			NewID = Mesh->AppendTriangle(NewTri, Group);
		}
		if (NewID < 0)
		{
			continue;
		}
		// Keeps the first id that succeeded; triangles that still failed were skipped above.
		FirstTriangle = FirstTriangle < 0 ? NewID : FirstTriangle;
		if (!OtherAttribs || !Attribs)
		{
			continue;
		}
		for (int32 Layer = 0; Layer < UVMaps.Num(); ++Layer)
		{
			const FDynamicMeshUVOverlay* Source = OtherAttribs->GetUVLayer(Layer);
			if (Source->IsSetTriangle(TriangleID))
			{
				const FIndex3i E = Source->GetTriangle(TriangleID);
				Attribs->GetUVLayer(Layer)->SetTriangle(NewID, FIndex3i(UVMaps[Layer][E.A], UVMaps[Layer][E.B], UVMaps[Layer][E.C]));
			}
		}
		for (int32 Layer = 0; Layer < NormalMaps.Num(); ++Layer)
		{
			const FDynamicMeshNormalOverlay* Source = OtherAttribs->GetNormalLayer(Layer);
			if (Source->IsSetTriangle(TriangleID))
			{
				const FIndex3i E = Source->GetTriangle(TriangleID);
				Attribs->GetNormalLayer(Layer)->SetTriangle(NewID, FIndex3i(NormalMaps[Layer][E.A], NormalMaps[Layer][E.B], NormalMaps[Layer][E.C]));
			}
		}
		if (OtherAttribs->HasMaterialID())
		{
			Attribs->GetMaterialID()->SetValue(NewID, OtherAttribs->GetMaterialID()->GetValue(TriangleID));
		}
	}
	return FirstTriangle;
}

// Mesh has to be set, as it is used here without the null test that AppendMesh makes. The flag is
// handed on with each removal.
void FDynamicMeshEditor::RemoveTriangles(const TArray<int32>& Triangles, bool bRemoveIsolatedVertices)
{
	for (int32 TriangleID : Triangles)
	{
		Mesh->RemoveTriangle(TriangleID, bRemoveIsolatedVertices);
	}
}

namespace MeshTransforms
{
void ApplyTransform(FDynamicMesh3& Mesh, const FTransform& Transform, bool bReverseOrientationIfNeeded)
{
	for (int32 VertexID : Mesh.VertexIndicesItr())
	{
		Mesh.SetVertex(VertexID, Transform.TransformPosition(Mesh.GetVertex(VertexID)));
	}
	if (FDynamicMeshAttributeSet* Attribs = Mesh.Attributes())
	{
		// The inverse transpose keeps normals perpendicular under uneven scale. With scale
		// (2,1,1), normal (1,1,0) becomes (0.5,1,0) and the surface direction (1,-1,0) becomes
		// (2,-1,0); their dot product is still 0.
		const FMatrix NormalMatrix = Transform.ToMatrixWithScale().Inverse().GetTransposed();
		const FMatrix VectorMatrix = Transform.ToMatrixWithScale();
		for (int32 Layer = 0; Layer < Attribs->NumNormalLayers(); ++Layer)
		{
			FDynamicMeshNormalOverlay* Overlay = Attribs->GetNormalLayer(Layer);
			// Normals follow the inverse transpose; tangent directions move as plain vectors.
			const FMatrix& Matrix = Layer == 0 ? NormalMatrix : VectorMatrix;
			for (int32 Element = 0; Element < Overlay->MaxElementID(); ++Element)
			{
				const FVector3f Value = Overlay->GetElement(Element);
				const FVector4 Moved = Matrix.TransformVector(FVector3d(Value.X, Value.Y, Value.Z));
				// W is dropped because transposing moves the translation into that component.
				// Scaling changes lengths, so the rest is normalized again.
				const FVector3d Unit = FVector3d(Moved.X, Moved.Y, Moved.Z).GetSafeNormal();
				Overlay->SetElement(Element, FVector3f((float)Unit.X, (float)Unit.Y, (float)Unit.Z));
			}
		}
	}
	const FVector3d Scale = Transform.GetScale3D();
	// A negative product means the transform mirrors and turns the winding inside out. Scale
	// (-1,1,1) qualifies; (-1,-1,1) is just a half turn and does not.
	if (bReverseOrientationIfNeeded && Scale.X * Scale.Y * Scale.Z < 0)
	{
		Mesh.ReverseOrientation(false);
	}
}

// Moves positions alone, since an offset changes no normal or tangent.
void Translate(FDynamicMesh3& Mesh, const FVector3d& Translation)
{
	for (int32 VertexID : Mesh.VertexIndicesItr())
	{
		Mesh.SetVertex(VertexID, Mesh.GetVertex(VertexID) + Translation);
	}
}
} // namespace MeshTransforms
} // namespace UE::Geometry
