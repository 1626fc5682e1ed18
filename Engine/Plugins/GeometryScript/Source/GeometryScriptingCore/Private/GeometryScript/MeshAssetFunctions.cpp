/*
 * Builds one mesh from per-section vertex buffers. The sections are validated first, then their
 * vertices are joined by position and their triangles gathered in a soup with UVs, normals and
 * tangents per corner, and the soup is turned into the mesh. Normals or tangents that the sections
 * do not fully supply are computed afterwards on the finished mesh.
 */
#include "GeometryScript/MeshAssetFunctions.h"

#include "DynamicMesh/MeshTriangleSoup.h"
#include "GeometryScript/MeshNormalsFunctions.h"

#include <cstring>

namespace UE::GeometryScript
{
using namespace UE::Geometry;

namespace
{
// Compares positions by their exact bits, with no tolerance, so vertices that differ by the
// smallest rounding stay apart.
struct FPositionKey
{
	uint64 Bits[3];

	bool operator==(const FPositionKey& Other) const { return Bits[0] == Other.Bits[0] && Bits[1] == Other.Bits[1] && Bits[2] == Other.Bits[2]; }
	friend uint32 GetTypeHash(const FPositionKey& Key)
	{
		return HashCombineFast(HashCombineFast(::GetTypeHash(Key.Bits[0]), ::GetTypeHash(Key.Bits[1])), ::GetTypeHash(Key.Bits[2]));
	}
};

FPositionKey MakeKey(const FVector& P)
{
	FPositionKey Key;
	// Negative zero equals zero but has other bits; without this step two vertices on the same
	// spot would get different keys.
	const double Values[3] = {P.X == 0 ? 0.0 : P.X, P.Y == 0 ? 0.0 : P.Y, P.Z == 0 ? 0.0 : P.Z};
	std::memcpy(Key.Bits, Values, sizeof(Key.Bits));
	return Key;
}

FVector3f ToFloat(const FVector& V)
{
	return FVector3f((float)V.X, (float)V.Y, (float)V.Z);
}

bool IsFinite(const FVector& V)
{
	return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z);
}
} // namespace

bool CopyMeshFromSections(FDynamicMesh3& Mesh, const TArray<FGeometryScriptMeshSectionBuffers>& Sections, const FGeometryScriptCopyMeshFromAssetOptions& Options)
{
	// The mesh is cleared before validation, so a false return for bad buffers leaves it empty,
	// not as it was.
	Mesh.Clear();
	bool bAllNormals = Sections.Num() > 0;
	bool bAllTangents = Sections.Num() > 0;
	for (const FGeometryScriptMeshSectionBuffers& Section : Sections)
	{
		const int32 N = Section.Positions.Num();
		if ((Section.Normals.Num() != 0 && Section.Normals.Num() != N) || (Section.Tangents.Num() != 0 && Section.Tangents.Num() != N) || (Section.UV0.Num() != 0 && Section.UV0.Num() != N) || Section.Indices.Num() % 3 != 0)
		{
			return false;
		}
		for (const FVector& Position : Section.Positions)
		{
			if (!IsFinite(Position))
			{
				return false;
			}
		}
		for (int32 Index : Section.Indices)
		{
			if (Index < 0 || Index >= N)
			{
				return false;
			}
		}
		bAllNormals = bAllNormals && Section.Normals.Num() == N;
		// Tangents count only together with normals, because the bitangents are derived from both.
		// One section without normals therefore switches off the supplied normals and tangents of
		// all sections.
		bAllTangents = bAllTangents && Section.Tangents.Num() == N && bAllNormals;
	}

	FMeshTriangleSoup Soup;
	// Of the three normal layers, 0 takes normals, 1 tangents and 2 bitangents.
	Soup.SetLayout(true, 1, 3, true, true);
	TMap<FPositionKey, int32> Joined;
	for (int32 SectionIndex = 0; SectionIndex < Sections.Num(); ++SectionIndex)
	{
		const FGeometryScriptMeshSectionBuffers& Section = Sections[SectionIndex];
		TArray<int32> VertexMap;
		for (const FVector& Position : Section.Positions)
		{
			const FPositionKey Key = MakeKey(Position);
			if (const int32* Found = Joined.Find(Key))
			{
				// The map spans all sections, so borders between sections are joined too; UVs and
				// normals may still differ there as they are stored per corner.
				VertexMap.Add(*Found);
			}
			else
			{
				VertexMap.Add(Soup.AppendVertex(Position));
				Joined.Add(Key, VertexMap.Last());
			}
		}
		for (int32 First = 0; First + 2 < Section.Indices.Num(); First += 3)
		{
			const int32 I[3] = {Section.Indices[First], Section.Indices[First + 1], Section.Indices[First + 2]};
			const int32 Triangle = Soup.AppendTriangle(FIndex3i(VertexMap[I[0]], VertexMap[I[1]], VertexMap[I[2]]), SectionIndex, Section.MaterialIndex);
			if (Section.UV0.Num() > 0)
			{
				Soup.SetUVs(0, Triangle, FVector2f((float)Section.UV0[I[0]].X, (float)Section.UV0[I[0]].Y),
							FVector2f((float)Section.UV0[I[1]].X, (float)Section.UV0[I[1]].Y), FVector2f((float)Section.UV0[I[2]].X, (float)Section.UV0[I[2]].Y));
			}
			if (bAllNormals)
			{
				Soup.SetNormals(0, Triangle, ToFloat(Section.Normals[I[0]]), ToFloat(Section.Normals[I[1]]), ToFloat(Section.Normals[I[2]]));
			}
			if (bAllTangents && Options.bRequestTangents)
			{
				FVector3f Bitangents[3];
				for (int32 Corner = 0; Corner < 3; ++Corner)
				{
					// Normal (0,0,1) and tangent (1,0,0) give the bitangent (0,1,0).
					Bitangents[Corner] = ToFloat(FVector::CrossProduct(Section.Normals[I[Corner]], Section.Tangents[I[Corner]]));
				}
				Soup.SetNormals(1, Triangle, ToFloat(Section.Tangents[I[0]]), ToFloat(Section.Tangents[I[1]]), ToFloat(Section.Tangents[I[2]]));
				Soup.SetNormals(2, Triangle, Bitangents[0], Bitangents[1], Bitangents[2]);
			}
		}
	}
	Soup.ToMesh(Mesh);
	if (!bAllNormals)
	{
		SetPerVertexNormals(Mesh);
	}
	// This has to follow the normals step, since tangents are computed against the normal layer.
	if (Options.bRequestTangents && !bAllTangents)
	{
		ComputeTangents(Mesh, FGeometryScriptTangentsOptions());
	}
	else if (!Options.bRequestTangents)
	{
		Mesh.Attributes()->DisableTangents();
	}
	// No sections at all is a success with an empty mesh; sections that yield no triangle are a
	// failure.
	return Mesh.TriangleCount() > 0 || Sections.Num() == 0;
}
} // namespace UE::GeometryScript
