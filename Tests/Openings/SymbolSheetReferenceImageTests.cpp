// Every door and window symbol, plain, mirrored, flipped and both, drawn by the Slate renderer and compared with a
// committed reference image. A mismatch writes the actual picture and a difference picture and names them. To renew
// the reference after an intended change, run the suite with HALVORIN_UPDATE_REFERENCE_IMAGES=1 and review the image.
#include "CoreMinimal.h"
#include "Framework/Application/SlateApplication.h"
#include "GUI/Slate/SArchitecturalShape.h"
#include "HAL/FileManager.h"
#include "IImageWrapperModule.h"
#include "Layout/Geometry.h"
#include "Layout/SlateRect.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Rendering/DrawElements.h"
#include "SlateCairoRenderer.h"
#include "Styling/WidgetStyle.h"
#include "Types/PaintArgs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
bool SavePng(const FString& Path, const TArray<FColor>& Pixels, FIntPoint Size)
{
	TArray<uint8> Png;
	IFileManager::Get().MakeDirectory(*FPaths::GetPath(Path), true);
	return IImageWrapperModule::Get().CompressImage(Png, EImageFormat::PNG, Pixels.GetData(), int64(Pixels.Num()) * 4, Size.X, Size.Y, ERGBFormat::BGRA, 8) &&
		   FFileHelper::SaveArrayToFile(Png, *Path);
}

/** Per pixel, each channel within Tolerance; a few stray edge pixels (anti-aliasing) are allowed. */
void ExpectMatchesReference(const FString& Name, const TArray<FColor>& Pixels, FIntPoint Size, int32 Tolerance = 10)
{
	const FString Reference = FPaths::Combine(TEXT(OPENINGS_TEST_FIXTURES_DIR), TEXT("Reference"), Name + TEXT(".png"));
	if (const char* Update = std::getenv("HALVORIN_UPDATE_REFERENCE_IMAGES"); Update && *Update == '1')
	{
		ASSERT_TRUE(SavePng(Reference, Pixels, Size)) << FStringToUTF8(Reference);
		return;
	}
	const FString Output = UTF8ToFString((std::filesystem::temp_directory_path() / "halvorin-reference-failures").string());
	const FString Actual = FPaths::Combine(Output, Name + TEXT(".actual.png"));
	TArray<uint8> Png;
	TArray<uint8> Expected;
	int32 Width = 0, Height = 0;
	if (!FFileHelper::LoadFileToArray(Png, *Reference) ||
		!IImageWrapperModule::Get().DecompressImage(Png.GetData(), Png.Num(), ERGBFormat::BGRA, 8, Expected, Width, Height))
	{
		SavePng(Actual, Pixels, Size);
		FAIL() << "no reference image " << FStringToUTF8(Reference) << "; the actual picture is " << FStringToUTF8(Actual);
	}
	ASSERT_EQ(FIntPoint(Width, Height), Size) << FStringToUTF8(Name);
	TArray<FColor> Difference;
	Difference.Init(FColor::Black, Pixels.Num());
	int32 Wrong = 0;
	for (int32 Index = 0; Index < Pixels.Num(); ++Index)
	{
		const uint8* Want = Expected.GetData() + Index * 4;
		const FColor& Got = Pixels[Index];
		const int32 Delta = FMath::Max(FMath::Max(FMath::Abs(int32(Got.B) - Want[0]), FMath::Abs(int32(Got.G) - Want[1])), FMath::Max(FMath::Abs(int32(Got.R) - Want[2]), FMath::Abs(int32(Got.A) - Want[3])));
		if (Delta > Tolerance)
		{
			++Wrong;
			Difference[Index] = FColor(255, uint8(FMath::Min(255, Delta * 4)), 0, 255);
		}
	}
	if (Wrong > Pixels.Num() / 500)
	{
		const FString DifferencePath = FPaths::Combine(Output, Name + TEXT(".difference.png"));
		SavePng(Actual, Pixels, Size);
		SavePng(DifferencePath, Difference, Size);
		ADD_FAILURE() << FStringToUTF8(Name) << ": " << Wrong << " of " << Pixels.Num() << " pixels differ from " << FStringToUTF8(Reference) << "; see " << FStringToUTF8(Actual) << " and " << FStringToUTF8(DifferencePath);
	}
}
} // namespace

TEST(SymbolSheet, EveryKindPlainMirroredAndFlippedMatchesTheReferenceImage)
{
	FSlateApplication::Create();
	// Columns: the eleven kinds; rows: plain, mirrored, flipped, mirrored and flipped. Each symbol is 100 x 20 in a
	// cell of 120 x 140, with room for the swings on either side.
	const EPlaceableTypes Kinds[] = {EPlaceableTypes::WindowOpening, EPlaceableTypes::Window, EPlaceableTypes::DoubleWindow, EPlaceableTypes::DoorOpening,
									 EPlaceableTypes::InDoor, EPlaceableTypes::OutDoor, EPlaceableTypes::DoubleDoor, EPlaceableTypes::GlassDoor,
									 EPlaceableTypes::UnequalDoor, EPlaceableTypes::SlidingDoor, EPlaceableTypes::FrenchWindow};
	const FIntPoint Size(11 * 120, 4 * 140);
	FSlateWindowElementList Elements;
	for (int32 Row = 0; Row < 4; ++Row)
	{
		for (int32 Column = 0; Column < 11; ++Column)
		{
			const TSharedRef<SArchitecturalShape> Shape = SNew(SArchitecturalShape).PlaceableType(Kinds[Column]).bIsMirrored((Row & 1) != 0).bIsBackForth((Row & 2) != 0);
			const FGeometry Geometry = FGeometry::MakeRoot(FVector2D(100, 20), FSlateLayoutTransform(FVector2D(Column * 120 + 10, Row * 140 + 60)));
			Shape->OnPaint(FPaintArgs(nullptr, 0.0, 0.0f), Geometry, FSlateRect(0, 0, Size.X, Size.Y), Elements, 0, FWidgetStyle(), true);
		}
	}
	TArray<FColor> Pixels;
	FSlateCairoRenderer Renderer;
	const bool bDrawn = Renderer.DrawWindow(Elements, Size, Pixels, FLinearColor(1.0f, 1.0f, 1.0f, 1.0f), FVector2D::ZeroVector);
	EXPECT_TRUE(bDrawn);
	if (bDrawn)
	{
		ExpectMatchesReference(TEXT("SymbolSheet"), Pixels, Size);
	}
	FSlateApplication::Shutdown();
}
