/*
 * Drives the tile pop-up through real button clicks and checks what the player would see: outline
 * colour, pop-up position, camera flight and restored time of day. Each test first captures tiles
 * at known places, then usually moves the camera away so that a restored or recaptured view can be
 * told from the current one. Clicking a tile makes it the pop-up's current one, and the update and
 * delete buttons then act on that tile. Widget positions are read from cached geometry, so frames
 * are ticked between a change and its check.
 */
#include "CameraPositionTestFixture.h"

#include "Actors/Ambiance/AmbianceSaveData.h"
#include "Actors/SceneCaptureActor.h"
#include "CameraPositionTestTypes.h"
#include "CineCameraComponent.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/HorizontalBox.h"
#include "GUI/Panels/CameraPositions/GUICameraPosition.h"
#include "GUI/Panels/CameraPositions/GUICameraPositionPopup.h"

namespace
{
const FLinearColor Grey(0.5f, 0.5f, 0.5f, 1.0f);
const FLinearColor Yellow(1.0f, 1.0f, 0.0f, 1.0f);

/** The tile's outline colour, or magenta when the colour is not a specified one. */
FLinearColor OutlineOf(const UGUICameraPosition* Tile)
{
	// Magenta equals neither Grey nor Yellow, so a tile with an unspecified colour fails whichever
	// outline a test expects.
	const FSlateColor& Color = Tile->MainBorder->Background.OutlineSettings.Color;
	return Color.IsColorSpecified() ? Color.GetSpecifiedColor() : FLinearColor(1.0f, 0.0f, 1.0f, 1.0f);
}

// Fraction runs from (0, 0) at the top left to (1, 1) at the bottom right, so (0.5, 1.0) is the
// bottom centre. The geometry is that of the last laid-out frame, so tick after moving a widget
// and before calling this.
FVector2D PointOf(const UWidget* Widget, FVector2D Fraction)
{
	const FGeometry& Geometry = Widget->GetCachedGeometry();
	return Geometry.LocalToAbsolute(Geometry.GetLocalSize() * Fraction);
}

// Allows one unit per axis for layout rounding. What names the case in the failure output, and the
// test carries on after a miss.
void ExpectNear(FVector2D Actual, FVector2D Expected, const char* What)
{
	EXPECT_NEAR(Actual.X, Expected.X, 1.0) << What;
	EXPECT_NEAR(Actual.Y, Expected.Y, 1.0) << What;
}

/** The three places the tests fly between. */
struct FPlace
{
	FVector Location;
	FRotator Rotation;
	float TimeOfDay;
};
const FPlace PlaceA{FVector(100.0, 200.0, 160.0), FRotator(-15.0, 30.0, 0.0), 900.0f};
const FPlace PlaceB{FVector(-400.0, 50.0, 220.0), FRotator(-25.0, 120.0, 0.0), 1300.0f};
const FPlace Elsewhere{FVector(900.0, 900.0, 400.0), FRotator(-45.0, -90.0, 0.0), 2000.0f};
} // namespace

class FCameraPositionPopupTest : public FCameraPositionTest
{
protected:
	// Camera and time of day are set before the tile is added, because the capture takes whatever
	// is current at that moment.
	UGUICameraPosition* TileAt(const FPlace& Place)
	{
		PlaceCamera(Place.Location, Place.Rotation);
		Ambiance->Current.TimeOfDay = Place.TimeOfDay;
		return AddCapturedTile();
	}

	// Changes the same state as TileAt without making a tile, so the tiles already captured keep
	// their own view.
	void GoTo(const FPlace& Place)
	{
		PlaceCamera(Place.Location, Place.Rotation);
		Ambiance->Current.TimeOfDay = Place.TimeOfDay;
	}

	// The rotation comparison normalises angles, so -90 and 270 degrees count as equal.
	void ExpectCameraAt(const FPlace& Place, const char* What)
	{
		EXPECT_TRUE(Camera()->GetComponentLocation().Equals(Place.Location, 0.5)) << What << ": at " << FStringToUTF8(Camera()->GetComponentLocation().ToString());
		EXPECT_TRUE(Camera()->GetComponentRotation().Equals(Place.Rotation, 0.1)) << What << ": turned " << FStringToUTF8(Camera()->GetComponentRotation().ToString());
	}

	/** The pop-up's bottom centre sits on the tile's top centre. */
	void ExpectPopupAbove(const UGUICameraPosition* Tile, const char* What)
	{
		ExpectNear(PointOf(Popup, FVector2D(0.5, 1.0)), PointOf(Tile, FVector2D(0.5, 0.0)), What);
	}
};

TEST_F(FCameraPositionPopupTest, ClickingATileMarksItOpensThePopupAboveItAndRestoresItsView)
{
	UGUICameraPosition* TileA = TileAt(PlaceA);
	UGUICameraPosition* TileB = TileAt(PlaceB);
	ASSERT_TRUE(TileA && TileB);
	// Without this move the camera would still stand at B, and the current time of day would not
	// show that the click on A restored anything.
	GoTo(Elsewhere);
	TickFrame();
	EXPECT_FALSE(Popup->IsVisible());
	EXPECT_EQ(OutlineOf(TileA), Grey);

	// The tile has been captured before, so the click is measured as a difference of one and not
	// as an absolute count.
	const int32 CapturesBefore = CapturesOf(TileA);
	Click(TileA->CameraButton);
	EXPECT_EQ(Popup->GetCurrentCameraPosition(), TileA);
	EXPECT_TRUE(Popup->IsVisible());
	EXPECT_EQ(OutlineOf(TileA), Yellow);
	EXPECT_EQ(CapturesOf(TileA), CapturesBefore + 1) << "a click refreshes the thumbnail";
	EXPECT_EQ(Ambiance->Current.TimeOfDay, PlaceA.TimeOfDay) << "the ambiance of that moment comes back";
	TickFrame();
	ExpectPopupAbove(TileA, "above A");
	// The flight lasts about a second, so 1.1 seconds carries the camera past its end.
	Harness->AdvanceSeconds(1.1);
	ExpectCameraAt(PlaceA, "flown to A");

	Click(TileB->CameraButton);
	EXPECT_EQ(Popup->GetCurrentCameraPosition(), TileB);
	EXPECT_EQ(OutlineOf(TileA), Grey);
	EXPECT_EQ(OutlineOf(TileB), Yellow);
	EXPECT_EQ(Ambiance->Current.TimeOfDay, PlaceB.TimeOfDay);
	TickFrame();
	ExpectPopupAbove(TileB, "above B");
	// Halfway through the flight the camera must not have arrived yet. The further 0.6 seconds
	// brings the total to 1.1, enough to finish.
	Harness->AdvanceSeconds(0.5);
	EXPECT_FALSE(Camera()->GetComponentLocation().Equals(PlaceB.Location, 0.5)) << "the camera glides over a second";
	Harness->AdvanceSeconds(0.6);
	ExpectCameraAt(PlaceB, "flown to B");
}

// The pop-up's slot alignment names both the point of the pop-up that is anchored and, mirrored
// vertically, the point of the tile it is anchored to.
TEST_F(FCameraPositionPopupTest, ThePopupTakesItsCanvasAlignmentAndOffsetAndFollowsTheTile)
{
	UGUICameraPosition* Tile = TileAt(PlaceA);
	ASSERT_NE(Tile, nullptr);
	UCanvasPanelSlot* PopupSlot = Cast<UCanvasPanelSlot>(Popup->Slot);
	ASSERT_NE(PopupSlot, nullptr);

	struct FPlacementCase
	{
		const char* Name;
		FVector2D Alignment;
		FVector2D Offset;
	};
	const FPlacementCase Cases[] = {
		{"bottom centre on the top centre", FVector2D(0.5, 1.0), FVector2D(0.0, 0.0)},
		{"top left under the bottom left, shifted", FVector2D(0.0, 0.0), FVector2D(5.0, 7.0)},
		{"right middle on the right middle, raised", FVector2D(1.0, 0.5), FVector2D(0.0, -4.0)},
	};
	for (const FPlacementCase& Case : Cases)
	{
		PopupSlot->SetAlignment(Case.Alignment);
		Popup->PopupOffset = Case.Offset;
		Click(Tile->CameraButton);
		// Two frames give the new slot position time to reach the cached geometry that PointOf
		// reads.
		TickFrame();
		TickFrame();
		// Only Y is mirrored. Alignment (0, 0) gives the tile point (0, 1), its bottom left, and
		// the offset (5, 7) then shifts the expected point right and down. Alignment (1, 0.5)
		// stays (1, 0.5). Adding the offset to an absolute point relies on the canvas being drawn
		// at a scale of one.
		const FVector2D TilePoint = PointOf(Tile, FVector2D(Case.Alignment.X, 1.0 - Case.Alignment.Y));
		ExpectNear(PointOf(Popup, Case.Alignment), TilePoint + Case.Offset, Case.Name);
	}

	// Each frame the shown pop-up follows its tile, unless placing it is switched off.
	PopupSlot->SetAlignment(FVector2D(0.5, 1.0));
	Popup->PopupOffset = FVector2D::ZeroVector;
	// Moves the strip from (200, 600) to (260, 400) without another click, so only the per-frame
	// placement can bring the pop-up along.
	Strip->StripSlot->SetPosition(UCameraPositionTestStrip::StripPosition + FVector2D(60.0, -200.0));
	TickFrame();
	TickFrame();
	TickFrame();
	ExpectPopupAbove(Tile, "followed the moved strip");

	Popup->bAutoPositionPopup = false;
	// Taken before the strip moves back, as the reference for a pop-up that must stay put.
	const FVector2D Before = PointOf(Popup, FVector2D(0.5, 1.0));
	Strip->StripSlot->SetPosition(UCameraPositionTestStrip::StripPosition);
	TickFrame();
	TickFrame();
	TickFrame();
	ExpectNear(PointOf(Popup, FVector2D(0.5, 1.0)), Before, "stays without auto-placement");
}

TEST_F(FCameraPositionPopupTest, UpdateRecapturesTheSelectedTileFromTheCurrentCameraAndHidesThePopup)
{
	UGUICameraPosition* Tile = TileAt(PlaceA);
	ASSERT_NE(Tile, nullptr);
	Click(Tile->CameraButton);
	Harness->AdvanceSeconds(1.1);
	// The place, time and aperture all change after the click has restored A, so the values
	// checked below can only come from the recapture.
	GoTo(Elsewhere);
	Camera()->SetCurrentAperture(8.0f);
	TickFrame();

	ASSERT_NE(Popup->UpdateButton, nullptr);
	Click(Popup->UpdateButton);
	ASSERT_NE(Tile->CameraActor, nullptr);
	EXPECT_TRUE(Tile->CameraActor->GetActorLocation().Equals(Elsewhere.Location, 0.5));
	EXPECT_NEAR(Tile->SavedAperture, 8.0f, 1e-4);
	const FAmbianceSaveData* SavedAmbiance = Tile->SavedAmbianceData.GetPtr<FAmbianceSaveData>();
	ASSERT_NE(SavedAmbiance, nullptr);
	EXPECT_EQ(SavedAmbiance->TimeOfDay, Elsewhere.TimeOfDay);
	EXPECT_FALSE(Popup->IsVisible());
	EXPECT_EQ(Popup->GetCurrentCameraPosition(), nullptr);
	EXPECT_EQ(OutlineOf(Tile), Grey);
	EXPECT_EQ(LiveCaptureActors(), 1) << "the old capture actor went";
}

TEST_F(FCameraPositionPopupTest, DeleteRemovesTheTileItsActorAndItsIdAndHidesThePopup)
{
	UGUICameraPosition* TileA = TileAt(PlaceA);
	UGUICameraPosition* TileB = TileAt(PlaceB);
	UGUICameraPosition* TileC = TileAt(Elsewhere);
	ASSERT_TRUE(TileA && TileB && TileC);
	// The ids are copied while the tiles are alive, since the registry is searched for them after
	// the deletions.
	const FString IdA = TileA->GetInstanceUniqueId();
	const FString IdB = TileB->GetInstanceUniqueId();
	const FString IdC = TileC->GetInstanceUniqueId();
	ASSERT_TRUE(IsRegistered(IdA, TileA) && IsRegistered(IdB, TileB) && IsRegistered(IdC, TileC));
	// A weak pointer lets the test look at the actor after the tile has let go of it, without
	// keeping it alive. It may already be collected or only marked for destruction, and both count
	// as gone.
	const TWeakObjectPtr<ASceneCaptureActor> ActorA = TileA->CameraActor.Get();

	// Through the pop-up.
	Click(TileA->CameraButton);
	ASSERT_NE(Popup->DeleteButton, nullptr);
	Click(Popup->DeleteButton);
	EXPECT_EQ(Strip->Strip->GetChildIndex(TileA), INDEX_NONE);
	EXPECT_EQ(Controller()->FindActorById(IdA).GetObject(), nullptr);
	EXPECT_FALSE(Controller()->GetRegisteredActors().Contains(IdA)) << "the next save must not write it again";
	EXPECT_TRUE(!ActorA.IsValid() || ActorA->IsActorBeingDestroyed());
	EXPECT_FALSE(Popup->IsVisible());
	EXPECT_EQ(Popup->GetCurrentCameraPosition(), nullptr);
	EXPECT_TRUE(IsRegistered(IdB, TileB));

	// The tile's own delete, while another tile is selected, leaves the pop-up on that one.
	Click(TileC->CameraButton);
	// Called directly, so the deletion does not pass through the pop-up, whose current tile is C.
	TileB->OnDeleteButtonClicked();
	TickFrame();
	EXPECT_EQ(Strip->Strip->GetChildIndex(TileB), INDEX_NONE);
	EXPECT_FALSE(Controller()->GetRegisteredActors().Contains(IdB));
	EXPECT_EQ(TileB->CameraActor, nullptr);
	EXPECT_EQ(Popup->GetCurrentCameraPosition(), TileC);
	EXPECT_TRUE(Popup->IsVisible());

	// A selected tile that leaves the strip takes the pop-up down with it.
	TileC->RemoveFromParent();
	// The tile is taken out of the strip without any button, so the pop-up gets one frame to
	// react. With A and B deleted earlier, the strip is now empty.
	TickFrame();
	EXPECT_EQ(Popup->GetCurrentCameraPosition(), nullptr);
	EXPECT_FALSE(Popup->IsVisible());
	EXPECT_EQ(Strip->Strip->GetChildrenCount(), 0);
}
