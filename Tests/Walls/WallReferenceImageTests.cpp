// Walls with their labels on the controller's canvas, drawn by the Slate renderer and compared with a committed
// reference image. A mismatch writes the actual picture and a difference picture and names them. To renew the
// reference after an intended change, run the suite with HALVORIN_UPDATE_REFERENCE_IMAGES=1 and review the image.
#include "Actors/WallDynamic.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "HAL/FileManager.h"
#include "IImageWrapperModule.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "SlateCairoRenderer.h"
#include "WallTestFixture.h"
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
	const FString Reference = FPaths::Combine(TEXT(WALLS_TEST_FIXTURES_DIR), TEXT("Reference"), Name + TEXT(".png"));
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

TEST_F(FWallTest, AMitredCornerAndAThreeWayJointMatchTheReferenceImage)
{
	// An L of two centre walls, and a T of three walls meeting at one point, drawn with their joined handles.
	ASSERT_NE(MakeJoinedWall(FVector2D(-450, -200), FVector2D(-150, -200), 20.0f), nullptr);
	ASSERT_NE(MakeJoinedWall(FVector2D(-150, -200), FVector2D(-150, 100), 20.0f), nullptr);
	ASSERT_NE(MakeJoinedWall(FVector2D(50, -100), FVector2D(250, -100), 20.0f), nullptr);
	ASSERT_NE(MakeJoinedWall(FVector2D(250, -100), FVector2D(450, -100), 20.0f), nullptr);
	ASSERT_NE(MakeJoinedWall(FVector2D(250, -100), FVector2D(250, 150), 30.0f), nullptr);
	TickFrame();
	TickFrame();
	const FIntPoint Size(1280, 720);
	TArray<FColor> Pixels;
	ASSERT_TRUE(RenderWindow(App(), Pixels, Size));
	ExpectMatchesReference(TEXT("MitredCornerAndThreeWayJoint"), Pixels, Size);
}

TEST_F(FWallTest, WallsWithTheirLabelsMatchTheReferenceImage)
{
	ASSERT_NE(MakeWall(FVector2D(-300, -120), FVector2D(300, -120), 20.0f, EWallAlignmentMode::Center), nullptr);
	UGUIWall* Turned = MakeWall(FVector2D(-250, 40), FVector2D(150, 240), 30.0f, EWallAlignmentMode::Outer);
	ASSERT_NE(Turned, nullptr);
	Turned->WallActor->SetSelected(true);
	ASSERT_NE(MakeWall(FVector2D(380, 200), FVector2D(380, -200), 12.0f, EWallAlignmentMode::Inner), nullptr);
	TickFrame();
	TickFrame();

	const TArray<TSharedRef<SWindow>>& Windows = App().GetTopLevelWindows();
	ASSERT_GT(Windows.Num(), 0);
	const TSharedRef<SWindow>& Window = Windows[0];
	const FSlateWindowElementList* Elements = App().GetDrawElements(Window);
	ASSERT_NE(Elements, nullptr);
	const FIntPoint Size(1280, 720);
	TArray<FColor> Pixels;
	FSlateCairoRenderer Renderer;
	ASSERT_TRUE(Renderer.DrawWindow(*Elements, Size, Pixels, FLinearColor(0.92f, 0.92f, 0.93f, 1.0f), Window->GetPositionInScreen()));
	ExpectMatchesReference(TEXT("WallsWithLabels"), Pixels, Size);
}
