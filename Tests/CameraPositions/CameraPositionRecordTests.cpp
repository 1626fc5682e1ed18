/*
 * Checks how a tile keeps its identity and turns its captured view into a save record and back.
 * The main path captures a tile, writes its record through a level save game in memory, deletes
 * the tile and applies the loaded record to a new one, which must then save the same data. Further
 * tests feed in records without an aspect ratio, with unusable sizes, or of another struct type.
 * The controller's registry is consulted throughout, because a tile must be found under its
 * current id and no longer under an earlier one.
 */
#include "CameraPositionTestFixture.h"

#include "Actors/Ambiance/AmbianceSaveData.h"
#include "Actors/SceneCaptureActor.h"
#include "CameraPositionTestTypes.h"
#include "CineCameraComponent.h"
#include "Components/SceneCaptureComponent2D.h"
#include "Components/SizeBox.h"
#include "Engine/TextureRenderTarget2D.h"
#include "GUI/Panels/CameraPositions/CameraPositionSaveData.h"
#include "GUI/Panels/CameraPositions/GUICameraPosition.h"
#include "GameFramework/SpringArmComponent.h"
#include "Kismet/GameplayStatics.h"
#include "Projects/HVLevelSaveGame.h"

namespace
{
// Accepts exactly 32 characters from 0-9 and A-F, so lower-case letters, dashes and braces all
// fail.
bool IsUpperHexId(const FString& Id)
{
	if (Id.Len() != 32)
	{
		return false;
	}
	for (const TCHAR Character : Id)
	{
		if (!((Character >= '0' && Character <= '9') || (Character >= 'A' && Character <= 'F')))
		{
			return false;
		}
	}
	return true;
}

/** The record a level save game holds after it was written to bytes and read back. */
TArray<FInstancedStruct> ThroughTheLevelSaveGame(const TArray<FInstancedStruct>& Records)
{
	// Goes through real serialisation, so a field that is not saved comes back with its default
	// value. Either failure is reported here and returns an empty array, which the caller's check
	// for one record then stops on.
	UHVLevelSaveGame* SaveGame = NewObject<UHVLevelSaveGame>();
	SaveGame->SavedCameraPositions = Records;
	TArray<uint8> Bytes;
	if (!UGameplayStatics::SaveGameToMemory(SaveGame, Bytes))
	{
		ADD_FAILURE() << "the level save game is not written";
		return {};
	}
	const UHVLevelSaveGame* Loaded = Cast<UHVLevelSaveGame>(UGameplayStatics::LoadGameFromMemory(Bytes));
	if (!Loaded)
	{
		ADD_FAILURE() << "the level save game is not read back";
		return {};
	}
	return Loaded->SavedCameraPositions;
}
} // namespace

TEST_F(FCameraPositionTest, TheIdIsMadeOnceRegisteredAndMovedOnlyByAnotherId)
{
	UGUICameraPosition* Tile = AddTile();
	ASSERT_NE(Tile, nullptr);
	EXPECT_FALSE(Tile->HasAnyFlags(RF_Transactional)) << "tiles are not part of undo";
	EXPECT_EQ(Tile->GetSaveableActorType(), ESaveableActorType::CameraPosition);

	const FString Id = Tile->GetInstanceUniqueId();
	EXPECT_TRUE(IsUpperHexId(Id)) << FStringToUTF8(Id);
	EXPECT_TRUE(IsRegistered(Id, Tile));
	EXPECT_EQ(Tile->GetInstanceUniqueId(), Id) << "asked again, the same id";

	// The same id in other letters is the same id: nothing moves.
	Tile->SetInstanceUniqueId(Id.ToLower());
	EXPECT_EQ(Tile->GetInstanceUniqueId(), Id);
	EXPECT_TRUE(IsRegistered(Id, Tile));

	// Already in the 32-digit upper-case form, so the tile can take it as it stands. The registry
	// entry has to move with it: the first id must find nothing afterwards.
	const FString Other = TEXT("0123456789ABCDEF0123456789ABCDEF");
	Tile->SetInstanceUniqueId(Other);
	EXPECT_EQ(Controller()->FindActorById(Id).GetObject(), nullptr);
	EXPECT_TRUE(IsRegistered(Other, Tile));

	Tile->SetInstanceUniqueId(FString());
	EXPECT_EQ(Controller()->FindActorById(Other).GetObject(), nullptr) << "an empty id leaves the registry";
	// With its id cleared, the tile makes and registers a new one at the next request, and does
	// not fall back to the one it just gave up.
	const FString Fresh = Tile->GetInstanceUniqueId();
	EXPECT_TRUE(IsUpperHexId(Fresh));
	EXPECT_NE(Fresh, Other);
	EXPECT_TRUE(IsRegistered(Fresh, Tile));
}

TEST_F(FCameraPositionTest, TheSaveRecordRoundTripsThroughTheLevelSaveGameIntoANewTile)
{
	// The view, lens, focus and ambiance are all set before the capture, to values that can be
	// recognised in the record.
	PlaceCamera(FVector(120.0, -80.0, 175.0), FRotator(-12.0, 60.0, 0.0));
	SetCameraAspectRatio(16.0f / 9.0f);
	Camera()->SetCurrentAperture(4.0f);
	Camera()->SetCurrentFocalLength(85.0f);
	FCameraFocusSettings Focus;
	Focus.ManualFocusDistance = 250.0f;
	Focus.bSmoothFocusChanges = 1;
	Camera()->SetFocusSettings(Focus);
	Ambiance->Current.TimeOfDay = 1000.0f;
	Ambiance->Current.SunLightIntensity = 7.0f;
	UGUICameraPosition* Original = AddCapturedTile();
	ASSERT_NE(Original, nullptr);

	const FInstancedStruct Saved = Original->ToSaveData();
	// Points into Saved, which therefore has to outlive every later use of Record in this test.
	const FCameraPositionSaveData* Record = Saved.GetPtr<FCameraPositionSaveData>();
	ASSERT_NE(Record, nullptr);
	EXPECT_EQ(Record->InstanceUniqueId, Original->GetInstanceUniqueId());
	EXPECT_TRUE(Record->ActorTransform.GetLocation().Equals(FVector(120.0, -80.0, 175.0), 0.01));
	EXPECT_TRUE(Record->ActorTransform.Rotator().Equals(FRotator(-12.0, 60.0, 0.0), 0.01));
	EXPECT_EQ(Record->TargetArmLength, 0.0f);
	EXPECT_EQ(Record->FOV, Camera()->GetFieldOfView());
	EXPECT_NEAR(Record->FocalLength, 85.0f, 1e-4);
	EXPECT_NEAR(Record->SavedAperture, 4.0f, 1e-4);
	EXPECT_NEAR(Record->SavedFocusSettings.ManualFocusDistance, 250.0f, 1e-3);
	EXPECT_TRUE(Record->bConstrainAspectRatio);
	EXPECT_EQ(Record->AspectRatio, EAspectRatio::None);
	// The thumbnail is 1024 wide, and 1024 / (16 / 9) = 576 gives its height.
	EXPECT_EQ(Record->Width, 1024u);
	EXPECT_EQ(Record->Height, 576u);
	const FAmbianceSaveData* SavedAmbiance = Record->SavedAmbianceData.GetPtr<FAmbianceSaveData>();
	ASSERT_NE(SavedAmbiance, nullptr);
	EXPECT_EQ(SavedAmbiance->SunLightIntensity, 7.0f);

	const TArray<FInstancedStruct> Loaded = ThroughTheLevelSaveGame({Saved});
	ASSERT_EQ(Loaded.Num(), 1);
	EXPECT_TRUE(Loaded[0] == Saved) << "the project file keeps the record whole";

	// The project is loaded again: the old tile is gone and a new one takes the record.
	const FString Id = Record->InstanceUniqueId;
	// The old tile goes first, so that its id is free for the tile that takes over the record.
	Original->OnDeleteButtonClicked();
	// The camera now stands somewhere else, so a restored actor at (120, -80, 175) must have got
	// its place from the record and not from the current view.
	PlaceCamera(FVector(0.0, 0.0, 150.0), FRotator(-30.0, 0.0, 0.0));
	UGUICameraPosition* Restored = AddTile();
	ASSERT_NE(Restored, nullptr);
	Restored->ApplySaveData(Loaded[0]);
	TickFrame();
	ASSERT_NE(Restored->CameraActor, nullptr);
	EXPECT_TRUE(Restored->CameraActor->GetActorLocation().Equals(FVector(120.0, -80.0, 175.0), 0.01));
	EXPECT_TRUE(IsRegistered(Id, Restored));
	ASSERT_NE(Restored->RenderTarget, nullptr);
	EXPECT_EQ(FIntPoint(Restored->RenderTarget->SizeX, Restored->RenderTarget->SizeY), FIntPoint(1024, 576));
	// The button's size box follows the render target, so the thumbnail is shown at its own
	// proportions.
	EXPECT_EQ(Restored->CameraButtonSizeBox->WidthOverride, 1024.0f);
	EXPECT_EQ(Restored->CameraButtonSizeBox->HeightOverride, 576.0f);
	// The preview material and the capture component must share one render target, otherwise the
	// tile would show a picture that is never drawn to.
	EXPECT_EQ(PreviewTexture(Restored), Restored->RenderTarget.Get());
	const USceneCaptureComponent2D* Capture = Restored->CameraActor->SceneCapture;
	EXPECT_EQ(Capture->TextureTarget, Restored->RenderTarget.Get());
	EXPECT_EQ(Capture->CaptureSource, SCS_FinalColorLDR);
	EXPECT_TRUE(Capture->PostProcessSettings.bOverride_AutoExposureMethod && Capture->PostProcessSettings.AutoExposureMethod == AEM_Histogram);
	EXPECT_TRUE(Capture->PostProcessSettings.bOverride_AutoExposureSpeedDown && Capture->PostProcessSettings.AutoExposureSpeedDown == 10000.0f);
	// One capture happens as the record is applied, and the second follows within the next 0.6
	// seconds.
	EXPECT_EQ(Capture->GetCaptureCount(), 1);
	Harness->AdvanceSeconds(0.6);
	EXPECT_EQ(Capture->GetCaptureCount(), 2) << "a loaded thumbnail is captured twice too";

	// Saved without a toolbar the record has no ratio, so it reads back as an older record would: from its size.
	EXPECT_EQ(Restored->SavedAspectRatio, EAspectRatio::AR_16_9);
	// Starts from the original record and changes only the ratio, which the restored tile worked
	// out from 1024 / 576 = 1.778.
	FCameraPositionSaveData Expected = *Record;
	Expected.AspectRatio = EAspectRatio::AR_16_9;
	const FInstancedStruct Again = Restored->ToSaveData();
	const FCameraPositionSaveData* AgainRecord = Again.GetPtr<FCameraPositionSaveData>();
	ASSERT_NE(AgainRecord, nullptr);
	// The transform passes through the spawned actor's quaternion and may differ in the last bit.
	EXPECT_TRUE(AgainRecord->ActorTransform.Equals(Record->ActorTransform, 1e-6));
	// The struct comparison below is exact. Since the transform has just been checked with a
	// tolerance, it is copied over so that a last-bit difference cannot fail the other fields.
	Expected.ActorTransform = AgainRecord->ActorTransform;
	EXPECT_TRUE(Again == FInstancedStruct::Make(Expected)) << "otherwise the restored tile saves what it was given";
}

TEST_F(FCameraPositionTest, OlderRecordsWithoutARatioTakeItFromTheirThumbnailSize)
{
	// Stored, bConstrain, Width and Height go into the record; Expected and TargetSize are what
	// the tile must make of them.
	struct FLegacyCase
	{
		const char* Name;
		EAspectRatio Stored;
		bool bConstrain;
		uint32 Width;
		uint32 Height;
		EAspectRatio Expected;
		FIntPoint TargetSize;
	};
	// A ratio is derived only when none is stored and the view is constrained. 1440 / 1080 = 1.333
	// gives 4:3 and 1005 / 1000 = 1.005 is close enough to 1:1, while 1500 / 1000 = 1.5 matches
	// nothing. Ordinary sizes are kept. A zero height falls back to 1024 by 1024, and oversized
	// ones shrink to 1024 wide in proportion: 200000 by 100000 becomes 1024 by 512.
	const FLegacyCase Cases[] = {
		{"4:3", EAspectRatio::None, true, 1440, 1080, EAspectRatio::AR_4_3, FIntPoint(1440, 1080)},
		{"unconstrained 4:3", EAspectRatio::None, false, 1440, 1080, EAspectRatio::None, FIntPoint(1440, 1080)},
		{"16:9", EAspectRatio::None, true, 1920, 1080, EAspectRatio::AR_16_9, FIntPoint(1920, 1080)},
		{"9:16", EAspectRatio::None, true, 576, 1024, EAspectRatio::AR_9_16, FIntPoint(576, 1024)},
		{"3:4", EAspectRatio::None, true, 1080, 1440, EAspectRatio::AR_3_4, FIntPoint(1080, 1440)},
		{"1:1 within 0.01", EAspectRatio::None, true, 1005, 1000, EAspectRatio::AR_1_1, FIntPoint(1005, 1000)},
		{"3:2 is none of them", EAspectRatio::None, true, 1500, 1000, EAspectRatio::None, FIntPoint(1500, 1000)},
		{"a stored ratio wins", EAspectRatio::AR_1_1, true, 1440, 1080, EAspectRatio::AR_1_1, FIntPoint(1440, 1080)},
		// Sizes come from a file: none may make an empty or a huge render target.
		{"no height", EAspectRatio::None, true, 1000, 0, EAspectRatio::None, FIntPoint(1024, 1024)},
		{"huge", EAspectRatio::None, true, 200000, 100000, EAspectRatio::None, FIntPoint(1024, 512)},
		{"huge 16:9", EAspectRatio::None, true, 160000, 90000, EAspectRatio::AR_16_9, FIntPoint(1024, 576)},
	};
	for (const FLegacyCase& Case : Cases)
	{
		FCameraPositionSaveData Record;
		Record.AspectRatio = Case.Stored;
		Record.bConstrainAspectRatio = Case.bConstrain;
		Record.Width = Case.Width;
		Record.Height = Case.Height;
		UGUICameraPosition* Tile = AddTile();
		ASSERT_NE(Tile, nullptr);
		Tile->ApplySaveData(FInstancedStruct::Make(Record));
		EXPECT_EQ(Tile->SavedAspectRatio, Case.Expected) << Case.Name;
		ASSERT_NE(Tile->RenderTarget, nullptr) << Case.Name;
		EXPECT_EQ(FIntPoint(Tile->RenderTarget->SizeX, Tile->RenderTarget->SizeY), Case.TargetSize) << Case.Name;
		ASSERT_NE(Tile->CameraActor, nullptr);
		// The flag is passed on as stored, even where no ratio could be found for the size.
		EXPECT_EQ(Tile->CameraActor->bConstrainAspectRatio, Case.bConstrain) << Case.Name;
	}
}

TEST_F(FCameraPositionTest, RecordsOfAnotherKindAreIgnoredAndATileWithoutActorSavesTheDefaults)
{
	UGUICameraPosition* Tile = AddTile();
	ASSERT_NE(Tile, nullptr);
	// Asking for the id makes one, so the defaults expected below show that a tile without a
	// capture actor leaves even an existing id out of its record.
	const FString Id = Tile->GetInstanceUniqueId();

	FCameraPositionSaveData Defaults;
	EXPECT_TRUE(Tile->ToSaveData() == FInstancedStruct::Make(Defaults)) << "no capture actor: the defaults, without an id";

	// One struct is empty and the other holds a different type. Neither may spawn a capture actor
	// or touch the id.
	const FInstancedStruct Others[] = {FInstancedStruct(), FInstancedStruct::Make(FAmbianceSaveData())};
	for (const FInstancedStruct& Other : Others)
	{
		Tile->ApplySaveData(Other);
		EXPECT_EQ(Tile->CameraActor, nullptr);
		EXPECT_EQ(Tile->GetInstanceUniqueId(), Id);
	}

	// A record derived from the tile's own is taken.
	FCameraPositionTestDerivedSaveData Derived;
	// The tile has to accept any struct that inherits from its record type, not only an exact
	// match. The id in the record also replaces the one the tile already had.
	Derived.InstanceUniqueId = TEXT("FEDCBA9876543210FEDCBA9876543210");
	Derived.FocalLength = 24.0f;
	Tile->ApplySaveData(FInstancedStruct::Make(Derived));
	EXPECT_NE(Tile->CameraActor, nullptr);
	EXPECT_EQ(Tile->SavedFocalLength, 24.0f);
	EXPECT_TRUE(IsRegistered(Derived.InstanceUniqueId, Tile));
	EXPECT_EQ(Controller()->FindActorById(Id).GetObject(), nullptr);

	// Applying a second record leaves one capture actor, not two.
	Tile->ApplySaveData(FInstancedStruct::Make(Derived));
	// The first record already spawned an actor, so applying another must replace or reuse it.
	EXPECT_EQ(LiveCaptureActors(), 1);
}
