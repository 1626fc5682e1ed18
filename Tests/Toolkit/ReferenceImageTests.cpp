// The property spin box and the slider row drawn by the renderer and compared with committed reference images. A
// mismatch writes the actual picture and a difference picture and names them. To renew a reference after an
// intended change, run the suite with HALVORIN_UPDATE_REFERENCE_IMAGES=1 and review the images.

#include "ReferenceImage.h"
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
