/*
 * Turns the meshes and images of a parsed glTF document into data the engine can use.
 * ReadAccessorAs underlies the mesh code: it expands an accessor into a flat array, from which the
 * helpers make triangles, matrices and tangents. Build first scans the primitives to settle which
 * vertex streams the mesh needs, then appends each triangle primitive to shared arrays, by a quick
 * axis-swapping route or a general one with skinning, placement and computed normals.
 * BuildAndPrepare carries the result on to a prepared static mesh. Buffer ranges are taken as
 * already checked when the document was parsed.
 */
#include "glTFRuntimeMeshBuilder.h"

#include "glTFRuntimeDocument.h"
#include "glTFRuntimeExtensions.h"
#include "IImageWrapperModule.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace
{
/** One component as the caller's type; normalised integers map to [0, 1] or [-1, 1] as glTF says. */
template <typename ComponentType, bool bNormalized, typename OutType>
OutType ConvertComponent(const uint8* At)
{
	// Copied rather than read through a cast pointer, since the bytes may not be aligned for the
	// type.
	ComponentType Value;
	FMemory::Memcpy(&Value, At, sizeof(ComponentType));
	if constexpr (bNormalized && std::is_integral_v<ComponentType>)
	{
		// Dividing by the largest value gives 1 for an unsigned byte of 255. A signed byte of -128
		// gives -128 / 127, about -1.008, which the clamp below brings back to -1.
		constexpr double Largest = double(std::numeric_limits<ComponentType>::max());
		if constexpr (std::is_signed_v<ComponentType>)
		{
			return OutType(FMath::Max(double(Value) / Largest, -1.0));
		}
		else
		{
			return OutType(double(Value) / Largest);
		}
	}
	else
	{
		return OutType(Value);
	}
}

/** Copies Count elements Stride bytes apart, the component type fixed for the whole run. */
template <typename ComponentType, bool bNormalized, typename OutType>
void CopyElements(const uint8* Data, size_t Stride, size_t Count, int32 Copied, int32 Components, OutType* Out)
{
	// Source steps by the buffer's stride, Target by the number of components the caller asked
	// for. A three-component element read as four has Copied 3 and Components 4, so the fourth
	// target value keeps what the caller put there.
	for (size_t Element = 0; Element < Count; ++Element)
	{
		const uint8* Source = Data + Element * Stride;
		OutType* Target = Out + Element * size_t(Components);
		for (int32 Component = 0; Component < Copied; ++Component)
		{
			Target[Component] = ConvertComponent<ComponentType, bNormalized, OutType>(Source + size_t(Component) * sizeof(ComponentType));
		}
	}
}

// Turns the run-time flag into a template argument, so that the choice is made once per run and
// not once per component.
template <typename ComponentType, typename OutType>
void CopyElementsOf(bool bNormalized, const uint8* Data, size_t Stride, size_t Count, int32 Copied, int32 Components, OutType* Out)
{
	if (bNormalized)
	{
		CopyElements<ComponentType, true>(Data, Stride, Count, Copied, Components, Out);
	}
	else
	{
		CopyElements<ComponentType, false>(Data, Stride, Count, Copied, Components, Out);
	}
}

/** The one switch over the component type, outside the loop over elements; false for an unknown type. */
template <typename OutType>
bool CopyTyped(int ComponentType, bool bNormalized, const uint8* Data, size_t Stride, size_t Count, int32 Copied, int32 Components, OutType* Out)
{
	// Floats and 32-bit unsigned integers go straight to the plain copy, so a normalized flag on
	// them has no effect.
	switch (ComponentType)
	{
	case TINYGLTF_COMPONENT_TYPE_FLOAT:
		CopyElements<float, false>(Data, Stride, Count, Copied, Components, Out);
		return true;
	case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
		CopyElementsOf<uint8>(bNormalized, Data, Stride, Count, Copied, Components, Out);
		return true;
	case TINYGLTF_COMPONENT_TYPE_BYTE:
		CopyElementsOf<int8>(bNormalized, Data, Stride, Count, Copied, Components, Out);
		return true;
	case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
		CopyElementsOf<uint16>(bNormalized, Data, Stride, Count, Copied, Components, Out);
		return true;
	case TINYGLTF_COMPONENT_TYPE_SHORT:
		CopyElementsOf<int16>(bNormalized, Data, Stride, Count, Copied, Components, Out);
		return true;
	case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
		CopyElements<uint32, false>(Data, Stride, Count, Copied, Components, Out);
		return true;
	default:
		return false;
	}
}

/** A checked document's accessor as Components values of OutType per element (missing ones 0), sparse values applied. */
template <typename OutType>
bool ReadAccessorAs(const tinygltf::Model& Model, int32 AccessorIndex, int32 Components, TArray<OutType>& Out)
{
	// An index of -1, glTF's usual mark for an absent reference, ends here as well.
	if (AccessorIndex < 0 || AccessorIndex >= int32(Model.accessors.size()))
	{
		return false;
	}
	const tinygltf::Accessor& Accessor = Model.accessors[AccessorIndex];
	// With one-byte components the element size doubles as the component count, for example 3 for
	// a VEC3.
	const int32 Have = int32(glTFRuntimeDocument::ElementSize(Accessor.type, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE));
	const size_t ElementBytes = glTFRuntimeDocument::ElementSize(Accessor.type, Accessor.componentType);
	if (Have == 0 || ElementBytes == 0)
	{
		return false;
	}
	// Surplus components are dropped: a VEC4 read as three keeps its first three values.
	const int32 Copied = FMath::Min(Have, Components);
	// Reset keeps the allocation, so a scratch array read into again and again grows only once.
	Out.Reset();
	// Zeros matter in two cases: an accessor without a buffer view, which glTF defines as zeros
	// under its sparse values, and an element with fewer components than asked for.
	if (Accessor.bufferView != -1 && Have >= Components)
	{
		// Every value is written below.
		Out.AddUninitialized(int32(Accessor.count) * Components);
	}
	else
	{
		Out.AddZeroed(int32(Accessor.count) * Components);
	}
	if (Accessor.bufferView != -1)
	{
		const tinygltf::BufferView& View = Model.bufferViews[Accessor.bufferView];
		// The view's offset and the accessor's offset add up. Nothing here compares the sum with
		// the buffer's length; that is a precondition on the document.
		const uint8* Data = Model.buffers[View.buffer].data.data() + View.byteOffset + Accessor.byteOffset;
		// A stride of 0 means tightly packed elements, so the element's own size takes its place.
		const size_t Stride = View.byteStride != 0 ? size_t(View.byteStride) : ElementBytes;
		CopyTyped(Accessor.componentType, Accessor.normalized, Data, Stride, Accessor.count, Copied, Components, Out.GetData());
	}
	// Sparse entries replace whole elements, so they have to be applied after the dense copy,
	// which would otherwise overwrite them.
	if (Accessor.sparse.isSparse)
	{
		const auto& Sparse = Accessor.sparse;
		const tinygltf::BufferView& IndexView = Model.bufferViews[Sparse.indices.bufferView];
		const tinygltf::BufferView& ValueView = Model.bufferViews[Sparse.values.bufferView];
		const uint8* Indices = Model.buffers[IndexView.buffer].data.data() + IndexView.byteOffset + Sparse.indices.byteOffset;
		const uint8* Values = Model.buffers[ValueView.buffer].data.data() + ValueView.byteOffset + Sparse.values.byteOffset;
		const size_t IndexBytes = glTFRuntimeDocument::ElementSize(TINYGLTF_TYPE_SCALAR, Sparse.indices.componentType);
		for (int32 Entry = 0; Entry < Sparse.count; ++Entry)
		{
			// Reading the index through CopyTyped widens whichever integer type the file uses.
			// Target starts at 0 and is written as a single value.
			uint64 Target = 0;
			CopyTyped(Sparse.indices.componentType, false, Indices + size_t(Entry) * IndexBytes, IndexBytes, 1, 1, 1, &Target);
			// An entry that points past the accessor's end is dropped instead of being written
			// outside Out.
			if (Target < Accessor.count)
			{
				CopyTyped(Accessor.componentType, Accessor.normalized, Values + size_t(Entry) * ElementBytes, ElementBytes, 1, Copied, Components, Out.GetData() + Target * size_t(Components));
			}
		}
	}
	return true;
}

// The component count by the same one-byte trick as in ReadAccessorAs; Build uses it to tell RGB
// colours from RGBA.
int32 NumComponentsOf(int Type)
{
	return int32(glTFRuntimeDocument::ElementSize(Type, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE));
}

/** Triangle corner indices of a primitive, strips and fans unrolled. */
TArray<uint32> PrimitiveTriangles(const tinygltf::Model& Model, const tinygltf::Primitive& Primitive, uint32 VertexCount)
{
	TArray<uint32> Corners;
	// Without indices the vertices are taken in order, as if the index list were 0, 1, 2 and so
	// on. Indices from an accessor are passed on as they are and must lie below VertexCount,
	// because later steps address vertices with them directly.
	if (Primitive.indices != -1)
	{
		ReadAccessorAs(Model, Primitive.indices, 1, Corners);
	}
	else
	{
		Corners.Reserve(int32(VertexCount));
		for (uint32 Vertex = 0; Vertex < VertexCount; ++Vertex)
		{
			Corners.Add(Vertex);
		}
	}
	TArray<uint32> Triangles;
	// A negative mode means that the file gave none, for which glTF's default is triangles.
	const int Mode = Primitive.mode < 0 ? TINYGLTF_MODE_TRIANGLES : Primitive.mode;
	if (Mode == TINYGLTF_MODE_TRIANGLES)
	{
		Triangles = MoveTemp(Corners);
		// Cuts an incomplete last triangle: 8 corners become 6. Callers step through the result in
		// threes without checking the remainder.
		Triangles.SetNum(Triangles.Num() - Triangles.Num() % 3);
	}
	else if (Mode == TINYGLTF_MODE_TRIANGLE_STRIP)
	{
		// Each corner from the third on closes a triangle with the two before it, and odd ones
		// swap the last two corners to keep the winding the same. Corners 0, 1, 2, 3 give (0, 1,
		// 2) and (1, 3, 2).
		for (int32 Corner = 2; Corner < Corners.Num(); ++Corner)
		{
			const bool bEven = Corner % 2 == 0;
			Triangles.Append({Corners[Corner - 2], bEven ? Corners[Corner - 1] : Corners[Corner], bEven ? Corners[Corner] : Corners[Corner - 1]});
		}
	}
	else if (Mode == TINYGLTF_MODE_TRIANGLE_FAN)
	{
		// Each triangle shares the first corner: corners 0, 1, 2, 3 give (0, 1, 2) and (0, 2, 3).
		// Fewer than three corners give an empty list.
		for (int32 Corner = 2; Corner < Corners.Num(); ++Corner)
		{
			Triangles.Append({Corners[0], Corners[Corner - 1], Corners[Corner]});
		}
	}
	return Triangles;
}

/** True when the primitive has the attribute, Count elements of a type that can be read. */
bool HasReadableAttribute(const tinygltf::Model& Model, const tinygltf::Primitive& Primitive, const char* Name, size_t Count)
{
	const auto Found = Primitive.attributes.find(Name);
	if (Found == Primitive.attributes.end() || Found->second < 0 || Found->second >= int32(Model.accessors.size()))
	{
		return false;
	}
	const tinygltf::Accessor& Accessor = Model.accessors[Found->second];
	// The count must match because the quick route in Build writes the attribute into arrays sized
	// by the number of positions.
	return Accessor.count == Count && glTFRuntimeDocument::ElementSize(Accessor.type, Accessor.componentType) != 0;
}

// Accepts the same modes that PrimitiveTriangles can unroll, an unset (negative) one included; the
// two have to change together.
bool IsDrawnAsTriangles(const tinygltf::Primitive& Primitive)
{
	return Primitive.mode < 0 || Primitive.mode == TINYGLTF_MODE_TRIANGLES || Primitive.mode == TINYGLTF_MODE_TRIANGLE_STRIP || Primitive.mode == TINYGLTF_MODE_TRIANGLE_FAN;
}

// Multiplies the point as a row vector, translation included. The fourth component is dropped
// without a division, which suits affine matrices.
FVector RowTransformPosition(const FMatrix& Matrix, const FVector& Point)
{
	const FVector4 Result = Matrix.TransformPosition(Point);
	return FVector(Result.X, Result.Y, Result.Z);
}

// As above but without translation, for directions. The length is not restored, so callers
// normalise where they need unit vectors.
FVector RowTransformVector(const FMatrix& Matrix, const FVector& Direction)
{
	const FVector4 Result = Matrix.TransformVector(Direction);
	return FVector(Result.X, Result.Y, Result.Z);
}

/** The matrix that carries normals along when points go through Matrix: the inverse transpose of its 3 x 3 part. */
FMatrix NormalMatrixOf(const FMatrix& Matrix)
{
	FMatrix Linear = Matrix;
	// A normal has no position, so the translation row is cleared before the inverse is taken.
	Linear.M[3][0] = Linear.M[3][1] = Linear.M[3][2] = 0.0;
	// A flattening matrix has no inverse, so its linear part is used as it stands. Otherwise, a
	// scale of (2, 1, 1) yields (0.5, 1, 1): the normal (1, 1, 0) becomes (0.5, 1, 0), which is
	// still perpendicular to the stretched surface. Callers normalise the result.
	if (FMath::Abs(Linear.Determinant()) <= std::numeric_limits<double>::min())
	{
		return Linear;
	}
	return Linear.Inverse().GetTransposed();
}

bool IsFinite(const FVector& Value)
{
	return std::isfinite(Value.X) && std::isfinite(Value.Y) && std::isfinite(Value.Z);
}

// Positions are computed in double but stored in float, so a finite value can still be too large
// to store.
bool FitsInFloat(const FVector& Value)
{
	const double Largest = std::numeric_limits<float>::max();
	return IsFinite(Value) && FMath::Abs(Value.X) <= Largest && FMath::Abs(Value.Y) <= Largest && FMath::Abs(Value.Z) <= Largest;
}

// glTF stores matrices column by column for column vectors. Filling the rows in that same order
// gives the transpose, which is what row vectors need: values 12 to 14, the translation, land in
// the last row. Values must hold 16 numbers from Offset on.
FMatrix MatrixFromValues(const TArray<double>& Values, int32 Offset)
{
	FMatrix Result = FMatrix::Identity;
	for (int32 Row = 0; Row < 4; ++Row)
	{
		for (int32 Column = 0; Column < 4; ++Column)
		{
			Result.M[Row][Column] = Values[Offset + Row * 4 + Column];
		}
	}
	return Result;
}

/** One primitive's vertices while it is built, in engine space. */
struct FPrimitiveVertices
{
	TArray<FVector> Positions;
	TArray<FVector> Normals;
	TArray<FVector> Tangents;
	TArray<float> Signs;
	TArray<TArray<FVector2f>> UVs;
	TArray<FColor> Colors;

	/** Gives every triangle corner a vertex of its own, so that a face can have its own normal. */
	void Unweld(TArray<uint32>& Triangles)
	{
		// Corners are copied in triangle order into a new set, so a quad of 4 vertices and 6
		// corners ends up with 6 vertices. Streams that are empty stay empty, and signs follow the
		// tangents they belong to.
		FPrimitiveVertices Split;
		Split.Positions.Reserve(Triangles.Num());
		Split.UVs.SetNum(UVs.Num());
		for (uint32 Corner : Triangles)
		{
			Split.Positions.Add(Positions[Corner]);
			if (Normals.Num())
			{
				Split.Normals.Add(Normals[Corner]);
			}
			if (Tangents.Num())
			{
				Split.Tangents.Add(Tangents[Corner]);
				Split.Signs.Add(Signs[Corner]);
			}
			for (int32 Channel = 0; Channel < UVs.Num(); ++Channel)
			{
				Split.UVs[Channel].Add(UVs[Channel][Corner]);
			}
			if (Colors.Num())
			{
				Split.Colors.Add(Colors[Corner]);
			}
		}
		// Vertex order now equals corner order, so the index list becomes 0, 1, 2 and so on. This
		// has to wait until the loop above has finished with the old indices.
		for (int32 Corner = 0; Corner < Triangles.Num(); ++Corner)
		{
			Triangles[Corner] = uint32(Corner);
		}
		*this = MoveTemp(Split);
	}
};

/** Tangents from the UV gradients of the set the normal texture reads, perpendicular to the normals. */
void ComputeTangents(FPrimitiveVertices& Vertices, const TArray<uint32>& Triangles, const TArray<FVector2f>& UVs)
{
	// Normals and UVs must already hold one entry per position; Build fills in flat normals first
	// when the file has none.
	const int32 Count = Vertices.Positions.Num();
	TArray<FVector> AlongU;
	TArray<FVector> AlongV;
	AlongU.Init(FVector::ZeroVector, Count);
	AlongV.Init(FVector::ZeroVector, Count);
	for (int32 Corner = 0; Corner + 2 < Triangles.Num(); Corner += 3)
	{
		// Solves for the directions in which U and V grow, from EdgeB = U * UVB.X + V * UVB.Y and
		// the same equation for C. With UVB (1, 0) and UVC (0, 1) Area is 1, U is EdgeB and V is
		// EdgeC.
		const uint32 A = Triangles[Corner], B = Triangles[Corner + 1], C = Triangles[Corner + 2];
		const FVector EdgeB = Vertices.Positions[B] - Vertices.Positions[A];
		const FVector EdgeC = Vertices.Positions[C] - Vertices.Positions[A];
		const FVector2f UVB = UVs[B] - UVs[A];
		const FVector2f UVC = UVs[C] - UVs[A];
		const double Area = double(UVB.X) * UVC.Y - double(UVC.X) * UVB.Y;
		// A triangle whose UVs collapse to a line or a point has no such directions, and dividing
		// by its Area would flood the sums with huge or infinite values.
		if (FMath::Abs(Area) < 1e-20)
		{
			continue;
		}
		const FVector U = (EdgeB * UVC.Y - EdgeC * UVB.Y) / Area;
		const FVector V = (EdgeC * UVB.X - EdgeB * UVC.X) / Area;
		// Triangles that share a vertex add up there, which smooths the tangent across them.
		for (uint32 Vertex : {A, B, C})
		{
			AlongU[Vertex] += U;
			AlongV[Vertex] += V;
		}
	}
	Vertices.Tangents.SetNum(Count);
	Vertices.Signs.SetNum(Count);
	for (int32 Vertex = 0; Vertex < Count; ++Vertex)
	{
		const FVector Normal = Vertices.Normals[Vertex];
		// Takes away the part that runs along the normal, leaving the tangent in the surface.
		FVector Tangent = (AlongU[Vertex] - Normal * (Normal | AlongU[Vertex])).GetSafeNormal();
		// The axis crossed with the normal must not be parallel to it, or the product would
		// vanish. A normal of (1, 0, 0) therefore uses the Y axis, while (0, 0, 1) uses X.
		if (Tangent.IsNearlyZero())
		{
			// No usable UV gradient: any direction across the normal.
			Tangent = (FMath::Abs(Normal.X) < 0.9 ? FVector(1, 0, 0) ^ Normal : FVector(0, 1, 0) ^ Normal).GetSafeNormal();
		}
		Vertices.Tangents[Vertex] = Tangent;
		// The sign says whether normal x tangent runs with growing V or against it, which is the
		// case for mirrored UVs. A vertex without a gradient gets 1.
		Vertices.Signs[Vertex] = ((Normal ^ Tangent) | AlongV[Vertex]) < 0.0 ? -1.0f : 1.0f;
	}
}
} // namespace

FglTFRuntimeMeshBuilder::FglTFRuntimeMeshBuilder(TSharedPtr<const tinygltf::Model> InDocument, const FMatrix& InBasis, float InSceneScale)
	: Document(MoveTemp(InDocument)), Basis(InBasis), SceneScale(InSceneScale)
{
	// An axis change that only swaps and mirrors axes (every one the loader offers but an arbitrary matrix) is
	// applied by picking components, which is exact and far cheaper than a matrix per vertex.
	bAxisSwizzle = true;
	// Column is the output axis and Row the input axis that feeds it. A column qualifies with
	// exactly one entry of 1 or -1 and zeros elsewhere; another value sets Found to 2, which a
	// later 1 can only raise, so the column stays refused.
	for (int32 Column = 0; Column < 3; ++Column)
	{
		int32 Found = 0;
		for (int32 Row = 0; Row < 3; ++Row)
		{
			const double Value = Basis.M[Row][Column];
			if (Value == 1.0 || Value == -1.0)
			{
				AxisSources[Column] = Row;
				AxisSigns[Column] = Value;
				++Found;
			}
			else if (Value != 0.0)
			{
				Found = 2;
			}
		}
		bAxisSwizzle &= Found == 1;
	}
	// The comparisons cover the pairs 0-1, 1-2 and 2-0, so the accepted sources are a permutation
	// of the three axes. They run only when each column had a source, because AxisSources is not
	// fully set otherwise.
	for (int32 Column = 0; Column < 3 && bAxisSwizzle; ++Column)
	{
		bAxisSwizzle = AxisSources[(Column + 1) % 3] != AxisSources[Column];
	}
}

// Exposes the file-local template for doubles; the same rules on padding, sparse values and
// failure hold.
bool FglTFRuntimeMeshBuilder::ReadAccessor(const tinygltf::Model& Model, int32 AccessorIndex, int32 Components, TArray<double>& Out)
{
	return ReadAccessorAs(Model, AccessorIndex, Components, Out);
}

FMatrix FglTFRuntimeMeshBuilder::NodeMatrix(const tinygltf::Node& Node)
{
	FMatrix Result = FMatrix::Identity;
	// A node with a full matrix uses it alone, and its translation, rotation and scale are not
	// looked at. The values go into rows in file order, for the reason given at MatrixFromValues.
	if (Node.matrix.size() == 16)
	{
		for (int32 Row = 0; Row < 4; ++Row)
		{
			for (int32 Column = 0; Column < 4; ++Column)
			{
				Result.M[Row][Column] = Node.matrix[Row * 4 + Column];
			}
		}
		return Result;
	}
	FMatrix Scale = FMatrix::Identity;
	if (Node.scale.size() == 3)
	{
		Scale.M[0][0] = Node.scale[0];
		Scale.M[1][1] = Node.scale[1];
		Scale.M[2][2] = Node.scale[2];
	}
	FMatrix Rotation = FMatrix::Identity;
	if (Node.rotation.size() == 4)
	{
		double X = Node.rotation[0], Y = Node.rotation[1], Z = Node.rotation[2], W = Node.rotation[3];
		// Normalising keeps a rounded quaternion from adding scale. One of almost no length is
		// left as it is, and all zeros then give the identity in the formula below.
		const double Length = FMath::Sqrt(X * X + Y * Y + Z * Z + W * W);
		if (Length > UE_SMALL_NUMBER)
		{
			X /= Length;
			Y /= Length;
			Z /= Length;
			W /= Length;
		}
		// The column-vector rotation matrix, transposed for row vectors.
		const double Column[3][3] = {
			{1 - 2 * (Y * Y + Z * Z), 2 * (X * Y - Z * W), 2 * (X * Z + Y * W)},
			{2 * (X * Y + Z * W), 1 - 2 * (X * X + Z * Z), 2 * (Y * Z - X * W)},
			{2 * (X * Z - Y * W), 2 * (Y * Z + X * W), 1 - 2 * (X * X + Y * Y)},
		};
		// For a quarter turn about Z, a quaternion of about (0, 0, 0.707, 0.707), the first row
		// becomes (0, 1, 0), so X is carried to Y.
		for (int32 Row = 0; Row < 3; ++Row)
		{
			for (int32 Col = 0; Col < 3; ++Col)
			{
				Rotation.M[Row][Col] = Column[Col][Row];
			}
		}
	}
	FMatrix Translation = FMatrix::Identity;
	if (Node.translation.size() == 3)
	{
		Translation.M[3][0] = Node.translation[0];
		Translation.M[3][1] = Node.translation[1];
		Translation.M[3][2] = Node.translation[2];
	}
	// With row vectors the leftmost matrix acts first: scale, then rotation, then translation, the
	// order glTF prescribes.
	return Scale * Rotation * Translation;
}

// Multiplies from the node up to its root, each parent on the right so that it acts after its
// child. Parents needs an entry for each node, with INDEX_NONE at the roots. Nothing is cached, so
// each call walks the whole chain again.
FMatrix FglTFRuntimeMeshBuilder::NodeWorldMatrix(const tinygltf::Model& Model, const TArray<int32>& Parents, int32 NodeIndex)
{
	FMatrix World = FMatrix::Identity;
	// The document was checked to be a forest, so this walk ends.
	for (int32 Node = NodeIndex; Node != INDEX_NONE; Node = Parents[Node])
	{
		World = World * NodeMatrix(Model.nodes[Node]);
	}
	return World;
}

// The set a texture reads, where a texCoord inside KHR_texture_transform takes precedence over the
// one on the texture reference.
int32 FglTFRuntimeMeshBuilder::TexCoordOf(int TexCoord, const tinygltf::ExtensionMap& Extensions)
{
	int32 Set = TexCoord;
	const auto Transform = Extensions.find("KHR_texture_transform");
	if (Transform != Extensions.end() && Transform->second.Has("texCoord") && Transform->second.Get("texCoord").IsNumber())
	{
		const double Override = Transform->second.Get("texCoord").GetNumberAsDouble();
		// The range is tested before the conversion, since turning a double that does not fit into
		// an integer is undefined. An override of 2.7 gives set 2; one of -1 or 8 leaves the
		// original set in place.
		Set = Override >= 0.0 && Override < 8.0 ? int32(Override) : Set;
	}
	// Keeps the result within the eight sets that Build looks for.
	return FMath::Clamp(Set, 0, 7);
}

// Gives set 0 when there is no material or no base colour texture, which leaves the UV channels in
// the file's order.
int32 FglTFRuntimeMeshBuilder::BaseColorTexCoord(const tinygltf::Model& Model, int32 MaterialIndex)
{
	if (MaterialIndex < 0 || MaterialIndex >= int32(Model.materials.size()))
	{
		return 0;
	}
	const tinygltf::TextureInfo& Info = Model.materials[MaterialIndex].pbrMetallicRoughness.baseColorTexture;
	return Info.index >= 0 ? TexCoordOf(Info.texCoord, Info.extensions) : 0;
}

// Swaps set 0 with the base colour's set and leaves the others alone. With a base colour on set 2,
// set 2 maps to 0, 0 to 2 and 1 to 1. The mapping is its own inverse, so Build uses it both to
// find the set for a channel and the channel for a set.
int32 FglTFRuntimeMeshBuilder::ChannelOfTexCoord(int32 TexCoord, int32 BaseColorSet)
{
	if (TexCoord == BaseColorSet)
	{
		return 0;
	}
	return TexCoord == 0 ? BaseColorSet : TexCoord;
}

// Applies only the linear part of Basis. Build sends positions through it as well, so a
// translation in Basis would have no effect.
FVector FglTFRuntimeMeshBuilder::ConvertDirection(const FVector& GltfDirection) const
{
	return RowTransformVector(Basis, GltfDirection);
}

// An early test on raw positions and one scale factor. Skinning and the request's vertex matrix
// can enlarge positions further, which is why Build tests its own results again.
bool FglTFRuntimeMeshBuilder::CheckPositionsFit(const tinygltf::Model& Model, double Scale, FString& OutError)
{
	TArray<float> Values;
	for (size_t MeshIndex = 0; MeshIndex < Model.meshes.size(); ++MeshIndex)
	{
		for (const tinygltf::Primitive& Primitive : Model.meshes[MeshIndex].primitives)
		{
			const auto Position = Primitive.attributes.find("POSITION");
			// Primitives without readable positions are passed over here and count as no error.
			if (Position == Primitive.attributes.end() || !ReadAccessorAs(Model, Position->second, 3, Values))
			{
				continue;
			}
			const double Largest = std::numeric_limits<float>::max();
			for (float Value : Values)
			{
				// The product is taken in double so that it cannot overflow before the comparison:
				// 1e37 times 100 is 1e39, above the float limit of about 3.4e38.
				if (!std::isfinite(Value) || FMath::Abs(double(Value) * Scale) > Largest)
				{
					OutError = FString::Printf(TEXT("mesh %d has vertex positions that overflow once scaled to engine units"), int32(MeshIndex));
					return false;
				}
			}
		}
	}
	return true;
}

// Appends to Out, which should therefore start empty. On failure Out may already hold earlier
// primitives, so its data must not be used then.
bool FglTFRuntimeMeshBuilder::Build(const FglTFRuntimeMeshRequest& Request, FglTFRuntimeMeshData& Out) const
{
	if (!Document || Request.MeshIndex < 0 || Request.MeshIndex >= int32(Document->meshes.size()))
	{
		Out.Error = TEXT("no such mesh");
		return false;
	}
	const tinygltf::Model& Model = *Document;
	const tinygltf::Mesh& Mesh = Model.meshes[Request.MeshIndex];
	const FMatrix& Vertex = Request.bHasVertexMatrix ? Request.VertexMatrix : FMatrix::Identity;
	// Normals need a matrix of their own, because a vertex matrix with uneven scale would tilt
	// them off the surface.
	const FMatrix NormalMatrix = NormalMatrixOf(Vertex);
	// A mirroring axis change or placement turns every triangle inside out unless its corners swap.
	const bool bFlipWinding = (Basis.Determinant() < 0) != (Vertex.Determinant() < 0);

	// Joint matrices of the skin, in glTF scene space, for posing the vertices.
	TArray<FMatrix> JointMatrices;
	// Without a valid skin JointMatrices stays empty, and that is what later switches skinning
	// off.
	if (Request.SkinIndex >= 0 && Request.SkinIndex < int32(Model.skins.size()))
	{
		const tinygltf::Skin& Skin = Model.skins[Request.SkinIndex];
		TArray<int32> Parents;
		// glTF nodes list their children only, so the parent links needed to climb the tree are
		// built here first.
		Parents.Init(INDEX_NONE, int32(Model.nodes.size()));
		for (int32 Node = 0; Node < int32(Model.nodes.size()); ++Node)
		{
			for (int Child : Model.nodes[Node].children)
			{
				Parents[Child] = Node;
			}
		}
		TArray<double> Inverse;
		const bool bInverse = Skin.inverseBindMatrices != -1 && ReadAccessor(Model, Skin.inverseBindMatrices, 16, Inverse);
		for (int32 Joint = 0; Joint < int32(Skin.joints.size()); ++Joint)
		{
			// The inverse bind matrix takes a vertex from mesh space into the joint's space, and
			// the joint's world matrix then takes it into the scene. glTF treats missing inverse
			// bind matrices as identities.
			const FMatrix InverseBind = bInverse ? MatrixFromValues(Inverse, Joint * 16) : FMatrix::Identity;
			JointMatrices.Add(InverseBind * NodeWorldMatrix(Model, Parents, Skin.joints[size_t(Joint)]));
		}
	}

	// Gathered in a pass of its own because the primitives share one set of vertex arrays. UV
	// channels, colours and tangents must be settled for the whole mesh before the first vertex is
	// added.
	struct FPrimitiveInfo
	{
		int32 BaseColorSet = 0;
		// -1 stands for no normal texture.
		int32 NormalSet = -1;
	};
	TArray<FPrimitiveInfo> Infos;
	int32 UVChannels = 0;
	bool bAnyTangents = false;
	for (const tinygltf::Primitive& Primitive : Mesh.primitives)
	{
		FPrimitiveInfo& Info = Infos.AddDefaulted_GetRef();
		Info.BaseColorSet = BaseColorTexCoord(Model, Primitive.material);
		if (Primitive.material >= 0)
		{
			const tinygltf::NormalTextureInfo& Normal = Model.materials[Primitive.material].normalTexture;
			Info.NormalSet = Normal.index >= 0 ? TexCoordOf(Normal.texCoord, Normal.extensions) : -1;
		}
		// The search starts at the base colour's set even if the file lacks it, because the swap
		// may move set 0 there. With base colour on set 1 and only TEXCOORD_0 present, two
		// channels are needed: channel 0 holds zeros and channel 1 holds set 0.
		int32 Highest = Info.BaseColorSet;
		for (int32 Set = 0; Set < 8; ++Set)
		{
			if (Primitive.attributes.count("TEXCOORD_" + std::to_string(Set)))
			{
				Highest = FMath::Max(Highest, Set);
			}
		}
		// Highest is 0 both with set 0 alone and with no set at all, so the presence of TEXCOORD_0
		// decides between them.
		if (Highest > 0 || Primitive.attributes.count("TEXCOORD_0"))
		{
			UVChannels = FMath::Max(UVChannels, Highest + 1);
		}
		Out.bAnyColors |= Primitive.attributes.count("COLOR_0") > 0;
		// One primitive with tangents or a normal texture makes the whole mesh carry tangents; the
		// others then read or compute theirs.
		bAnyTangents |= Primitive.attributes.count("TANGENT") > 0 || Info.NormalSet >= 0;
	}
	FStaticMeshBuildData& Data = Out.Data;
	Data.UVs.SetNum(UVChannels);
	ReserveVertices(Model, Mesh, Data);

	// Scratch arrays shared by the primitives to save allocations. Each read replaces the
	// contents, so values must be used up before the next one.
	TArray<double> Values;
	TArray<float> Floats;
	for (int32 PrimitiveIndex = 0; PrimitiveIndex < int32(Mesh.primitives.size()); ++PrimitiveIndex)
	{
		const tinygltf::Primitive& Primitive = Mesh.primitives[PrimitiveIndex];
		const FPrimitiveInfo& Info = Infos[PrimitiveIndex];
		if (!IsDrawnAsTriangles(Primitive))
		{
			Out.Warnings.Add(FString::Printf(TEXT("glTF mesh %d primitive %d draws points or lines, which are not shown; skipped"), Request.MeshIndex, PrimitiveIndex));
			continue;
		}
		const auto Position = Primitive.attributes.find("POSITION");
		if (Position == Primitive.attributes.end() || Position->second < 0 || Position->second >= int32(Model.accessors.size()))
		{
			continue;
		}
		const int32 VertexCount = int32(Model.accessors[Position->second].count);
		TArray<uint32> Triangles = PrimitiveTriangles(Model, Primitive, uint32(VertexCount));
		// Skipped before anything is appended, so no empty section or unused vertices are left
		// behind.
		if (Triangles.Num() == 0)
		{
			continue;
		}
		// Turns (0, 1, 2) into (0, 2, 1). Done ahead of both routes, so the flat normals and
		// computed tangents further down see the final corner order.
		if (bFlipWinding)
		{
			for (int32 Corner = 0; Corner < Triangles.Num(); Corner += 3)
			{
				Swap(Triangles[Corner + 1], Triangles[Corner + 2]);
			}
		}
		const bool bSkinnedPrimitive = JointMatrices.Num() > 0 && Primitive.attributes.count("JOINTS_0") && Primitive.attributes.count("WEIGHTS_0");
		// Missing normals, or missing tangents when the mesh needs them, send the primitive to the
		// general route, which can compute them.
		const bool bReadable = HasReadableAttribute(Model, Primitive, "POSITION", size_t(VertexCount)) && HasReadableAttribute(Model, Primitive, "NORMAL", size_t(VertexCount)) &&
							   (!bAnyTangents || HasReadableAttribute(Model, Primitive, "TANGENT", size_t(VertexCount)));
		if (bAxisSwizzle && !Request.bHasVertexMatrix && !bSkinnedPrimitive && bReadable)
		{
			// What most files hold: vertices that only change axes and scale, with their own normals.
			if (!BuildPrimitiveSwizzled(Primitive, Info.BaseColorSet, UVChannels, bAnyTangents, bFlipWinding, Out, Floats, Values))
			{
				Out.Error = FString::Printf(TEXT("mesh %d has vertex positions that overflow once placed in engine units"), Request.MeshIndex);
				return false;
			}
			// The vertices are already in Data at this point, so the primitive's first one is
			// found by counting back.
			AppendSection(Data, Out, Triangles, uint32(Data.Positions.Num() - VertexCount), Primitive.material, Request.bEnableCollision);
			continue;
		}
		TArray<double> Positions;
		if (!ReadAccessor(Model, Position->second, 3, Positions))
		{
			continue;
		}

		// Skinning weights: each vertex is posed by the joints it follows.
		TArray<double> Joints;
		TArray<double> Weights;
		const bool bSkinned = JointMatrices.Num() > 0 && Primitive.attributes.count("JOINTS_0") && Primitive.attributes.count("WEIGHTS_0") &&
							  ReadAccessor(Model, Primitive.attributes.at("JOINTS_0"), 4, Joints) && ReadAccessor(Model, Primitive.attributes.at("WEIGHTS_0"), 4, Weights);
		auto SkinMatrix = [&](int32 At)
		{
			// Starts from a zero matrix and adds up to four joint matrices by weight.
			FMatrix Sum(ForceInit);
			double Total = 0.0;
			for (int32 Influence = 0; Influence < 4; ++Influence)
			{
				const double Weight = Weights[At * 4 + Influence];
				const int32 Joint = int32(Joints[At * 4 + Influence]);
				// A joint number outside the skin is left out of both sums, so the remaining
				// weights share its part.
				if (Weight != 0.0 && Joint >= 0 && Joint < JointMatrices.Num())
				{
					Sum += JointMatrices[Joint] * Weight;
					Total += Weight;
				}
			}
			// Dividing by the total makes up for weights that do not sum to 1: 0.5 and 0.25 end up
			// as 2/3 and 1/3. A vertex with no usable weight keeps its unposed position.
			return Total > 0.0 ? Sum * (1.0 / Total) : FMatrix::Identity;
		};
		TArray<FMatrix> Poses;
		if (bSkinned)
		{
			// Blended once per vertex, since positions, normals and tangents each need the pose.
			Poses.SetNum(VertexCount);
			for (int32 At = 0; At < VertexCount; ++At)
			{
				Poses[At] = SkinMatrix(At);
			}
		}

		FPrimitiveVertices Vertices;
		Vertices.Positions.SetNum(VertexCount);
		for (int32 At = 0; At < VertexCount; ++At)
		{
			FVector Point(Positions[At * 3], Positions[At * 3 + 1], Positions[At * 3 + 2]);
			if (bSkinned)
			{
				// Posing comes before the axis change because the joint matrices are in glTF scene
				// space.
				Point = RowTransformPosition(Poses[At], Point);
			}
			// Axes and scale come first and the vertex matrix last, so the translation in that
			// matrix is in engine units and is not multiplied by SceneScale.
			Point = RowTransformPosition(Vertex, ConvertDirection(Point) * SceneScale);
			if (!FitsInFloat(Point))
			{
				Out.Error = FString::Printf(TEXT("mesh %d has vertex positions that overflow once placed in engine units"), Request.MeshIndex);
				return false;
			}
			Vertices.Positions[At] = Point;
		}
		// Follows the same chain as the positions, but with inverse transposes for the pose and
		// the vertex matrix. A zero normal stays zero.
		auto ConvertNormal = [&](const FVector& Direction, int32 At)
		{
			const FVector Posed = bSkinned ? RowTransformVector(NormalMatrixOf(Poses[At]), Direction) : Direction;
			return RowTransformVector(NormalMatrix, ConvertDirection(Posed)).GetSafeNormal();
		};
		const auto Normal = Primitive.attributes.find("NORMAL");
		const bool bHasNormals = Normal != Primitive.attributes.end() && ReadAccessor(Model, Normal->second, 3, Values);
		if (bHasNormals)
		{
			Vertices.Normals.SetNum(VertexCount);
			for (int32 At = 0; At < VertexCount; ++At)
			{
				Vertices.Normals[At] = ConvertNormal(FVector(Values[At * 3], Values[At * 3 + 1], Values[At * 3 + 2]), At);
			}
		}
		const auto Tangent = Primitive.attributes.find("TANGENT");
		// Tangents from the file count only together with its normals. Without those the normals
		// are recomputed flat, and the tangents are then computed to match them.
		if (bHasNormals && Tangent != Primitive.attributes.end() && ReadAccessor(Model, Tangent->second, 4, Values))
		{
			Vertices.Tangents.SetNum(VertexCount);
			Vertices.Signs.SetNum(VertexCount);
			for (int32 At = 0; At < VertexCount; ++At)
			{
				FVector Direction(Values[At * 4], Values[At * 4 + 1], Values[At * 4 + 2]);
				if (bSkinned)
				{
					Direction = RowTransformVector(Poses[At], Direction);
				}
				// Tangents lie in the surface and move with it, so they take the matrix itself and
				// not its inverse transpose.
				const FVector Along = RowTransformVector(Vertex, ConvertDirection(Direction)).GetSafeNormal();
				// glTF's bitangent is normal x tangent x w; a mirroring change of space turns that cross product over.
				const bool bNegative = Values[At * 4 + 3] < 0.0;
				Vertices.Tangents[At] = Along;
				// In a mirrored space a w of 1 becomes -1 and a w of -1 becomes 1; otherwise the
				// sign of w is kept.
				Vertices.Signs[At] = bNegative != bFlipWinding ? -1.0f : 1.0f;
			}
		}
		Vertices.UVs.SetNum(UVChannels);
		for (int32 Channel = 0; Channel < UVChannels; ++Channel)
		{
			// Channel 0 carries the base colour's set, which is what a renderer drawing one set shows.
			const int32 Set = ChannelOfTexCoord(Channel, Info.BaseColorSet);
			const auto UV = Primitive.attributes.find("TEXCOORD_" + std::to_string(Set));
			const bool bHave = UV != Primitive.attributes.end() && ReadAccessor(Model, UV->second, 2, Values);
			Vertices.UVs[Channel].SetNum(VertexCount);
			for (int32 At = 0; At < VertexCount; ++At)
			{
				// A primitive without the set still writes zeros, so that the channel keeps one
				// entry per vertex across the whole mesh.
				Vertices.UVs[Channel][At] = bHave ? FVector2f(float(Values[At * 2]), float(Values[At * 2 + 1])) : FVector2f(0, 0);
			}
		}
		if (Out.bAnyColors)
		{
			const auto Color = Primitive.attributes.find("COLOR_0");
			const bool bHave = Color != Primitive.attributes.end() && ReadAccessor(Model, Color->second, 4, Values);
			// Reading RGB as four components leaves alpha at 0, which would make the vertices
			// fully transparent, so alpha is set to 1 instead.
			const bool bRgb = bHave && NumComponentsOf(Model.accessors[Color->second].type) == 3;
			Vertices.Colors.SetNum(VertexCount);
			for (int32 At = 0; At < VertexCount; ++At)
			{
				// Primitives without colours turn white when another one in the mesh has them,
				// which is neutral when multiplied in.
				const FLinearColor Linear = bHave ? FLinearColor(float(Values[At * 4]), float(Values[At * 4 + 1]), float(Values[At * 4 + 2]), bRgb ? 1.0f : float(Values[At * 4 + 3])) : FLinearColor::White;
				Vertices.Colors[At] = Linear.ToFColor(true);
			}
		}
		// Comes after UVs and colours are read, so that Unweld splits them along with the
		// positions. From here on the vertex count may differ from VertexCount.
		if (!bHasNormals)
		{
			// glTF asks for flat normals where a primitive gives none: every face gets its own corners.
			Vertices.Unweld(Triangles);
			Vertices.Normals.SetNum(Vertices.Positions.Num());
			for (int32 Corner = 0; Corner < Triangles.Num(); Corner += 3)
			{
				const FVector& A = Vertices.Positions[Corner];
				// The corners were already swapped for a mirroring change of space, so the cross
				// product still points to the side it did in the file. A triangle without area has
				// no direction and gets the Z axis.
				const FVector Face = ((Vertices.Positions[Corner + 1] - A) ^ (Vertices.Positions[Corner + 2] - A)).GetSafeNormal();
				const FVector Flat = Face.IsNearlyZero() ? FVector(0, 0, 1) : Face;
				Vertices.Normals[Corner] = Vertices.Normals[Corner + 1] = Vertices.Normals[Corner + 2] = Flat;
			}
		}
		if (bAnyTangents && Vertices.Tangents.Num() == 0)
		{
			const int32 Set = Info.NormalSet >= 0 ? Info.NormalSet : 0;
			// The normal texture names a set, but the UVs are already stored by channel, so the
			// set goes through the same swap.
			const int32 Channel = ChannelOfTexCoord(Set, Info.BaseColorSet);
			TArray<FVector2f> Zero;
			// With no such channel, zero UVs give each triangle an Area of 0, and ComputeTangents
			// falls back to a direction across the normal.
			if (!Vertices.UVs.IsValidIndex(Channel))
			{
				Zero.SetNumZeroed(Vertices.Positions.Num());
			}
			ComputeTangents(Vertices, Triangles, Vertices.UVs.IsValidIndex(Channel) ? Vertices.UVs[Channel] : Zero);
		}

		// Taken before the positions are appended, as it is the offset from the primitive's own
		// indices to the mesh's.
		const uint32 Base = uint32(Data.Positions.Num());
		for (const FVector& Point : Vertices.Positions)
		{
			Data.Positions.Add(FVector3f(Point));
		}
		for (const FVector& Direction : Vertices.Normals)
		{
			Data.Normals.Add(FVector3f(Direction));
		}
		// Tangents and signs go in together, and for each primitive once one needs them, to stay
		// level with the positions.
		if (bAnyTangents)
		{
			for (const FVector& Direction : Vertices.Tangents)
			{
				Data.Tangents.Add(FVector3f(Direction));
			}
			Data.BinormalSigns.Append(Vertices.Signs);
		}
		for (int32 Channel = 0; Channel < UVChannels; ++Channel)
		{
			Data.UVs[Channel].Append(Vertices.UVs[Channel]);
		}
		Data.Colors.Append(Vertices.Colors);
		AppendSection(Data, Out, Triangles, Base, Primitive.material, Request.bEnableCollision);
	}
	// A mesh with nothing to draw also succeeds, with no indices; BuildAndPrepare allows for that.
	return true;
}

// Sums the accessor counts to avoid repeated growth in Build. Data.UVs must already have its
// channels, or none of them gets reserved.
void FglTFRuntimeMeshBuilder::ReserveVertices(const tinygltf::Model& Model, const tinygltf::Mesh& Mesh, FStaticMeshBuildData& Data)
{
	int32 Vertices = 0;
	int32 Corners = 0;
	for (const tinygltf::Primitive& Primitive : Mesh.primitives)
	{
		const auto Position = Primitive.attributes.find("POSITION");
		if (Position == Primitive.attributes.end() || Position->second < 0 || Position->second >= int32(Model.accessors.size()))
		{
			continue;
		}
		Vertices += int32(Model.accessors[Position->second].count);
		const bool bIndexed = Primitive.indices >= 0 && Primitive.indices < int32(Model.accessors.size());
		// Without indices each vertex is one corner, hence the position count.
		Corners += bIndexed ? int32(Model.accessors[Primitive.indices].count) : int32(Model.accessors[Position->second].count);
	}
	// A hint only: unwelded and unrolled primitives grow past it.
	Data.Positions.Reserve(Vertices);
	Data.Normals.Reserve(Vertices);
	for (TArray<FVector2f>& Channel : Data.UVs)
	{
		Channel.Reserve(Vertices);
	}
	Data.Indices.Reserve(Corners);
	Data.Sections.Reserve(int32(Mesh.primitives.size()));
}

void FglTFRuntimeMeshBuilder::AppendSection(FStaticMeshBuildData& Data, FglTFRuntimeMeshData& Out, const TArray<uint32>& Triangles, uint32 Base, int32 Material, bool bEnableCollision)
{
	FStaticMeshBuildData::FSection& Section = Data.Sections.AddDefaulted_GetRef();
	// The section's material index is a slot in SectionMaterials, one per section, and that slot
	// holds the glTF material number, or a negative one for none. It has to be read before
	// Material is added at the end.
	Section.MaterialIndex = Out.SectionMaterials.Num();
	Section.FirstIndex = Data.Indices.Num();
	Section.NumTriangles = Triangles.Num() / 3;
	Section.bEnableCollision = bEnableCollision;
	const int32 First = Data.Indices.Num();
	Data.Indices.AddUninitialized(Triangles.Num());
	uint32* Into = Data.Indices.GetData() + First;
	for (int32 Corner = 0; Corner < Triangles.Num(); ++Corner)
	{
		// Triangles counts from the primitive's first vertex, while the mesh has one index buffer,
		// so each index is moved up by Base.
		Into[Corner] = Base + Triangles[Corner];
	}
	Out.SectionMaterials.Add(Material);
}

// Gives what ConvertDirection would, but by picking components, and is valid only while
// bAxisSwizzle holds. With sources 2, 0, 1 and signs -1, 1, 1 the value (1, 2, 3) becomes (-3, 1,
// 2).
FVector FglTFRuntimeMeshBuilder::Swizzle(const float* Value) const
{
	return FVector(AxisSigns[0] * double(Value[AxisSources[0]]), AxisSigns[1] * double(Value[AxisSources[1]]), AxisSigns[2] * double(Value[AxisSources[2]]));
}

// The quick route for one primitive, writing straight into the mesh's arrays. Build has made sure
// that normals, and tangents if needed, are present with one entry per position. It adds no
// section, which is left to the caller. On false the arrays have already grown, so Out has to be
// discarded.
bool FglTFRuntimeMeshBuilder::BuildPrimitiveSwizzled(const tinygltf::Primitive& Primitive, int32 BaseColorSet, int32 UVChannels, bool bAnyTangents, bool bFlipWinding,
													 FglTFRuntimeMeshData& Out, TArray<float>& Floats, TArray<double>& Values) const
{
	const tinygltf::Model& Model = *Document;
	FStaticMeshBuildData& Data = Out.Data;
	const int32 Base = Data.Positions.Num();
	ReadAccessorAs(Model, Primitive.attributes.at("POSITION"), 3, Floats);
	const int32 VertexCount = Floats.Num() / 3;
	const double Largest = std::numeric_limits<float>::max();
	Data.Positions.AddUninitialized(VertexCount);
	FVector3f* Positions = Data.Positions.GetData() + Base;
	for (int32 At = 0; At < VertexCount; ++At)
	{
		const FVector Point = Swizzle(&Floats[At * 3]) * SceneScale;
		// Written as a negated test so that a NaN, which fails every comparison, is refused as
		// well.
		if (!(FMath::Abs(Point.X) <= Largest && FMath::Abs(Point.Y) <= Largest && FMath::Abs(Point.Z) <= Largest))
		{
			return false;
		}
		Positions[At] = FVector3f(Point);
	}

	ReadAccessorAs(Model, Primitive.attributes.at("NORMAL"), 3, Floats);
	Data.Normals.AddUninitialized(VertexCount);
	FVector3f* Normals = Data.Normals.GetData() + Base;
	// Reads Floats afresh for the normals; the positions it held have been copied out by now.
	for (int32 At = 0; At < VertexCount; ++At)
	{
		Normals[At] = FVector3f(Swizzle(&Floats[At * 3]).GetSafeNormal());
	}

	if (bAnyTangents)
	{
		ReadAccessorAs(Model, Primitive.attributes.at("TANGENT"), 4, Floats);
		Data.Tangents.AddUninitialized(VertexCount);
		Data.BinormalSigns.AddUninitialized(VertexCount);
		FVector3f* Tangents = Data.Tangents.GetData() + Base;
		float* Signs = Data.BinormalSigns.GetData() + Base;
		for (int32 At = 0; At < VertexCount; ++At)
		{
			Tangents[At] = FVector3f(Swizzle(&Floats[At * 4]).GetSafeNormal());
			// glTF's bitangent is normal x tangent x w; a mirroring change of space turns that cross product over.
			Signs[At] = (Floats[At * 4 + 3] < 0.0f) != bFlipWinding ? -1.0f : 1.0f;
		}
	}

	for (int32 Channel = 0; Channel < UVChannels; ++Channel)
	{
		// Channel 0 carries the base colour's set, which is what a renderer drawing one set shows.
		const auto UV = Primitive.attributes.find("TEXCOORD_" + std::to_string(ChannelOfTexCoord(Channel, BaseColorSet)));
		TArray<FVector2f>& Into = Data.UVs[Channel];
		// A set whose count differs from the vertices is treated as missing, since a shorter or
		// longer run would shift the UVs of later primitives.
		if (UV != Primitive.attributes.end() && ReadAccessorAs(Model, UV->second, 2, Floats) && Floats.Num() == VertexCount * 2)
		{
			// The floats lie as U, V pairs, the layout of FVector2f, so they can be copied in one
			// block.
			Into.Append(reinterpret_cast<const FVector2f*>(Floats.GetData()), VertexCount);
		}
		else
		{
			Into.AddZeroed(VertexCount);
		}
	}

	if (Out.bAnyColors)
	{
		const auto Color = Primitive.attributes.find("COLOR_0");
		const bool bHave = Color != Primitive.attributes.end() && ReadAccessor(Model, Color->second, 4, Values);
		// The same alpha rule as in Build: RGB colours are made opaque.
		const bool bRgb = bHave && NumComponentsOf(Model.accessors[Color->second].type) == 3;
		Data.Colors.Reserve(Data.Colors.Num() + VertexCount);
		for (int32 At = 0; At < VertexCount; ++At)
		{
			const FLinearColor Linear = bHave ? FLinearColor(float(Values[At * 4]), float(Values[At * 4 + 1]), float(Values[At * 4 + 2]), bRgb ? 1.0f : float(Values[At * 4 + 3])) : FLinearColor::White;
			Data.Colors.Add(Linear.ToFColor(true));
		}
	}
	return true;
}

void FglTFRuntimeImageData::MakePlatformData()
{
	// Expects BGRA to hold Width x Height texels of four bytes each, matching the pixel format,
	// and fills a single mip with them.
	PlatformData = MakeShared<FTexturePlatformData>();
	PlatformData->SizeX = Width;
	PlatformData->SizeY = Height;
	PlatformData->PixelFormat = PF_B8G8R8A8;
	FTexture2DMipMap& Mip = PlatformData->Mips.AddDefaulted_GetRef();
	Mip.SizeX = Width;
	Mip.SizeY = Height;
	// The bulk data must be locked for writing while it is resized and filled.
	Mip.BulkData.Lock(LOCK_READ_WRITE);
	FMemory::Memcpy(Mip.BulkData.Realloc(BGRA.Num()), BGRA.GetData(), BGRA.Num());
	Mip.BulkData.Unlock();
	// The mip has its own copy now, so the source bytes are freed and TakeTexels reads from the
	// mip instead.
	BGRA.Empty();
}

TArray<uint8> FglTFRuntimeImageData::TakeTexels()
{
	// Texels from the mip are copied, so this can be repeated. Before MakePlatformData the bytes
	// are moved out instead, which leaves BGRA empty.
	if (PlatformData && PlatformData->Mips.Num() > 0)
	{
		TArray<uint8> Texels;
		PlatformData->Mips[0].BulkData.GetCopy(Texels);
		return Texels;
	}
	return MoveTemp(BGRA);
}

bool FglTFRuntimeMeshBuilder::BuildAndPrepare(const FglTFRuntimeMeshRequest& Request, FglTFRuntimeMeshData& Out) const
{
	if (!Build(Request, Out))
	{
		return false;
	}
	// A mesh without triangles skips preparation and still counts as success, so callers may find
	// Prepared unset.
	if (Out.Data.Indices.Num() > 0)
	{
		Out.Prepared = UStaticMesh::PrepareBuild(Out.Data);
		if (!Out.Prepared.IsValid())
		{
			Out.Error = Out.Prepared.Problem;
			return false;
		}
		// The prepared LOD holds all of it now; freeing the copy here keeps that work off the game thread.
		Out.Data = FStaticMeshBuildData();
	}
	return true;
}

// Yields 8-bit BGRA by either decoder. Out.BGRA should be empty on entry, because the WebP branch
// appends to it.
bool FglTFRuntimeMeshBuilder::DecodeImage(int32 ImageIndex, FglTFRuntimeImageData& Out) const
{
	if (!Document || ImageIndex < 0 || ImageIndex >= int32(Document->images.size()))
	{
		return false;
	}
	const std::vector<unsigned char>& Bytes = Document->images[ImageIndex].image;
	if (Bytes.empty())
	{
		return false;
	}
	// WebP is recognised by its leading bytes, not by a declared type, and goes to its own
	// decoder; other formats are left to the image wrapper.
	if (glTFRuntimeExtensions::IsWebP(Bytes.data(), Bytes.size()))
	{
		std::vector<uint8_t> Pixels;
		int Width = 0;
		int Height = 0;
		if (!glTFRuntimeExtensions::DecodeWebP(Bytes.data(), Bytes.size(), Pixels, Width, Height))
		{
			return false;
		}
		Out.BGRA.Append(Pixels.data(), int32(Pixels.size()));
		Out.Width = Width;
		Out.Height = Height;
		return true;
	}
	// A decode that reports success but a width or height of 0 is refused too.
	return IImageWrapperModule::Get().DecompressImage(Bytes.data(), int64(Bytes.size()), ERGBFormat::BGRA, 8, Out.BGRA, Out.Width, Out.Height) && Out.Width > 0 &&
		   Out.Height > 0;
}
