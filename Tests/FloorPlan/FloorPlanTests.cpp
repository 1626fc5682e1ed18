/*
 * Exercises the underlay and the floor plan import by calling the canvas, the image and the
 * controller directly. One group of tests imports an image, draws a scale line on it, commits a
 * length and reads the new size. Another hands JSON text to SpawnFromFloorPlanData together with a
 * frame (top left and size), whose thousandths the reply's coordinates are, and then reads walls,
 * openings and toasts. Walls and toasts pile up within a test, so checks that repeat an import
 * compare against a count taken before it.
 */
#include "FloorPlanTestFixture.h"
#include "Actors/SaveData/WallSaveData.h"

TEST_F(HalvorinFloorPlan, AnUnderlayStartsAThousandWideAtThirtyPercent)
{
	UGUIFloorPlanImage* Image = Import(2000, 1000);
	ASSERT_NE(Image, nullptr);
	// The 2000 x 1000 pixels keep their 2:1 ratio at the starting width of 1000.
	EXPECT_VEC2_NEAR(Image->GetImageSize(), FVector2D(1000, 500), 1e-3);
	// The slot position marks the middle of the left edge, so an underlay 500 high placed at (0,
	// 0) has its top at -250.
	EXPECT_VEC2_NEAR(Image->GetImageTopLeft(), FVector2D(0, -250), 1e-3);
	EXPECT_FLOAT_EQ(Image->FloorPlanImage->GetRenderOpacity(), 0.3f);
	UCanvasPanelSlot* CanvasSlot = Cast<UCanvasPanelSlot>(Image->Slot);
	ASSERT_NE(CanvasSlot, nullptr);
	EXPECT_EQ(CanvasSlot->GetZOrder(), 90);
	EXPECT_EQ(Image->SourcePath, TEXT("/tmp/plan.png"));

	// A second import becomes the active image but does not remove the first one, which must still
	// be attached.
	UGUIFloorPlanImage* Second = Import(100, 100);
	EXPECT_NE(Second, Image);
	EXPECT_TRUE(Image->IsInViewport() || Image->GetParent() != nullptr);
}

// Each case spells the same 250 cm. The line is 500 units long, so the image shrinks by 250 / 500
// = 0.5, from 1000 x 500 to 500 x 250.
TEST_F(HalvorinFloorPlan, ATypedLengthRescalesTheUnderlayInTheDisplayUnit)
{
	struct FCase
	{
		const TCHAR* Culture;
		EHVLengthUnit Unit;
		const TCHAR* Text;
	};
	// The Turkish row needs the decimal comma of its culture, and the last row shows that a unit
	// suffix after the number is accepted.
	const FCase Cases[] = {
		{TEXT("en"), EHVLengthUnit::Centimeters, TEXT("250")},
		{TEXT("en"), EHVLengthUnit::Meters, TEXT("2.5")},
		{TEXT("tr"), EHVLengthUnit::Meters, TEXT("2,5")},
		{TEXT("en"), EHVLengthUnit::Millimeters, TEXT("2500 mm")},
	};
	for (const FCase& Case : Cases)
	{
		// Culture and unit are set before the commit because the typed text is read according to
		// both.
		FInternationalization::Get().SetCurrentCulture(Case.Culture);
		UHVGameUserSettings::Get()->SetSavedLengthUnit(Case.Unit);
		UGUIFloorPlanImage* Image = Import(2000, 1000);
		UGUIFloorPlanMeasurement* Line = DrawScaleLine(Image, FVector2D(100, 0), FVector2D(600, 0));
		ASSERT_NE(Line, nullptr);
		EXPECT_FLOAT_EQ(Line->Length, 500.0f) << FStringToUTF8(FString(Case.Text));
		Commit(Line, Case.Text, ETextCommit::OnEnter);
		EXPECT_VEC2_NEAR(Image->GetImageSize(), FVector2D(500, 250), 1e-2);
		EXPECT_TRUE(Image->bIsScaled) << FStringToUTF8(FString(Case.Text));
		// Applying a length also ends the measurement: the canvas lets go of the line and the line
		// leaves its parent.
		EXPECT_EQ(Canvas()->ActiveMeasurementTool, nullptr) << FStringToUTF8(FString(Case.Text));
		EXPECT_EQ(Line->GetParent(), nullptr) << FStringToUTF8(FString(Case.Text));
		// Removes the underlay so that the next case starts with only its own image.
		Image->OnDeleteClicked();
	}
}

TEST_F(HalvorinFloorPlan, EscapeAppliesNothingAndLeavingTheFieldApplies)
{
	UGUIFloorPlanImage* Image = Import(2000, 1000);
	UGUIFloorPlanMeasurement* Line = DrawScaleLine(Image, FVector2D(0, 0), FVector2D(500, 0));
	ASSERT_NE(Line, nullptr);
	// OnCleared is what Escape sends. The line has to survive it, because the same line is
	// committed again below.
	Commit(Line, TEXT("250"), ETextCommit::OnCleared);
	EXPECT_VEC2_NEAR(Image->GetImageSize(), FVector2D(1000, 500), 1e-3);
	EXPECT_EQ(Canvas()->ActiveMeasurementTool, Line);
	Commit(Line, TEXT("250"), ETextCommit::OnUserMovedFocus);
	EXPECT_VEC2_NEAR(Image->GetImageSize(), FVector2D(500, 250), 1e-2);

	// Unusable text removes the line and leaves the image.
	for (const TCHAR* Text : {TEXT("abc"), TEXT(""), TEXT("0"), TEXT("-3")})
	{
		// The previous commit removed its line, so each text needs a new one. The image must still
		// have the halved size from the focus commit.
		UGUIFloorPlanMeasurement* Next = DrawScaleLine(Image, FVector2D(0, 0), FVector2D(500, 0));
		Commit(Next, Text, ETextCommit::OnEnter);
		EXPECT_VEC2_NEAR(Image->GetImageSize(), FVector2D(500, 250), 1e-2);
		EXPECT_EQ(Canvas()->ActiveMeasurementTool, nullptr) << FStringToUTF8(FString(Text));
		EXPECT_EQ(Next->GetParent(), nullptr) << FStringToUTF8(FString(Text));
	}
}

// The end snaps to the start's horizontal or vertical when it comes close enough, and the
// horizontal is tried first.
TEST_F(HalvorinFloorPlan, TheScaleLineSnapsToTheStartsAxesWithTheYTestFirst)
{
	UGUIFloorPlanImage* Image = Import(2000, 1000);
	Canvas()->ResetFloorPlanMeasurement(Image);
	UGUIFloorPlanMeasurement* Line = Canvas()->ActiveMeasurementTool;
	ASSERT_NE(Line, nullptr);
	// Starting a scale line also switches the canvas to the measuring tool.
	EXPECT_EQ(Canvas()->GetCurrentMode(), EDrawingTools::FloorPlanMeasure);
	// Only the start is clicked. The line stays unfinished, so its end follows each move in the
	// loop.
	Click(FVector2D(0, 0));
	struct FCase
	{
		FVector2D Pointer;
		FVector2D End;
	};
	// The start is (0, 0). In the second row both offsets are small enough to snap, but only Y
	// does, giving (8, 0) and not (0, 0). The last row is far from both axes and stays as it is.
	const FCase Cases[] = {
		{FVector2D(300, 9), FVector2D(300, 0)},
		{FVector2D(8, 9), FVector2D(8, 0)},
		{FVector2D(9, 300), FVector2D(0, 300)},
		{FVector2D(200, 300), FVector2D(200, 300)},
	};
	for (const FCase& Case : Cases)
	{
		Move(Case.Pointer);
		EXPECT_VEC2_NEAR(Line->EndPosition, Case.End, 1e-6);
	}
}

TEST_F(HalvorinFloorPlan, TheToggleAndTheDeleteButtonRemoveTheLine)
{
	UGUIFloorPlanImage* Image = Import(2000, 1000);
	ASSERT_NE(Image->SetScaleButton, nullptr);
	// The handler is called without a real click, so the selected state that a click would have
	// switched is set by hand first, here and again for the second call.
	Image->SetScaleButton->SetSelected(true);
	Image->OnSetScaleClicked();
	UGUIFloorPlanMeasurement* Unfinished = Canvas()->ActiveMeasurementTool;
	ASSERT_NE(Unfinished, nullptr);
	Image->SetScaleButton->SetSelected(false);
	Image->OnSetScaleClicked();
	EXPECT_EQ(Canvas()->ActiveMeasurementTool, nullptr);
	EXPECT_EQ(Unfinished->GetParent(), nullptr);

	UGUIFloorPlanMeasurement* Finished = DrawScaleLine(Image, FVector2D(0, 0), FVector2D(400, 0));
	// Deleting the underlay must take its finished line along and clear the canvas's active image.
	Image->OnDeleteClicked();
	EXPECT_EQ(Finished->GetParent(), nullptr);
	EXPECT_EQ(Image->GetParent(), nullptr);
	EXPECT_EQ(Canvas()->ActiveFloorPlanImage, nullptr);
	// With no active image the request stops at a hint and asks the user to import first.
	Controller()->GenerateFloorPlanWithAI();
	EXPECT_TRUE(Toasts().Contains(TEXT("Import a floor plan first (Import Plan), then run AI Generate.")));
}

TEST_F(HalvorinFloorPlan, TheAIButtonIsLockedWhileARequestRuns)
{
	UGUIFloorPlanImage* Image = Import(2000, 1000);
	Image->SetAIGenerationInProgress(true);
	EXPECT_FALSE(Image->AIGenerateButton->GetIsEnabled());
	// A direct call gets past the disabled button, so this checks that the handler itself also
	// refuses while a request runs. No toast means that no second request was started.
	Image->OnAIGenerateClicked();
	EXPECT_TRUE(Toasts().IsEmpty());
	Image->SetAIGenerationInProgress(false);
	EXPECT_TRUE(Image->AIGenerateButton->GetIsEnabled());
	// Signed out, the request is refused at once and the lock goes again.
	Image->OnAIGenerateClicked();
	// No frame passes after the click, so both toasts and the released lock must come from within
	// the call itself.
	EXPECT_TRUE(Toasts().Contains(TEXT("Analyzing floor plan...")));
	EXPECT_TRUE(Toasts().Contains(TEXT("Session expired - please sign in again.")));
	EXPECT_FALSE(Image->bIsAIGenerationInProgress);
}

TEST_F(HalvorinFloorPlan, ReplyCoordinatesMapOntoTheUnderlay)
{
	UGUIFloorPlanImage* Image = Import(2000, 1000);
	// Moves the frame to (-500, -250) with size 1000 x 500. A reply X of 0 to 1000 then runs from
	// -500 to 500, and a reply Y of 0 is the top edge at -250.
	Cast<UCanvasPanelSlot>(Image->Slot)->SetPosition(FVector2D(-500, 0));
	EXPECT_VEC2_NEAR(Image->GetImageTopLeft(), FVector2D(-500, -250), 1e-6);
	const FString Bare = TEXT("{\"walls\":[{\"x1\":0,\"y1\":0,\"x2\":1000,\"y2\":0}]}");
	// The same JSON inside a Markdown code fence, with a language tag and blanks around it, must
	// be read like the bare text.
	const FString Fenced = TEXT("  ```JSON\n") + Bare + TEXT("\n```  ");
	for (const FString& Reply : {Bare, Fenced})
	{
		// The first reply's wall stays on the canvas, so the second pass counts from there.
		const int32 Before = Canvas()->GetAllWalls().Num();
		Controller()->SpawnFromFloorPlanData(Reply, Image->GetImageTopLeft(), Image->GetImageSize(), false);
		const TArray<UGUIWallBase*> Walls = Canvas()->GetAllWalls();
		ASSERT_EQ(Walls.Num(), Before + 1) << FStringToUTF8(Reply);
		EXPECT_VEC2_NEAR(Walls.Last()->StartPosition, FVector2D(-500, -250), 1e-3);
		EXPECT_VEC2_NEAR(Walls.Last()->EndPosition, FVector2D(500, -250), 1e-3);
		EXPECT_TRUE(Walls.Last()->WallActor->ActorHasTag(TEXT("AI_FloorPlan")));
	}
	// Without an underlay frame the default 1219 x 914 frame about the origin is used.
	Controller()->SpawnFromFloorPlanData(TEXT("{\"walls\":[{\"x1\":0,\"y1\":1000,\"x2\":1000,\"y2\":1000}]}"), FVector2D::ZeroVector, FVector2D(1, 1), false);
	// The default frame starts at (-609.5, -457). A reply Y of 1000 is its bottom edge, -457 + 914
	// = 457, and X runs up to -609.5 + 1219 = 609.5.
	EXPECT_VEC2_NEAR(Canvas()->GetAllWalls().Last()->StartPosition, FVector2D(-609.5, 457), 1e-3);
	EXPECT_VEC2_NEAR(Canvas()->GetAllWalls().Last()->EndPosition, FVector2D(609.5, 457), 1e-3);
}

// IsAlongWall accepts an opening that is near the wall's line, nearly parallel to it and overlaps
// its extent; the overlap it returns is the shared length along the wall.
TEST_F(HalvorinFloorPlan, AnOpeningLiesAlongAWallOnlyCloseAndNearlyParallel)
{
	const FFloorPlanWallSegment Wall{TEXT("W"), FVector2D(0, 0), FVector2D(400, 0)};
	struct FCase
	{
		FVector2D P1, P2;
		bool bAlong;
		float Overlap;
	};
	// X extent of an opening 20 long at 30 degrees. Its Y extent is 10, from -10 to 0, so it lies
	// close to the wall and only its angle can rule it out.
	const double C30 = FMath::Cos(FMath::DegreesToRadians(30.0)) * 20.0;
	// The first two rows differ only in distance, 25 against 35. The fourth runs 50 past the
	// wall's end at 400 and keeps the other 50 as overlap. The fifth starts beyond the end, and
	// the last has no length and so no direction.
	const FCase Cases[] = {
		{FVector2D(150, 25), FVector2D(250, 25), true, 100.0f},
		{FVector2D(150, 35), FVector2D(250, 35), false, 0.0f},
		{FVector2D(190, -10), FVector2D(190 + C30, 0), false, 0.0f},
		{FVector2D(350, 0), FVector2D(450, 0), true, 50.0f},
		{FVector2D(420, 0), FVector2D(500, 0), false, 0.0f},
		{FVector2D(100, 0), FVector2D(100, 0), false, 0.0f},
	};
	for (const FCase& Case : Cases)
	{
		FFloorPlanOpening Opening;
		Opening.X1 = Case.P1.X;
		Opening.Y1 = Case.P1.Y;
		Opening.X2 = Case.P2.X;
		Opening.Y2 = Case.P2.Y;
		// No real overlap is negative, so an accepted row whose output was never written fails the
		// check below.
		float Overlap = -1.0f;
		float Distance = -1.0f;
		const FString Row = FString::Printf(TEXT("(%g,%g)-(%g,%g)"), Case.P1.X, Case.P1.Y, Case.P2.X, Case.P2.Y);
		EXPECT_EQ(Opening.IsAlongWall(Wall, Overlap, Distance), Case.bAlong) << FStringToUTF8(Row);
		if (Case.bAlong)
		{
			EXPECT_NEAR(Overlap, Case.Overlap, 1e-3) << FStringToUTF8(Row);
		}
	}
}

TEST_F(HalvorinFloorPlan, OpeningsGoOnTheNewWallsWithFittedWidthsAndSills)
{
	// Image frame 1000 x 1000 at the origin: thousandths are plan units.
	const FString Reply = TEXT("{\"walls\":[{\"x1\":0,\"y1\":0,\"x2\":400,\"y2\":0},{\"x1\":0,\"y1\":500,\"x2\":100,\"y2\":500}],")
		TEXT("\"doors\":[{\"x1\":150,\"y1\":25,\"x2\":250,\"y2\":25,\"type\":\"door:double_door\"},{\"x1\":150,\"y1\":35,\"x2\":250,\"y2\":35}],")
			TEXT("\"windows\":[{\"x1\":50,\"y1\":0,\"x2\":90,\"y2\":0},{\"x1\":-10,\"y1\":500,\"x2\":110,\"y2\":500},{\"x1\":260,\"y1\":0,\"x2\":380,\"y2\":0,\"type\":\"window:french_window\"}]}");
	// Five openings are asked for. The second door lies 35 from the wall, too far as in the test
	// above, so four are placed.
	Controller()->SpawnFromFloorPlanData(Reply, FVector2D::ZeroVector, FVector2D(1000, 1000), true);
	TickFrame();
	TArray<AWallPlaceableActor*> Placed = Openings();
	ASSERT_EQ(Placed.Num(), 4);
	// The key is X + 10 * Y, which puts the first wall's openings in order along it (about 70, 200
	// and 320) and the one on the wall at Y 500 last (about 5050). The indices below rely on this
	// order.
	Placed.Sort([](const AWallPlaceableActor& A, const AWallPlaceableActor& B)
				{ return A.GetActorLocation().X + A.GetActorLocation().Y * 10 < B.GetActorLocation().X + B.GetActorLocation().Y * 10; });
	// Window 40 long: model width; door 100 long: fitted; French window 120: fitted; window 120 on a 100 wall: model width.
	EXPECT_NEAR(OpeningWidth(Placed[0]), 100.0f, 0.5f);
	EXPECT_NEAR(OpeningWidth(Placed[1]), 100.0f, 0.5f);
	// The model is 100 wide, so fitting it to the 120 in the reply takes a scale of 1.2.
	EXPECT_NEAR(OpeningWidth(Placed[2]), 120.0f, 0.5f);
	EXPECT_NEAR(OpeningWidth(Placed[3]), 100.0f, 0.5f);
	// The part after the colon in the reply's type picks the kind of opening.
	EXPECT_EQ(Placed[1]->PlaceableType, EPlaceableTypes::DoubleDoor);
	EXPECT_EQ(Placed[2]->PlaceableType, EPlaceableTypes::FrenchWindow);
	// A plain window gets a sill height of 90, while the French window stands on the floor.
	EXPECT_NEAR(Placed[0]->GetRootComponent()->GetRelativeLocation().Z, 90.0, 0.5);
	EXPECT_NEAR(Placed[2]->GetRootComponent()->GetRelativeLocation().Z, 0.0, 0.5);
	for (AWallPlaceableActor* Opening : Placed)
	{
		EXPECT_TRUE(Opening->ActorHasTag(TEXT("AI_FloorPlan")));
	}
	// The first toast counts what was built, the second what was left out of the number asked for.
	EXPECT_TRUE(Toasts().Contains(TEXT("AI floor plan: 2 walls, 4 openings.")));
	EXPECT_TRUE(Toasts().Contains(TEXT("1 of 5 doors/windows could not be placed - add them by hand.")));
}

TEST_F(HalvorinFloorPlan, TheSwingPointMirrorsAndFlipsTheOpening)
{
	Controller()->SpawnFromFloorPlanData(TEXT("{\"walls\":[{\"x1\":0,\"y1\":0,\"x2\":400,\"y2\":0}],\"doors\":[{\"x1\":150,\"y1\":0,\"x2\":250,\"y2\":0}]}"), FVector2D::ZeroVector, FVector2D(1000, 1000), false);
	TArray<AWallPlaceableActor*> Placed = Openings();
	ASSERT_EQ(Placed.Num(), 1);
	AWallPlaceableActor* Door = Placed[0];
	// The same wall as in the reply: in a frame of 1000 x 1000 one thousandth is one plan unit.
	const FFloorPlanWallSegment Wall{TEXT("W"), FVector2D(0, 0), FVector2D(400, 0)};
	struct FCase
	{
		FVector2D Swing;
		bool bMirror;
		bool bFlip;
	};
	// The normal (-u.y, u.x) of a wall along +X points to +Y.
	const FCase Cases[] = {
		{FVector2D(150, 40), false, false},
		{FVector2D(250, 40), true, false},
		{FVector2D(150, -40), false, true},
		{FVector2D(250, -40), true, true},
	};
	for (const FCase& Case : Cases)
	{
		// A swing toggles the door's current state and the same door serves each row, so the flags
		// are compared with their values just before the call. The mirror, for instance, changes
		// in row two and changes back in row four.
		const bool bMirrored = Door->bIsMirrored;
		const bool bFlipped = Door->bIsBackForth;
		FFloorPlanOpening Data;
		Data.X1 = 150;
		Data.X2 = 250;
		Data.bHasSwing = true;
		Data.SwingX = Case.Swing.X;
		Data.SwingY = Case.Swing.Y;
		AHVPlayerController::ApplySwingToOpening(Door, Data, Wall);
		EXPECT_EQ(Door->bIsMirrored != bMirrored, Case.bMirror) << Case.Swing.X << "," << Case.Swing.Y;
		EXPECT_EQ(Door->bIsBackForth != bFlipped, Case.bFlip) << Case.Swing.X << "," << Case.Swing.Y;
	}
	FFloorPlanOpening NoSwing;
	NoSwing.X1 = 150;
	NoSwing.X2 = 250;
	const bool bMirrored = Door->bIsMirrored;
	// Data without a swing point must leave the door as the rows above left it.
	AHVPlayerController::ApplySwingToOpening(Door, NoSwing, Wall);
	EXPECT_EQ(Door->bIsMirrored, bMirrored);
}

TEST_F(HalvorinFloorPlan, ErrorCodesBecomeTheirMessages)
{
	struct FCase
	{
		const TCHAR* Code;
		const TCHAR* Message;
		const TCHAR* Shown;
	};
	// A known code wins over the message sent with it, in capitals or not, so the "x" is never
	// shown. An unknown code shows its message, or the general text when the message is empty.
	const FCase Cases[] = {
		{TEXT("unauthenticated"), TEXT("x"), TEXT("Session expired - please sign in again.")},
		{TEXT("provider_overloaded"), TEXT(""), TEXT("The AI model is busy right now. Please try again in a moment.")},
		{TEXT("RATE_LIMITED"), TEXT("x"), TEXT("Too many requests - wait a moment and try again.")},
		{TEXT("provider_rate_limited"), TEXT(""), TEXT("Too many requests - wait a moment and try again.")},
		{TEXT("provider_timeout"), TEXT(""), TEXT("The request took too long. Please try again.")},
		{TEXT("Validation"), TEXT(""), TEXT("That image couldn't be read as a floor plan. Try a clearer image.")},
		{TEXT("other"), TEXT(""), TEXT("AI generation failed. Please try again.")},
		{TEXT("other"), TEXT("Quota used up"), TEXT("Quota used up")},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(AHVPlayerController::GetFloorPlanErrorText(Case.Code, Case.Message), Case.Shown) << FStringToUTF8(FString(Case.Code));
	}
}

TEST_F(HalvorinFloorPlan, HostileRepliesBuildNothingOrOnlyWhatIsSane)
{
	struct FCase
	{
		FString Reply;
		int32 Walls;
		const TCHAR* Toast;
	};
	// In the fourth row the walls fail for size, for a coordinate that is text and for a length of
	// only 0.5; the last is kept although 1100 passes the frame's edge. The fifth row is
	// well-formed JSON with no walls, so its toast shows that the length limit was applied before
	// the content was looked at.
	const TArray<FCase> Cases = {
		{TEXT("not json"), 0, TEXT("The floor-plan data could not be read.")},
		{TEXT("[1,2]"), 0, TEXT("The floor-plan data could not be read.")},
		{TEXT("{\"doors\":[]}"), 0, TEXT("No walls were detected in the floor plan.")},
		{TEXT("{\"walls\":[{\"x1\":0,\"y1\":0,\"x2\":1e9,\"y2\":0},{\"x1\":\"a\",\"x2\":100},{\"x1\":5,\"x2\":5.5},{\"x1\":0,\"y1\":0,\"x2\":1100,\"y2\":0}]}"), 1, TEXT("AI floor plan: 1 walls, 0 openings.")},
		{TEXT("{\"walls\":[],\"x\":\"") + FString::ChrN(AHVPlayerController::MaxFloorPlanJsonChars, TEXT('a')) + TEXT("\"}"), 0, TEXT("The floor-plan data could not be read.")},
	};
	for (const FCase& Case : Cases)
	{
		const int32 Before = Canvas()->GetAllWalls().Num();
		Controller()->SpawnFromFloorPlanData(Case.Reply, FVector2D::ZeroVector, FVector2D(1000, 1000), false);
		// Only the start of the reply is printed, because the oversized one would flood the
		// output.
		EXPECT_EQ(Canvas()->GetAllWalls().Num() - Before, Case.Walls) << FStringToUTF8(Case.Reply.Left(80));
		EXPECT_TRUE(Toasts().Contains(Case.Toast)) << FStringToUTF8(Case.Reply.Left(80));
	}
}

TEST_F(HalvorinFloorPlan, ThePlanWidthScalesOnlyAnUnscaledUnderlay)
{
	UGUIFloorPlanImage* Image = Import(2000, 1000);
	// Widths that are too small, too large or absent are refused and leave the size alone.
	EXPECT_FALSE(Controller()->ApplyPlanScaleFromExtraction(Image, TEXT("{\"scale\":{\"plan_width_cm\":50}}")));
	EXPECT_FALSE(Controller()->ApplyPlanScaleFromExtraction(Image, TEXT("{\"scale\":{\"plan_width_cm\":1e7}}")));
	EXPECT_FALSE(Controller()->ApplyPlanScaleFromExtraction(Image, TEXT("{\"walls\":[]}")));
	EXPECT_VEC2_NEAR(Image->GetImageSize(), FVector2D(1000, 500), 1e-3);
	EXPECT_TRUE(Controller()->ApplyPlanScaleFromExtraction(Image, TEXT("{\"scale\":{\"plan_width_cm\":1500,\"unit\":\"cm\"}}")));
	// One plan unit is one centimetre, so 1500 cm makes the image 1500 wide, and the height
	// follows the 2:1 ratio to 750.
	EXPECT_VEC2_NEAR(Image->GetImageSize(), FVector2D(1500, 750), 1e-2);
	// The extraction has already scaled the image once, so a later width no longer applies.
	EXPECT_FALSE(Controller()->ApplyPlanScaleFromExtraction(Image, TEXT("{\"scale\":{\"plan_width_cm\":3000}}")));
	EXPECT_VEC2_NEAR(Image->GetImageSize(), FVector2D(1500, 750), 1e-2);
}

TEST_F(HalvorinFloorPlan, OneUndoRemovesAnImportAndRedoBringsItBack)
{
	const FString Hint = TEXT("A previous AI plan is still here - press Ctrl+Z to remove it if you didn't want both.");
	const FString Reply = TEXT("{\"walls\":[{\"x1\":0,\"y1\":0,\"x2\":400,\"y2\":0},{\"x1\":400,\"y1\":0,\"x2\":400,\"y2\":300}],\"windows\":[{\"x1\":150,\"y1\":0,\"x2\":250,\"y2\":0}]}");
	Controller()->SpawnFromFloorPlanData(Reply, FVector2D::ZeroVector, FVector2D(1000, 1000), false);
	TickFrame();
	EXPECT_EQ(ImportedWalls().Num(), 2);
	EXPECT_EQ(Openings().Num(), 1);
	EXPECT_FALSE(Toasts().Contains(Hint));
	// The same plan 600 lower, so the two imports don't lie on top of each other.
	Controller()->SpawnFromFloorPlanData(Reply, FVector2D(0, 600), FVector2D(1000, 1000), false);
	TickFrame();
	EXPECT_TRUE(Toasts().Contains(Hint));
	EXPECT_EQ(ImportedWalls().Num(), 4);
	EXPECT_EQ(Openings().Num(), 2);
	// Each import is a single undo step, although it makes two walls and an opening.
	EXPECT_EQ(Controller()->GetUndoRedoManager()->GetNumUndoSteps(), 2);

	Controller()->Undo();
	// Gives the undo a second of engine time to finish before the actors are counted.
	Harness->AdvanceSeconds(1.0);
	TickFrame();
	EXPECT_EQ(Canvas()->GetAllWalls().Num(), 2);
	EXPECT_EQ(Openings().Num(), 1);
	Controller()->Undo();
	Harness->AdvanceSeconds(1.0);
	TickFrame();
	EXPECT_TRUE(Canvas()->GetAllWalls().IsEmpty());
	EXPECT_TRUE(Openings().IsEmpty());
	// A single redo restores the first import as a whole, walls and opening together.
	Controller()->Redo();
	Harness->AdvanceSeconds(1.0);
	TickFrame();
	EXPECT_EQ(Canvas()->GetAllWalls().Num(), 2);
	EXPECT_EQ(Openings().Num(), 1);
}

TEST_F(HalvorinFloorPlan, ARedoneImportStillCountsAsAPreviousImport)
{
	const FString Hint = TEXT("A previous AI plan is still here - press Ctrl+Z to remove it if you didn't want both.");
	const FString Reply = TEXT("{\"walls\":[{\"x1\":0,\"y1\":0,\"x2\":400,\"y2\":0},{\"x1\":400,\"y1\":0,\"x2\":400,\"y2\":300}],\"windows\":[{\"x1\":150,\"y1\":0,\"x2\":250,\"y2\":0}]}");
	Controller()->SpawnFromFloorPlanData(Reply, FVector2D::ZeroVector, FVector2D(1000, 1000), false);
	TickFrame();
	Controller()->Undo();
	Harness->AdvanceSeconds(1.0);
	TickFrame();
	ASSERT_TRUE(Canvas()->GetAllWalls().IsEmpty());
	Controller()->Redo();
	Harness->AdvanceSeconds(1.0);
	TickFrame();

	// The rebuilt walls and opening carry the tag again, and it goes into their records.
	EXPECT_EQ(ImportedWalls().Num(), 2);
	ASSERT_EQ(Openings().Num(), 1);
	EXPECT_TRUE(Openings()[0]->ActorHasTag(TEXT("AI_FloorPlan")));
	for (AWallDynamic* Wall : ImportedWalls())
	{
		const FInstancedStruct Record = Wall->ToSaveData();
		// GetPtr gives null when the record holds another type, so this guards the Get below.
		ASSERT_NE(Record.GetPtr<FWallSaveData>(), nullptr);
		EXPECT_TRUE(Record.Get<FWallSaveData>().Tags.Contains(FName(TEXT("AI_FloorPlan"))));
	}
	// The redo itself must not raise the hint. The next import does, because it finds the rebuilt
	// walls or opening of the earlier one.
	EXPECT_FALSE(Toasts().Contains(Hint));
	Controller()->SpawnFromFloorPlanData(Reply, FVector2D(0, 600), FVector2D(1000, 1000), false);
	TickFrame();
	EXPECT_TRUE(Toasts().Contains(Hint));
	EXPECT_EQ(ImportedWalls().Num(), 4);

	// A record from a file written before walls kept their tags leaves the wall untagged.
	AWallDynamic* Wall = ImportedWalls()[0];
	FInstancedStruct Old = Wall->ToSaveData();
	Old.GetMutable<FWallSaveData>().Tags.Empty();
	// Applying a record must also take away a tag that the actor has and the record lacks.
	Wall->ApplySaveData(Old);
	EXPECT_FALSE(Wall->ActorHasTag(TEXT("AI_FloorPlan")));
}
