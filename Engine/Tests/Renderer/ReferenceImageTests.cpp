// Whole pictures compared with committed reference images: a lit box, a turned button with text, a clipped scroll
// box. A mismatch writes the actual picture and a difference picture and names them. To make or renew a reference
// after an intended change, run the suite with HALVORIN_UPDATE_REFERENCE_IMAGES=1 and review the images.

#include "Engine/DirectionalLight.h"
#include "Engine/World.h"
#include "EngineTestHarness.h"
#include "Framework/Application/SlateApplication.h"
#include "Materials/Material.h"
#include "ReferenceImage.h"
#include "RendererTestScene.h"
#include "SlateCairoRenderer.h"
#include "SoftwareSceneRenderer.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/Layout/SScrollBox.h"
#include "Widgets/SWindow.h"
#include "Widgets/Text/STextBlock.h"

#include <gtest/gtest.h>

namespace
{
// Paints one frame of Content in a window without a title bar, using a Slate application that
// exists just for this call. The tick comes after the window is added and before its draw elements
// are fetched. If there are no elements the result is empty, which is why callers check the pixel
// count before comparing.
TArray<FColor> PaintWindow(const TSharedRef<SWidget>& Content, FIntPoint Size)
{
	FSlateApplication& Slate = FSlateApplication::Create();
	TSharedRef<SWindow> Window = SNew(SWindow).CreateTitleBar(false).ClientSize(FVector2D(Size.X, Size.Y))[Content];
	Slate.AddWindow(Window);
	Slate.Tick();
	TArray<FColor> Pixels;
	FSlateCairoRenderer Renderer;
	if (const FSlateWindowElementList* Elements = Slate.GetDrawElements(Window))
	{
		Renderer.DrawWindow(*Elements, Size, Pixels, FLinearColor(0.05f, 0.05f, 0.06f, 1.0f), Window->GetPositionInScreen());
	}
	FSlateApplication::Shutdown();
	return Pixels;
}
} // namespace

// Renders straight through the software renderer, without a viewport. The camera is 150 up and
// looks 15 degrees down along +X, so at the box's distance of 500 its centre line is at about 150
// - 134 = 16, near the middle of the box, and the box's top at 100 is visible from above.
TEST(ReferenceImage, LitBoxFromAKnownCamera)
{
	FEngineTestHarness Harness(EmptyWorld());
	ASSERT_TRUE(Harness.IsReady());
	UMaterial* Material = MakeColorMaterial(FLinearColor(0.8f, 0.5f, 0.2f, 1.0f));
	Harness.GetWorld()->SpawnActor<ADirectionalLight>(FVector::ZeroVector, FRotator(-45, 60, 0));
	SpawnStaticMesh(Harness.GetWorld(), MakeBoxMesh(FVector3f(100.0f), Material), FVector(500, 0, 0), FRotator(0, 30, 0));
	FSoftwareRenderView View;
	View.Size = FIntPoint(96, 64);
	View.View.Location = FVector(0, 0, 150);
	View.View.Rotation = FRotator(-15, 0, 0);
	View.View.FOV = 70.0f;
	FSoftwareRenderOutput Output;
	ASSERT_TRUE(FSoftwareSceneRenderer::Render(Harness.GetWorld(), View, Output));
	TArray<FColor> Pixels;
	for (FLinearColor Color : Output.Color)
	{
		// The comparison covers alpha too, so it is fixed at opaque here; the colour is then
		// encoded from linear to sRGB, as the PNG holds it.
		Color.A = 1.0f;
		Pixels.Add(Color.ToFColor(true));
	}
	ExpectMatchesReference(TEXT("LitBox"), Pixels, View.Size);
}

TEST(ReferenceImage, TurnedButtonWithText)
{
	TSharedRef<SButton> Button = SNew(SButton).Text(FText::FromString(TEXT("Wall"))).HAlign(HAlign_Center).VAlign(VAlign_Center);
	// The pivot is a fraction of the widget's size, so 0.5, 0.5 turns the button about its centre
	// instead of its top-left corner.
	Button->SetRenderTransformPivot(FVector2D(0.5, 0.5));
	Button->SetRenderTransform(FSlateRenderTransform::MakeRotation(15.0f));
	const TArray<FColor> Pixels = PaintWindow(SNew(SBox).HAlign(HAlign_Center).VAlign(VAlign_Center).WidthOverride(90.0f).HeightOverride(36.0f)[Button], FIntPoint(160, 80));
	ASSERT_EQ(Pixels.Num(), 160 * 80);
	ExpectMatchesReference(TEXT("TurnedButton"), Pixels, FIntPoint(160, 80));
}

TEST(ReferenceImage, ScrollBoxClipsItsRows)
{
	TSharedRef<SScrollBox> Scroll = SNew(SScrollBox);
	const FLinearColor Colors[] = {FLinearColor::Red, FLinearColor::Green, FLinearColor::Blue, FLinearColor::Yellow};
	// Eight rows of 30 make 240 units of content, three times the 80 left by the vertical padding
	// (120 - 2 * 20). The colours repeat every four rows, so neighbours always differ.
	for (int32 Row = 0; Row < 8; ++Row)
	{
		Scroll->AddSlot()[SNew(SBox).HeightOverride(30.0f)[SNew(SBorder).BorderBackgroundColor(Colors[Row % 4]).Padding(4)[SNew(STextBlock).Text(FText::FromString(FString::Printf(TEXT("Row %d"), Row)))]]];
	}
	// An offset of 45 starts the view halfway through Row 1 and ends it at 45 + 80 = 125, five
	// units into Row 4. Both the top and the bottom edge therefore cut through a row, and
	// unclipped rows would show in the padding.
	Scroll->SetScrollOffset(45.0f);
	const TArray<FColor> Pixels = PaintWindow(SNew(SBox).Padding(FMargin(10, 20))[Scroll], FIntPoint(120, 120));
	ASSERT_EQ(Pixels.Num(), 120 * 120);
	ExpectMatchesReference(TEXT("ClippedScrollBox"), Pixels, FIntPoint(120, 120));
}
