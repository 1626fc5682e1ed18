// Every door and window symbol, plain, mirrored, flipped and both, drawn by the Slate renderer and compared with a
// committed reference image. A mismatch writes the actual picture and a difference picture and names them. To renew
// the reference after an intended change, run the suite with HALVORIN_UPDATE_REFERENCE_IMAGES=1 and review the image.
#include "ReferenceImage.h"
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
