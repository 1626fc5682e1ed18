/*
 * Exercises the HVUtils helpers: unit conversion, culture-aware text, bulb wattage, texture
 * decoding, stamp files, downloads, pointer state, and the scene queries behind selection and
 * placement. Most tests run on a fixture that brings an engine harness up and down around the test
 * body and resets the culture and the saved length unit, since both are state that outlives a
 * call. Many tests are tables of rows whose label is streamed into the expectation, so a failure
 * names its row. Downloads talk to a local HTTP server on a second thread while the test pumps the
 * game thread until the callback has run. Tests that need a world or controller open a map first.
 */
#include "CoreMinimal.h"
#include "GameThreadPump.h"
#include "Async/GameThreadQueue.h"
#include "Components/StaticMeshComponent.h"
#include "Core/HVGameUserSettings.h"
#include "Core/HVPlayerController.h"
#include "Engine/GameViewportClient.h"
#include "Engine/HitResult.h"
#include "Engine/LocalPlayer.h"
#include "Engine/StaticMesh.h"
#include "Engine/Texture2D.h"
#include "EngineTestHarness.h"
#include "HAL/FileManager.h"
#include "IImageWrapperModule.h"
#include "Internationalization/Internationalization.h"
#include "Materials/Material.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Utils/HVUtils.h"
#include "UtilsTestTypes.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

// FString's == ignores case; shown texts must match exactly.
#define EXPECT_TEXT(Actual, Expected) EXPECT_EQ(FStringToUTF8(FString(Actual)), FStringToUTF8(FString(Expected)))

namespace
{
// The order matters: the suffix test walks this array and its list of expected suffixes with one
// index, so an added or moved unit must be matched there.
const EHVLengthUnit AllUnits[] = {EHVLengthUnit::Millimeters, EHVLengthUnit::Centimeters, EHVLengthUnit::Meters, EHVLengthUnit::Inch};

FString UnitName(EHVLengthUnit Unit)
{
	return UEnum::GetValueAsString(Unit);
}

/** The engine on the project's own configuration, in English, with centimetres shown. */
class HVUtilsTest : public ::testing::Test
{
protected:
	// A failed ASSERT here returns at once; gtest then skips the test body but still calls
	// TearDown, which is why Settings starts as null and is checked there.
	void SetUp() override
	{
		FInternationalization::Get().SetCurrentCulture(TEXT("en"));
		Harness = MakeUnique<FEngineTestHarness>();
		ASSERT_TRUE(Harness->IsReady());
		Settings = UHVGameUserSettings::Get();
		ASSERT_NE(Settings, nullptr);
		Settings->SetSavedLengthUnit(EHVLengthUnit::Centimeters);
	}

	void TearDown() override
	{
		if (Settings)
		{
			// Several tests leave the saved unit at inches, metres or millimetres, so it goes back
			// to centimetres here. It has to happen before the harness is reset, because Settings
			// is a plain pointer fetched while that harness was running.
			Settings->SetSavedLengthUnit(EHVLengthUnit::Centimeters);
		}
		Harness.Reset();
		FInternationalization::Get().SetCurrentCulture(TEXT("en"));
	}

	/** The world of the entry map, opened on first use. */
	UWorld* World()
	{
		if (!Harness->GetWorld())
		{
			// EXPECT instead of ASSERT, because ASSERT returns without a value and this method
			// must return one. If the map fails to open, the failure is recorded and the caller
			// gets whatever GetWorld gives. A world that is already open is reused, whichever map
			// it belongs to.
			EXPECT_TRUE(Harness->OpenMap(TEXT("EntryMap")));
		}
		return Harness->GetWorld();
	}

	/** The plan map in the 3D view, whose controller deprojects the pointer; null when it cannot be opened. */
	AHVPlayerController* OpenPlanIn3D()
	{
		EXPECT_TRUE(Harness->OpenMap(TEXT("L_FloorPlan")));
		AHVPlayerController* Controller = HVUtils::GetHVPlayerController();
		if (!Controller || !Controller->GetLocalPlayer() || !Controller->GetLocalPlayer()->ViewportClient)
		{
			return nullptr;
		}
		Controller->SwitchTo3DMode();
		// One frame of 1/60 s runs after the switch, so that callers deproject screen points from
		// a view that has ticked in 3D mode.
		Harness->Tick(1.0f / 60.0f);
		return Controller;
	}

	/** Puts the mouse at the point in the controller's view, or takes it off the view. */
	static void MoveMouse(AHVPlayerController* Controller, const TOptional<FVector2D>& Position)
	{
		// Needs a controller with a local player and a viewport. OpenPlanIn3D checks both and
		// returns null otherwise, so callers assert its result before coming here.
		UGameViewportClient* Viewport = Controller->GetLocalPlayer()->ViewportClient;
		if (Position.IsSet())
		{
			Viewport->SetMousePosition(*Position);
		}
		else
		{
			Viewport->ClearMousePosition();
		}
	}

	/** A folder of its own under the harness's saved folder, which the harness removes. */
	FString TempDir(const TCHAR* Name) const
	{
		const FString Dir = FPaths::Combine(Harness->GetSavedDir(), TEXT("UtilsTest"), Name);
		// The second argument creates missing parent folders too. Asking again with the same name
		// gives the same path, which the test for an empty address relies on when it looks for its
		// file afterwards.
		IFileManager::Get().MakeDirectory(*Dir, true);
		return Dir;
	}

	// Owns the engine for one test. Worlds, controllers and Settings are reached through plain
	// pointers and must not be used after it is reset.
	TUniquePtr<FEngineTestHarness> Harness;
	UHVGameUserSettings* Settings = nullptr;
};

// Rgba must hold Width x Height x 4 bytes in row order: 24 bytes for the 3 x 2 image, 512 for the
// 16 x 8 one.
TArray<uint8> Compress(EImageFormat Format, const TArray<uint8>& Rgba, int32 Width, int32 Height)
{
	TArray<uint8> Bytes;
	IImageWrapperModule::Get().CompressImage(Bytes, Format, Rgba.GetData(), Rgba.Num(), Width, Height, ERGBFormat::RGBA, 8, 95);
	return Bytes;
}

/** A 3 x 2 image whose texels all differ, so a swapped channel or row shows. */
TArray<uint8> SmallPixels()
{
	TArray<uint8> Pixels;
	for (int32 Index = 0; Index < 6; ++Index)
	{
		// Red and blue rise, green and alpha fall: texel 0 is (0, 255, 0, 255) and texel 5 is
		// (200, 105, 85, 250). The values stay within 0 to 255, so the casts never wrap. Alpha
		// varies as well, so a decoder that fills it with 255 is noticed.
		Pixels.Append({uint8(40 * Index), uint8(255 - 30 * Index), uint8(17 * Index), uint8(255 - Index)});
	}
	return Pixels;
}

// Passes the length explicitly because PNG data contains zero bytes; building the string from the
// pointer alone would stop at the first one.
std::string ToStd(const TArray<uint8>& Bytes)
{
	return std::string(reinterpret_cast<const char*>(Bytes.GetData()), Bytes.Num());
}

} // namespace

// Units

TEST(HVUtilsWithoutEngine, LengthsStayInCentimetresWithoutUserSettings)
{
	// A plain TEST, so no harness is running and there is no settings object. This is asserted
	// because the expectations below describe the fallback for exactly that state. The conversions
	// are compared without tolerance: in centimetres the value must come back unchanged.
	ASSERT_EQ(UHVGameUserSettings::Get(), nullptr);
	EXPECT_EQ(HVUtils::ConvertCmToDisplayUnit(123.5f), 123.5f);
	EXPECT_EQ(HVUtils::ConvertDisplayUnitToCm(123.5f), 123.5f);
	EXPECT_TEXT(HVUtils::GetLengthUnitSuffix().ToString(), TEXT("cm"));
	EXPECT_EQ(HVUtils::GetHVPlayerController(), nullptr);
	// Nothing to tell and nobody to tell it: these must simply return.
	HVUtils::BeginMouseOverUI();
	HVUtils::EndMouseOverUI();
	HVUtils::NotifyError(nullptr, TEXT("nobody listens"));
}

TEST_F(HVUtilsTest, ConversionTableForEveryUnitBothWays)
{
	struct FCase
	{
		EHVLengthUnit Unit;
		float Cm;
		float Shown;
	};
	const FCase Cases[] = {
		{EHVLengthUnit::Millimeters, 100.0f, 1000.0f},
		{EHVLengthUnit::Millimeters, 0.5f, 5.0f},
		{EHVLengthUnit::Centimeters, 100.0f, 100.0f},
		{EHVLengthUnit::Centimeters, -42.25f, -42.25f},
		{EHVLengthUnit::Meters, 100.0f, 1.0f},
		{EHVLengthUnit::Meters, 250.0f, 2.5f},
		{EHVLengthUnit::Inch, 100.0f, 39.370078f},
		{EHVLengthUnit::Inch, 30.48f, 12.0f},
		{EHVLengthUnit::Inch, 2.54f, 1.0f},
	};
	for (const FCase& Case : Cases)
	{
		Settings->SetSavedLengthUnit(Case.Unit);
		const FString Row = FString::Printf(TEXT("%s, %g cm"), *UnitName(Case.Unit), Case.Cm);
		// The tolerance grows with the expected value but never drops below 1e-4: 1000 mm may be
		// off by 0.1, while 0.5 cm may be off by 0.0001. A fixed tolerance would be too tight for
		// large floats or too loose for small ones.
		EXPECT_NEAR(HVUtils::ConvertCmToDisplayUnit(Case.Cm), Case.Shown, 1e-4f * FMath::Max(1.0f, FMath::Abs(Case.Shown))) << Row;
		EXPECT_NEAR(HVUtils::ConvertDisplayUnitToCm(Case.Shown), Case.Cm, 1e-4f * FMath::Max(1.0f, FMath::Abs(Case.Cm))) << Row;
		// The saved-unit functions and the explicit-unit functions must agree to the last bit, so
		// the same length cannot come out differently depending on which one a caller uses.
		EXPECT_EQ(HVUtils::ConvertCmToUnit(Case.Cm, Case.Unit), HVUtils::ConvertCmToDisplayUnit(Case.Cm)) << Row;
		EXPECT_EQ(HVUtils::ConvertUnitToCm(Case.Shown, Case.Unit), HVUtils::ConvertDisplayUnitToCm(Case.Shown)) << Row;
	}
	// The factors are single-precision multiplications, so callers all see the same digits.
	EXPECT_EQ(HVUtils::ConvertUnitToCm(12.0f, EHVLengthUnit::Inch), 12.0f * 2.54f);
	// Compared exactly on purpose. Dividing by 2.54 instead of multiplying by 0.39370078 could
	// round to a neighbouring float, and this line would then fail although the table above still
	// passes.
	EXPECT_EQ(HVUtils::ConvertCmToUnit(100.0f, EHVLengthUnit::Inch), 100.0f * 0.39370078f);
}

TEST_F(HVUtilsTest, SuffixesFollowTheUnitAtOnceAndAnglesShowDegrees)
{
	const TCHAR* Expected[] = {TEXT("mm"), TEXT("cm"), TEXT("m"), TEXT("in")};
	for (int32 Index = 0; Index < 4; ++Index)
	{
		// Asked before the saved unit is changed, so the answer can only come from the argument:
		// in the first round the saved unit is still centimetres while mm is expected. The lines
		// after it check that the saved-unit versions follow the new setting without a tick or
		// reload.
		EXPECT_TEXT(HVUtils::GetLengthUnitSuffixFor(AllUnits[Index]).ToString(), Expected[Index]);
		Settings->SetSavedLengthUnit(AllUnits[Index]);
		EXPECT_TEXT(HVUtils::GetLengthUnitSuffix().ToString(), Expected[Index]) << UnitName(AllUnits[Index]);
		EXPECT_EQ(HVUtils::GetDisplayUnit(), AllUnits[Index]);
	}
	EXPECT_TEXT(HVUtils::GetAngleUnitSuffix().ToString(), TEXT("\u00B0"));
}

TEST_F(HVUtilsTest, LengthsAreWrittenInTheUsersCulture)
{
	struct FCase
	{
		const TCHAR* Culture;
		EHVLengthUnit Unit;
		float Cm;
		const TCHAR* Value;
		const TCHAR* WithSuffix;
	};
	// The rows fix the format: at most two decimals, no trailing zeros, the culture's decimal
	// sign, then a space and the suffix. For example 12.345 cm becomes 12,35 in Turkish, 100 cm is
	// 39.370078 in and shows as 39,37, and -5 cm is -0,05 m.
	const FCase Cases[] = {
		{TEXT("en"), EHVLengthUnit::Meters, 250.0f, TEXT("2.5"), TEXT("2.5 m")},
		{TEXT("tr"), EHVLengthUnit::Meters, 250.0f, TEXT("2,5"), TEXT("2,5 m")},
		{TEXT("tr"), EHVLengthUnit::Centimeters, 12.345f, TEXT("12,35"), TEXT("12,35 cm")},
		{TEXT("en"), EHVLengthUnit::Centimeters, 100.0f, TEXT("100"), TEXT("100 cm")},
		// No grouping: a field's text must read back as the same number.
		{TEXT("en"), EHVLengthUnit::Millimeters, 123456.0f, TEXT("1234560"), TEXT("1234560 mm")},
		{TEXT("tr"), EHVLengthUnit::Millimeters, 123456.0f, TEXT("1234560"), TEXT("1234560 mm")},
		{TEXT("en"), EHVLengthUnit::Inch, 30.48f, TEXT("12"), TEXT("12 in")},
		{TEXT("tr"), EHVLengthUnit::Inch, 100.0f, TEXT("39,37"), TEXT("39,37 in")},
		{TEXT("tr"), EHVLengthUnit::Meters, -5.0f, TEXT("-0,05"), TEXT("-0,05 m")},
	};
	for (const FCase& Case : Cases)
	{
		// Accepts either a successful switch or a culture that is already the wanted one. It is
		// asserted because the expected decimal signs mean nothing in another culture.
		ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(Case.Culture) || FInternationalization::Get().GetCurrentCulture()->GetName() == Case.Culture);
		Settings->SetSavedLengthUnit(Case.Unit);
		const FString Row = FString::Printf(TEXT("%s, %s, %g cm"), Case.Culture, *UnitName(Case.Unit), Case.Cm);
		EXPECT_TEXT(HVUtils::FormatLengthValue(Case.Cm).ToString(), Case.Value) << Row;
		EXPECT_TEXT(HVUtils::FormatLength(Case.Cm).ToString(), Case.WithSuffix) << Row;
	}
	FInternationalization::Get().SetCurrentCulture(TEXT("tr"));
	EXPECT_TEXT(HVUtils::FormatNumber(1.23456f, 4).ToString(), TEXT("1,2346"));
	// The second argument is the number of decimals to keep. With 0 the value 1.5 becomes a whole
	// number, and the half goes up to 2.
	EXPECT_TEXT(HVUtils::FormatNumber(1.5f, 0).ToString(), TEXT("2"));
}

TEST_F(HVUtilsTest, TypedNumbersAreReadInTheUsersCulture)
{
	struct FCase
	{
		const TCHAR* Culture;
		const TCHAR* Text;
		bool bReads;
		float Value;
	};
	// A group separator counts only where a group can stand: in English 1,234.5 reads as 1234.5,
	// but 2,5 is refused instead of becoming 25. Surrounding spaces are ignored, while trailing
	// letters, a second decimal sign, exponents and NaN are refused. The long row of nines is
	// refused because it exceeds the largest float, about 3.4e38.
	const FCase Cases[] = {
		{TEXT("en"), TEXT("2.5"), true, 2.5f},
		{TEXT("tr"), TEXT("2,5"), true, 2.5f},
		// A Turkish user typing the point still means a decimal.
		{TEXT("tr"), TEXT("2.5"), true, 2.5f},
		{TEXT("tr"), TEXT("1.234,5"), true, 1234.5f},
		{TEXT("en"), TEXT("1,234.5"), true, 1234.5f},
		{TEXT("en"), TEXT("  -7.25  "), true, -7.25f},
		{TEXT("tr"), TEXT("-0,05"), true, -0.05f},
		{TEXT("en"), TEXT("12"), true, 12.0f},
		{TEXT("en"), TEXT("2,5"), false, 0.0f},
		{TEXT("en"), TEXT(""), false, 0.0f},
		{TEXT("en"), TEXT("   "), false, 0.0f},
		{TEXT("en"), TEXT("abc"), false, 0.0f},
		{TEXT("tr"), TEXT("2,5,5"), false, 0.0f},
		{TEXT("en"), TEXT("12abc"), false, 0.0f},
		{TEXT("en"), TEXT("1e999"), false, 0.0f},
		{TEXT("en"), TEXT("99999999999999999999999999999999999999999999999"), false, 0.0f},
		{TEXT("en"), TEXT("NaN"), false, 0.0f},
	};
	for (const FCase& Case : Cases)
	{
		FInternationalization::Get().SetCurrentCulture(Case.Culture);
		const FString Row = FString::Printf(TEXT("%s '%s'"), Case.Culture, Case.Text);
		// A marker value that no row expects. If it is still there after a refusal, the parser has
		// not written to its output, so a caller can keep its old number when the typed text is
		// bad.
		float Value = -1234.0f;
		EXPECT_EQ(HVUtils::TryParseNumber(Case.Text, Value), Case.bReads) << Row;
		if (Case.bReads)
		{
			EXPECT_NEAR(Value, Case.Value, 1e-4f) << Row;
		}
		else
		{
			EXPECT_EQ(Value, -1234.0f) << Row << ": a refused text leaves the value alone";
		}
	}
}

TEST_F(HVUtilsTest, TypedLengthsTakeTheUnitAndItsSuffix)
{
	FInternationalization::Get().SetCurrentCulture(TEXT("tr"));
	Settings->SetSavedLengthUnit(EHVLengthUnit::Meters);
	float Cm = 0.0f;
	ASSERT_TRUE(HVUtils::TryParseLengthToCm(TEXT("2,5"), Cm));
	EXPECT_NEAR(Cm, 250.0f, 1e-3f);
	ASSERT_TRUE(HVUtils::TryParseLengthToCm(TEXT("2,5 m"), Cm));
	EXPECT_NEAR(Cm, 250.0f, 1e-3f);
	// The suffix is matched without regard to letter case, and the space before it is optional.
	ASSERT_TRUE(HVUtils::TryParseLengthToCm(TEXT("3M"), Cm));
	EXPECT_NEAR(Cm, 300.0f, 1e-3f);
	// With metres saved, a parser that merely cut one trailing m would be left with 5m. That must
	// not be read as 5 metres, which would be a thousand times the typed length. A suffix with no
	// number before it is refused as well.
	EXPECT_FALSE(HVUtils::TryParseLengthToCm(TEXT("5mm"), Cm)) << "another unit's suffix is not taken for this one";
	EXPECT_FALSE(HVUtils::TryParseLengthToCm(TEXT("m"), Cm));

	Settings->SetSavedLengthUnit(EHVLengthUnit::Millimeters);
	ASSERT_TRUE(HVUtils::TryParseLengthToCm(TEXT("5mm"), Cm));
	EXPECT_NEAR(Cm, 0.5f, 1e-5f);

	// Reading from the start, as the plan's fields do: text that does not begin with a number is 0.
	FInternationalization::Get().SetCurrentCulture(TEXT("en"));
	// Unlike TryParseNumber, this reader cannot refuse: it stops at the first character that does
	// not fit and returns what it has. A result of 0 may therefore mean a typed zero, no number at
	// all or one too large for a float. The text 1e999, refused by the other parser, reads as 1
	// here.
	EXPECT_FLOAT_EQ(HVUtils::ParseLeadingNumber(TEXT("12.5abc")), 12.5f);
	EXPECT_FLOAT_EQ(HVUtils::ParseLeadingNumber(TEXT("  7 cm")), 7.0f);
	EXPECT_EQ(HVUtils::ParseLeadingNumber(TEXT("abc")), 0.0f);
	EXPECT_EQ(HVUtils::ParseLeadingNumber(TEXT("")), 0.0f);
	EXPECT_EQ(HVUtils::ParseLeadingNumber(TEXT("1e999")), 1.0f) << "no exponents: the number is the 1";
	EXPECT_EQ(HVUtils::ParseLeadingNumber(TEXT("99999999999999999999999999999999999999999999999 cm")), 0.0f);
}

TEST_F(HVUtilsTest, ValuesTypedAndShownBackAreStableInEveryUnit)
{
	struct FCase
	{
		const TCHAR* Culture;
		EHVLengthUnit Unit;
		const TCHAR* Typed;
	};
	const FCase Cases[] = {
		{TEXT("en"), EHVLengthUnit::Inch, TEXT("12")},
		{TEXT("en"), EHVLengthUnit::Inch, TEXT("0.5")},
		{TEXT("en"), EHVLengthUnit::Inch, TEXT("7.25")},
		{TEXT("en"), EHVLengthUnit::Inch, TEXT("96.13")},
		{TEXT("tr"), EHVLengthUnit::Inch, TEXT("33,33")},
		{TEXT("tr"), EHVLengthUnit::Inch, TEXT("1000")},
		{TEXT("en"), EHVLengthUnit::Meters, TEXT("2.75")},
		{TEXT("tr"), EHVLengthUnit::Meters, TEXT("0,01")},
		{TEXT("en"), EHVLengthUnit::Millimeters, TEXT("1234.5")},
		{TEXT("tr"), EHVLengthUnit::Centimeters, TEXT("250,4")},
	};
	for (const FCase& Case : Cases)
	{
		FInternationalization::Get().SetCurrentCulture(Case.Culture);
		Settings->SetSavedLengthUnit(Case.Unit);
		const FString Row = FString::Printf(TEXT("%s, %s, '%s'"), Case.Culture, *UnitName(Case.Unit), Case.Typed);
		// Worked for 96.13 in: parsing multiplies by 2.54 and stores about 244.1702 cm, and
		// formatting multiplies by 0.39370078 and rounds to two decimals, giving 96.13 again. The
		// two factors are not exact inverses; the rounding absorbs the difference.
		float Cm = 0.0f;
		ASSERT_TRUE(HVUtils::TryParseLengthToCm(Case.Typed, Cm)) << Row;
		const FString Shown = HVUtils::FormatLengthValue(Cm).ToString();
		EXPECT_TEXT(Shown, Case.Typed) << Row;
		// Typing what is shown again changes nothing.
		float Again = 0.0f;
		ASSERT_TRUE(HVUtils::TryParseLengthToCm(Shown, Again)) << Row;
		// The texts are compared, not the two centimetre values, because those may differ in their
		// last bits while the field still shows the same thing.
		EXPECT_TEXT(HVUtils::FormatLengthValue(Again).ToString(), Shown) << Row;
	}
}

TEST_F(HVUtilsTest, ChangingTheUnitLeavesStoredLengthsAlone)
{
	// The stored value is always centimetres and is const here; the setting affects the text
	// alone. 30.48 cm is 12 in, 304.8 mm or 30.48 cm depending on the unit saved at the moment of
	// formatting.
	const float StoredCm = 30.48f;
	Settings->SetSavedLengthUnit(EHVLengthUnit::Inch);
	EXPECT_TEXT(HVUtils::FormatLength(StoredCm).ToString(), TEXT("12 in"));
	Settings->SetSavedLengthUnit(EHVLengthUnit::Millimeters);
	EXPECT_TEXT(HVUtils::FormatLength(StoredCm).ToString(), TEXT("304.8 mm"));
	Settings->SetSavedLengthUnit(EHVLengthUnit::Centimeters);
	EXPECT_TEXT(HVUtils::FormatLength(StoredCm).ToString(), TEXT("30.48 cm"));
}

// Lights

TEST(HVUtilsBulbs, WattageBandsIncludeTheirLowerBound)
{
	struct FCase
	{
		float Lumens;
		int32 Watts;
	};
	// Each limit is tested from both sides: 179.9 lm still gives 15 W and 180 lm already gives 25
	// W. Negative and zero output fall into the lowest band, and there is no upper limit to the
	// highest.
	const FCase Cases[] = {
		{-10.0f, 15},
		{0.0f, 15},
		{179.9f, 15},
		{180.0f, 25},
		{349.99f, 25},
		{350.0f, 40},
		{599.0f, 40},
		{600.0f, 60},
		{949.9f, 60},
		{950.0f, 75},
		{1349.0f, 75},
		{1350.0f, 100},
		{100000.0f, 100},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(HVUtils::GetEquivalentBulbWattage(Case.Lumens), Case.Watts) << Case.Lumens << " lm";
	}
	// Ordered comparisons with NaN are false, so the result depends on how the bands are tested.
	// It has to end in the lowest band, not the 100 W one.
	EXPECT_EQ(HVUtils::GetEquivalentBulbWattage(std::numeric_limits<float>::quiet_NaN()), 15);
}

// Images and files

TEST_F(HVUtilsTest, TexturesAreMadeFromPngAndJpegBytes)
{
	const TArray<uint8> Pixels = SmallPixels();
	const TArray<uint8> Png = Compress(EImageFormat::PNG, Pixels, 3, 2);
	ASSERT_FALSE(Png.IsEmpty());
	UTexture2D* FromPng = HVUtils::CreateTextureFromBytes(Png);
	ASSERT_NE(FromPng, nullptr);
	EXPECT_EQ(FromPng->GetSizeX(), 3);
	EXPECT_EQ(FromPng->GetSizeY(), 2);
	EXPECT_EQ(FromPng->GetPixelFormat(), PF_R8G8B8A8);
	// Either sign is enough: the flag on the texture itself, or the transient package as its
	// outermost object. Both mean that the texture is not meant to be saved with an asset.
	EXPECT_TRUE(FromPng->HasAnyFlags(RF_Transient) || FromPng->GetOutermost() == GetTransientPackage());
	TArray<uint8> Texels;
	ASSERT_TRUE(FromPng->GetMipData(Texels));
	EXPECT_EQ(Texels, Pixels) << "PNG is lossless: the texels are the image's, in RGBA order";

	// JPEG is lossy and opaque: a flat colour comes back close to itself.
	TArray<uint8> Flat;
	// A single colour leaves JPEG's block transform no detail to throw away, so only colour
	// conversion and quantising can shift the values. That is why a margin of 6 per channel is
	// enough below.
	for (int32 Index = 0; Index < 16 * 8; ++Index)
	{
		Flat.Append({200, 60, 30, 255});
	}
	const TArray<uint8> Jpeg = Compress(EImageFormat::JPEG, Flat, 16, 8);
	ASSERT_FALSE(Jpeg.IsEmpty());
	UTexture2D* FromJpeg = HVUtils::CreateTextureFromBytes(Jpeg);
	ASSERT_NE(FromJpeg, nullptr);
	EXPECT_EQ(FromJpeg->GetSizeX(), 16);
	EXPECT_EQ(FromJpeg->GetSizeY(), 8);
	ASSERT_TRUE(FromJpeg->GetMipData(Texels));
	// Asserted before the texels are indexed, and it also shows that the three JPEG channels were
	// widened to four: 16 x 8 x 4 = 512 bytes. JPEG carries no alpha, so the fourth byte must be
	// filled with 255.
	ASSERT_EQ(Texels.Num(), 16 * 8 * 4);
	EXPECT_NEAR(Texels[0], 200, 6);
	EXPECT_NEAR(Texels[1], 60, 6);
	EXPECT_NEAR(Texels[2], 30, 6);
	EXPECT_EQ(Texels[3], 255);
}

TEST_F(HVUtilsTest, BytesThatAreNoImageGiveNoTexture)
{
	const TArray<uint8> Png = Compress(EImageFormat::PNG, SmallPixels(), 3, 2);
	const FString Text = TEXT("<html>not found</html>");
	const FTCHARToUTF8 Utf8(*Text);
	TArray<uint8> TextBytes(reinterpret_cast<const uint8*>(Utf8.Get()), Utf8.Length());
	TArray<uint8> Truncated(Png.GetData(), Png.Num() / 2);
	// A PNG signature is 8 bytes long, so this passes a check of the file type and has nothing
	// after it to decode.
	TArray<uint8> SignatureOnly(Png.GetData(), 8);
	TArray<uint8> Corrupted = Png;
	// The signature (8 bytes) and the header chunk (25 bytes) end at byte 33 and stay intact, as
	// does the closing 12-byte chunk. The file therefore still announces a 3 x 2 PNG, and the
	// damage shows only while decoding. XOR with a non-zero value changes every byte it touches.
	for (int32 Index = 40; Index < Corrupted.Num() - 12; ++Index)
	{
		Corrupted[Index] ^= 0x5A;
	}
	const TPair<const TCHAR*, TArray<uint8>> Cases[] = {
		{TEXT("empty"), TArray<uint8>()},
		{TEXT("text"), TextBytes},
		{TEXT("half a PNG"), Truncated},
		{TEXT("PNG signature alone"), SignatureOnly},
		{TEXT("corrupted PNG data"), Corrupted},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(HVUtils::CreateTextureFromBytes(Case.Value), nullptr) << FString(Case.Key);
	}
}

TEST_F(HVUtilsTest, StampFileIsRewrittenOnlyWhenItsTextChanges)
{
	const FString Dir = TempDir(TEXT("Stamps"));
	const FString Meta = FPaths::Combine(Dir, TEXT("brand_7.txt"));
	const FString Thumbnail = FPaths::Combine(Dir, TEXT("brand_7.png"));
	// ASSERT needs a function returning void, which this lambda is. A failure leaves only the
	// lambda, not the test around it.
	const auto WriteThumbnail = [&]()
	{ ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("image"), *Thumbnail)); };
	// Returns an empty string when the file cannot be read, so a missing stamp fails the text
	// comparison instead of stopping the test.
	const auto ReadMeta = [&]()
	{
		FString Text;
		FFileHelper::LoadFileToString(Text, *Meta);
		return Text;
	};

	// No stamp yet: the stamp is written, and a thumbnail of unknown age goes.
	WriteThumbnail();
	HVUtils::LazyWriteStringToFile(Meta, Thumbnail, TEXT("2026-01-05T09:00:00Z"));
	EXPECT_TEXT(ReadMeta(), TEXT("2026-01-05T09:00:00Z"));
	EXPECT_FALSE(IFileManager::Get().FileExists(*Thumbnail));

	// The same stamp in other letter case: both files stay as they are.
	WriteThumbnail();
	// The new text differs only in t and z. Reading back the capital letters shows that the file
	// was not rewritten, and the surviving thumbnail shows that the stamp counted as unchanged.
	HVUtils::LazyWriteStringToFile(Meta, Thumbnail, TEXT("2026-01-05t09:00:00z"));
	EXPECT_TEXT(ReadMeta(), TEXT("2026-01-05T09:00:00Z"));
	EXPECT_TRUE(IFileManager::Get().FileExists(*Thumbnail));

	// Empty text: nothing happens.
	HVUtils::LazyWriteStringToFile(Meta, Thumbnail, TEXT(""));
	EXPECT_TEXT(ReadMeta(), TEXT("2026-01-05T09:00:00Z"));
	EXPECT_TRUE(IFileManager::Get().FileExists(*Thumbnail));

	// A new stamp: the thumbnail is deleted first, then the stamp rewritten.
	HVUtils::LazyWriteStringToFile(Meta, Thumbnail, TEXT("2026-02-01T10:00:00Z"));
	EXPECT_TEXT(ReadMeta(), TEXT("2026-02-01T10:00:00Z"));
	EXPECT_FALSE(IFileManager::Get().FileExists(*Thumbnail));

	// A missing dependent file is no obstacle; a stamp in a folder not made yet is written there.
	const FString Nested = FPaths::Combine(Dir, TEXT("Collections"), TEXT("c_3.txt"));
	// The Collections folder does not exist yet, so the write has to create it, and the thumbnail
	// to delete is missing along with it. Neither may keep the stamp from being written.
	HVUtils::LazyWriteStringToFile(Nested, FPaths::Combine(Dir, TEXT("Collections"), TEXT("c_3.png")), TEXT("v1"));
	FString NestedText;
	EXPECT_TRUE(FFileHelper::LoadFileToString(NestedText, *Nested));
	EXPECT_TEXT(NestedText, TEXT("v1"));
}

TEST_F(HVUtilsTest, StampPathsThatClimbOutOfTheirFolderAreRefused)
{
	const FString Dir = TempDir(TEXT("Climb"));
	const FString Victim = FPaths::Combine(Dir, TEXT("keep.txt"));
	ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("precious"), *Victim));
	const FString Meta = FPaths::Combine(Dir, TEXT("Cache"), TEXT("brand.txt"));
	// Here the dependent file's path climbs, and that is the file which would be deleted. The
	// refusal covers the whole call: the victim stays, and the stamp is not written either,
	// although its own path is harmless.
	HVUtils::LazyWriteStringToFile(Meta, FPaths::Combine(Dir, TEXT("Cache"), TEXT(".."), TEXT("keep.txt")), TEXT("new"));
	EXPECT_TRUE(IFileManager::Get().FileExists(*Victim));
	EXPECT_FALSE(IFileManager::Get().FileExists(*Meta));
	// Now the climbing path is the stamp itself, the file that would be overwritten. The victim
	// must keep its old text.
	HVUtils::LazyWriteStringToFile(FPaths::Combine(Dir, TEXT("Cache"), TEXT(".."), TEXT("keep.txt")), TEXT(""), TEXT("new"));
	FString Text;
	FFileHelper::LoadFileToString(Text, *Victim);
	EXPECT_TEXT(Text, TEXT("precious"));

	struct FCase
	{
		const TCHAR* Path;
		bool bSafe;
	};
	// A path is refused when one of its parts is exactly two dots, at the start, in the middle or
	// at the end, with either kind of slash. Dots inside a longer name, as in b..c, are allowed.
	// An empty path is refused.
	const FCase Cases[] = {
		{TEXT("/a/b/c.png"), true},
		{TEXT("/a/b..c/d.png"), true},
		{TEXT(""), false},
		{TEXT("/a/../b.png"), false},
		{TEXT("..\\b.png"), false},
		{TEXT("/a/b/.."), false},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(HVUtils::IsSafeCachePath(Case.Path), Case.bSafe) << FString(Case.Path);
	}
}

TEST_F(HVUtilsTest, DownloadWithoutAddressCallsBackAtOnceWithNone)
{
	bool bCalled = false;
	// A non-null marker that is never dereferenced. It tells a callback that passed null from a
	// callback that never ran, which a null start value could not do.
	UTexture2D* Result = reinterpret_cast<UTexture2D*>(1);
	HVUtils::DownloadAsTexture(TEXT(""), FPaths::Combine(TempDir(TEXT("Empty")), TEXT("x.png")), [&](UTexture2D* Texture)
							   {
		bCalled = true;
		Result = Texture; });
	// Checked without pumping: with no address there is nothing to wait for, so the callback must
	// have run before DownloadAsTexture returned.
	EXPECT_TRUE(bCalled);
	EXPECT_EQ(Result, nullptr);
	EXPECT_FALSE(IFileManager::Get().FileExists(*FPaths::Combine(TempDir(TEXT("Empty")), TEXT("x.png"))));
}

TEST_F(HVUtilsTest, DownloadStoresAndDecodesOnlyImagesThatArrivedWell)
{
	const TArray<uint8> Png = Compress(EImageFormat::PNG, SmallPixels(), 3, 2);
	httplib::Server Server;
	Server.Get("/thumb.png", [&](const httplib::Request&, httplib::Response& Response)
			   { Response.set_content(ToStd(Png), "image/png"); });
	Server.Get("/page", [](const httplib::Request&, httplib::Response& Response)
			   { Response.set_content("<html>hello</html>", "text/html"); });
	Server.Get("/empty", [](const httplib::Request&, httplib::Response& Response)
			   { Response.status = 200; });
	// An error page that happens to be an image is still an error.
	Server.Get("/missing.png", [&](const httplib::Request&, httplib::Response& Response)
			   {
		Response.status = 404;
		Response.set_content(ToStd(Png), "image/png"); });
	// The system picks a free port, so the test does not depend on a fixed one being available.
	// Binding happens before the thread starts, which makes the port known here when the address
	// is built.
	const int Port = Server.bind_to_any_port("127.0.0.1");
	ASSERT_GT(Port, 0);
	// The listening call blocks until the server is stopped, so it gets a thread of its own. The
	// handlers run away from the game thread and read Png by reference, so Png must outlive the
	// server and stay unchanged.
	std::thread Thread([&]()
					   { Server.listen_after_bind(); });
	ASSERT_TRUE(PumpGameThreadUntil([&]()
									{ return Server.is_running(); },
									10.0));

	const FString Dir = TempDir(TEXT("Downloads"));
	const FString Root = FString::Printf(TEXT("http://127.0.0.1:%d"), Port);
	struct FCase
	{
		const TCHAR* Path;
		bool bImage;
	};
	const FCase Cases[] = {
		{TEXT("/thumb.png"), true},
		{TEXT("/page"), false},
		{TEXT("/empty"), false},
		{TEXT("/missing.png"), false},
	};
	for (const FCase& Case : Cases)
	{
		// Adding 1 skips the leading slash, so /page is saved as page.png and /thumb.png as
		// thumb.png.png. The rows get separate files, and one row's result cannot be mistaken for
		// another's.
		const FString SavePath = FPaths::Combine(Dir, FString::Printf(TEXT("%s.png"), Case.Path + 1));
		bool bCalled = false;
		UTexture2D* Result = nullptr;
		HVUtils::DownloadAsTexture(Root + Case.Path, SavePath, [&](UTexture2D* Texture)
								   {
			bCalled = true;
			Result = Texture; });
		// This test runs on the game thread, so a reply delivered there cannot arrive before the
		// pump below gives it a chance. A callback already made at this point would have come from
		// inside the call.
		EXPECT_FALSE(bCalled) << FString(Case.Path) << ": the reply comes later, on the game thread";
		// The callback holds references to locals of this loop round, so the round must not move
		// on until it has been called.
		ASSERT_TRUE(PumpGameThreadUntil([&]()
										{ return bCalled; }))
			<< FString(Case.Path);
		EXPECT_EQ(Result != nullptr, Case.bImage) << FString(Case.Path);
		// The file and the texture go together: a page of text, an empty body or a 404 leaves no
		// file behind that a later run could take for a cached image.
		EXPECT_EQ(IFileManager::Get().FileExists(*SavePath), Case.bImage) << FString(Case.Path);
		if (Case.bImage && Result)
		{
			EXPECT_EQ(Result->GetSizeX(), 3);
			TArray<uint8> Stored;
			ASSERT_TRUE(FFileHelper::LoadFileToArray(Stored, *SavePath));
			// The stored bytes equal the served ones, so the download is saved as it arrived and
			// not encoded again from the decoded texture. No sibling ending in .part may remain
			// next to it.
			EXPECT_EQ(Stored, Png);
			EXPECT_FALSE(IFileManager::Get().FileExists(*(SavePath + TEXT(".part"))));
		}
	}

	// A save path composed from a hostile id still gets its texture, but nothing is written outside the cache.
	{
		bool bCalled = false;
		UTexture2D* Result = nullptr;
		const FString Escaping = FPaths::Combine(Dir, TEXT(".."), TEXT("escaped.png"));
		HVUtils::DownloadAsTexture(Root + TEXT("/thumb.png"), Escaping, [&](UTexture2D* Texture)
								   {
			bCalled = true;
			Result = Texture; });
		ASSERT_TRUE(PumpGameThreadUntil([&]()
										{ return bCalled; }));
		// The path check affects the saving alone. The picture is still decoded from the
		// downloaded bytes and handed over, so the caller sees a texture where the cache gets no
		// file.
		EXPECT_NE(Result, nullptr);
		EXPECT_FALSE(IFileManager::Get().FileExists(*Escaping));
	}

	// Nobody listening on the port any more: none, nothing written.
	Server.stop();
	// Stopping makes the listening call return, and joining waits for that. The join must come
	// before the thread object goes out of scope, since destroying a joinable std::thread ends the
	// process. It also ensures that the next request finds the port closed.
	Thread.join();
	bool bCalled = false;
	UTexture2D* Result = reinterpret_cast<UTexture2D*>(1);
	const FString SavePath = FPaths::Combine(Dir, TEXT("down.png"));
	HVUtils::DownloadAsTexture(Root + TEXT("/thumb.png"), SavePath, [&](UTexture2D* Texture)
							   {
		bCalled = true;
		Result = Texture; });
	ASSERT_TRUE(PumpGameThreadUntil([&]()
									{ return bCalled; }));
	EXPECT_EQ(Result, nullptr);
	EXPECT_FALSE(IFileManager::Get().FileExists(*SavePath));
}

// The player controller

TEST_F(HVUtilsTest, TheApplicationsControllerIsFoundOnlyOnTheEditingMap)
{
	ASSERT_TRUE(Harness->OpenMap(TEXT("EntryMap")));
	// A player controller of another class must give null, not a wrongly typed pointer, so callers
	// have to be ready for null while the entry map is open.
	EXPECT_EQ(HVUtils::GetHVPlayerController(), nullptr) << "the entry map's controller is the engine's";
	ASSERT_TRUE(Harness->OpenMap(TEXT("L_FloorPlan")));
	// Fetched through the harness and cast here, so the expected controller comes by a different
	// route than the function under test.
	AHVPlayerController* Controller = Cast<AHVPlayerController>(Harness->GetPlayerController());
	ASSERT_NE(Controller, nullptr);
	EXPECT_EQ(HVUtils::GetHVPlayerController(), Controller);
}

TEST_F(HVUtilsTest, PointerOverTheInterfaceHoldsTheViewUntilShortlyAfterItLeaves)
{
	ASSERT_TRUE(Harness->OpenMap(TEXT("L_FloorPlan")));
	AHVPlayerController* Controller = HVUtils::GetHVPlayerController();
	ASSERT_NE(Controller, nullptr);
	UGameViewportClient* Viewport = Controller->GetLocalPlayer() ? Controller->GetLocalPlayer()->ViewportClient : nullptr;
	ASSERT_NE(Viewport, nullptr);

	// An unmatched leave comes first. Half a second is well past the release delay, so a release
	// wrongly scheduled by it would have fired by now.
	HVUtils::EndMouseOverUI();
	Harness->AdvanceSeconds(0.5);
	EXPECT_FALSE(Controller->IsMouseOverUI()) << "leaving without entering changes nothing";
	EXPECT_FALSE(Viewport->IgnoreInput());

	HVUtils::BeginMouseOverUI();
	EXPECT_TRUE(Controller->IsMouseOverUI());
	EXPECT_TRUE(Viewport->IgnoreInput());
	HVUtils::EndMouseOverUI();
	Harness->AdvanceSeconds(0.1);
	EXPECT_TRUE(Controller->IsMouseOverUI()) << "the release waits 0.15 s";
	// Entering the next widget in time keeps the view ignoring the pointer throughout.
	HVUtils::BeginMouseOverUI();
	// The earlier leave would have released the view 0.05 s into this wait. Still being held after
	// 0.3 s shows that entering again cancels the pending release and does not merely set the
	// state once more.
	Harness->AdvanceSeconds(0.3);
	EXPECT_TRUE(Controller->IsMouseOverUI());
	EXPECT_TRUE(Viewport->IgnoreInput());

	HVUtils::EndMouseOverUI();
	Harness->AdvanceSeconds(0.1);
	EXPECT_TRUE(Viewport->IgnoreInput());
	// Two steps of 0.1 s fall on either side of the 0.15 s delay: held at 0.1 s, released by 0.2
	// s. The controller's state and the viewport's input flag must change together.
	Harness->AdvanceSeconds(0.1);
	EXPECT_FALSE(Controller->IsMouseOverUI());
	EXPECT_FALSE(Viewport->IgnoreInput());
}

// Scene queries

namespace
{
/** Two unit quads side by side in the XY plane: triangles 0-1 under x in [0, 1], 2-3 under x in [1, 2]. */
UE::Geometry::FDynamicMesh3 MakeTwoQuadMesh(int32 FirstMaterial, int32 SecondMaterial)
{
	UE::Geometry::FDynamicMesh3 Mesh;
	// Vertex ids follow the order of appending: 0 and 1 at x = 0, 2 and 3 at x = 1, 4 and 5 at x =
	// 2. The two quads share the edge between vertices 2 and 3.
	for (int32 X = 0; X <= 2; ++X)
	{
		Mesh.AppendVertex(FVector3d(X, 0, 0));
		Mesh.AppendVertex(FVector3d(X, 1, 0));
	}
	// Vertex 2X is (X, 0), 2X + 1 is (X, 1).
	Mesh.AppendTriangle(0, 2, 3);
	Mesh.AppendTriangle(0, 3, 1);
	Mesh.AppendTriangle(2, 4, 5);
	Mesh.AppendTriangle(2, 5, 3);
	// The order is fixed: there is no attribute set before this call, and no material layer before
	// the next one. Enabling them after the triangles are in gives the layer an entry for each of
	// the four ids set below.
	Mesh.EnableAttributes();
	Mesh.Attributes()->EnableMaterialID();
	for (int32 Triangle = 0; Triangle < 4; ++Triangle)
	{
		Mesh.Attributes()->GetMaterialID()->SetValue(Triangle, Triangle < 2 ? FirstMaterial : SecondMaterial);
	}
	return Mesh;
}

// Builds a hit by hand, without collision, so a test can pair any component with any face index,
// including invalid ones. Start and End become the trace's ends; left at their defaults they
// describe a trace of no length, which suits cases decided by the face index.
FHitResult MakeHit(UPrimitiveComponent* Component, int32 FaceIndex, const FVector& Start = FVector::ZeroVector, const FVector& End = FVector::ZeroVector)
{
	FHitResult Hit(Start, End);
	Hit.Component = Component;
	Hit.HitObjectHandle = Component ? Component->GetOwner() : nullptr;
	Hit.FaceIndex = FaceIndex;
	Hit.bBlockingHit = true;
	return Hit;
}
} // namespace

TEST_F(HVUtilsTest, MaterialSlotUnderAHitOnStaticAndDynamicMeshes)
{
	UWorld* World = this->World();
	ASSERT_NE(World, nullptr);
	// A static mesh of two quads, one section each: faces 0-1 are section 0, faces 2-3 section 1.
	FStaticMeshBuildData Data;
	Data.Positions = {FVector3f(0, 0, 0), FVector3f(1, 0, 0), FVector3f(1, 1, 0), FVector3f(0, 1, 0), FVector3f(2, 0, 0), FVector3f(2, 1, 0)};
	Data.Indices = {0, 1, 2, 0, 2, 3, 1, 4, 5, 1, 5, 2};
	// The second section begins at index 6, after the two triangles of the first (2 x 3 indices),
	// and uses material slot 1. That slot is added below without a material.
	Data.Sections = {{0, 0, 2}, {1, 6, 2}};
	UStaticMesh* StaticMesh = NewObject<UStaticMesh>();
	ASSERT_TRUE(StaticMesh->BuildFromData(Data));
	StaticMesh->AddMaterial(NewObject<UMaterial>(), FName(TEXT("Stone")));
	StaticMesh->AddMaterial(nullptr, FName(TEXT("Empty")));
	AActor* StaticActor = World->SpawnActor<AActor>();
	UStaticMeshComponent* StaticComponent = NewObject<UStaticMeshComponent>(StaticActor);
	StaticComponent->SetStaticMesh(StaticMesh);
	StaticComponent->RegisterComponent();

	AUtilsOutlinedActor* DynamicActor = World->SpawnActor<AUtilsOutlinedActor>();
	// The quads get the material ids 0 and 3, with nothing in between. Triangles 2 and 3 belong to
	// the second quad, so a hit on face 3 must answer 3.
	DynamicActor->Body->SetMesh(MakeTwoQuadMesh(0, 3));

	struct FCase
	{
		const TCHAR* Name;
		UPrimitiveComponent* Component;
		int32 FaceIndex;
		int32 Expected;
	};
	const FCase Cases[] = {
		{TEXT("static, first section"), StaticComponent, 1, 0},
		{TEXT("static, section without a material"), StaticComponent, 2, INDEX_NONE},
		{TEXT("static, face out of range"), StaticComponent, 9, INDEX_NONE},
		{TEXT("dynamic, first quad"), DynamicActor->Body, 0, 0},
		{TEXT("dynamic, second quad"), DynamicActor->Body, 3, 3},
		{TEXT("dynamic, no face"), DynamicActor->Body, -1, INDEX_NONE},
		{TEXT("dynamic, face out of range"), DynamicActor->Body, 4, INDEX_NONE},
		{TEXT("a shape"), DynamicActor->Box, 0, INDEX_NONE},
		{TEXT("no component"), nullptr, 0, INDEX_NONE},
	};
	for (const FCase& Case : Cases)
	{
		// No slot is reported as INDEX_NONE in all the failing rows: a slot with no material, a
		// face outside the mesh, a component that is not a mesh, and no component. Callers need
		// only the one check.
		EXPECT_EQ(HVUtils::GetMaterialIndexFromHit(MakeHit(Case.Component, Case.FaceIndex)), Case.Expected) << FString(Case.Name);
	}
}

TEST_F(HVUtilsTest, CurvedWallsFindTheirSlotAlongTheTraceInTheComponentsSpace)
{
	// The test is installed through HVUtils and not on a fixture object, so the fixture does not
	// clear it. It is set back to null at the end, where the same wall must stop counting as
	// arched.
	HVUtils::SetArchedWallTest([](const AActor* Actor)
							   { return Actor && Actor->IsA(AUtilsCurvedWallActor::StaticClass()); });
	AUtilsCurvedWallActor* Wall = World()->SpawnActor<AUtilsCurvedWallActor>();
	Wall->Mesh->SetMesh(MakeTwoQuadMesh(2, 5));
	// Moved, turned a quarter round and stretched: the quads now lie under x in [10, 12], y in [20, 22] (after the turn).
	Wall->Mesh->SetWorldTransform(FTransform(FRotator(0, 90, 0), FVector(10, 20, 0), FVector(2, 2, 1)));

	// The trace goes down through the second quad (local x 1.5, y 0.5), whatever face index collision reported.
	const FVector Local(1.5, 0.5, 0);
	// Scale, rotation and offset apply in that order: local (1.5, 0.5, 0) is stretched to (3, 1,
	// 0), turned to (-1, 3, 0) and moved to (9, 23, 0). The trace has to be taken back through the
	// inverse to find the quad.
	const FVector WorldPoint = Wall->Mesh->GetComponentTransform().TransformPosition(Local);
	EXPECT_TRUE(HVUtils::IsArchedWallActor(Wall));
	// The hit claims face 0, which belongs to slot 2. Getting 5 therefore shows that the answer
	// came from the trace and not from the face index.
	EXPECT_EQ(HVUtils::GetMaterialIndexFromHit(MakeHit(Wall->Mesh, 0, WorldPoint + FVector(0, 0, 50), WorldPoint - FVector(0, 0, 50))), 5);
	// A trace that misses the mesh falls back to the face index.
	EXPECT_EQ(HVUtils::GetMaterialIndexFromHit(MakeHit(Wall->Mesh, 0, FVector(500, 500, 50), FVector(500, 500, -50))), 2);
	EXPECT_EQ(HVUtils::GetMaterialIndexFromHit(MakeHit(Wall->Mesh, -1, FVector(500, 500, 50), FVector(500, 500, -50))), INDEX_NONE);

	// Flattened to nothing on one axis, the wall is still asked without dividing by zero.
	Wall->Mesh->SetWorldTransform(FTransform(FRotator::ZeroRotator, FVector::ZeroVector, FVector(1, 1, 0)));
	// With a Z scale of 0 the transform has no true inverse, so either route is accepted: slot 5
	// if the trace still finds the second quad, slot 2 if the code falls back to face 1. Any other
	// value, INDEX_NONE included, fails.
	const int32 Flattened = HVUtils::GetMaterialIndexFromHit(MakeHit(Wall->Mesh, 1, FVector(1.5, 0.5, 5), FVector(1.5, 0.5, -5)));
	EXPECT_TRUE(Flattened == 2 || Flattened == 5) << Flattened;

	HVUtils::SetArchedWallTest(nullptr);
	EXPECT_FALSE(HVUtils::IsArchedWallActor(Wall));
	EXPECT_FALSE(HVUtils::IsArchedWallActor(nullptr));
}

TEST_F(HVUtilsTest, SelectionOutlineSkipsComponentsThatAskToBeLeftOut)
{
	AUtilsOutlinedActor* Actor = World()->SpawnActor<AUtilsOutlinedActor>();
	HVUtils::ApplySelectionOutline(Actor, true);
	EXPECT_TRUE(Actor->Body->bRenderCustomDepth);
	// Helper got the IgnoreSelectionOutline tag in the actor's constructor. It is a mesh like
	// Body, so the tag alone makes the difference here.
	EXPECT_FALSE(Actor->Helper->bRenderCustomDepth);
	EXPECT_FALSE(Actor->Box->bRenderCustomDepth) << "only meshes are outlined";
	HVUtils::ApplySelectionOutline(Actor, false);
	EXPECT_FALSE(Actor->Body->bRenderCustomDepth);
	// A null actor must be accepted without effect; reaching the end of the test is the check.
	HVUtils::ApplySelectionOutline(nullptr, true);
}

// Placement under the pointer

TEST_F(HVUtilsTest, PlacementRaysTakeTheNearestBlockingHitPastTheIgnoredActors)
{
	UWorld* World = this->World();
	ASSERT_NE(World, nullptr);
	// Along +X from the start: a box that blocks everything (x 100..120), then a light surface (x 300..320).
	const FVector Start(0, 0, 5000);
	const auto SpawnBox = [World, &Start](double X, const TCHAR* Profile)
	{
		AUtilsOutlinedActor* Box = World->SpawnActor<AUtilsOutlinedActor>();
		Box->SetActorLocation(Start + FVector(X, 0, 0));
		// The extent is half the size, so a box centred at 110 spans x 100 to 120 and one at 310
		// spans 300 to 320. The expected hits lie on the near faces, at 100 and 300. Body has been
		// given no mesh, which leaves the box as the actor's collision.
		Box->Box->SetBoxExtent(FVector(10, 50, 50));
		Box->Box->SetCollisionProfileName(FName(Profile));
		return Box;
	};
	const AActor* Near = SpawnBox(110, TEXT("BlockAll"));
	const AActor* Far = SpawnBox(310, TEXT("Wall"));

	struct FCase
	{
		const char* Name;
		HVUtils::FPlacementTrace Trace;
		const AActor* Expected;
		double HitX;
	};
	// Fields a row does not name keep the defaults of FPlacementTrace. The lengths 99 and 101
	// bracket the first face at 100, which shows that the unit direction is multiplied by the
	// reach. In the object type rows the ray passes Near and meets Far, so Near's type must not
	// match while Far's does.
	const FCase Cases[] = {
		{"the nearest blocking box", {.Length = 1000.0}, Near, 100.0},
		{"the object being placed is passed through", {.Length = 1000.0, .IgnoredActors = {Near}}, Far, 300.0},
		{"a missing actor among the ignored is harmless", {.Length = 1000.0, .IgnoredActors = {nullptr, Near}}, Far, 300.0},
		{"everything ignored", {.Length = 1000.0, .IgnoredActors = {Near, Far}}, nullptr, 0.0},
		{"the reach ends short of the first box", {.Length = 99.0}, nullptr, 0.0},
		{"the direction is scaled by the reach", {.Length = 101.0}, Near, 100.0},
		{"an object type passes through other types", {.Length = 1000.0, .Channel = ECC_GameTraceChannel5, .bByObjectType = true}, Far, 300.0},
		{"an object type out of reach", {.Length = 299.0, .Channel = ECC_GameTraceChannel5, .bByObjectType = true}, nullptr, 0.0},
	};
	for (const FCase& Case : Cases)
	{
		FHitResult Hit;
		const bool bHit = HVUtils::TracePlacementRay(World, Start, FVector(1, 0, 0), Case.Trace, Hit);
		EXPECT_EQ(bHit, Case.Expected != nullptr) << Case.Name;
		if (bHit && Case.Expected)
		{
			EXPECT_EQ(Hit.GetActor(), Case.Expected) << Case.Name;
			EXPECT_TRUE(Hit.bBlockingHit) << Case.Name;
			EXPECT_NEAR(Hit.Location.X, Start.X + Case.HitX, 1e-3) << Case.Name;
		}
	}
	FHitResult Hit;
	EXPECT_FALSE(HVUtils::TracePlacementRay(nullptr, Start, FVector(1, 0, 0), {.Length = 1000.0}, Hit)) << "no world";
}

TEST_F(HVUtilsTest, PointerRaysComeFromTheGivenScreenPositionElseFromTheMouse)
{
	AHVPlayerController* Controller = OpenPlanIn3D();
	ASSERT_NE(Controller, nullptr);
	FVector MouseOrigin, MouseDirection, ScreenOrigin, ScreenDirection;
	ASSERT_TRUE(Controller->DeprojectScreenPositionToWorld(200.0f, 150.0f, MouseOrigin, MouseDirection));
	ASSERT_TRUE(Controller->DeprojectScreenPositionToWorld(900.0f, 500.0f, ScreenOrigin, ScreenDirection));
	// If both screen points gave the same ray, the rows below could not tell which position had
	// been used, so their difference is asserted first.
	ASSERT_FALSE(MouseDirection.Equals(ScreenDirection, 1e-3)) << "the two points must see different rays";

	struct FCase
	{
		const char* Name;
		bool bController;
		TOptional<FVector2D> Mouse;
		TOptional<FVector2D> ScreenPosition;
		const FVector* ExpectedDirection;
	};
	// Empty braces mean no value: the mouse is off the view, or no screen position is given. A
	// null expected direction means that no ray is possible and the callback must not run.
	const FCase Cases[] = {
		{"the mouse", true, FVector2D(200.0, 150.0), {}, &MouseDirection},
		{"a given position wins over the mouse", true, FVector2D(200.0, 150.0), FVector2D(900.0, 500.0), &ScreenDirection},
		{"a given position without a mouse", true, {}, FVector2D(900.0, 500.0), &ScreenDirection},
		{"the mouse off the view", true, {}, {}, nullptr},
		{"no controller", false, FVector2D(200.0, 150.0), FVector2D(900.0, 500.0), nullptr},
	};
	for (const FCase& Case : Cases)
	{
		// The mouse position stays in the viewport from one row to the next, so it is set or
		// cleared before each.
		MoveMouse(Controller, Case.Mouse);
		int32 Calls = 0;
		FVector Direction = FVector::ZeroVector;
		const auto Record = [&Calls, &Direction](const FVector&, const FVector& InDirection)
		{
			++Calls;
			Direction = InDirection;
		};
		const bool bRay = HVUtils::WithPointerRay(Case.bController ? Controller : nullptr, Case.ScreenPosition, Record);
		EXPECT_EQ(bRay, Case.ExpectedDirection != nullptr) << Case.Name;
		// The return value and the callback must agree: true with exactly one call, or false with
		// none.
		EXPECT_EQ(Calls, Case.ExpectedDirection ? 1 : 0) << Case.Name;
		if (Case.ExpectedDirection)
		{
			EXPECT_TRUE(Direction.Equals(*Case.ExpectedDirection, 1e-6)) << Case.Name << ": " << Direction.ToString();
		}
	}
}

TEST_F(HVUtilsTest, TracesUnderThePointerHitWhatItsRayMeets)
{
	AHVPlayerController* Controller = OpenPlanIn3D();
	ASSERT_NE(Controller, nullptr);
	UWorld* World = Controller->GetWorld();
	FVector Origin, Direction;
	ASSERT_TRUE(Controller->DeprojectScreenPositionToWorld(200.0f, 150.0f, Origin, Direction));
	// A small box 200 along the ray through (200, 150), short of the floor, and a second one just behind it.
	const auto SpawnBox = [World, &Origin, &Direction](double Distance)
	{
		AUtilsOutlinedActor* Box = World->SpawnActor<AUtilsOutlinedActor>();
		Box->SetActorLocation(Origin + Direction * Distance);
		// The ray runs through the centre of both boxes. Their corners lie about 8.7 from the
		// centre, so the first stays between 191 and 209 along the ray and the second begins
		// beyond 241. They do not overlap, and a reach of 150 ends before either.
		Box->Box->SetBoxExtent(FVector(5, 5, 5));
		Box->Box->SetCollisionProfileName(FName(TEXT("BlockAll")));
		return Box;
	};
	const AActor* Near = SpawnBox(200.0);
	const AActor* Behind = SpawnBox(250.0);

	struct FCase
	{
		const char* Name;
		bool bController;
		bool bWorld;
		TOptional<FVector2D> Mouse;
		TOptional<FVector2D> ScreenPosition;
		HVUtils::FPlacementTrace Trace;
		const AActor* Expected;
		/** The ray may meet something of the map other than the boxes. */
		bool bMapMayBeHit;
	};
	// The rows combine the two steps tested separately above, finding the ray and tracing along
	// it. Lacking a ray, a controller or a world must give plain false. With the near box ignored,
	// the same ray goes on to the one behind it.
	const FCase Cases[] = {
		{"the box under the mouse", true, true, FVector2D(200.0, 150.0), {}, {.Length = 1.0e6}, Near, false},
		{"the given position under the box", true, true, {}, FVector2D(200.0, 150.0), {.Length = 1.0e6}, Near, false},
		{"a given position beside the box wins over the mouse", true, true, FVector2D(200.0, 150.0), FVector2D(900.0, 500.0), {.Length = 1.0e6}, nullptr, true},
		{"the ignored box is passed through", true, true, FVector2D(200.0, 150.0), {}, {.Length = 1.0e6, .IgnoredActors = {Near}}, Behind, false},
		{"out of reach", true, true, FVector2D(200.0, 150.0), {}, {.Length = 150.0}, nullptr, false},
		{"the mouse off the view", true, true, {}, {}, {.Length = 1.0e6}, nullptr, false},
		{"no controller", false, true, FVector2D(200.0, 150.0), {}, {.Length = 1.0e6}, nullptr, false},
		{"no world", true, false, FVector2D(200.0, 150.0), {}, {.Length = 1.0e6}, nullptr, false},
	};
	for (const FCase& Case : Cases)
	{
		MoveMouse(Controller, Case.Mouse);
		FHitResult Hit;
		const bool bHit = HVUtils::TraceUnderPointer(Case.bController ? Controller : nullptr, Case.ScreenPosition, Case.bWorld ? World : nullptr, Case.Trace, Hit);
		if (Case.Expected)
		{
			EXPECT_TRUE(bHit) << Case.Name;
			EXPECT_EQ(Hit.GetActor(), Case.Expected) << Case.Name;
		}
		else if (Case.bMapMayBeHit)
		{
			// The ray through (900, 500) may reach the floor or another part of the map, so a hit
			// as such proves nothing. What matters is that it is neither box, which would mean
			// that the mouse position had been used instead of the given one.
			EXPECT_TRUE(!bHit || (Hit.GetActor() != Near && Hit.GetActor() != Behind)) << Case.Name;
		}
		else
		{
			EXPECT_FALSE(bHit) << Case.Name;
		}
	}
}
