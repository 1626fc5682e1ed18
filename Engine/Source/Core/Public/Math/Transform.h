/*
 * Stores a transform as separate quaternion, translation and per-axis scale rather than as a
 * matrix, so each part can be read, replaced or blended on its own. The one-line accessors and
 * copies act straight on the three members, while composition, inversion, matrix conversion, point
 * mapping and blending combine them. No setter renormalises the quaternion, so code that
 * accumulates or multiplies rotations has to call NormalizeRotation itself. The operators fall
 * into two groups: * with another transform or a quaternion composes, while + and * with a number
 * are plain component arithmetic for weighted sums.
 */
#pragma once

#include "CoreTypes.h"
#include "Math/Vector.h"
#include "Math/Rotator.h"
#include "Math/Quat.h"
#include "Math/Matrix.h"

// Scale, then rotation, then translation. A * B applies A first, then B (B is A's parent).
// Composition multiplies scales per axis; a rotated non-uniform scale loses its shear, as in the engine.
struct FTransform
{
	using FReal = double;

	// Public so reflection and serialisation can reach them; code uses the accessors.
	FQuat Rotation;
	// Applied last, so this transform's own scale and rotation do not alter it; a parent's do.
	FVector Translation;
	// Acts along the local axes, before rotation. A negative component mirrors that axis and a
	// zero flattens it.
	FVector Scale3D;

	// Only declared here because FTransform is still incomplete inside its own body; the
	// definition follows the struct.
	static const FTransform Identity;

	// Gives the identity, so a default-constructed transform can be composed at once without
	// changing anything.
	constexpr FTransform()
		: Rotation(0, 0, 0, 1), Translation(0, 0, 0), Scale3D(1, 1, 1)
	{
	}

	// Passes NoInit on to all three members; assign rotation, translation and scale before reading
	// any of them.
	explicit FTransform(ENoInit)
		: Rotation(NoInit), Translation(NoInit), Scale3D(NoInit)
	{
	}

	// Yields the same identity as the default constructor: the scale becomes one, not zero.
	explicit FTransform(EForceInit)
		: Rotation(0, 0, 0, 1), Translation(0, 0, 0), Scale3D(1, 1, 1)
	{
	}

	explicit FTransform(const FVector& InTranslation)
		: Rotation(0, 0, 0, 1), Translation(InTranslation), Scale3D(1, 1, 1)
	{
	}

	explicit FTransform(const FQuat& InRotation)
		: Rotation(InRotation), Translation(0, 0, 0), Scale3D(1, 1, 1)
	{
	}

	explicit FTransform(const FRotator& InRotation)
		: Rotation(InRotation), Translation(0, 0, 0), Scale3D(1, 1, 1)
	{
	}

	// The quaternion is stored exactly as given, so pass a unit one.
	constexpr FTransform(const FQuat& InRotation, const FVector& InTranslation, const FVector& InScale3D = FVector(1, 1, 1))
		: Rotation(InRotation), Translation(InTranslation), Scale3D(InScale3D)
	{
	}

	FTransform(const FRotator& InRotation, const FVector& InTranslation, const FVector& InScale3D = FVector(1, 1, 1))
		: Rotation(InRotation), Translation(InTranslation), Scale3D(InScale3D)
	{
	}

	explicit FTransform(const FMatrix& InMatrix)
	{
		// Delegates the whole decomposition, so constructing from a matrix and assigning one later
		// follow the same rules.
		SetFromMatrix(InMatrix);
	}

	FTransform(const FVector& InX, const FVector& InY, const FVector& InZ, const FVector& InTranslation);

	FTransform operator*(const FTransform& Other) const;
	void operator*=(const FTransform& Other);
	FTransform operator*(const FQuat& Other) const;
	void operator*=(const FQuat& Other);
	// Component-wise weighting, quaternion included. The identity times 0.5 has rotation (0, 0, 0,
	// 0.5) and scale 0.5, so the result is a term for a sum and not a usable transform by itself.
	FTransform operator*(double Mult) const { return FTransform(Rotation * Mult, Translation * Mult, Scale3D * Mult); }
	// Adds components and does not compose. Two identities give W 2 and scale 2; weighting each by
	// 0.5 first brings the sum back to the identity. Normalise the rotation once the sum is
	// complete.
	FTransform operator+(const FTransform& Atom) const { return FTransform(Rotation + Atom.Rotation, Translation + Atom.Translation, Scale3D + Atom.Scale3D); }
	FTransform& operator+=(const FTransform& Atom)
	{
		Translation += Atom.Translation;
		Rotation += Atom.Rotation;
		Scale3D += Atom.Scale3D;
		return *this;
	}

	static void Multiply(FTransform* OutTransform, const FTransform* A, const FTransform* B);

	FMatrix ToMatrixWithScale() const;
	FMatrix ToMatrixNoScale() const;
	FMatrix ToInverseMatrixWithScale() const;
	void SetFromMatrix(const FMatrix& InMatrix);

	// Zero scale axes stay zero in the inverse instead of becoming infinite.
	FTransform Inverse() const;

	// This transform expressed in Other's space: this == Result * Other.
	FTransform GetRelativeTransform(const FTransform& Other) const;
	// The transform that, applied after this one, gives Other: this * Result == Other.
	FTransform GetRelativeTransformReverse(const FTransform& Other) const;
	void SetToRelativeTransform(const FTransform& ParentTransform);

	FVector TransformPosition(const FVector& V) const;
	FVector TransformPositionNoScale(const FVector& V) const;
	FVector InverseTransformPosition(const FVector& V) const;
	FVector InverseTransformPositionNoScale(const FVector& V) const;
	FVector TransformVector(const FVector& V) const;
	FVector TransformVectorNoScale(const FVector& V) const;
	FVector InverseTransformVector(const FVector& V) const;
	FVector InverseTransformVectorNoScale(const FVector& V) const;
	FVector4 TransformFVector4(const FVector4& V) const;
	FVector4 TransformFVector4NoScale(const FVector4& V) const;
	FQuat TransformRotation(const FQuat& Q) const;
	FQuat InverseTransformRotation(const FQuat& Q) const;

	FTransform GetScaled(double Scale) const;
	FTransform GetScaled(const FVector& Scale) const;
	FVector GetScaledAxis(EAxis::Type InAxis) const;
	FVector GetUnitAxis(EAxis::Type InAxis) const;
	void Mirror(EAxis::Type MirrorAxis, EAxis::Type FlipAxis);

	static FVector GetSafeScaleReciprocal(const FVector& InScale, double Tolerance = UE_SMALL_NUMBER);

	// Returns a copy, whereas GetTranslation returns a reference that follows later changes and
	// must not outlive this object.
	FVector GetLocation() const { return Translation; }
	void SetLocation(const FVector& Origin) { Translation = Origin; }
	const FVector& GetTranslation() const { return Translation; }
	void SetTranslation(const FVector& NewTranslation) { Translation = NewTranslation; }
	void AddToTranslation(const FVector& DeltaTranslation) { Translation += DeltaTranslation; }
	const FQuat& GetRotation() const { return Rotation; }
	void SetRotation(const FQuat& NewRotation) { Rotation = NewRotation; }
	FRotator Rotator() const { return Rotation.Rotator(); }
	const FVector& GetScale3D() const { return Scale3D; }
	void SetScale3D(const FVector& NewScale3D) { Scale3D = NewScale3D; }
	void MultiplyScale3D(const FVector& Scale3DMultiplier) { Scale3D *= Scale3DMultiplier; }
	void SetTranslationAndScale3D(const FVector& NewTranslation, const FVector& NewScale3D)
	{
		Translation = NewTranslation;
		Scale3D = NewScale3D;
	}
	void SetComponents(const FQuat& InRotation, const FVector& InTranslation, const FVector& InScale3D)
	{
		Rotation = InRotation;
		Translation = InTranslation;
		Scale3D = InScale3D;
	}
	void SetIdentity()
	{
		Rotation = FQuat::Identity;
		Translation = FVector::ZeroVector;
		Scale3D = FVector(1, 1, 1);
	}
	// Not a neutral element: with zero scale every point collapses onto the translation, here the
	// origin, and the determinant is 0.
	void SetIdentityZeroScale()
	{
		Rotation = FQuat::Identity;
		Translation = FVector::ZeroVector;
		Scale3D = FVector::ZeroVector;
	}
	// Tolerance applies to normalising the quaternion, not to the scale, which is reset whatever
	// its value. The translation is kept.
	void RemoveScaling(double Tolerance = UE_SMALL_NUMBER)
	{
		Scale3D = FVector(1, 1, 1);
		Rotation.Normalize(Tolerance);
	}
	// Moves the position towards or away from the origin per axis; Scale3D itself stays unchanged.
	void ScaleTranslation(const FVector& InScale3D) { Translation *= InScale3D; }
	void ScaleTranslation(double Scale) { Translation *= Scale; }
	// In a quaternion product the right-hand side acts first, so the delta turns about the local
	// axes. That is the reverse of the transform product, where the left side acts first. Rounding
	// error builds up over repeated calls until NormalizeRotation is called.
	void ConcatenateRotation(const FQuat& DeltaRotation) { Rotation = Rotation * DeltaRotation; }
	void NormalizeRotation() { Rotation.Normalize(); }
	bool IsRotationNormalized() const { return Rotation.IsNormalized(); }
	void CopyTranslation(const FTransform& Other) { Translation = Other.Translation; }
	void CopyRotation(const FTransform& Other) { Rotation = Other.Rotation; }
	void CopyScale3D(const FTransform& Other) { Scale3D = Other.Scale3D; }
	void CopyTranslationAndScale3D(const FTransform& Other)
	{
		Translation = Other.Translation;
		Scale3D = Other.Scale3D;
	}

	// Compares magnitudes, so a scale of (-3, 2, 1) gives 3 here and 1 from GetMinimumAxisScale.
	double GetMaximumAxisScale() const { return Scale3D.GetAbsMax(); }
	double GetMinimumAxisScale() const { return Scale3D.GetAbsMin(); }
	// A unit rotation has determinant 1, which leaves the product of the scales. (2, 3, -1) gives
	// -6: the negative sign marks a mirrored transform, and 0 one that cannot be undone.
	double GetDeterminant() const { return Scale3D.X * Scale3D.Y * Scale3D.Z; }

	bool Equals(const FTransform& Other, double Tolerance = UE_KINDA_SMALL_NUMBER) const;
	bool EqualsNoScale(const FTransform& Other, double Tolerance = UE_KINDA_SMALL_NUMBER) const;
	bool RotationEquals(const FTransform& Other, double Tolerance = UE_KINDA_SMALL_NUMBER) const { return Rotation.Equals(Other.Rotation, Tolerance); }
	bool TranslationEquals(const FTransform& Other, double Tolerance = UE_KINDA_SMALL_NUMBER) const { return Translation.Equals(Other.Translation, Tolerance); }
	bool Scale3DEquals(const FTransform& Other, double Tolerance = UE_KINDA_SMALL_NUMBER) const { return Scale3D.Equals(Other.Scale3D, Tolerance); }
	static bool AreRotationsEqual(const FTransform& A, const FTransform& B, double Tolerance = UE_KINDA_SMALL_NUMBER) { return A.RotationEquals(B, Tolerance); }
	static bool AreTranslationsEqual(const FTransform& A, const FTransform& B, double Tolerance = UE_KINDA_SMALL_NUMBER) { return A.TranslationEquals(B, Tolerance); }
	static bool AreScale3DsEqual(const FTransform& A, const FTransform& B, double Tolerance = UE_KINDA_SMALL_NUMBER) { return A.Scale3DEquals(B, Tolerance); }

	bool IsValid() const;
	bool ContainsNaN() const { return Rotation.ContainsNaN() || Translation.ContainsNaN() || Scale3D.ContainsNaN(); }

	// Lerp of translation and scale, normalised lerp of rotation; Alpha near 0 or 1 snaps to the end.
	void Blend(const FTransform& Atom1, const FTransform& Atom2, double Alpha);
	void BlendWith(const FTransform& OtherAtom, double Alpha);

	void Accumulate(const FTransform& SourceAtom);
	void AccumulateWithShortestRotation(const FTransform& DeltaAtom, double BlendWeight);
	void AccumulateWithAdditiveScale(const FTransform& Atom, double BlendWeight);
	static void BlendFromIdentityAndAccumulate(FTransform& FinalAtom, const FTransform& SourceAtom, double BlendWeight);

	// "X,Y,Z|Pitch,Yaw,Roll|SX,SY,SZ".
	FString ToString() const;
	FString ToHumanReadableString() const;
	bool InitFromString(const FString& InSourceString);
};

// Marked inline so that every source file including this header shares one definition instead of
// clashing at link time.
inline const FTransform FTransform::Identity(FQuat(0, 0, 0, 1), FVector(0, 0, 0), FVector(1, 1, 1));

// Rotation, translation, then scale, as the engine writes them.
FArchive& operator<<(FArchive& Ar, FTransform& Transform);
