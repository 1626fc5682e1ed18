/*
 * Drives the toolbar's strip of camera positions through clicks and direct calls, then checks the
 * tiles, their registrations and capture actors, the shared pop-up and the scroll arrows. The
 * fixture first switches to the 3D view with a fixed camera shape, and tests that need several
 * tiles add them through its helper. Frames are ticked between an action and the checks that
 * depend on layout, because widget geometry is cached from the last pass.
 */
#include "CoreMinimal.h"
#include "Actors/SceneCaptureActor.h"
#include "CineCameraComponent.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/ScrollBox.h"
#include "Core/HVSpectatorPawn.h"
#include "Engine/TextureRenderTarget2D.h"
#include "GUI/Panels/CameraPositions/GUICameraPosition.h"
#include "GUI/Panels/CameraPositions/GUICameraPositionPopup.h"
#include "ToolbarTestFixture.h"

namespace
{
const FLinearColor Grey(0.5f, 0.5f, 0.5f, 1.0f);
const FLinearColor Yellow(1.0f, 1.0f, 0.0f, 1.0f);

/** The toolbar's strip in the 3D view, with a 16:9 camera. */
class FToolbarCameraPositionTest : public FToolbarTest
{
protected:
	void StartEngine() override
	{
		FToolbarTest::StartEngine();
		// A fatal assertion in the base set-up only returns from that function, so this check
		// keeps the code below from using a half-built toolbar.
		if (HasFatalFailure())
		{
			return;
		}
		Toolbar()->Set3DMode();
		UCineCameraComponent* Camera = PC()->GetHVSpectatorPawn()->GetCameraComponent();
		ASSERT_NE(Camera, nullptr);
		// 16:9 is also the shape of the thumbnail: 1024 / 576 = 1.778.
		Camera->SetAspectRatio(16.0f / 9.0f);
		Camera->SetConstraintAspectRatio(true);
		TickFrame();
	}

	TArray<UGUICameraPosition*> Tiles() const { return Toolbar()->GetCameraPositionTiles(); }

	void AddTiles(int32 Count)
	{
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Toolbar()->OnAddCameraPositionClicked();
		}
		// Tests read the cached geometry and the scroll range after this, and both are known only
		// once the new tiles have been laid out.
		TickFrame();
		TickFrame();
	}

	// Skips actors already being destroyed, so the count does not depend on when they finally
	// leave the world.
	int32 LiveCaptureActors() const
	{
		int32 Count = 0;
		for (ASceneCaptureActor* Actor : Harness->FindActors<ASceneCaptureActor>())
		{
			Count += Actor->IsActorBeingDestroyed() ? 0 : 1;
		}
		return Count;
	}

	// Compares object identity, so an id taken over by a new tile no longer counts for the old
	// one.
	bool IsRegistered(const FString& Id, const UObject* Object) const { return PC()->FindActorById(Id).GetObject() == Object; }

	static FLinearColor OutlineOf(const UGUICameraPosition* Tile) { return Tile->MainBorder->Background.OutlineSettings.Color.GetSpecifiedColor(); }

	// Fraction is relative to the widget's own size: (0.5, 1.0) on a 200 by 100 widget is the
	// local point (100, 100). A layout pass must have run before, or the cached geometry has no
	// useful size.
	static FVector2D AbsolutePoint(const UWidget* Widget, const FVector2D& Fraction)
	{
		const FGeometry& Geometry = Widget->GetCachedGeometry();
		return Geometry.LocalToAbsolute(Geometry.GetLocalSize() * Fraction);
	}

	UScrollBox* Box() const { return Toolbar()->CameraPositionsScrollBox; }
	bool LeftEnabled() const { return Toolbar()->CameraPositionsScrollLeftButton->GetIsEnabled(); }
	bool RightEnabled() const { return Toolbar()->CameraPositionsScrollRightButton->GetIsEnabled(); }
};
} // namespace

TEST_F(FToolbarCameraPositionTest, TheAddButtonTakesTheCameraIntoARegisteredTileWithA1024By576Thumbnail)
{
	UGUIDrawingTools* Tools = Toolbar();
	ASSERT_NE(Tools->CameraPositionsPanel, nullptr);
	EXPECT_EQ(Tools->CameraPositionsPanel->GetVisibility(), ESlateVisibility::Visible);
	ClickOn(Tools->AddCameraPositionButton);

	const TArray<UGUICameraPosition*> Strip = Tiles();
	ASSERT_EQ(Strip.Num(), 1);
	UGUICameraPosition* Tile = Strip[0];
	ASSERT_NE(Tile->RenderTarget, nullptr);
	EXPECT_EQ(Tile->RenderTarget->SizeX, 1024);
	EXPECT_EQ(Tile->RenderTarget->SizeY, 576);
	ASSERT_NE(Tile->CameraActor, nullptr);
	EXPECT_EQ(LiveCaptureActors(), 1);
	EXPECT_EQ(Tile->CameraPositionPopup, Tools->CameraPositionPopup) << "the tile shares the toolbar's pop-up";
	EXPECT_TRUE(IsRegistered(Tile->GetInstanceUniqueId(), Tile));
}

TEST_F(FToolbarCameraPositionTest, ClickingATileThenAnotherMovesTheMarkAndThePopupAndThePlanClosesIt)
{
	AddTiles(2);
	const TArray<UGUICameraPosition*> Strip = Tiles();
	ASSERT_EQ(Strip.Num(), 2);
	UGUICameraPosition* TileA = Strip[0];
	UGUICameraPosition* TileB = Strip[1];
	UGUICameraPositionPopup* Popup = Toolbar()->CameraPositionPopup;
	ASSERT_NE(Popup, nullptr);

	ClickOn(TileA->CameraButton);
	EXPECT_EQ(Popup->GetCurrentCameraPosition(), TileA);
	ClickOn(TileB->CameraButton);
	TickFrame();
	EXPECT_EQ(Popup->GetCurrentCameraPosition(), TileB);
	EXPECT_EQ(OutlineOf(TileA), Grey);
	EXPECT_EQ(OutlineOf(TileB), Yellow);
	EXPECT_EQ(Popup->GetVisibility(), ESlateVisibility::Visible);
	// Its bottom centre stands on the tile's top centre.
	const FVector2D PopupBottom = AbsolutePoint(Popup, FVector2D(0.5, 1.0));
	const FVector2D TileTop = AbsolutePoint(TileB, FVector2D(0.5, 0.0));
	EXPECT_NEAR(PopupBottom.X, TileTop.X, 1.0);
	EXPECT_NEAR(PopupBottom.Y, TileTop.Y, 1.0);

	// Leaving the 3D view has to clear the pop-up's tile, the pop-up itself and the yellow mark
	// together.
	Toolbar()->Set2DMode();
	EXPECT_EQ(Popup->GetCurrentCameraPosition(), nullptr);
	EXPECT_EQ(Popup->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(OutlineOf(TileB), Grey);
}

TEST_F(FToolbarCameraPositionTest, ARebuildDropsTheOldTilesWithTheirRegistrationsAndCaptureActors)
{
	AddTiles(2);
	const TArray<UGUICameraPosition*> Old = Tiles();
	ASSERT_EQ(Old.Num(), 2);
	const FString KeptId = Old[0]->GetInstanceUniqueId();
	const FString DroppedId = Old[1]->GetInstanceUniqueId();
	// Taken while the old tile still exists. The record carries the id, which is how the rebuilt
	// tile comes to register under KeptId.
	const FInstancedStruct Record = Old[0]->ToSaveData();
	ASSERT_EQ(LiveCaptureActors(), 2);

	Toolbar()->GenerateCameraPositionWidgets({Record});
	TickFrame();

	const TArray<UGUICameraPosition*> Strip = Tiles();
	ASSERT_EQ(Strip.Num(), 1);
	EXPECT_EQ(Strip[0]->GetInstanceUniqueId(), KeptId);
	EXPECT_TRUE(IsRegistered(KeptId, Strip[0])) << "the loaded tile takes the id over";
	EXPECT_EQ(PC()->FindActorById(DroppedId).GetObject(), nullptr);
	EXPECT_EQ(LiveCaptureActors(), 1) << "only the loaded tile's capture actor is left";
	for (const UGUICameraPosition* Gone : Old)
	{
		EXPECT_EQ(Gone->CameraActor, nullptr);
	}
}

TEST_F(FToolbarCameraPositionTest, ScrollingStopsAtBothEndsAndAShortStripDisablesBothArrows)
{
	AddTiles(12);
	const float End = Box()->GetScrollOffsetOfEnd();
	ASSERT_GT(End, 0.0f) << "twelve tiles are wider than the strip";
	EXPECT_FALSE(LeftEnabled());
	EXPECT_TRUE(RightEnabled());

	// The arrow switching off ends the loop; the cap of 40 only stops a run in which it never
	// does.
	for (int32 Click = 0; Click < 40; ++Click)
	{
		ClickOn(Toolbar()->CameraPositionsScrollRightButton);
		if (!RightEnabled())
		{
			break;
		}
	}
	EXPECT_FLOAT_EQ(Box()->GetScrollOffset(), End);
	EXPECT_FALSE(RightEnabled());
	EXPECT_TRUE(LeftEnabled());
	// The arrow is disabled by now and would take no click, so the handler is called directly to
	// try a step beyond the end.
	Toolbar()->OnCameraPositionsScrollRightClicked();
	EXPECT_FLOAT_EQ(Box()->GetScrollOffset(), End) << "past the end stays at the end";

	for (int32 Click = 0; Click < 40 && LeftEnabled(); ++Click)
	{
		Toolbar()->OnCameraPositionsScrollLeftClicked();
		TickFrame();
	}
	Toolbar()->OnCameraPositionsScrollLeftClicked();
	EXPECT_FLOAT_EQ(Box()->GetScrollOffset(), 0.0f);
	EXPECT_FALSE(LeftEnabled());
	EXPECT_TRUE(RightEnabled());

	const TArray<UGUICameraPosition*> Strip = Tiles();
	// Two of the twelve tiles fit into the strip, so the scroll range falls to zero and neither
	// arrow has anywhere to go.
	Toolbar()->GenerateCameraPositionWidgets({Strip[0]->ToSaveData(), Strip[1]->ToSaveData()});
	TickFrame();
	TickFrame();
	ASSERT_EQ(Tiles().Num(), 2);
	EXPECT_FLOAT_EQ(Box()->GetScrollOffsetOfEnd(), 0.0f);
	EXPECT_FALSE(LeftEnabled());
	EXPECT_FALSE(RightEnabled());
}
