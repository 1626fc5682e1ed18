/*
 * Composes, inverts, applies and blends transforms that scale a point first, then rotate it, then
 * translate it. Composition reads left to right: in A * B, A acts first. Multiply and
 * GetRelativeTransform work on the separate parts while no scale is negative, and otherwise go
 * through matrices, because a mirrored rotation cannot be combined part by part. The blending and
 * accumulating functions at the end also work part by part, and some of them treat scale as an
 * offset from one.
 */
#include "Math/Transform.h"

#include "Math/QuatRotationTranslationMatrix.h"

namespace
{
// One negative component in either operand is enough to choose the matrix path. Zero does not
// count as negative.
bool AnyHasNegativeScale(const FVector& InScale3D, const FVector& InOtherScale3D)
{
	return InScale3D.X < 0 || InScale3D.Y < 0 || InScale3D.Z < 0 || InOtherScale3D.X < 0 || InOtherScale3D.Y < 0 || InOtherScale3D.Z < 0;
}

// Rotation from the matrix product, with the desired (possibly negative) scale put back on.
void ConstructTransformFromMatrixWithDesiredScale(const FMatrix& AMatrix, const FMatrix& BMatrix, const FVector& DesiredScale, FTransform& OutTransform)
{
	// Translation sits in the last matrix row, so vectors multiply from the left and AMatrix acts
	// first.
	FMatrix M = AMatrix * BMatrix;
	M.RemoveScaling();

	// A quaternion cannot hold a mirror. Each axis belonging to a negative desired scale is
	// flipped here, and the sign is kept in Scale3D instead, so scale times axis still gives the
	// direction of the product.
	const FVector SignedScale = DesiredScale.GetSignVector();
	M.SetAxis(0, SignedScale.X * M.GetScaledAxis(EAxis::X));
	M.SetAxis(1, SignedScale.Y * M.GetScaledAxis(EAxis::Y));
	M.SetAxis(2, SignedScale.Z * M.GetScaledAxis(EAxis::Z));

	// With a zero and a negative scale the axis is lost and the rotation comes back as identity.
	FQuat Rotation(M);
	Rotation.Normalize();

	OutTransform.Scale3D = DesiredScale;
	OutTransform.Rotation = Rotation;
	OutTransform.Translation = M.GetOrigin();
}

void MultiplyUsingMatrixWithScale(FTransform* OutTransform, const FTransform* A, const FTransform* B)
{
	ConstructTransformFromMatrixWithDesiredScale(A->ToMatrixWithScale(), B->ToMatrixWithScale(), A->Scale3D * B->Scale3D, *OutTransform);
}

void GetRelativeTransformUsingMatrixWithScale(FTransform* OutTransform, const FTransform* Base, const FTransform* Relative)
{
	// Base is the transform being re-expressed and Relative is the frame it is expressed in, so
	// the product is Base followed by the inverse of Relative.
	const FMatrix AM = Base->ToMatrixWithScale();
	const FMatrix BM = Relative->ToMatrixWithScale();
	const FVector SafeRecipScale3D = FTransform::GetSafeScaleReciprocal(Relative->Scale3D, UE_SMALL_NUMBER);
	const FVector DesiredScale3D = Base->Scale3D * SafeRecipScale3D;
	ConstructTransformFromMatrixWithDesiredScale(AM, BM.Inverse(), DesiredScale3D, *OutTransform);
}

// Blend weights this close to 0 or 1 are taken as exactly 0 or 1.
constexpr double ZeroAnimWeightThresh = 0.00001;
} // namespace

FTransform::FTransform(const FVector& InX, const FVector& InY, const FVector& InZ, const FVector& InTranslation)
{
	SetFromMatrix(FMatrix(InX, InY, InZ, InTranslation));
}

void FTransform::Multiply(FTransform* OutTransform, const FTransform* A, const FTransform* B)
{
	if (AnyHasNegativeScale(A->Scale3D, B->Scale3D))
	{
		MultiplyUsingMatrixWithScale(OutTransform, A, B);
		return;
	}

	// Q(AxB) = Q(B)*Q(A), S(AxB) = S(A)*S(B), T(AxB) = Q(B)*(S(B)*T(A))*-Q(B) + T(B)
	const FQuat Rotation = B->Rotation * A->Rotation;
	// All three parts are worked out before anything is written, because operator*= passes the
	// same object as both OutTransform and A.
	const FVector Scale3D = A->Scale3D * B->Scale3D;
	// B acts on A's translation as on any point. With no rotation, A at (1, 0, 0) and B with scale
	// 2 at (0, 0, 5) give (2, 0, 5).
	const FVector Translation = B->Rotation.RotateVector(B->Scale3D * A->Translation) + B->Translation;
	OutTransform->Rotation = Rotation;
	OutTransform->Scale3D = Scale3D;
	OutTransform->Translation = Translation;
}

FTransform FTransform::operator*(const FTransform& Other) const
{
	FTransform Output;
	Multiply(&Output, this, &Other);
	return Output;
}

void FTransform::operator*=(const FTransform& Other)
{
	Multiply(this, this, &Other);
}

FTransform FTransform::operator*(const FQuat& Other) const
{
	FTransform Output;
	// With no translation and unit scale the rotation turns this transform about the origin, so
	// its translation is turned too.
	const FTransform OtherTransform(Other, FVector::ZeroVector, FVector::OneVector);
	Multiply(&Output, this, &OtherTransform);
	return Output;
}

void FTransform::operator*=(const FQuat& Other)
{
	const FTransform OtherTransform(Other, FVector::ZeroVector, FVector::OneVector);
	Multiply(this, this, &OtherTransform);
}

FMatrix FTransform::ToMatrixWithScale() const
{
	FMatrix OutMatrix;
	OutMatrix.M[3][0] = Translation.X;
	OutMatrix.M[3][1] = Translation.Y;
	OutMatrix.M[3][2] = Translation.Z;

	// The doubled terms are those of the usual unit quaternion to matrix formula. It holds only
	// while Rotation is normalized; otherwise the rows would pick up extra scale.
	const double X2 = Rotation.X + Rotation.X;
	const double Y2 = Rotation.Y + Rotation.Y;
	const double Z2 = Rotation.Z + Rotation.Z;
	{
		const double XX2 = Rotation.X * X2;
		const double YY2 = Rotation.Y * Y2;
		const double ZZ2 = Rotation.Z * Z2;
		// Each row is one local axis, so a whole row shares one scale component: row 0 takes X,
		// row 1 takes Y and row 2 takes Z.
		OutMatrix.M[0][0] = (1.0 - (YY2 + ZZ2)) * Scale3D.X;
		OutMatrix.M[1][1] = (1.0 - (XX2 + ZZ2)) * Scale3D.Y;
		OutMatrix.M[2][2] = (1.0 - (XX2 + YY2)) * Scale3D.Z;
	}
	{
		const double YZ2 = Rotation.Y * Z2;
		const double WX2 = Rotation.W * X2;
		OutMatrix.M[2][1] = (YZ2 - WX2) * Scale3D.Z;
		OutMatrix.M[1][2] = (YZ2 + WX2) * Scale3D.Y;
	}
	{
		const double XY2 = Rotation.X * Y2;
		const double WZ2 = Rotation.W * Z2;
		OutMatrix.M[1][0] = (XY2 - WZ2) * Scale3D.Y;
		OutMatrix.M[0][1] = (XY2 + WZ2) * Scale3D.X;
	}
	{
		const double XZ2 = Rotation.X * Z2;
		const double WY2 = Rotation.W * Y2;
		OutMatrix.M[2][0] = (XZ2 + WY2) * Scale3D.Z;
		OutMatrix.M[0][2] = (XZ2 - WY2) * Scale3D.X;
	}

	OutMatrix.M[0][3] = 0.0;
	OutMatrix.M[1][3] = 0.0;
	OutMatrix.M[2][3] = 0.0;
	OutMatrix.M[3][3] = 1.0;
	return OutMatrix;
}

FMatrix FTransform::ToMatrixNoScale() const
{
	return FQuatRotationTranslationMatrix(Rotation, Translation);
}

FMatrix FTransform::ToInverseMatrixWithScale() const
{
	// The matrix is inverted directly because rotation with uneven scale has an inverse that a
	// single scale, rotation and translation cannot always express.
	return ToMatrixWithScale().Inverse();
}

void FTransform::SetFromMatrix(const FMatrix& InMatrix)
{
	FMatrix M = InMatrix;
	// Only an axis of length zero is no scale: packed models store integer positions under scales near 1e-5.
	Scale3D = M.ExtractScaling(0.0);

	// A mirroring matrix is read as a negative X scale; any axis would look the same.
	if (InMatrix.Determinant() < 0.0)
	{
		// Scale and axis are negated together, so their product is unchanged while M becomes a
		// proper rotation that a quaternion can hold.
		Scale3D.X *= -1.0;
		M.SetAxis(0, -M.GetScaledAxis(EAxis::X));
	}

	// This must follow the scale extraction and the mirror fix, since the conversion expects unit
	// axes without reflection.
	Rotation = FQuat(M);
	Translation = InMatrix.GetOrigin();
	Rotation.Normalize();
}

FTransform FTransform::Inverse() const
{
	const FQuat InvRotation = Rotation.Inverse();
	const FVector InvScale3D = GetSafeScaleReciprocal(Scale3D);
	// Chosen so that this transform's translation maps back to the origin. With scale 2, no
	// rotation and translation (4, 0, 0), the inverse has scale 0.5 and translation (-2, 0, 0),
	// and 4 * 0.5 - 2 is 0.
	const FVector InvTranslation = InvRotation.RotateVector(InvScale3D * -Translation);
	return FTransform(InvRotation, InvTranslation, InvScale3D);
}

FTransform FTransform::GetRelativeTransform(const FTransform& Other) const
{
	FTransform Result;

	if (AnyHasNegativeScale(Scale3D, Other.Scale3D))
	{
		GetRelativeTransformUsingMatrixWithScale(&Result, this, &Other);
		return Result;
	}

	// Solves Result * Other = this. An axis on which Other has almost no scale cannot be recovered
	// and becomes 0.
	const FVector SafeRecipScale3D = GetSafeScaleReciprocal(Other.Scale3D, UE_SMALL_NUMBER);
	Result.Scale3D = Scale3D * SafeRecipScale3D;

	// The quaternion inverse used below presumes unit length, so a rotation that is not normalized
	// yields the identity transform instead.
	if (!Other.Rotation.IsNormalized())
	{
		return FTransform::Identity;
	}

	const FQuat Inverse = Other.Rotation.Inverse();
	Result.Rotation = Inverse * Rotation;
	// Undoes Other in reverse order: translation, rotation, scale. With no rotation, 5 seen from a
	// parent at 1 with scale 2 is (5 - 1) / 2 = 2.
	Result.Translation = (Inverse.RotateVector(Translation - Other.Translation)) * SafeRecipScale3D;
	return Result;
}

FTransform FTransform::GetRelativeTransformReverse(const FTransform& Other) const
{
	FTransform Result;
	const FVector SafeRecipScale3D = GetSafeScaleReciprocal(Scale3D);
	Result.Scale3D = Other.Scale3D * SafeRecipScale3D;
	// The right-hand quaternion acts first: this rotation is undone, then Other's is applied.
	// Applying the result after this rotation therefore gives Other's.
	Result.Rotation = Other.Rotation * Rotation.Inverse();
	Result.Translation = Other.Translation - Result.Scale3D * (Result.Rotation.RotateVector(Translation));
	return Result;
}

void FTransform::SetToRelativeTransform(const FTransform& ParentTransform)
{
	*this = GetRelativeTransform(ParentTransform);
}

FVector FTransform::TransformPosition(const FVector& V) const
{
	return Rotation.RotateVector(Scale3D * V) + Translation;
}

FVector FTransform::TransformPositionNoScale(const FVector& V) const
{
	return Rotation.RotateVector(V) + Translation;
}

FVector FTransform::InverseTransformPosition(const FVector& V) const
{
	// The steps of TransformPosition are undone last to first, so the scale is divided out in
	// local axes and uneven scale is handled. An axis with almost no scale gives 0, not infinity.
	return Rotation.UnrotateVector(V - Translation) * GetSafeScaleReciprocal(Scale3D);
}

FVector FTransform::InverseTransformPositionNoScale(const FVector& V) const
{
	return Rotation.UnrotateVector(V - Translation);
}

FVector FTransform::TransformVector(const FVector& V) const
{
	// Translation is left out because a direction or offset has no position.
	return Rotation.RotateVector(Scale3D * V);
}

FVector FTransform::TransformVectorNoScale(const FVector& V) const
{
	return Rotation.RotateVector(V);
}

FVector FTransform::InverseTransformVector(const FVector& V) const
{
	return Rotation.UnrotateVector(V) * GetSafeScaleReciprocal(Scale3D);
}

FVector FTransform::InverseTransformVectorNoScale(const FVector& V) const
{
	return Rotation.UnrotateVector(V);
}

FVector4 FTransform::TransformFVector4(const FVector4& V) const
{
	const FVector Transform = Rotation.RotateVector(Scale3D * FVector(V.X, V.Y, V.Z));
	const FVector4 Result(Transform, V.W);
	// W weights the translation: 1 moves the vector as a point, 0 leaves it a direction. W itself
	// passes through unchanged.
	return Result + FVector4(Translation * V.W, 0.0);
}

FVector4 FTransform::TransformFVector4NoScale(const FVector4& V) const
{
	const FVector Transform = Rotation.RotateVector(FVector(V.X, V.Y, V.Z));
	const FVector4 Result(Transform, V.W);
	return Result + FVector4(Translation * V.W, 0.0);
}

FQuat FTransform::TransformRotation(const FQuat& Q) const
{
	// Q acts first, then this rotation. Scale has no influence, not even a negative one.
	return Rotation * Q;
}

FQuat FTransform::InverseTransformRotation(const FQuat& Q) const
{
	return Rotation.Inverse() * Q;
}

FTransform FTransform::GetScaled(double InScale) const
{
	FTransform A(*this);
	// Only the scale changes; the translation stays where it was.
	A.Scale3D *= InScale;
	return A;
}

FTransform FTransform::GetScaled(const FVector& InScale) const
{
	FTransform A(*this);
	A.Scale3D *= InScale;
	return A;
}

FVector FTransform::GetScaledAxis(EAxis::Type InAxis) const
{
	switch (InAxis)
	{
	case EAxis::X:
		// The length of the result is the size of the X scale, and a negative scale reverses its
		// direction. GetUnitAxis ignores both.
		return TransformVector(FVector(1, 0, 0));
	case EAxis::Y:
		return TransformVector(FVector(0, 1, 0));
	case EAxis::Z:
		return TransformVector(FVector(0, 0, 1));
	default:
		return FVector::ZeroVector;
	}
}

FVector FTransform::GetUnitAxis(EAxis::Type InAxis) const
{
	switch (InAxis)
	{
	case EAxis::X:
		return TransformVectorNoScale(FVector(1, 0, 0));
	case EAxis::Y:
		return TransformVectorNoScale(FVector(0, 1, 0));
	case EAxis::Z:
		return TransformVectorNoScale(FVector(0, 0, 1));
	default:
		return FVector::ZeroVector;
	}
}

void FTransform::Mirror(EAxis::Type MirrorAxis, EAxis::Type FlipAxis)
{
	FMatrix M = ToMatrixWithScale();
	M.Mirror(MirrorAxis, FlipAxis);
	// Decomposing again keeps the rotation proper; a mirror left in the matrix ends up as a
	// negative X scale.
	SetFromMatrix(M);
}

FVector FTransform::GetSafeScaleReciprocal(const FVector& InScale, double Tolerance)
{
	FVector SafeReciprocalScale;
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		// Zero stands in for the reciprocal of a vanishing scale, so infinities do not spread
		// through later products. (2, 0, -4) becomes (0.5, 0, -0.25). The inclusive comparison
		// catches an exact 0 even with a tolerance of 0.
		SafeReciprocalScale[Axis] = (FMath::Abs(InScale[Axis]) <= Tolerance) ? 0.0 : 1.0 / InScale[Axis];
	}
	return SafeReciprocalScale;
}

bool FTransform::Equals(const FTransform& Other, double Tolerance) const
{
	return RotationEquals(Other, Tolerance) && TranslationEquals(Other, Tolerance) && Scale3DEquals(Other, Tolerance);
}

bool FTransform::EqualsNoScale(const FTransform& Other, double Tolerance) const
{
	return RotationEquals(Other, Tolerance) && TranslationEquals(Other, Tolerance);
}

bool FTransform::IsValid() const
{
	if (ContainsNaN())
	{
		return false;
	}
	if (!Rotation.IsNormalized())
	{
		return false;
	}
	return true;
}

void FTransform::Blend(const FTransform& Atom1, const FTransform& Atom2, double Alpha)
{
	// Both ends copy an atom outright, which also limits the weight: an Alpha of 1.5 gives Atom2
	// and does not extrapolate.
	if (Alpha <= ZeroAnimWeightThresh)
	{
		*this = Atom1;
	}
	else if (Alpha >= 1.0 - ZeroAnimWeightThresh)
	{
		*this = Atom2;
	}
	else
	{
		Translation = FMath::Lerp(Atom1.Translation, Atom2.Translation, Alpha);
		Scale3D = FMath::Lerp(Atom1.Scale3D, Atom2.Scale3D, Alpha);
		Rotation = FQuat::FastLerp(Atom1.Rotation, Atom2.Rotation, Alpha);
		// A linear mix of two unit quaternions is generally shorter than one, so its length must
		// be restored.
		Rotation.Normalize();
	}
}

void FTransform::BlendWith(const FTransform& OtherAtom, double Alpha)
{
	// Blend overwrites this object, so the starting pose is read from a copy.
	const FTransform Self(*this);
	Blend(Self, OtherAtom, Alpha);
}

void FTransform::Accumulate(const FTransform& SourceAtom)
{
	// Only a significant rotation is accumulated.
	if (FMath::Square(SourceAtom.Rotation.W) < 1.0 - UE_DELTA * UE_DELTA)
	{
		// W is the cosine of half the angle, so a square close to 1 means almost no turn,
		// whichever sign the quaternion has. The source turn is applied after the present one.
		Rotation = SourceAtom.Rotation * Rotation;
	}
	Translation += SourceAtom.Translation;
	Scale3D *= SourceAtom.Scale3D;
}

void FTransform::AccumulateWithShortestRotation(const FTransform& DeltaAtom, double BlendWeight)
{
	const FTransform Atom(DeltaAtom * BlendWeight);

	// A quaternion and its negative are the same rotation. A negative dot product means the two
	// lie in opposite halves, where adding would make them cancel, so the delta is subtracted
	// instead.
	if ((Atom.Rotation | Rotation) < 0.0)
	{
		Rotation.X -= Atom.Rotation.X;
		Rotation.Y -= Atom.Rotation.Y;
		Rotation.Z -= Atom.Rotation.Z;
		Rotation.W -= Atom.Rotation.W;
	}
	else
	{
		Rotation.X += Atom.Rotation.X;
		Rotation.Y += Atom.Rotation.Y;
		Rotation.Z += Atom.Rotation.Z;
		Rotation.W += Atom.Rotation.W;
	}
	// The rotation is now a plain sum without unit length; it has to be normalized after the last
	// atom before it is used to rotate.
	Translation += Atom.Translation;
	Scale3D += Atom.Scale3D;
}

void FTransform::AccumulateWithAdditiveScale(const FTransform& Atom, double BlendWeight)
{
	const FVector DefaultScale(1, 1, 1);
	if (FMath::Square(Atom.Rotation.W) < 1.0 - UE_DELTA * UE_DELTA)
	{
		Rotation = Atom.Rotation * Rotation;
	}
	Translation += Atom.Translation * BlendWeight;
	// The atom's scale is an offset from one: 0.5 at weight 0.5 multiplies the scale by 1.25, and
	// an offset of 0 changes nothing.
	Scale3D *= (DefaultScale + Atom.Scale3D * BlendWeight);
}

void FTransform::BlendFromIdentityAndAccumulate(FTransform& FinalAtom, const FTransform& SourceAtom, double BlendWeight)
{
	// The neutral additive pose has zero scale, not one, because its scale is an offset.
	const FTransform AdditiveIdentity(FQuat::Identity, FVector::ZeroVector, FVector::ZeroVector);
	FTransform Delta;
	Delta.Blend(AdditiveIdentity, SourceAtom, BlendWeight);
	// Delta has already been faded by BlendWeight, so the full weight is passed here to avoid
	// fading translation and scale twice.
	FinalAtom.AccumulateWithAdditiveScale(Delta, 1.0);
}
