// Text forms of the math types: the engine's ToString formats and the matching InitFromString parsers.

#include "Containers/UnrealString.h"
#include "Math/Box.h"
#include "Math/Box2D.h"
#include "Math/Color.h"
#include "Math/IntPoint.h"
#include "Math/IntRect.h"
#include "Math/IntVector.h"
#include "Math/Matrix.h"
#include "Math/Plane.h"
#include "Math/Quat.h"
#include "Math/RandomStream.h"
#include "Math/Rotator.h"
#include "Math/Transform.h"
#include "Math/Vector.h"
#include "Math/Vector2D.h"
#include "Math/Vector4.h"
#include "Misc/CString.h"

namespace
{
// Folds a to z only and leaves other characters as they are, so matching does not depend on the
// locale.
TCHAR FoldAscii(TCHAR C)
{
	return (C >= TEXT('a') && C <= TEXT('z')) ? (TCHAR)(C - TEXT('a') + TEXT('A')) : C;
}

// Case-insensitive search for Key, as the engine's value parser does; null when absent.
const TCHAR* FindKey(const TCHAR* Stream, const TCHAR* Key)
{
	// An empty key would match at the first character, so it is treated as absent.
	if (!Stream || !Key || !*Key)
	{
		return nullptr;
	}
	// Tries the key at each position and returns the text just past the first match: "Y=" in "X=1
	// Y=2" returns "2". Nothing requires a word boundary, so the key also matches at the end of a
	// longer name.
	for (const TCHAR* Start = Stream; *Start; ++Start)
	{
		const TCHAR* S = Start;
		const TCHAR* K = Key;
		while (*S && *K && FoldAscii(*S) == FoldAscii(*K))
		{
			++S;
			++K;
		}
		if (!*K)
		{
			return S;
		}
	}
	return nullptr;
}

// Text after the key that is not a number reads as 0, as in the engine.
template <typename T>
bool ParseNumber(const FString& Source, const TCHAR* Key, T& OutValue)
{
	const TCHAR* After = FindKey(*Source, Key);
	// OutValue is left untouched when the key is absent. Callers rely on this by setting defaults
	// first and ignoring the result for optional fields.
	if (!After)
	{
		return false;
	}
	if constexpr (std::is_floating_point_v<T>)
	{
		OutValue = (T)FCString::Atod(After);
	}
	else
	{
		// Integers are read at 64 bits and then narrowed to T, so the caller's type decides what
		// happens to large numbers.
		OutValue = (T)FCString::Atoi64(After);
	}
	return true;
}
} // namespace

namespace UE::Math
{
template <typename T>
FString TVector<T>::ToString() const
{
	return FString::Printf(TEXT("X=%3.3f Y=%3.3f Z=%3.3f"), (double)X, (double)Y, (double)Z);
}

template <typename T>
FString TVector<T>::ToCompactString() const
{
	if (IsNearlyZero())
	{
		return FString::Printf(TEXT("V(0)"));
	}

	FString ReturnString(TEXT("V("));
	bool bIsEmptyString = true;
	const TCHAR* Names[3] = {TEXT("X"), TEXT("Y"), TEXT("Z")};
	// Components near zero are left out, and the flag puts a comma only between those printed: (1,
	// 0, 2.5) gives "V(X=1.00, Z=2.50)". The early return covers the case where nothing would be
	// printed.
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		if (!FMath::IsNearlyZero((*this)[Axis]))
		{
			if (!bIsEmptyString)
			{
				ReturnString += TEXT(", ");
			}
			ReturnString += FString::Printf(TEXT("%s=%.2f"), Names[Axis], (double)(*this)[Axis]);
			bIsEmptyString = false;
		}
	}
	ReturnString += TEXT(")");
	return ReturnString;
}

template <typename T>
bool TVector<T>::InitFromString(const FString& InSourceString)
{
	// Zeroing first defines the result on failure. The && chain stops at the first missing key, so
	// "X=1 Z=3" returns false with X at 1 and both Y and Z at 0.
	X = Y = Z = 0;
	return ParseNumber(InSourceString, TEXT("X="), X) && ParseNumber(InSourceString, TEXT("Y="), Y) && ParseNumber(InSourceString, TEXT("Z="), Z);
}

template <typename T>
FString TVector2<T>::ToString() const
{
	return FString::Printf(TEXT("X=%3.3f Y=%3.3f"), (double)X, (double)Y);
}

template <typename T>
bool TVector2<T>::InitFromString(const FString& InSourceString)
{
	X = Y = 0;
	return ParseNumber(InSourceString, TEXT("X="), X) && ParseNumber(InSourceString, TEXT("Y="), Y);
}

// The template bodies live in this source file, so other translation units link against these
// instantiations; another component type would need its own lines here.
template FString TVector<float>::ToString() const;
template FString TVector<double>::ToString() const;
template FString TVector<float>::ToCompactString() const;
template FString TVector<double>::ToCompactString() const;
template bool TVector<float>::InitFromString(const FString&);
template bool TVector<double>::InitFromString(const FString&);
template FString TVector2<float>::ToString() const;
template FString TVector2<double>::ToString() const;
template bool TVector2<float>::InitFromString(const FString&);
template bool TVector2<double>::InitFromString(const FString&);
} // namespace UE::Math

FString FVector4::ToString() const
{
	return FString::Printf(TEXT("X=%3.3f Y=%3.3f Z=%3.3f W=%3.3f"), X, Y, Z, W);
}

bool FVector4::InitFromString(const FString& InSourceString)
{
	// W falls back to 1 when absent. It is read even after X, Y or Z failed, and its absence does
	// not affect the returned result.
	X = Y = Z = 0;
	W = 1.0;
	const bool bSuccessful = ParseNumber(InSourceString, TEXT("X="), X) && ParseNumber(InSourceString, TEXT("Y="), Y) && ParseNumber(InSourceString, TEXT("Z="), Z);
	// W is optional.
	ParseNumber(InSourceString, TEXT("W="), W);
	return bSuccessful;
}

FString FIntPoint::ToString() const
{
	return FString::Printf(TEXT("X=%d Y=%d"), X, Y);
}

bool FIntPoint::InitFromString(const FString& InSourceString)
{
	X = Y = 0;
	return ParseNumber(InSourceString, TEXT("X="), X) && ParseNumber(InSourceString, TEXT("Y="), Y);
}

FString FIntVector::ToString() const
{
	return FString::Printf(TEXT("X=%d Y=%d Z=%d"), X, Y, Z);
}

bool FIntVector::InitFromString(const FString& InSourceString)
{
	X = Y = Z = 0;
	return ParseNumber(InSourceString, TEXT("X="), X) && ParseNumber(InSourceString, TEXT("Y="), Y) && ParseNumber(InSourceString, TEXT("Z="), Z);
}

// Nests the point format, for example "Min=(X=0 Y=0) Max=(X=4 Y=3)".
FString FIntRect::ToString() const
{
	return FString::Printf(TEXT("Min=(%s) Max=(%s)"), *Min.ToString(), *Max.ToString());
}

FString FRotator::ToString() const
{
	return FString::Printf(TEXT("P=%f Y=%f R=%f"), Pitch, Yaw, Roll);
}

// Same scheme as the compact vector form, with the angles copied into an array so that one loop
// can walk them: a yaw of 90 alone gives "R(Y=90.00)".
FString FRotator::ToCompactString() const
{
	if (IsNearlyZero())
	{
		return FString::Printf(TEXT("R(0)"));
	}

	FString ReturnString(TEXT("R("));
	bool bIsEmptyString = true;
	const TCHAR* Names[3] = {TEXT("P"), TEXT("Y"), TEXT("R")};
	const double Values[3] = {Pitch, Yaw, Roll};
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		if (!FMath::IsNearlyZero(Values[Axis]))
		{
			if (!bIsEmptyString)
			{
				ReturnString += TEXT(", ");
			}
			ReturnString += FString::Printf(TEXT("%s=%.2f"), Names[Axis], Values[Axis]);
			bIsEmptyString = false;
		}
	}
	ReturnString += TEXT(")");
	return ReturnString;
}

// The keys are the single letters that ToString writes, so the two have to change together.
bool FRotator::InitFromString(const FString& InSourceString)
{
	Pitch = Yaw = Roll = 0;
	return ParseNumber(InSourceString, TEXT("P="), Pitch) && ParseNumber(InSourceString, TEXT("Y="), Yaw) && ParseNumber(InSourceString, TEXT("R="), Roll);
}

// Nine decimals instead of three, because small errors in a quaternion's components turn into
// visible rotation and lost unit length.
FString FQuat::ToString() const
{
	return FString::Printf(TEXT("X=%.9f Y=%.9f Z=%.9f W=%.9f"), X, Y, Z, W);
}

bool FQuat::InitFromString(const FString& InSourceString)
{
	// Starts from the identity rotation. Unlike FVector4, W is required here.
	X = Y = Z = 0;
	W = 1;
	return ParseNumber(InSourceString, TEXT("X="), X) && ParseNumber(InSourceString, TEXT("Y="), Y) && ParseNumber(InSourceString, TEXT("Z="), Z) && ParseNumber(InSourceString, TEXT("W="), W);
}

FString FPlane::ToString() const
{
	return FString::Printf(TEXT("X=%3.3f Y=%3.3f Z=%3.3f W=%3.3f"), X, Y, Z, W);
}

FString FMatrix::ToString() const
{
	FString Output;
	for (int32 Row = 0; Row < 4; ++Row)
	{
		// %g keeps about six significant digits, and each row, the last included, ends with a
		// space.
		Output += FString::Printf(TEXT("[%g %g %g %g] "), M[Row][0], M[Row][1], M[Row][2], M[Row][3]);
	}
	return Output;
}

FString FBox::ToString() const
{
	return FString::Printf(TEXT("IsValid=%s, Min=(%s), Max=(%s)"), IsValid ? TEXT("true") : TEXT("false"), *Min.ToString(), *Max.ToString());
}

bool FBox::InitFromString(const FString& InSourceString)
{
	// The key includes the opening parenthesis, so the returned text starts at that corner's own
	// "X=". It runs on to the end of the source, and the first-match search then picks the nearest
	// numbers.
	const TCHAR* MinText = FindKey(*InSourceString, TEXT("Min=("));
	const TCHAR* MaxText = FindKey(*InSourceString, TEXT("Max=("));
	if (!MinText || !MaxText)
	{
		return false;
	}
	// Both corners are parsed into locals, so a failure leaves the box as it was. The IsValid text
	// is not read; a successful parse marks the box valid.
	FVector NewMin;
	FVector NewMax;
	if (!NewMin.InitFromString(FString(MinText)) || !NewMax.InitFromString(FString(MaxText)))
	{
		return false;
	}
	Min = NewMin;
	Max = NewMax;
	IsValid = 1;
	return true;
}

FString FBox2D::ToString() const
{
	return FString::Printf(TEXT("bIsValid=%s, Min=(%s), Max=(%s)"), bIsValid ? TEXT("true") : TEXT("false"), *Min.ToString(), *Max.ToString());
}

// Several labelled lines for display. InitFromString reads the compact ToString form, not this
// one.
FString FTransform::ToHumanReadableString() const
{
	const FRotator R(Rotator());
	const FVector T(GetTranslation());
	const FVector S(GetScale3D());

	FString Output = FString::Printf(TEXT("Rotation: Pitch %f Yaw %f Roll %f\r\n"), R.Pitch, R.Yaw, R.Roll);
	Output += FString::Printf(TEXT("Translation: %f %f %f\r\n"), T.X, T.Y, T.Z);
	Output += FString::Printf(TEXT("Scale3D: %f %f %f\r\n"), S.X, S.Y, S.Z);
	return Output;
}

// Order is translation, then pitch, yaw, roll, then scale: "1,2,3|0,90,0|1,1,1". InitFromString
// depends on this order.
FString FTransform::ToString() const
{
	const FRotator R(Rotator());
	const FVector T(GetTranslation());
	const FVector S(GetScale3D());
	return FString::Printf(TEXT("%f,%f,%f|%f,%f,%f|%f,%f,%f"), T.X, T.Y, T.Z, R.Pitch, R.Yaw, R.Roll, S.X, S.Y, S.Z);
}

bool FTransform::InitFromString(const FString& Source)
{
	// Exactly three groups of three comma separated numbers, split by '|'.
	double Values[9] = {};
	int32 Count = 0;
	int32 Groups = 1;
	FString Token;
	// Ends the current number. It fails on an empty token, on a tenth number, and on characters
	// outside digits, sign, point and exponent, so words such as "nan" or "inf" are refused before
	// Atod sees them.
	const auto Flush = [&Values, &Count, &Token]()
	{
		const FString Trimmed = Token.TrimStartAndEnd();
		if (Trimmed.IsEmpty() || Count >= 9)
		{
			return false;
		}
		for (int32 Index = 0; Index < Trimmed.Len(); ++Index)
		{
			const TCHAR C = Trimmed[Index];
			const bool bNumberChar = (C >= TEXT('0') && C <= TEXT('9')) || C == TEXT('.') || C == TEXT('-') || C == TEXT('+') || C == TEXT('e') || C == TEXT('E');
			if (!bNumberChar)
			{
				return false;
			}
		}
		Values[Count++] = FCString::Atod(*Trimmed);
		Token.Empty();
		return true;
	};

	for (int32 Index = 0; Index < Source.Len(); ++Index)
	{
		const TCHAR C = Source[Index];
		if (C == TEXT(',') || C == TEXT('|'))
		{
			if (!Flush())
			{
				return false;
			}
			if (C == TEXT('|'))
			{
				// Each bar must close a full group: Count has to be 3 at the first and 6 at the
				// second. "1,2|3" stops here with Count at 2.
				if (Count != Groups * 3)
				{
					return false;
				}
				++Groups;
			}
		}
		else
		{
			Token.AppendChar(C);
		}
	}
	// No separator follows the last number, so it is flushed here. A trailing comma or bar leaves
	// an empty token, which fails.
	if (!Flush() || Count != 9 || Groups != 3)
	{
		return false;
	}

	// Members are written only after the whole text has passed, so a rejected string leaves the
	// transform unchanged.
	Translation = FVector(Values[0], Values[1], Values[2]);
	Rotation = FRotator(Values[3], Values[4], Values[5]).Quaternion();
	Scale3D = FVector(Values[6], Values[7], Values[8]);
	return true;
}

FString FLinearColor::ToString() const
{
	return FString::Printf(TEXT("(R=%f,G=%f,B=%f,A=%f)"), R, G, B, A);
}

bool FLinearColor::InitFromString(const FString& InSourceString)
{
	// Opaque black is the starting point, so text without "A=" yields an opaque colour.
	R = G = B = 0.f;
	A = 1.f;
	const bool bSuccessful = ParseNumber(InSourceString, TEXT("R="), R) && ParseNumber(InSourceString, TEXT("G="), G) && ParseNumber(InSourceString, TEXT("B="), B);
	// Alpha is optional.
	ParseNumber(InSourceString, TEXT("A="), A);
	return bSuccessful;
}

FColor FColor::FromHex(const FString& HexString)
{
	// The leading '#' is optional and does not count as a digit. Lengths other than 3, 4, 6 and 8
	// end in transparent black.
	const int32 StartIndex = (!HexString.IsEmpty() && HexString[0] == TEXT('#')) ? 1 : 0;
	const int32 Digits = HexString.Len() - StartIndex;
	const auto Nibble = [&HexString, StartIndex](int32 Offset)
	{
		return ParseHexDigit(HexString[StartIndex + Offset]);
	};
	const auto Byte = [&Nibble](int32 Offset)
	{
		return (uint8)((Nibble(Offset) << 4) + Nibble(Offset + 1));
	};

	if (Digits == 3)
	{
		const int32 R = Nibble(0);
		const int32 G = Nibble(1);
		const int32 B = Nibble(2);
		// A short form repeats each digit, so F80 means FF8800: the digit 8 becomes (8 << 4) + 8 =
		// 136, and F reaches the full 255.
		return FColor((uint8)((R << 4) + R), (uint8)((G << 4) + G), (uint8)((B << 4) + B), 255);
	}
	if (Digits == 4)
	{
		const int32 R = Nibble(0);
		const int32 G = Nibble(1);
		const int32 B = Nibble(2);
		const int32 A = Nibble(3);
		return FColor((uint8)((R << 4) + R), (uint8)((G << 4) + G), (uint8)((B << 4) + B), (uint8)((A << 4) + A));
	}
	if (Digits == 6)
	{
		return FColor(Byte(0), Byte(2), Byte(4), 255);
	}
	if (Digits == 8)
	{
		return FColor(Byte(0), Byte(2), Byte(4), Byte(6));
	}
	return FColor(0, 0, 0, 0);
}

// Always eight digits in red, green, blue, alpha order, which is the order FromHex reads back:
// (255, 128, 0, 255) gives "FF8000FF".
FString FColor::ToHex() const
{
	return FString::Printf(TEXT("%02X%02X%02X%02X"), R, G, B, A);
}

FString FColor::ToString() const
{
	return FString::Printf(TEXT("(R=%i,G=%i,B=%i,A=%i)"), R, G, B, A);
}

bool FColor::InitFromString(const FString& InSourceString)
{
	R = G = B = 0;
	A = 255;
	int64 InR = 0;
	int64 InG = 0;
	int64 InB = 0;
	int64 InA = 255;
	// A missing key stops the chain, so later channels keep their 0, and whatever was read is
	// still stored below. A value of 300 is stored as 44.
	const bool bSuccessful = ParseNumber(InSourceString, TEXT("R="), InR) && ParseNumber(InSourceString, TEXT("G="), InG) && ParseNumber(InSourceString, TEXT("B="), InB);
	ParseNumber(InSourceString, TEXT("A="), InA);
	// Out-of-range numbers wrap to a byte, as the engine's byte parser does.
	R = (uint8)InR;
	G = (uint8)InG;
	B = (uint8)InB;
	A = (uint8)InA;
	return bSuccessful;
}

FString FRandomStream::ToString() const
{
	return FString::Printf(TEXT("FRandomStream(InitialSeed=%i, Seed=%u)"), InitialSeed, Seed);
}
