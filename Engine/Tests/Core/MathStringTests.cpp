/*
 * These tests pin the text and binary forms of the math types. They compare printed text exactly,
 * parse it back, feed malformed text to the parsers, convert colours to and from hex, and stream
 * values through an in-memory archive. The precision of each printed format decides how closely
 * the parsed value can match, so print widths and round-trip tolerances belong together.
 * FMathTestArchive serves the serialization test: the values are saved first, StartLoading rewinds
 * the buffer, and then they must be loaded in the same order.
 */
#include "CoreMinimal.h"

#include "MathTestHelpers.h"

#include "Serialization/Archive.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(MathStrings, ToStringFormats)
{
	// Three decimals, rounded: 3.14159 prints as 3.142, so vector text loses precision beyond the
	// third decimal.
	EXPECT_EQ(FVector(1, -2.5, 3.14159).ToString(), FString(TEXT("X=1.000 Y=-2.500 Z=3.142")));
	EXPECT_EQ(FVector3f(1, 2, 3).ToString(), FString(TEXT("X=1.000 Y=2.000 Z=3.000")));
	EXPECT_EQ(FVector2D(0.5, -1).ToString(), FString(TEXT("X=0.500 Y=-1.000")));
	EXPECT_EQ(FVector4(1, 2, 3, 4).ToString(), FString(TEXT("X=1.000 Y=2.000 Z=3.000 W=4.000")));
	EXPECT_EQ(FRotator(10, 20.5, -30).ToString(), FString(TEXT("P=10.000000 Y=20.500000 R=-30.000000")));
	// Quaternions print nine decimals, against three for vectors. The round trip in
	// InitFromStringRoundTrips relies on this to stay within 1e-8.
	EXPECT_EQ(FQuat::Identity.ToString(), FString(TEXT("X=0.000000000 Y=0.000000000 Z=0.000000000 W=1.000000000")));
	EXPECT_EQ(FIntPoint(3, -4).ToString(), FString(TEXT("X=3 Y=-4")));
	EXPECT_EQ(FIntVector(1, 2, 3).ToString(), FString(TEXT("X=1 Y=2 Z=3")));
	EXPECT_EQ(FLinearColor(1, 0.5f, 0, 1).ToString(), FString(TEXT("(R=1.000000,G=0.500000,B=0.000000,A=1.000000)")));
	EXPECT_EQ(FColor(1, 2, 3, 4).ToString(), FString(TEXT("(R=1,G=2,B=3,A=4)")));
	EXPECT_EQ(FBox(FVector(0, 0, 0), FVector(1, 1, 1)).ToString(), FString(TEXT("IsValid=true, Min=(X=0.000 Y=0.000 Z=0.000), Max=(X=1.000 Y=1.000 Z=1.000)")));
	// An empty box prints zeros for both corners, so only the IsValid part tells it from a real
	// box that is a point at the origin.
	EXPECT_EQ(FBox(ForceInit).ToString(), FString(TEXT("IsValid=false, Min=(X=0.000 Y=0.000 Z=0.000), Max=(X=0.000 Y=0.000 Z=0.000)")));
	// The three groups split by '|' are translation, rotation and scale, each with three numbers.
	// The identity rotation prints as zeros and the default scale as ones.
	EXPECT_EQ(FTransform(FVector(1, 2, 3)).ToString(), FString(TEXT("1.000000,2.000000,3.000000|0.000000,0.000000,0.000000|1.000000,1.000000,1.000000")));
	EXPECT_EQ(FVector::ZeroVector.ToCompactString(), FString(TEXT("V(0)")));
	// The compact form leaves out zero components, and a vector of zeros collapses to V(0).
	EXPECT_EQ(FVector(0, 2, 0).ToCompactString(), FString(TEXT("V(Y=2.00)")));
}

TEST(MathStrings, InitFromStringRoundTrips)
{
	FVector Vector;
	// Exact equality works here because 1.5, -2 and 3 survive three decimals. A component such as
	// 3.14159 would come back as 3.142.
	EXPECT_TRUE(Vector.InitFromString(FVector(1.5, -2, 3).ToString()));
	EXPECT_EQ(Vector, FVector(1.5, -2, 3));
	// Keys match in either case, but all three must be present: the text without Z below is
	// refused.
	EXPECT_TRUE(Vector.InitFromString(TEXT("x=4 y=5 z=6")));
	EXPECT_EQ(Vector, FVector(4, 5, 6));
	EXPECT_FALSE(Vector.InitFromString(TEXT("X=1 Y=2")));

	FVector2D Vector2D;
	EXPECT_TRUE(Vector2D.InitFromString(TEXT("X=0.25 Y=-8")));
	EXPECT_EQ(Vector2D, FVector2D(0.25, -8));

	FRotator Rotator;
	EXPECT_TRUE(Rotator.InitFromString(FRotator(10, 20, 30).ToString()));
	EXPECT_EQ(Rotator, FRotator(10, 20, 30));

	FQuat Quat;
	const FQuat Source = FRotator(10, 20, 30).Quaternion();
	EXPECT_TRUE(Quat.InitFromString(Source.ToString()));
	// Nine printed decimals leave an error of at most 5e-10 per component, well inside 1e-8.
	EXPECT_TRUE(Quat.Equals(Source, 1e-8));

	FLinearColor Linear;
	// Alpha is optional and becomes 1 when missing, whereas a missing R makes the parse fail, as
	// the last check on Linear shows.
	EXPECT_TRUE(Linear.InitFromString(TEXT("(R=0.5,G=0.25,B=1)")));
	EXPECT_EQ(Linear, FLinearColor(0.5f, 0.25f, 1.0f, 1.0f));
	EXPECT_TRUE(Linear.InitFromString(FLinearColor(0.1f, 0.2f, 0.3f, 0.4f).ToString()));
	EXPECT_TRUE(Linear.Equals(FLinearColor(0.1f, 0.2f, 0.3f, 0.4f), 1e-6f));
	EXPECT_FALSE(Linear.InitFromString(TEXT("(G=1,B=1)")));

	FColor Color;
	EXPECT_TRUE(Color.InitFromString(TEXT("(R=10,G=20,B=30,A=40)")));
	EXPECT_EQ(Color, FColor(10, 20, 30, 40));
	// Color still holds A=40 from the parse before, so 255 proves that a missing A is written as
	// opaque rather than left at its old value.
	EXPECT_TRUE(Color.InitFromString(TEXT("(R=10,G=20,B=30)")));
	EXPECT_EQ(Color.A, 255);

	FIntPoint Point;
	EXPECT_TRUE(Point.InitFromString(TEXT("X=-3 Y=12")));
	EXPECT_EQ(Point, FIntPoint(-3, 12));

	FTransform Transform;
	const FTransform Original(FRotator(10, 20, 30), FVector(1, 2, 3), FVector(1, 2, 1));
	EXPECT_TRUE(Transform.InitFromString(Original.ToString()));
	// The text holds six decimals, so the parsed numbers are slightly rounded and the comparison
	// needs a tolerance.
	EXPECT_TRUE(Transform.Equals(Original, 1e-5));

	FBox Box;
	EXPECT_TRUE(Box.InitFromString(FBox(FVector(-1, -2, -3), FVector(4, 5, 6)).ToString()));
	EXPECT_EQ(Box, FBox(FVector(-1, -2, -3), FVector(4, 5, 6)));
}

TEST(MathStrings, HostileTextNeverCrashes)
{
	// The inputs cover empty text, keys without values, wrong group counts, letters in place of
	// numbers, values too large for a double, and an unclosed parenthesis.
	const TCHAR* Inputs[] = {
		TEXT(""),
		TEXT("X="),
		TEXT("X=Y=Z="),
		TEXT("garbage"),
		TEXT("1,2,3|4,5"),
		TEXT("1,2,3|4,5,6|7,8,9|10"),
		TEXT("a,b,c|d,e,f|g,h,i"),
		TEXT("||"),
		TEXT("X=1e999 Y=-1e999 Z=nan"),
		TEXT("(R=,G=,B=)"),
		TEXT("Min=(X=1 Max=("),
	};
	for (const TCHAR* Input : Inputs)
	{
		const FString Text(Input);
		// Only the transform's result is checked in this loop. The other parsers may accept or
		// refuse the text, as long as they return.
		FVector Vector;
		Vector.InitFromString(Text);
		FRotator Rotator;
		Rotator.InitFromString(Text);
		FLinearColor Linear;
		Linear.InitFromString(Text);
		FColor Color;
		Color.InitFromString(Text);
		FBox Box;
		Box.InitFromString(Text);
		FTransform Transform;
		// No input has exactly three groups of three numbers, so each one must be refused. The
		// streamed text names the failing input.
		EXPECT_FALSE(Transform.InitFromString(Text)) << TCHAR_TO_UTF8(Input);
		FColor::FromHex(Text);
	}
	FTransform Untouched(FVector(5, 5, 5));
	// The first group "1,2,3" is valid by itself. The translation must still be 5,5,5 afterwards,
	// so a parser may not store any group before the whole text has passed.
	EXPECT_FALSE(Untouched.InitFromString(TEXT("1,2,3|4,5")));
	EXPECT_EQ(Untouched.GetTranslation(), FVector(5, 5, 5));
}

TEST(MathStrings, FromHexTable)
{
	struct FCase
	{
		const TCHAR* Text;
		FColor Expected;
	};
	// The number of digits after one optional '#' picks the format. Three or four digits are each
	// doubled, so "#F80" gives FF, 88, 00; six digits get alpha 255; eight carry their own alpha.
	// "##FF8000" fails because the second '#' counts as a character and makes seven.
	const FCase Cases[] = {
		{TEXT("#FF8000"), FColor(255, 128, 0, 255)},
		{TEXT("FF8000"), FColor(255, 128, 0, 255)},
		{TEXT("#ff8000"), FColor(255, 128, 0, 255)},
		{TEXT("#11223344"), FColor(0x11, 0x22, 0x33, 0x44)},
		{TEXT("11223344"), FColor(0x11, 0x22, 0x33, 0x44)},
		{TEXT("#F80"), FColor(0xFF, 0x88, 0x00, 255)},
		{TEXT("abc"), FColor(0xAA, 0xBB, 0xCC, 255)},
		{TEXT("#000000"), FColor(0, 0, 0, 255)},
		{TEXT("#FFFFFFFF"), FColor(255, 255, 255, 255)},
		{TEXT("#F80A"), FColor(0xFF, 0x88, 0x00, 0xAA)},
		{TEXT("f80a"), FColor(0xFF, 0x88, 0x00, 0xAA)},
		// Other lengths give transparent black.
		{TEXT(""), FColor(0, 0, 0, 0)},
		{TEXT("#"), FColor(0, 0, 0, 0)},
		{TEXT("#12345"), FColor(0, 0, 0, 0)},
		{TEXT("#1234567"), FColor(0, 0, 0, 0)},
		{TEXT("#123456789"), FColor(0, 0, 0, 0)},
		{TEXT("##FF8000"), FColor(0, 0, 0, 0)},
		// A non-hex digit counts as 0.
		{TEXT("#GG8000"), FColor(0, 128, 0, 255)},
		{TEXT("#FF80ZZ"), FColor(255, 128, 0, 255)},
		{TEXT("#-F8"), FColor(0, 0xFF, 0x88, 255)},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.Text));
		EXPECT_EQ(FColor::FromHex(FString(Case.Text)), Case.Expected);
	}
}

TEST(MathStrings, ToHexIsUpperCaseRGBA)
{
	EXPECT_EQ(FColor(255, 128, 0, 255).ToHex(), FString(TEXT("FF8000FF")));
	// Each channel takes two digits with a leading zero, so 0x0a gives "0A". Without the padding
	// the digit count would change and FromHex would read another format.
	EXPECT_EQ(FColor(0x0a, 0xbc, 0xde, 0x01).ToHex(), FString(TEXT("0ABCDE01")));
	EXPECT_EQ(FColor::Transparent.ToHex(), FString(TEXT("00000000")));
	for (const FColor& Color : {FColor(1, 2, 3, 4), FColor(250, 0, 99, 255), FColor::White})
	{
		// The eight digits carry alpha too, so a colour with alpha 4 comes back whole, with or
		// without '#'.
		EXPECT_EQ(FColor::FromHex(Color.ToHex()), Color);
		EXPECT_EQ(FColor::FromHex(TEXT("#") + Color.ToHex()), Color);
	}

	// A light colour shown as hex: linear to 8-bit sRGB, then "#" + RRGGBBAA.
	const FLinearColor Linear = FLinearColor::FromSRGBColor(FColor(7, 128, 248));
	// ToFColor(true) applies the sRGB curve that FromSRGBColor removed, so 7, 128, 248 return as
	// 07, 80, F8. The final FF is the alpha of a colour built from three channels.
	EXPECT_EQ(TEXT("#") + Linear.ToFColor(true).ToHex(), FString(TEXT("#0780F8FF")));
}

namespace
{
// Bytes in memory, written then read back by the same code.
class FMathTestArchive : public FArchive
{
public:
	// Saving appends here, and StartLoading keeps the contents for reading back.
	TArray<uint8> Bytes;
	// Offset of the next byte to read. While saving into an empty archive it equals the number of
	// bytes written.
	int64 Position = 0;

	// Call this between saving and loading. Without the rewind, Position would still be at the end
	// and the first read would fail.
	void StartLoading()
	{
		SetIsSaving(false);
		SetIsLoading(true);
		Position = 0;
	}

	// One function serves both directions: it copies out of Bytes when the archive is loading and
	// appends in any other state.
	void Serialize(void* Data, int64 Num) override
	{
		if (IsLoading())
		{
			// The bounds test comes before the copy. A short read sets the error, zeroes the
			// destination so that the caller gets defined bytes, and returns without moving
			// Position.
			if (Position + Num > Bytes.Num())
			{
				SetError();
				std::memset(Data, 0, (size_t)Num);
				return;
			}
			std::memcpy(Data, Bytes.GetData() + Position, (size_t)Num);
		}
		else
		{
			for (int64 Index = 0; Index < Num; ++Index)
			{
				Bytes.Add(static_cast<const uint8*>(Data)[Index]);
			}
		}
		Position += Num;
	}

	int64 Tell() override { return Position; }
	int64 TotalSize() override { return Bytes.Num(); }
};
} // namespace

TEST(MathSerialization, RoundTripsThroughAnArchive)
{
	FVector Vector(1, -2, 3.5);
	FVector3f Vector3f(4, 5, 6);
	FVector2D Vector2D(7, 8);
	FRotator Rotator(10, 20, 30);
	FQuat Quat = FRotator(1, 2, 3).Quaternion();
	FTransform Transform(FRotator(5, 6, 7), FVector(1, 2, 3), FVector(2, 2, 2));
	FBox Box(FVector(0, 0, 0), FVector(1, 2, 3));
	FBox2D Box2D(FVector2D(-1, -1), FVector2D(1, 1));
	FLinearColor Linear(0.1f, 0.2f, 0.3f, 0.4f);
	FColor Color(1, 2, 3, 4);
	FIntPoint Point(5, -6);
	FMatrix Matrix = FRotationTranslationMatrix(FRotator(1, 2, 3), FVector(4, 5, 6));
	FFloat16 Half(1.5f);
	FMargin Margin(1, 2, 3, 4);

	FMathTestArchive Archive;
	Archive.SetIsSaving(true);
	// The expected sizes add up to 447 bytes. The transform's 80 are four doubles of rotation plus
	// three each for translation and scale. FBox takes 49, six doubles and one more byte, while
	// FBox2D takes 36, four doubles and four more bytes.
	Archive << Vector << Vector3f << Vector2D << Rotator << Quat << Transform << Box << Box2D << Linear << Color << Point << Matrix << Half << Margin;
	// Vector: 3 doubles; the packed colour: 4 bytes.
	EXPECT_EQ(Archive.Bytes.Num(), 24 + 12 + 16 + 24 + 32 + 80 + 49 + 36 + 16 + 4 + 8 + 128 + 2 + 16);

	FVector OutVector;
	FVector3f OutVector3f;
	FVector2D OutVector2D;
	FRotator OutRotator;
	FQuat OutQuat;
	FTransform OutTransform;
	FBox OutBox;
	FBox2D OutBox2D;
	FLinearColor OutLinear;
	FColor OutColor;
	FIntPoint OutPoint;
	FMatrix OutMatrix;
	FFloat16 OutHalf;
	FMargin OutMargin;
	Archive.StartLoading();
	// The stream holds no names or type tags, so the read order must repeat the write order
	// exactly.
	Archive << OutVector << OutVector3f << OutVector2D << OutRotator << OutQuat << OutTransform << OutBox << OutBox2D << OutLinear << OutColor << OutPoint << OutMatrix << OutHalf << OutMargin;
	EXPECT_FALSE(Archive.IsError());
	EXPECT_EQ(OutVector, Vector);
	EXPECT_EQ(OutVector3f, Vector3f);
	EXPECT_EQ(OutVector2D, Vector2D);
	EXPECT_EQ(OutRotator, Rotator);
	EXPECT_EQ(OutQuat, Quat);
	// Zero tolerance is possible because the bytes are copied unchanged, unlike the text round
	// trips.
	EXPECT_TRUE(OutTransform.Equals(Transform, 0.0));
	EXPECT_EQ(OutBox, Box);
	EXPECT_TRUE(OutBox.IsValid);
	EXPECT_EQ(OutBox2D, Box2D);
	EXPECT_TRUE(OutBox2D.bIsValid);
	EXPECT_EQ(OutLinear, Linear);
	EXPECT_EQ(OutColor, Color);
	EXPECT_EQ(OutPoint, Point);
	EXPECT_EQ(OutMatrix, Matrix);
	EXPECT_EQ(OutHalf, Half);
	EXPECT_EQ(OutMargin, Margin);

	// A truncated stream fails the archive instead of reading past the end.
	FMathTestArchive Short;
	// One byte is far less than the 24 a vector needs, so the bounds test in Serialize must set
	// the error.
	Short.Bytes.Add(1);
	Short.StartLoading();
	FVector Lost(9, 9, 9);
	Short << Lost;
	EXPECT_TRUE(Short.IsError());
}
