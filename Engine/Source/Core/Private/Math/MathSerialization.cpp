// Binary forms of the math types: components in declaration order, in the archive's little-endian layout.

#include "Layout/Margin.h"
#include "Math/Box.h"
#include "Math/Box2D.h"
#include "Math/Color.h"
#include "Math/Float16.h"
#include "Math/IntPoint.h"
#include "Math/IntRect.h"
#include "Math/IntVector.h"
#include "Math/Matrix.h"
#include "Math/Plane.h"
#include "Math/Quat.h"
#include "Math/Rotator.h"
#include "Math/Sphere.h"
#include "Math/Transform.h"
#include "Math/Vector.h"
#include "Math/Vector2D.h"
#include "Math/Vector4.h"
#include "Serialization/Archive.h"

namespace UE::Math
{
// The same operator serves loading and saving, so the order of the chain is the stored format;
// reordering it would misread existing data.
FArchive& operator<<(FArchive& Ar, TVector<float>& V)
{
	return Ar << V.X << V.Y << V.Z;
}

FArchive& operator<<(FArchive& Ar, TVector<double>& V)
{
	return Ar << V.X << V.Y << V.Z;
}

FArchive& operator<<(FArchive& Ar, TVector2<float>& V)
{
	return Ar << V.X << V.Y;
}

FArchive& operator<<(FArchive& Ar, TVector2<double>& V)
{
	return Ar << V.X << V.Y;
}
} // namespace UE::Math

FArchive& operator<<(FArchive& Ar, FVector4& V)
{
	return Ar << V.X << V.Y << V.Z << V.W;
}

FArchive& operator<<(FArchive& Ar, FIntPoint& Point)
{
	return Ar << Point.X << Point.Y;
}

FArchive& operator<<(FArchive& Ar, FIntVector& Vector)
{
	return Ar << Vector.X << Vector.Y << Vector.Z;
}

// Goes through the FIntPoint operator twice, so a change to that layout also changes this one.
FArchive& operator<<(FArchive& Ar, FIntRect& Rect)
{
	return Ar << Rect.Min << Rect.Max;
}

FArchive& operator<<(FArchive& Ar, FRotator& R)
{
	return Ar << R.Pitch << R.Yaw << R.Roll;
}

FArchive& operator<<(FArchive& Ar, FQuat& Q)
{
	return Ar << Q.X << Q.Y << Q.Z << Q.W;
}

FArchive& operator<<(FArchive& Ar, FPlane& P)
{
	return Ar << P.X << P.Y << P.Z << P.W;
}

// Row by row, so the translation in row 3 comes last, as elements 12 to 14.
FArchive& operator<<(FArchive& Ar, FMatrix& M)
{
	for (int32 Row = 0; Row < 4; ++Row)
	{
		for (int32 Col = 0; Col < 4; ++Col)
		{
			Ar << M.M[Row][Col];
		}
	}
	return Ar;
}

// The validity flag follows the corners and is part of the stored form, so an invalid box comes
// back invalid.
FArchive& operator<<(FArchive& Ar, FBox& Box)
{
	return Ar << Box.Min << Box.Max << Box.IsValid;
}

FArchive& operator<<(FArchive& Ar, FBox2D& Box)
{
	return Ar << Box.Min << Box.Max << Box.bIsValid;
}

FArchive& operator<<(FArchive& Ar, FSphere& Sphere)
{
	return Ar << Sphere.Center << Sphere.W;
}

// Rotation is stored as a quaternion and comes first, unlike the text form, which starts with the
// translation.
FArchive& operator<<(FArchive& Ar, FTransform& Transform)
{
	return Ar << Transform.Rotation << Transform.Translation << Transform.Scale3D;
}

FArchive& operator<<(FArchive& Ar, FLinearColor& Color)
{
	return Ar << Color.R << Color.G << Color.B << Color.A;
}

FArchive& operator<<(FArchive& Ar, FColor& Color)
{
	// When saving, Packed carries the colour out; when loading, the archive overwrites it and the
	// colour is rebuilt from it. The write-back is limited to loading, so saving leaves Color
	// untouched.
	uint32 Packed = Color.DWColor();
	Ar << Packed;
	if (Ar.IsLoading())
	{
		Color = FColor(Packed);
	}
	return Ar;
}

// Stores the raw half-precision bits, so no rounding through float takes place.
FArchive& operator<<(FArchive& Ar, FFloat16& Value)
{
	return Ar << Value.Encoded;
}

FArchive& operator<<(FArchive& Ar, FMargin& Margin)
{
	return Ar << Margin.Left << Margin.Top << Margin.Right << Margin.Bottom;
}
