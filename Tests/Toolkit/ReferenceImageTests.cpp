// The property spin box and the slider row drawn by the renderer and compared with committed reference images. A
// mismatch writes the actual picture and a difference picture and names them. To renew a reference after an
// intended change, run the suite with HALVORIN_UPDATE_REFERENCE_IMAGES=1 and review the images.

#include "GUI/Base/GUIPropertySpinBox.h"
#include "GUI/Base/GUISliderRow.h"
#include "GUI/Base/SGUIPropertySpinBox.h"
#include "IImageWrapperModule.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "SlateCairoRenderer.h"
#include "ToolkitTestFixture.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/SWindow.h"

#include <cstdlib>
#include <filesystem>

namespace
{
bool SavePng(const FString& Path, const TArray<FColor>& Pixels, FIntPoint Size)
{
	TArray<uint8> Png;
	IFileManager::Get().MakeDirectory(*FPaths::GetPath(Path), true);
	return IImageWrapperModule::Get().CompressImage(Png, EImageFormat::PNG, Pixels.GetData(), int64(Pixels.Num()) * 4, Size.X, Size.Y, ERGBFormat::BGRA, 8) && FFileHelper::SaveArrayToFile(Png, *Path);
}

/** Per pixel, each channel within Tolerance; a few stray edge pixels (anti-aliasing) are allowed. */
void ExpectMatchesReference(const FString& Name, const TArray<FColor>& Pixels, FIntPoint Size, int32 Tolerance = 10)
{
	const FString Reference = FPaths::Combine(TEXT(TOOLKIT_TEST_FIXTURES_DIR), TEXT("Reference"), Name + TEXT(".png"));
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
	if (!FFileHelper::LoadFileToArray(Png, *Reference) || !IImageWrapperModule::Get().DecompressImage(Png.GetData(), Png.Num(), ERGBFormat::BGRA, 8, Expected, Width, Height))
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
		ADD_FAILURE() << FStringToUTF8(Name) << ": " << Wrong << " of " << Pixels.Num() << " pixels differ from " << FStringToUTF8(Reference) << "; see " << FStringToUTF8(Actual) << " and "
					  << FStringToUTF8(DifferencePath);
	}
}
} // namespace

/** Controls on a light panel, 280 x 50, drawn the way the window draws them. */
class FToolkitReferenceImageTest : public FToolkitTest
{
protected:
	const FIntPoint Size = FIntPoint(280, 50);

	void ShowOnPanel(const TSharedRef<SWidget>& Content)
	{
		Show(SNew(SBorder).BorderImage(FCoreStyle::Get().GetBrush(FName(TEXT("WhiteBrush")))).BorderBackgroundColor(FLinearColor(FColor(236, 236, 240))).Padding(FMargin(10.0f))[Content],
			 FVector2D(Size.X, Size.Y));
	}

	TArray<FColor> Paint()
	{
		Frame();
		TArray<FColor> Pixels;
		FSlateCairoRenderer Renderer;
		const FSlateWindowElementList* Elements = App().GetDrawElements(Window.ToSharedRef());
		if (Elements)
		{
			Renderer.DrawWindow(*Elements, Size, Pixels, FLinearColor::Black, Window->GetPositionInScreen());
		}
		return Pixels;
	}
};

TEST_F(FToolkitReferenceImageTest, PropertySpinBoxIdleAndWithItsLabelHovered)
{
	UGUIPropertySpinBox* SpinBox = MakeWidget<UGUIPropertySpinBox>();
	SpinBox->LabelText = FText::FromString(TEXT("Height"));
	SpinBox->UnitText = FText::FromString(TEXT("cm"));
	SpinBox->Value = 245.5f;
	ShowOnPanel(SpinBox->TakeWidget());
	ExpectMatchesReference(TEXT("PropertySpinBoxIdle"), Paint(), Size);
	App().MoveMouse(PointIn(SpinBox->GetSlateSpinBox()->GetLabelBorder(), FVector2D(0.3, 0.5)));
	Frame();
	ExpectMatchesReference(TEXT("PropertySpinBoxLabelHovered"), Paint(), Size);
}

TEST_F(FToolkitReferenceImageTest, SliderRowWithFillTickAndResetButton)
{
	UGUISliderRow* Row = MakeWidget<UGUISliderRow>();
	Row->LabelText = FText::FromString(TEXT("Contrast"));
	Row->UnitText = FText::FromString(TEXT(" %"));
	Row->DefaultValue = 50.0f;
	Row->Value = 70.0f;
	Row->SliderFillBrush.TintColor = FSlateColor(FLinearColor(0.0f, 0.45f, 1.0f, 1.0f));
	Row->ResetIconBrush.TintColor = FSlateColor(FLinearColor(0.6f, 0.6f, 0.6f, 1.0f));
	Row->ResetIconBrush.ImageSize = FVector2D(10, 10);
	Row->LabelStyle.ColorAndOpacity = FSlateColor(FLinearColor(FColor(72, 72, 74)));
	Row->ValueStyle.ColorAndOpacity = FSlateColor(FLinearColor(FColor(28, 28, 30)));
	ShowOnPanel(Row->TakeWidget());
	ExpectMatchesReference(TEXT("SliderRow"), Paint(), Size);
}
