/*
 * Turns a pixel array into a pass or a failure against a PNG on disk. The comparison either
 * overwrites the reference and stops, or decodes it to BGRA bytes, checks its size and counts the
 * pixels that are too far off. Pictures for a person to look at are encoded only once a check has
 * failed, by the same writer that stores references.
 */
#include "ReferenceImage.h"

#include "HAL/FileManager.h"
#include "IImageWrapperModule.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

bool SavePng(const FString& Path, const TArray<FColor>& Pixels, FIntPoint Size)
{
	TArray<uint8> Png;
	IFileManager::Get().MakeDirectory(*FPaths::GetPath(Path), true);
	// FColor is four bytes laid out as B, G, R, A, hence the factor 4 and the BGRA format. If
	// compression fails, && skips the save, so no empty file is written.
	return IImageWrapperModule::Get().CompressImage(Png, EImageFormat::PNG, Pixels.GetData(), int64(Pixels.Num()) * 4, Size.X, Size.Y, ERGBFormat::BGRA, 8) &&
		   FFileHelper::SaveArrayToFile(Png, *Path);
}

void ExpectMatchesReference(const FString& Name, const TArray<FColor>& Pixels, FIntPoint Size, int32 Tolerance)
{
	const FString Reference = FPaths::Combine(TEXT(RENDERER_TEST_FIXTURES_DIR), TEXT("Reference"), Name + TEXT(".png"));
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
		// Expected is a flat byte array, so pixel 10 starts at byte 40. Callers must pass exactly
		// Size.X * Size.Y pixels, since the loop runs over Pixels.
		const uint8* Want = Expected.GetData() + Index * 4;
		const FColor& Got = Pixels[Index];
		// The worst channel decides: differences of 3, 12, 0 and 1 give 12, over the default
		// tolerance of 10.
		const int32 Delta = FMath::Max(FMath::Max(FMath::Abs(int32(Got.B) - Want[0]), FMath::Abs(int32(Got.G) - Want[1])), FMath::Max(FMath::Abs(int32(Got.R) - Want[2]), FMath::Abs(int32(Got.A) - Want[3])));
		if (Delta > Tolerance)
		{
			++Wrong;
			// Red is full for each wrong pixel so that it stands out from black; green shows how
			// wrong, as 12 becomes 48 and anything from 64 up saturates.
			Difference[Index] = FColor(255, uint8(FMath::Min(255, Delta * 4)), 0, 255);
		}
	}
	// Integer division: a 96 x 64 picture has 6144 pixels, so 12 wrong ones pass and 13 fail.
	// Below 500 pixels none may be wrong.
	if (Wrong > Pixels.Num() / 500)
	{
		const FString DifferencePath = FPaths::Combine(Output, Name + TEXT(".difference.png"));
		SavePng(Actual, Pixels, Size);
		SavePng(DifferencePath, Difference, Size);
		ADD_FAILURE() << FStringToUTF8(Name) << ": " << Wrong << " of " << Pixels.Num() << " pixels differ from " << FStringToUTF8(Reference) << "; see " << FStringToUTF8(Actual) << " and " << FStringToUTF8(DifferencePath);
	}
}
