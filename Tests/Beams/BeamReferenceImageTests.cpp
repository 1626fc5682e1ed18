// Beams and columns on the controller's canvas, drawn by the Slate renderer and compared with a committed reference
// image. A mismatch writes the actual picture and a difference picture and names them. To renew the reference after
// an intended change, run the suite with HALVORIN_UPDATE_REFERENCE_IMAGES=1 and review the image.
#include "Actors/BeamDynamic.h"
#include "BeamsTestFixture.h"
#include "GUI/Drawings/GUIBeam.h"
#include "HAL/FileManager.h"
#include "IImageWrapperModule.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "SlateCairoRenderer.h"
#include "Widgets/SWindow.h"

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
	const FString Reference = FPaths::Combine(TEXT(BEAMS_TEST_FIXTURES_DIR), TEXT("Reference"), Name + TEXT(".png"));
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
/** The controller's window as the Slate renderer draws it. */
bool RenderWindow(FSlateApplication& App, TArray<FColor>& Pixels, FIntPoint Size)
{
	const TArray<TSharedRef<SWindow>>& Windows = App.GetTopLevelWindows();
	if (Windows.Num() == 0)
	{
		return false;
	}
	const TSharedRef<SWindow>& Window = Windows[0];
	const FSlateWindowElementList* Elements = App.GetDrawElements(Window);
	FSlateCairoRenderer Renderer;
	return Elements && Renderer.DrawWindow(*Elements, Size, Pixels, FLinearColor(0.92f, 0.92f, 0.93f, 1.0f), Window->GetPositionInScreen());
}
} // namespace

TEST_F(FBeamsTest, ATurnedBeamWithItsHandlesAndAColumnMatchTheReferenceImage)
{
	ABeamDynamic* Beam = MakeBeam(EBeamType::Beam, FVector2D(-150, -50));
	ABeamDynamic* Column = MakeBeam(EBeamType::Column, FVector2D(250, 100));
	ASSERT_TRUE(Beam && Column);
	Beam->GUIBeam->SetBeamSize(300.0f, 40.0f);
	Beam->SetObjectRotation(FRotator(0, 30, 0));
	Beam->SetSelected(true);
	Quiet();
	TickFrame();
	TickFrame();
	const FIntPoint Size(1280, 720);
	TArray<FColor> Pixels;
	ASSERT_TRUE(RenderWindow(FSlateApplication::Get(), Pixels, Size));
	ExpectMatchesReference(TEXT("TurnedBeamAndColumn"), Pixels, Size);
}
