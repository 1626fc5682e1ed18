// The AI floor-plan import: the request from the underlay, its messages, and the builder of walls and openings.
#include "Core/HVPlayerController.h"

#include "Actors/SaveData/SaveIdentity.h"
#include "Actors/SaveData/WallSaveData.h"
#include "Actors/WallDynamic.h"
#include "Actors/WallPlaceableActor.h"
#include "Dom/JsonObject.h"
#include "Engine/GameInstance.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/Wall/GUIWallBase.h"
#include "GUI/Panels/FloorPlan/GUIFloorPlanImage.h"
#include "Halvorin.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Utils/HVUtils.h"
#include "Web/HVCatalogSubsystem.h"
#include "Web/HVWebRequest.h"

namespace
{
// Turns a picture of a floor plan into walls, doors and windows. GenerateFloorPlanWithAI sends the
// underlay's image, and its callback hands the JSON reply to OnFloorPlanExtractResponse through
// FloorPlanResponseImage, which is set just for that call. The plan scale is applied first,
// because SpawnFromFloorPlanData maps the reply's coordinates through the image's position and
// size at that moment. Walls are built and joined before openings are matched to them, inside one
// transaction. The tag below marks what an import built, so that a later import can tell the user
// an earlier plan is still there.
const FName FloorPlanTag(TEXT("AI_FloorPlan"));

/** Coordinates of a reply are thousandths of the image; a little outside is tolerated, nothing far off. */
constexpr double MinReplyCoordinate = -100.0;
constexpr double MaxReplyCoordinate = 1100.0;
// Accepted plan widths run from 1 metre to 1 kilometre, both ends included.
constexpr double MinPlanWidthCm = 100.0;
constexpr double MaxPlanWidthCm = 100000.0;

/** The frame that image thousandths map into. */
struct FPlanFrame
{
	FVector2D TopLeft;
	FVector2D Size;

	// With TopLeft.X = -609.5 and Size.X = 1219, X = 500 gives -609.5 + 609.5 = 0 and X = 1000
	// gives 609.5. Values outside 0 to 1000 land outside the image by the same rule.
	FVector2D Map(double X, double Y) const { return FVector2D(TopLeft.X + X * 0.001 * Size.X, TopLeft.Y + Y * 0.001 * Size.Y); }
};

bool IsUsableCoordinate(double Value)
{
	return FMath::IsFinite(Value) && Value >= MinReplyCoordinate && Value <= MaxReplyCoordinate;
}

/** A number member; a missing one counts as 0; false when one is present but unusable. */
bool ReadCoordinate(const FJsonObject& Object, const TCHAR* Name, double& OutValue)
{
	OutValue = 0.0;
	const TSharedPtr<FJsonValue> Value = Object.TryGetField(Name);
	// A JSON null is treated like a missing member, so a wall without x1 starts at the left edge
	// of the image instead of being dropped.
	if (!Value.IsValid() || Value->IsNull())
	{
		return true;
	}
	double Number = 0.0;
	if (!Value->TryGetNumber(Number))
	{
		return false;
	}
	// The number is stored even when it is out of range, so callers have to check the result
	// before using it.
	OutValue = Number;
	return IsUsableCoordinate(Number);
}

bool ReadEnds(const FJsonObject& Object, double& X1, double& Y1, double& X2, double& Y2)
{
	// The four reads are kept apart from the final test on purpose. Callers pass uninitialised
	// doubles, and chaining the calls with && would leave the later ones unset after a first
	// failure.
	const bool bX1 = ReadCoordinate(Object, TEXT("x1"), X1);
	const bool bY1 = ReadCoordinate(Object, TEXT("y1"), Y1);
	const bool bX2 = ReadCoordinate(Object, TEXT("x2"), X2);
	const bool bY2 = ReadCoordinate(Object, TEXT("y2"), Y2);
	return bX1 && bY1 && bX2 && bY2;
}

// An empty or unlisted type becomes a plain indoor door, so an unfamiliar name from the reply
// still yields an opening. Matching ignores case.
EPlaceableTypes DoorKind(const FString& Type)
{
	static const TPair<const TCHAR*, EPlaceableTypes> Kinds[] = {
		{TEXT("door:door_opening"), EPlaceableTypes::DoorOpening},
		{TEXT("door:double_door"), EPlaceableTypes::DoubleDoor},
		{TEXT("door:unequal_door"), EPlaceableTypes::UnequalDoor},
		{TEXT("door:sliding_door"), EPlaceableTypes::SlidingDoor},
		{TEXT("door:outdoor"), EPlaceableTypes::OutDoor},
		{TEXT("door:glass_door"), EPlaceableTypes::GlassDoor},
	};
	for (const TPair<const TCHAR*, EPlaceableTypes>& Kind : Kinds)
	{
		if (Type.Equals(Kind.Key, ESearchCase::IgnoreCase))
		{
			return Kind.Value;
		}
	}
	return EPlaceableTypes::InDoor;
}

// Works like DoorKind, with the plain window as the fallback.
EPlaceableTypes WindowKind(const FString& Type)
{
	static const TPair<const TCHAR*, EPlaceableTypes> Kinds[] = {
		{TEXT("window:window_opening"), EPlaceableTypes::WindowOpening},
		{TEXT("window:double_window"), EPlaceableTypes::DoubleWindow},
		{TEXT("window:french_window"), EPlaceableTypes::FrenchWindow},
	};
	for (const TPair<const TCHAR*, EPlaceableTypes>& Kind : Kinds)
	{
		if (Type.Equals(Kind.Key, ESearchCase::IgnoreCase))
		{
			return Kind.Value;
		}
	}
	return EPlaceableTypes::Window;
}

/** The text inside a Markdown code fence, or the trimmed text when it has none. */
FString StripCodeFence(const FString& Text)
{
	const FString Fence = TEXT("```");
	FString Result = Text.TrimStartAndEnd();
	if (!Result.StartsWith(Fence, ESearchCase::IgnoreCase))
	{
		return Result;
	}
	// A fence with no line feed after it has no content line, and the result is then an empty
	// string.
	int32 LineEnd = INDEX_NONE;
	// The opening line may name a language; everything up to its line feed goes.
	Result = Result.FindChar(TEXT('\n'), LineEnd) ? Result.Mid(LineEnd + 1) : FString();
	Result.TrimStartAndEndInline();
	// The closing fence is cut only when it ends the text, which is why the trim comes first. A
	// json fence around {} on its own line comes out as {}.
	if (Result.EndsWith(Fence))
	{
		Result.LeftChopInline(Fence.Len());
	}
	Result.TrimStartAndEndInline();
	return Result;
}

// Vectors no longer than 0.0001 become zero, which avoids dividing by a tiny length. Callers must
// test for zero before treating the result as a direction.
FVector2D UnitOrZero(const FVector2D& Vector)
{
	return Vector.SizeSquared() > 1e-8 ? Vector / Vector.Size() : FVector2D::ZeroVector;
}

bool IsNearlyZeroVector(const FVector2D& Vector)
{
	return FMath::Abs(Vector.X) <= 0.0001 && FMath::Abs(Vector.Y) <= 0.0001;
}

/** Both openings lists of a reply, doors first, in plan coordinates; OutRequested counts every entry. */
void ReadOpenings(const FJsonObject& Root, const FPlanFrame& Frame, TArray<FFloorPlanOpening>& OutOpenings, int32& OutRequested, int32 Limit)
{
	for (const TCHAR* ListName : {TEXT("doors"), TEXT("windows")})
	{
		const bool bDoors = FCString::Strcmp(ListName, TEXT("doors")) == 0;
		const TArray<TSharedPtr<FJsonValue>>* Entries = nullptr;
		// A reply without one of the lists is normal: nothing is added to the count and the other
		// list is still read.
		if (!Root.TryGetArrayField(ListName, Entries) || !Entries)
		{
			continue;
		}
		for (const TSharedPtr<FJsonValue>& Entry : *Entries)
		{
			// Counted before any check, so that entries skipped below still show up in the "could
			// not be placed" message.
			++OutRequested;
			const TSharedPtr<FJsonObject>* Object = nullptr;
			// Entries past the limit are counted but not stored. Doors are read first, so when the
			// limit is hit it is the windows that lose out first.
			if (OutOpenings.Num() >= Limit || !Entry.IsValid() || !Entry->TryGetObject(Object) || !Object || !Object->IsValid())
			{
				continue;
			}
			double X1, Y1, X2, Y2;
			if (!ReadEnds(**Object, X1, Y1, X2, Y2))
			{
				continue;
			}
			FString Type;
			(*Object)->TryGetStringField(TEXT("type"), Type);
			FFloorPlanOpening Opening;
			Opening.Type = bDoors ? DoorKind(Type) : WindowKind(Type);
			const FVector2D P1 = Frame.Map(X1, Y1);
			const FVector2D P2 = Frame.Map(X2, Y2);
			Opening.X1 = P1.X;
			Opening.Y1 = P1.Y;
			Opening.X2 = P2.X;
			Opening.Y2 = P2.Y;
			const TSharedPtr<FJsonObject>* Swing = nullptr;
			double SwingX = 0.0;
			double SwingY = 0.0;
			// The swing is optional, and a bad one costs the opening its swing but not its place.
			// Unlike the ends, a missing x or y here does not count as 0, since that would invent
			// a swing towards the image's edge.
			if ((*Object)->TryGetObjectField(TEXT("swing"), Swing) && Swing && Swing->IsValid() && (*Swing)->TryGetNumberField(TEXT("x"), SwingX) && (*Swing)->TryGetNumberField(TEXT("y"), SwingY) &&
				IsUsableCoordinate(SwingX) && IsUsableCoordinate(SwingY))
			{
				const FVector2D S = Frame.Map(SwingX, SwingY);
				Opening.bHasSwing = true;
				Opening.SwingX = S.X;
				Opening.SwingY = S.Y;
			}
			OutOpenings.Add(Opening);
		}
	}
}
} // namespace

// Decides whether an opening can belong to a wall: nearly parallel, both ends within 30 cm of the
// wall's line, and its midpoint between the wall's ends. For a wall from (0,0) to (400,0) and an
// opening from (350,10) to (430,10), the distance is 10, the midpoint lies at 390 and the overlap
// is 400 - 350 = 50. The outputs are meant for use after a true result; a rejected opening may
// still have a distance set.
bool FFloorPlanOpening::IsAlongWall(const FFloorPlanWallSegment& Wall, float& OutOverlap, float& OutDistance) const
{
	OutOverlap = 0.0f;
	OutDistance = 0.0f;
	// Both directions have unit length, so the cross product tested below is the sine of the angle
	// between them. Its absolute value is used, so an opening drawn against the wall's direction
	// matches too.
	const FVector2D O = UnitOrZero(GetEnd() - GetStart());
	const FVector2D WallVector = Wall.End - Wall.Start;
	const FVector2D U = UnitOrZero(WallVector);
	if (IsNearlyZeroVector(O) || IsNearlyZeroVector(U))
	{
		return false;
	}
	// More than 20 degrees from parallel.
	if (FMath::Abs(U.Y * O.X - U.X * O.Y) > 0.3420201241970062)
	{
		return false;
	}
	auto DistanceFromLine = [&Wall, &U](const FVector2D& Point)
	{
		const FVector2D Relative = Point - Wall.Start;
		return FMath::Abs(U.X * Relative.Y - U.Y * Relative.X);
	};
	// The farther end decides, so an opening that touches the wall with one end and leans away
	// with the other is measured by the end that is off.
	const double Distance = FMath::Max(DistanceFromLine(GetStart()), DistanceFromLine(GetEnd()));
	OutDistance = float(Distance);
	if (Distance > 30.0)
	{
		return false;
	}
	const double WallLength = WallVector.Size();
	const double Along = FVector2D::DotProduct(GetMidpoint() - Wall.Start, U);
	if (Along < 0.0 || Along > WallLength)
	{
		return false;
	}
	const double A1 = FVector2D::DotProduct(GetStart() - Wall.Start, U);
	const double A2 = FVector2D::DotProduct(GetEnd() - Wall.Start, U);
	// The opening's span along the wall is cut to the range 0 to WallLength. The inner Min and Max
	// put its ends in order, as the opening may run either way.
	OutOverlap = float(FMath::Min(FMath::Max(A1, A2), WallLength) - FMath::Max(FMath::Min(A1, A2), 0.0));
	return true;
}

void AHVPlayerController::GenerateFloorPlanWithAI()
{
	UGUIFloorPlanImage* Image = DrawingField ? DrawingField->ActiveFloorPlanImage.Get() : nullptr;
	if (!Image)
	{
		NotifyUser(ENotificationType::Warning, TEXT("Import a floor plan first (Import Plan), then run AI Generate."));
		return;
	}
	// The request is made from the file path, so an underlay that has no path cannot be sent even
	// though it is on the canvas.
	if (Image->SourcePath.IsEmpty())
	{
		NotifyUser(ENotificationType::Warning, TEXT("Re-import your floor-plan image, then run AI Generate."));
		return;
	}
	UHVCatalogSubsystem* Catalog = UGameInstance::GetSubsystem<UHVCatalogSubsystem>(GetGameInstance());
	if (!Catalog)
	{
		NotifyUser(ENotificationType::Error, TEXT("You must be signed in to use AI generation."));
		return;
	}
	NotifyUser(ENotificationType::Info, TEXT("Analyzing floor plan..."));
	// Set before the request goes out, so that the callback's reset comes after it even if the
	// reply arrives at once.
	Image->SetAIGenerationInProgress(true);
	// The reply may come after the controller or the underlay is gone, so the callback holds both
	// weakly and checks them again.
	const TWeakObjectPtr<AHVPlayerController> WeakThis(this);
	const TWeakObjectPtr<UGUIFloorPlanImage> WeakImage(Image);
	Catalog->RequestFloorPlanExtraction(Image->SourcePath, [WeakThis, WeakImage](bool bSuccess, const FString& ResponseJson, const FString& Message, const FString& ErrorCode)
										{
		// The progress state is cleared before the controller is checked, so the underlay does not
		// stay busy when the controller has gone.
		if (UGUIFloorPlanImage* Underlay = WeakImage.Get())
		{
			Underlay->SetAIGenerationInProgress(false);
		}
		AHVPlayerController* Self = WeakThis.Get();
		if (!Self || !WeakImage.IsValid())
		{
			return;
		}
		// OnFloorPlanExtractResponse reads its image from this field and does nothing without it.
		// The field is reset straight after the call so that no later call picks up an old image.
		Self->FloorPlanResponseImage = WeakImage;
		Self->OnFloorPlanExtractResponse(bSuccess, ResponseJson, Message, ErrorCode);
		Self->FloorPlanResponseImage.Reset(); });
}

// A known code wins over the message that came with it. For other codes the message is shown as it
// is, and the general text appears only when that message is empty.
FString AHVPlayerController::GetFloorPlanErrorText(const FString& ErrorCode, const FString& Message)
{
	static const TPair<const TCHAR*, const TCHAR*> Texts[] = {
		{TEXT("unauthenticated"), TEXT("Session expired - please sign in again.")},
		{TEXT("provider_overloaded"), TEXT("The AI model is busy right now. Please try again in a moment.")},
		{TEXT("provider_rate_limited"), TEXT("Too many requests - wait a moment and try again.")},
		{TEXT("rate_limited"), TEXT("Too many requests - wait a moment and try again.")},
		{TEXT("provider_timeout"), TEXT("The request took too long. Please try again.")},
		{TEXT("validation"), TEXT("That image couldn't be read as a floor plan. Try a clearer image.")},
	};
	for (const TPair<const TCHAR*, const TCHAR*>& Text : Texts)
	{
		if (ErrorCode.Equals(Text.Key, ESearchCase::IgnoreCase))
		{
			return Text.Value;
		}
	}
	return Message.IsEmpty() ? FString(TEXT("AI generation failed. Please try again.")) : Message;
}

void AHVPlayerController::OnFloorPlanExtractResponse(bool bSuccess, const FString& ResponseJson, const FString& Message, const FString& ErrorCode)
{
	UGUIFloorPlanImage* Image = FloorPlanResponseImage.Get();
	if (Image)
	{
		Image->SetAIGenerationInProgress(false);
	}
	if (!Image)
	{
		return;
	}
	if (!bSuccess)
	{
		NotifyUser(ENotificationType::Error, GetFloorPlanErrorText(ErrorCode, Message));
		return;
	}
	const FString SavedPath = FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("ai_extraction.json"));
	// The saved copy is not needed for the import, so a failed write is logged and the work goes
	// on.
	if (!FFileHelper::SaveStringToFile(ResponseJson, *SavedPath))
	{
		UE_LOG(LogHalvorin, Warning, TEXT("The AI floor-plan reply could not be written to %s"), *SavedPath);
	}
	// Must run before the call below, which reads the image's size and bIsScaled afresh. A false
	// result does not stop the import: it also covers a plan that already had a scale, and the
	// walls are then laid out at the image's current size.
	if (ApplyPlanScaleFromExtraction(Image, ResponseJson))
	{
		const float Width = HVUtils::ConvertCmToDisplayUnit(float(Image->GetImageSize().X));
		NotifyUser(ENotificationType::Info, FString::Printf(TEXT("Plan scale read from its dimensions: %.1f%s wide."), Width, *HVUtils::GetLengthUnitSuffix().ToString()));
	}
	SpawnFromFloorPlanData(ResponseJson, Image->GetImageTopLeft(), Image->GetImageSize(), Image->bIsScaled);
}

bool AHVPlayerController::ApplyPlanScaleFromExtraction(UGUIFloorPlanImage* Image, const FString& ResponseJson)
{
	// A scale that is already set is kept, and the reply does not override it.
	if (!Image || Image->bIsScaled || ResponseJson.Len() > MaxFloorPlanJsonChars)
	{
		return false;
	}
	TSharedPtr<FJsonObject> Root;
	if (!HVWeb::ParseJsonObject(StripCodeFence(ResponseJson), Root))
	{
		return false;
	}
	const TSharedPtr<FJsonObject>* Scale = nullptr;
	double PlanWidth = 0.0;
	if (!Root->TryGetObjectField(TEXT("scale"), Scale) || !Scale || !Scale->IsValid() || !(*Scale)->TryGetNumberField(TEXT("plan_width_cm"), PlanWidth))
	{
		return false;
	}
	// A width no room could have is a misreading, not a scale.
	if (!FMath::IsFinite(PlanWidth) || PlanWidth < MinPlanWidthCm || PlanWidth > MaxPlanWidthCm)
	{
		return false;
	}
	const double CurrentWidth = Image->GetImageSize().X;
	if (CurrentWidth <= 0.0)
	{
		return false;
	}
	// Takes the present width and the real one, so an image 800 wide with a plan width of 1200 is
	// to grow by 1.5.
	Image->ApplyScaleFactor(float(CurrentWidth), float(PlanWidth));
	// The image's own flag is what tells whether the scale was taken, and the user is told of a
	// new scale only then.
	if (!Image->bIsScaled)
	{
		return false;
	}
	FString Unit;
	(*Scale)->TryGetStringField(TEXT("unit"), Unit);
	return true;
}

void AHVPlayerController::SpawnFromFloorPlanData(const FString& Json, FVector2D TopLeft, FVector2D Size, bool bFitOpeningWidths)
{
	if (!DrawingField)
	{
		NotifyUser(ENotificationType::Error, TEXT("Open the 2D floor-plan editor first."));
		return;
	}
	FPlanFrame Frame{TopLeft, Size};
	// Written as !(x > 1.0) so that NaN fails as well. The fallback frame is 1219 by 914 centred
	// on the origin, so a reply can still be built without a usable image size.
	if (!(Size.X > 1.0) || !(Size.Y > 1.0) || !FMath::IsFinite(TopLeft.X) || !FMath::IsFinite(TopLeft.Y) || !FMath::IsFinite(Size.X) || !FMath::IsFinite(Size.Y))
	{
		Frame = FPlanFrame{FVector2D(-609.5, -457.0), FVector2D(1219.0, 914.0)};
	}
	TSharedPtr<FJsonObject> Root;
	if (Json.Len() > MaxFloorPlanJsonChars || !HVWeb::ParseJsonObject(StripCodeFence(Json), Root))
	{
		NotifyUser(ENotificationType::Error, TEXT("The floor-plan data could not be read."));
		return;
	}
	const TArray<TSharedPtr<FJsonValue>>* WallEntries = nullptr;
	if (!Root->TryGetArrayField(TEXT("walls"), WallEntries) || !WallEntries)
	{
		NotifyUser(ENotificationType::Error, TEXT("No walls were detected in the floor plan."));
		return;
	}

	bool bHadPreviousImport = false;
	// Walls present before the import. They are neither tagged nor offered to the new openings, so
	// the doors of this plan cannot end up in the user's own walls.
	TSet<AWallDynamic*> ExcludedWalls;
	for (UGUIWallBase* Wall : DrawingField->GetAllWalls())
	{
		if (Wall && Wall->WallActor)
		{
			bHadPreviousImport |= Wall->WallActor->ActorHasTag(FloorPlanTag);
			ExcludedWalls.Add(Wall->WallActor);
		}
	}

	// Opened after the last early return, so a reply that cannot be read leaves no transaction
	// open. Every path from here must reach EndTransaction.
	BeginTransaction();
	TArray<UGUIWallBase*> NewWalls;
	int32 WallsBeyondLimit = 0;
	for (const TSharedPtr<FJsonValue>& Entry : *WallEntries)
	{
		const TSharedPtr<FJsonObject>* Object = nullptr;
		if (!Entry.IsValid() || !Entry->TryGetObject(Object) || !Object || !Object->IsValid())
		{
			continue;
		}
		double X1, Y1, X2, Y2;
		if (!ReadEnds(**Object, X1, Y1, X2, Y2))
		{
			continue;
		}
		const FVector2D P1 = Frame.Map(X1, Y1);
		const FVector2D P2 = Frame.Map(X2, Y2);
		// Ends less than 1 cm apart give no usable direction, so such a wall is skipped without
		// being reported.
		if (FVector2D::Distance(P1, P2) < 1.0)
		{
			continue;
		}
		// Checked after the entry has proved usable, so the number reported as beyond the limit
		// leaves out broken and tiny entries.
		if (NewWalls.Num() >= MaxFloorPlanWalls)
		{
			++WallsBeyondLimit;
			continue;
		}
		FWallSaveData Record;
		Record.InstanceUniqueId = FSaveIdentity::NewInstanceUniqueId();
		Record.StartPosition = P1;
		Record.EndPosition = P2;
		Record.Thickness = 20.0f;
		Record.WallHeight = 280.0f;
		Record.AlignmentMode = EWallAlignmentMode::Center;
		AWallDynamic* WallActor = Cast<AWallDynamic>(SpawnWall(FInstancedStruct::Make(Record)));
		// The wall keeps the fresh id it was registered under when it was built: renaming it now would leave the
		// creation step naming an id nothing answers to.
		if (WallActor && WallActor->GUIWall)
		{
			NewWalls.Add(WallActor->GUIWall);
		}
	}
	// Joining waits until the walls have been spawned, as a wall can only find neighbours that
	// exist. Finishing is a second pass, so it starts after the handles of the whole set have been
	// connected. Both passes check IsValid again because joining may change the set.
	for (UGUIWallBase* Wall : NewWalls)
	{
		if (IsValid(Wall))
		{
			Wall->ConnectHandlesToNearbyWalls();
		}
	}
	for (UGUIWallBase* Wall : NewWalls)
	{
		if (IsValid(Wall))
		{
			Wall->FinishWallConnections();
		}
	}
	// Goes through the drawing field and not NewWalls, so walls that appeared while joining are
	// tagged as well.
	for (UGUIWallBase* Wall : DrawingField->GetAllWalls())
	{
		if (Wall && Wall->WallActor && !ExcludedWalls.Contains(Wall->WallActor) && !Wall->WallActor->ActorHasTag(FloorPlanTag))
		{
			// Announced like any change: the wall's creation record was taken untagged, and redo rebuilds from it.
			Wall->WallActor->RecordUndoSnapshot();
			Wall->WallActor->Tags.Add(FloorPlanTag);
		}
	}

	TArray<FFloorPlanOpening> Openings;
	int32 RequestedOpenings = 0;
	ReadOpenings(*Root, Frame, Openings, RequestedOpenings, MaxFloorPlanOpenings);
	// Runs after joining because it matches openings against the walls' current end points, and
	// inside the transaction so that openings and walls belong to the same step.
	const int32 PlacedOpenings = Openings.Num() > 0 ? SpawnOpeningOnNearestWall(Openings, bFitOpeningWidths, ExcludedWalls) : 0;
	EndTransaction();

	const int32 BuiltWalls = NewWalls.Num();
	NotifyUser(BuiltWalls > 0 ? ENotificationType::Success : ENotificationType::Warning, FString::Printf(TEXT("AI floor plan: %d walls, %d openings."), BuiltWalls, PlacedOpenings));
	if (WallsBeyondLimit > 0)
	{
		NotifyUser(ENotificationType::Warning, FString::Printf(TEXT("%d walls beyond the first %d were not built."), WallsBeyondLimit, MaxFloorPlanWalls));
	}
	// The gap covers unreadable entries, those over the limit, and those with no matching wall or
	// model. With 12 requested and 10 placed, the message says 2 of 12.
	if (PlacedOpenings < RequestedOpenings)
	{
		NotifyUser(ENotificationType::Warning, FString::Printf(TEXT("%d of %d doors/windows could not be placed - add them by hand."), RequestedOpenings - PlacedOpenings, RequestedOpenings));
	}
	if (bHadPreviousImport)
	{
		NotifyUser(ENotificationType::Info, TEXT("A previous AI plan is still here - press Ctrl+Z to remove it if you didn't want both."));
	}
}

int32 AHVPlayerController::SpawnOpeningOnNearestWall(const TArray<FFloorPlanOpening>& Openings, bool bFitOpeningWidths, const TSet<AWallDynamic*>& ExcludedWalls)
{
	if (!DrawingField)
	{
		return 0;
	}
	// End points and ids are copied once for the whole search. Best points into this array, so it
	// must not grow while openings are being placed.
	TArray<FFloorPlanWallSegment> Segments;
	for (UGUIWallBase* Wall : DrawingField->GetAllWalls())
	{
		if (Wall && Wall->WallActor && !ExcludedWalls.Contains(Wall->WallActor))
		{
			Segments.Add(FFloorPlanWallSegment{Wall->WallActor->GetInstanceUniqueId(), Wall->StartPosition, Wall->EndPosition});
		}
	}
	int32 Placed = 0;
	for (const FFloorPlanOpening& Opening : Openings)
	{
		const FFloorPlanWallSegment* Best = nullptr;
		float BestOverlap = 0.0f;
		float BestDistance = 0.0f;
		for (const FFloorPlanWallSegment& Segment : Segments)
		{
			float Overlap = 0.0f;
			float Distance = 0.0f;
			if (!Opening.IsAlongWall(Segment, Overlap, Distance))
			{
				continue;
			}
			// The nearer wall wins, but distances within 0.5 cm count as equal and the longer
			// overlap decides. A wall at 4.3 with overlap 90 replaces one at 4.0 with overlap 60;
			// at 4.6 it would not.
			if (!Best || Distance < BestDistance - 0.5f || (FMath::Abs(Distance - BestDistance) <= 0.5f && Overlap > BestOverlap))
			{
				Best = &Segment;
				BestOverlap = Overlap;
				BestDistance = Distance;
			}
		}
		if (!Best)
		{
			continue;
		}
		EPlaceableTypes Kind = Opening.Type;
		FString ModelId;
		bool bIsDoor = false;
		float BottomHeight = 0.0f;
		// When the kind has no built-in model, the plain door or window stands in. That choice
		// reads bIsDoor after the failed lookup, so GetBuiltinOpeningModel has to set it for a
		// door even when it returns false.
		if (!GetBuiltinOpeningModel(Kind, ModelId, bIsDoor, BottomHeight))
		{
			Kind = bIsDoor ? EPlaceableTypes::InDoor : EPlaceableTypes::Window;
			if (!GetBuiltinOpeningModel(Kind, ModelId, bIsDoor, BottomHeight))
			{
				continue;
			}
		}
		const FVector2D WallVector = Best->End - Best->Start;
		const double WallLength = WallVector.Size();
		const FVector2D U = UnitOrZero(WallVector);
		// The midpoint is projected onto the wall's line, so an opening drawn slightly beside the
		// wall still sits in it.
		const double Along = FMath::Clamp(FVector2D::DotProduct(Opening.GetMidpoint() - Best->Start, U), 0.0, WallLength);
		const FVector2D OnWall = Best->Start + U * Along;
		const FTransform Transform(FRotator::ZeroRotator, FVector(OnWall.X, OnWall.Y, 0.0), FVector::OneVector);
		AWallPlaceableActor* Placeable = Cast<AWallPlaceableActor>(SpawnWallPlaceable(Kind, ModelId, Transform, Best->InstanceId, true));
		if (!Placeable)
		{
			continue;
		}
		Placeable->Tags.AddUnique(FloorPlanTag);
		// Drawn lengths mean real centimetres only once the plan has a scale; without one the
		// model keeps its own width.
		if (bFitOpeningWidths && Placeable->ModelWidth > 0.0001f)
		{
			const double Drawn = FMath::Abs(FVector2D::DotProduct(Opening.GetEnd() - Opening.GetStart(), U));
			// The length along the wall must be 50 to 300 cm and no longer than the wall. On a 400
			// cm wall a drawn 90 is applied, while 320 leaves the model's width alone.
			if (Drawn >= 50.0 && Drawn <= FMath::Min(WallLength, 300.0))
			{
				Placeable->SetNewWidth(float(Drawn));
			}
		}
		Placeable->SetNewZLocation(BottomHeight);
		ApplySwingToOpening(Placeable, Opening, *Best);
		// Registered last, once the tag, width, height and swing are set, so that the finished
		// opening is what gets registered.
		RegisterActorCreated(Placeable->GetInstanceUniqueId(), TScriptInterface<ISaveInterface>(Placeable));
		++Placed;
	}
	return Placed;
}

// Turns the swing point into at most one mirror and one flip, both relative to the wall's
// direction from Start to End. Take a wall along +X and an opening from (60,0) to (140,0). A swing
// point at (60,80) needs neither, (60,-80) needs the flip, and (140,80) needs the mirror.
void AHVPlayerController::ApplySwingToOpening(AWallPlaceableActor* Opening, const FFloorPlanOpening& Data, const FFloorPlanWallSegment& Wall)
{
	const FVector2D U = UnitOrZero(Wall.End - Wall.Start);
	if (!Opening || !Data.bHasSwing || U.IsZero())
	{
		return;
	}
	const FVector2D M = Data.GetMidpoint();
	const FVector2D S(Data.SwingX, Data.SwingY);
	// The hinge is taken to be the end closer to the swing point; on a tie it is the start.
	const bool bStartNearer = FVector2D::DistSquared(Data.GetStart(), S) <= FVector2D::DistSquared(Data.GetEnd(), S);
	const FVector2D Hinge = bStartNearer ? Data.GetStart() : Data.GetEnd();
	if (FVector2D::DotProduct(Hinge - M, U) >= 0.0)
	{
		Opening->MirrorObject();
	}
	// This is the cross product of the wall's direction with the vector from midpoint to swing
	// point, so its sign tells the side. A point exactly on the wall's line gives 0 and is flipped
	// too.
	if ((M.X - S.X) * U.Y + (S.Y - M.Y) * U.X <= 0.0)
	{
		Opening->BackForthFlip();
	}
}
