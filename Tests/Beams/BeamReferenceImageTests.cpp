// Beams and columns on the controller's canvas, drawn by the Slate renderer and compared with a committed reference
// image. A mismatch writes the actual picture and a difference picture and names them. To renew the reference after
// an intended change, run the suite with HALVORIN_UPDATE_REFERENCE_IMAGES=1 and review the image.
#include "ReferenceImage.h"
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
