// Placing lights on the grid and on walls, their colours and icons, the values of new lights, the spot cones, and the
// records through save, load, copies and undo.

#include "Actors/BaseGridFloor.h"
#include "Actors/LightTargetActor.h"
#include "Actors/PointLightActor.h"
#include "Actors/RectLightActor.h"
#include "Actors/SaveData/PointLightSaveData.h"
#include "Actors/SaveData/RectLightSaveData.h"
#include "Actors/SaveData/SpotLightSaveData.h"
#include "Actors/SpotLightActor.h"
#include "Components/MaterialBillboardComponent.h"
#include "Components/PointLightComponent.h"
#include "Components/RectLightComponent.h"
#include "Components/SpotLightComponent.h"
#include "Components/SphereComponent.h"
#include "LightsTestFixture.h"
#include "LightsTestTypes.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "Materials/MaterialInstanceDynamic.h"

namespace
{
// Without a material instance the answer is -1 in every channel. No expected colour has that
// value, so the comparison fails instead of crashing on a null pointer.
FLinearColor IconParameter(const ABaseLightActor* Light, const TCHAR* Name)
{
	return Light->BillboardMaterialInstance ? Light->BillboardMaterialInstance->K2_GetVectorParameterValue(FName(Name)) : FLinearColor(-1, -1, -1, -1);
}

/** Two records of the same type with every reflected field equal. */
bool SameRecord(const FInstancedStruct& A, const FInstancedStruct& B)
{
	// The order matters: both records must be valid and of one struct type before their memory is
	// compared field by field. Two empty records do not count as the same.
	return A.IsValid() && B.IsValid() && A.GetScriptStruct() == B.GetScriptStruct() && A.GetScriptStruct()->CompareScriptStruct(A.GetMemory(), B.GetMemory(), 0);
}
} // namespace

TEST_F(FLightsTest, ALightFollowsTheRayOntoTheGridAtItsHeightAndOntoWallsJustOffTheSurface)
{
	ASSERT_NE(Harness->FindActor<ABaseGridFloor>(), nullptr) << "the editing map has its ground grid";
	// The arguments are a centre and half extents, so the wall spans x from 590 to 610 and z from
	// 0 to 300.
	SpawnSurface(FVector(600, 0, 150), FVector(10, 1000, 150), TEXT("Wall"));
	APointLightActor* Light = SpawnLight<APointLightActor>(TEXT("Point"));
	ASSERT_NE(Light, nullptr);
	EXPECT_FLOAT_EQ(Light->DistanceFromGround, 200.0f);

	// The ray goes straight down and meets the grid at z = 0. The light is then lifted by its
	// remembered height, 0 + 200.
	Light->PerformPlacementTrace(FVector(100, 50, 1000), FVector(0, 0, -1));
	EXPECT_TRUE(Light->GetActorLocation().Equals(FVector(100, 50, 200), 1e-3)) << Light->GetActorLocation().ToString();

	// Moved by hand, the light keeps its new height for the next drop on the grid.
	Light->SetObjectLocation(FVector(100, 50, 320));
	EXPECT_FLOAT_EQ(Light->DistanceFromGround, 320.0f);
	// The same drop elsewhere now ends at 320, so the height comes from the last manual move and
	// not from the value at spawning.
	Light->PerformPlacementTrace(FVector(-200, 0, 1000), FVector(0, 0, -1));
	EXPECT_TRUE(Light->GetActorLocation().Equals(FVector(-200, 0, 320), 1e-3)) << Light->GetActorLocation().ToString();

	// The wall's face looks along -X at x = 590: half the 10 cm handle off it.
	Light->PerformPlacementTrace(FVector(0, 20, 150), FVector(1, 0, 0));
	// The hit is at x = 590 and the light backs off 5 towards the side the ray came from. On a
	// wall the hit's own height of 150 is used instead of the remembered 320.
	EXPECT_TRUE(Light->GetActorLocation().Equals(FVector(585, 20, 150), 1e-3)) << Light->GetActorLocation().ToString();
	// Landing on the wall also replaces the remembered height, so a later drop on the grid would
	// use 150.
	EXPECT_FLOAT_EQ(Light->DistanceFromGround, 150.0f);

	// A larger handle stands further off.
	Light->DragSphere->SetWorldScale3D(FVector(3, 2, 4));
	Light->PerformPlacementTrace(FVector(0, 20, 150), FVector(1, 0, 0));
	EXPECT_TRUE(Light->GetActorLocation().Equals(FVector(580, 20, 150), 1e-3)) << Light->GetActorLocation().ToString();
	Light->DragSphere->SetWorldScale3D(FVector(1, 1, 1));

	// Nothing within reach: the light stays.
	const FVector Before = Light->GetActorLocation();
	// This ray runs level at z = 100 and away from the wall, so it meets neither the wall nor the
	// grid.
	Light->PerformPlacementTrace(FVector(0, 0, 100), FVector(-1, 0, 0));
	EXPECT_TRUE(Light->GetActorLocation().Equals(Before));
	// The grid is straight below, but 20000 away. This separates the limit on reach from a ray
	// that simply misses.
	Light->PerformPlacementTrace(FVector(0, 0, 20000), FVector(0, 0, -1));
	EXPECT_TRUE(Light->GetActorLocation().Equals(Before)) << "the grid lies beyond the 10000 cm reach";
}

TEST_F(FLightsTest, ALightLandsOnPlacedModelsButNotOnSurfacesOfOtherObjectTypes)
{
	// A placed model's profile and a cutter's: the first is a light surface, the second lets the light through.
	SpawnSurface(FVector(0, 0, 50), FVector(40, 40, 50), TEXT("Placeable"));
	SpawnSurface(FVector(300, 0, 50), FVector(40, 40, 50), TEXT("NoCollision"));
	APointLightActor* Light = SpawnLight<APointLightActor>(TEXT("Point"), FVector(0, 0, 500));
	ASSERT_NE(Light, nullptr);
	Light->PerformPlacementTrace(FVector(0, 0, 1000), FVector(0, 0, -1));
	// The light rests 5 above the top, 100 + 5 = 105. Its starting height of 500 plays no part on
	// a model.
	EXPECT_TRUE(Light->GetActorLocation().Equals(FVector(0, 0, 105), 1e-3)) << Light->GetActorLocation().ToString();
	Light->PerformPlacementTrace(FVector(300, 0, 1000), FVector(0, 0, -1));
	EXPECT_TRUE(Light->GetActorLocation().Equals(FVector(300, 0, 105), 1e-3)) << "through the cutter onto the grid at the light's height: " << Light->GetActorLocation().ToString();
}

TEST_F(FLightsTest, AColourSurvivesTheSRGBRoundTripAndTintsTheIcon)
{
	APointLightActor* Light = SpawnLight<APointLightActor>(TEXT("Point"));
	ASSERT_NE(Light, nullptr);
	ASSERT_NE(Light->BillboardMaterialInstance, nullptr) << "the icon's material instance is made at BeginPlay";
	EXPECT_EQ(Light->BillboardMaterialInstance->K2_GetTextureParameterValue(FName(TEXT("BillboardTexture"))), Light->BillboardTexture.Get());
	ASSERT_NE(Light->BillboardTexture, nullptr);
	ASSERT_EQ(Light->MaterialBillboard->Elements.Num(), 1);
	EXPECT_FLOAT_EQ(Light->MaterialBillboard->Elements[0].BaseSizeX, 10.0f);

	// Mixed, very dark and grey values are used because rounding errors show most clearly in small
	// channels such as 1, 2 and 3.
	const FColor Colors[] = {FColor(255, 128, 0), FColor(7, 128, 248), FColor(1, 2, 3), FColor(200, 200, 200)};
	for (const FColor& Color : Colors)
	{
		// The constructor decodes sRGB into linear light, so a channel of 128 becomes about 0.216
		// and not 0.502.
		const FLinearColor Linear(Color);
		Light->SetLightColor(Linear);
		// The component stores eight bits per channel. The linear value must encode back to
		// exactly the same bytes, so no tolerance is given here.
		EXPECT_EQ(Light->PointLightComponent->LightColor, Color) << FStringToUTF8(Color.ToString());
		EXPECT_TRUE(Light->GetLightColor().Equals(Linear, 1e-6f)) << FStringToUTF8(Color.ToString());
		EXPECT_TRUE(IconParameter(Light, TEXT("TintColor")).Equals(Linear)) << FStringToUTF8(Color.ToString());
	}

	// A light without its component answers white.
	Light->PointLightComponent->DestroyComponent();
	Light->PointLightComponent = nullptr;
	EXPECT_EQ(Light->GetLightColor(), FLinearColor(1, 1, 1, 1));
	EXPECT_FLOAT_EQ(Light->GetLightIntensity(), 0.0f);
}

TEST_F(FLightsTest, HidingTheLightIconsHidesEveryIconWhileTheLightsStillShine)
{
	ABaseLightActor* Lights[] = {SpawnLight<ABaseLightActor>(TEXT("Point")), SpawnLight<ABaseLightActor>(TEXT("Spot")), SpawnLight<ABaseLightActor>(TEXT("Rect"))};
	for (ABaseLightActor* Light : Lights)
	{
		// All three are checked before the first broadcast, so the loops below can use them
		// without testing for null.
		ASSERT_NE(Light, nullptr);
	}
	// The broadcast goes through the controller's delegate and not to each light, so it also
	// proves that every kind of light is subscribed.
	Controller()->OnLightIconVisibilityChanged.Broadcast(false);
	for (ABaseLightActor* Light : Lights)
	{
		EXPECT_FALSE(Light->MaterialBillboard->IsVisible()) << FStringToUTF8(Light->GetName());
		EXPECT_TRUE(Light->LightComponentVisible()) << FStringToUTF8(Light->GetName());
	}
	Controller()->OnLightIconVisibilityChanged.Broadcast(true);
	for (ABaseLightActor* Light : Lights)
	{
		EXPECT_TRUE(Light->MaterialBillboard->IsVisible()) << FStringToUTF8(Light->GetName());
	}
	// The pop-up's switch is the other way round: the light goes dark, the icon stays.
	Lights[0]->SetLightComponentVisible(false);
	// The getter reports the light component alone, which is why it can differ from the
	// billboard's visibility.
	EXPECT_FALSE(Lights[0]->LightComponentVisible());
	EXPECT_TRUE(Lights[0]->MaterialBillboard->IsVisible());
}

TEST_F(FLightsTest, SelectingALightColoursItsIconAndShowsItsWireframe)
{
	APointLightActor* Light = SpawnLight<APointLightActor>(TEXT("Point"));
	ASSERT_NE(Light, nullptr);
	Light->SetSelected(true);
	// The background is a separate parameter from TintColor, so selecting a light need not touch
	// the colour that the icon shows for it.
	EXPECT_TRUE(IconParameter(Light, TEXT("BackgroundColor")).Equals(ABaseLightActor::SelectedBackgroundColor));
	EXPECT_TRUE(Light->VisualizationComponent->IsVisible());
	Light->SetSelected(false);
	EXPECT_TRUE(IconParameter(Light, TEXT("BackgroundColor")).Equals(ABaseLightActor::UnselectedBackgroundColor));
	EXPECT_FALSE(Light->VisualizationComponent->IsVisible());
	// Deselecting also clears the wireframe's geometry, so nothing stale is left to appear at the
	// next selection.
	EXPECT_EQ(Light->VisualizationComponent->GetNumSections(), 0);
	// The capabilities are bit flags compared as a whole, so one more flag, such as scaling, would
	// fail here too.
	EXPECT_EQ(Light->GetTransformCapabilities(), ETransformCapability::Translation | ETransformCapability::Rotation);
	EXPECT_EQ(Light->GetSaveableActorType(), ESaveableActorType::Light);
	EXPECT_EQ(Light->GetGroupType(), EGroupType::FloorGLTF);
	// The bounds are the handle's.
	EXPECT_TRUE(Light->GetObjectBounds().Equals(FBox(FVector(-10, -10, 190), FVector(10, 10, 210)), 1e-3)) << FStringToUTF8(Light->GetObjectBounds().ToString());
	Light->LockObject(true);
	EXPECT_FALSE(Light->CanBeMoved());
}

TEST_F(FLightsTest, NewLightsShineEightCandelasAndSaveWhatTheyShine)
{
	APointLightActor* Point = SpawnLight<APointLightActor>(TEXT("Point"));
	ASpotLightActor* Spot = SpawnLight<ASpotLightActor>(TEXT("Spot"));
	ARectLightActor* Rect = SpawnLight<ARectLightActor>(TEXT("Rect"));
	ASSERT_TRUE(Point && Spot && Rect);
	// The casts give the list one element type, since the three components share only a base
	// class.
	for (ULocalLightComponent* Light : {static_cast<ULocalLightComponent*>(Point->PointLightComponent), static_cast<ULocalLightComponent*>(Spot->SpotLightComponent), static_cast<ULocalLightComponent*>(Rect->RectLightComponent)})
	{
		EXPECT_EQ(Light->GetIntensityUnits(), ELightUnits::Candelas) << FStringToUTF8(Light->GetName());
		EXPECT_FLOAT_EQ(Light->Intensity, 8.0f) << FStringToUTF8(Light->GetName());
		EXPECT_TRUE(Light->bUseTemperature) << FStringToUTF8(Light->GetName());
	}
	// The light component is checked and not the actor, because its forward vector is the
	// direction in which the light shines.
	EXPECT_TRUE(Spot->SpotLightComponent->GetForwardVector().Equals(FVector(0, 0, -1), 1e-6)) << "spot lights point down";
	EXPECT_TRUE(Rect->RectLightComponent->GetForwardVector().Equals(FVector(0, 0, -1), 1e-6)) << "rect lights point down";

	const FString Id = Point->GetInstanceUniqueId();
	// Get requires the record to hold this struct type, so the call also checks what kind of
	// record the light writes.
	const FPointLightSaveData Record = Point->ToSaveData().Get<FPointLightSaveData>();
	EXPECT_FLOAT_EQ(Record.Intensity, 8.0f);
	EXPECT_FLOAT_EQ(Record.SourceRadius, 50.0f);
	EXPECT_FLOAT_EQ(Record.SoftSourceRadius, 50.0f);
	// The radius is compared with the light's own getter, so the check holds whatever default the
	// content class sets.
	EXPECT_FLOAT_EQ(Record.AttenuationRadius, Point->GetAttenuationRadius());
	EXPECT_EQ(Record.InstanceUniqueId, Id);
	EXPECT_TRUE(Record.ActorTransform.GetLocation().Equals(FVector(0, 0, 200)));
	const FSpotLightSaveData SpotRecord = Spot->ToSaveData().Get<FSpotLightSaveData>();
	EXPECT_FLOAT_EQ(SpotRecord.SourceRadius, 50.0f);
	EXPECT_FLOAT_EQ(SpotRecord.Intensity, 8.0f);
}

TEST_F(FLightsTest, TheInnerConeWidensTheOuterOneButNeverTheOtherWayRound)
{
	ASpotLightActor* Spot = SpawnLight<ASpotLightActor>(TEXT("Spot"));
	ASSERT_NE(Spot, nullptr);
	Spot->SetOuterConeAngle(45.0f);
	// An inner angle above the outer one pushes the outer up, here from 45 to 50.
	Spot->SetInnerConeAngle(50.0f);
	EXPECT_FLOAT_EQ(Spot->GetInnerConeAngle(), 50.0f);
	EXPECT_FLOAT_EQ(Spot->GetOuterConeAngle(), 50.0f);
	// The outer setter leaves the inner angle alone, so the outer can end up the smaller of the
	// two, 30 against 50. Code that reads both angles must not assume an order.
	Spot->SetOuterConeAngle(30.0f);
	EXPECT_FLOAT_EQ(Spot->GetInnerConeAngle(), 50.0f);
	EXPECT_FLOAT_EQ(Spot->GetOuterConeAngle(), 30.0f);
	// An inner angle of 10 already fits inside 30, so the outer angle does not follow it down.
	Spot->SetInnerConeAngle(10.0f);
	EXPECT_FLOAT_EQ(Spot->GetOuterConeAngle(), 30.0f);
}

TEST_F(FLightsTest, EachRecordRestoresItsLightAndIgnoresOtherKinds)
{
	APointLightActor* Point = SpawnLight<APointLightActor>(TEXT("Point"), FVector(10, 20, 230));
	ASpotLightActor* Spot = SpawnLight<ASpotLightActor>(TEXT("Spot"), FVector(-40, 20, 260));
	ARectLightActor* Rect = SpawnLight<ARectLightActor>(TEXT("Rect"), FVector(40, -60, 250));
	ASSERT_TRUE(Point && Spot && Rect);
	// The values differ from those of a new light, such as 12 instead of 8 candelas, so a field
	// lost on saving or loading would show.
	Point->SetLightIntensity(12.0f);
	Point->SetAttenuationRadius(650.0f);
	Point->SetSourceRadius(20.0f);
	Point->SetSoftSourceRadius(35.0f);
	Point->SetSourceLength(40.0f);
	Point->SetLightColor(FLinearColor(FColor(250, 120, 30)));
	Point->SetLightTemperature(3200.0f);
	Spot->SetInnerConeAngle(20.0f);
	Spot->SetOuterConeAngle(35.0f);
	Spot->SetLightColor(FLinearColor(FColor(10, 200, 90)));
	Spot->SetObjectRotation(FRotator(0, 45, 10));
	Rect->SetSourceWidth(80.0f);
	Rect->SetSourceHeight(40.0f);
	Rect->SetBarnDoorAngle(30.0f);
	Rect->SetBarnDoorLength(15.0f);
	// The two flags get opposite values, so a record that swapped them would be noticed below.
	Rect->bIsAttenuationRadiusVisible = true;
	Rect->bIsBarnDoorVisible = false;

	for (ABaseLightActor* Light : {static_cast<ABaseLightActor*>(Point), static_cast<ABaseLightActor*>(Spot), static_cast<ABaseLightActor*>(Rect)})
	{
		const FInstancedStruct Record = Light->ToSaveData();
		// The new actor has the same class but stands at the origin, so its location has to come
		// from the record.
		ABaseLightActor* Loaded = SpawnLightOf(Light->GetClass(), FVector::ZeroVector);
		ASSERT_NE(Loaded, nullptr);
		// A record of another kind is ignored.
		const FInstancedStruct Before = Loaded->ToSaveData();
		// A plain actor record is valid but not of the light's own type. The light must leave
		// every field as it was instead of applying only the shared part.
		Loaded->ApplySaveData(FInstancedStruct::Make(FActorSaveData()));
		EXPECT_TRUE(SameRecord(Loaded->ToSaveData(), Before)) << FStringToUTF8(Light->GetName());
		Loaded->ApplySaveData(Record);
		// Saving again and comparing whole records covers every reflected field, including ones
		// added later, without listing them here.
		EXPECT_TRUE(SameRecord(Loaded->ToSaveData(), Record)) << FStringToUTF8(Light->GetName());
		EXPECT_TRUE(Loaded->GetLightColor().Equals(Light->GetLightColor())) << FStringToUTF8(Light->GetName());
		// The icon's material is not part of the record, so the comparison above would miss a load
		// that forgot to refresh it.
		EXPECT_TRUE(IconParameter(Loaded, TEXT("TintColor")).Equals(Light->GetLightColor())) << "the icon takes the loaded colour: " << FStringToUTF8(Light->GetName());
		Loaded->Destroy();
	}
	const FRectLightSaveData RectRecord = Rect->ToSaveData().Get<FRectLightSaveData>();
	// The light component's flag was never touched, so this is the value that a new light saves.
	EXPECT_TRUE(RectRecord.bIsLightComponentVisible);
	EXPECT_TRUE(RectRecord.bIsAttenuationRadiusVisible);
	EXPECT_FALSE(RectRecord.bIsBarnDoorVisible);
	EXPECT_FALSE(RectRecord.bHasTargetActor);
}

TEST_F(FLightsTest, ARecordedCopyGoesWithOneUndoAndComesBackWithRedo)
{
	ARectLightActor* Rect = SpawnLight<ARectLightActor>(TEXT("Rect"), FVector(100, 100, 300));
	ASSERT_NE(Rect, nullptr);
	Rect->SetSourceWidth(70.0f);
	Rect->SetLightColor(FLinearColor(FColor(30, 60, 250)));
	Rect->bIsBarnDoorVisible = true;
	// The original gets a target so that the copy can be shown to leave it out.
	Rect->ToggleTargetActor();
	ASSERT_TRUE(Rect->HasTargetActor());
	Quiet();

	// The copy has the values and flags, but no target, and records nothing by itself.
	const int32 StepsBefore = Undo()->GetNumUndoSteps();
	ARectLightActor* Copy = Cast<ARectLightActor>(Rect->DuplicateActor());
	ASSERT_NE(Copy, nullptr);
	// Lookups go by this id, so a copy that shared it could not be told from its original.
	EXPECT_NE(Copy->GetInstanceUniqueId(), Rect->GetInstanceUniqueId());
	EXPECT_FALSE(Copy->HasTargetActor());
	EXPECT_FLOAT_EQ(Copy->GetSourceWidth(), 70.0f);
	EXPECT_TRUE(Copy->bIsBarnDoorVisible);
	EXPECT_EQ(Copy->RectLightComponent->LightColor, Rect->RectLightComponent->LightColor);
	EXPECT_TRUE(IconParameter(Copy, TEXT("TintColor")).Equals(Rect->GetLightColor()));
	Quiet();
	EXPECT_EQ(Undo()->GetNumUndoSteps(), StepsBefore);

	// Its keeper records it; the copy then gets a target of its own.
	Controller()->RegisterActorCreated(Copy->GetInstanceUniqueId(), TScriptInterface<ISaveInterface>(Copy));
	Copy->ToggleTargetActor();
	Quiet();
	// The id and record are kept as values because Copy is no longer usable once its creation is
	// undone.
	const FString Id = Copy->GetInstanceUniqueId();
	const FInstancedStruct Saved = Copy->ToSaveData();
	ASSERT_TRUE(Saved.Get<FRectLightSaveData>().bHasTargetActor);

	// Steps are undone in reverse order: the first undo takes the copy's target away and the
	// second takes the copy itself.
	Controller()->Undo();
	Quiet();
	Controller()->Undo();
	Quiet();
	EXPECT_FALSE(IsValid(Copy)) << "the copy's creation was undone";
	EXPECT_EQ(Harness->FindActors<ALightTargetActor>().Num(), 1) << "only the original's target is left";

	// Redo runs forwards, so the light returns before the target that belongs to it.
	Controller()->Redo();
	Controller()->Redo();
	Quiet();
	// The old pointer stays invalid after a redo. The light is found again by its id, which must
	// therefore survive undo and redo.
	ARectLightActor* Back = Cast<ARectLightActor>(Controller()->FindActorById(Id).GetObject());
	ASSERT_NE(Back, nullptr);
	// The record was saved with the target in place, so this match requires the target's state to
	// return as well.
	EXPECT_TRUE(SameRecord(Back->ToSaveData(), Saved));
	EXPECT_TRUE(Back->HasTargetActor());
	EXPECT_EQ(Harness->FindActors<ALightTargetActor>().Num(), 2);
}

TEST_F(FLightsTest, ARectRecordWithATargetMakesItAndAimsAtItOneWithoutRemovesIt)
{
	ARectLightActor* Rect = SpawnLight<ARectLightActor>(TEXT("Rect"), FVector(0, 0, 300));
	ASSERT_NE(Rect, nullptr);
	// This is a copy of the record, so changing its fields does nothing to the light until it is
	// applied.
	FRectLightSaveData Record = Rect->ToSaveData().Get<FRectLightSaveData>();
	Record.bHasTargetActor = true;
	Record.TargetActorLocation = FVector(300, 0, 0);
	Rect->ApplySaveData(FInstancedStruct::Make(Record));
	ASSERT_TRUE(Rect->HasTargetActor());
	EXPECT_TRUE(Rect->LookAtTargetActor->GetActorLocation().Equals(FVector(300, 0, 0), 1e-3));
	const FVector Aim = Rect->RectLightComponent->GetForwardVector();
	// From (0, 0, 300) to (300, 0, 0) the offset is (300, 0, -300), or about (0.707, 0, -0.707) as
	// a unit vector. The light turns away from its default downward aim.
	EXPECT_TRUE(Aim.Equals(FVector(1, 0, -1).GetSafeNormal(), 1e-4)) << Aim.ToString();
	// With a target the aim follows from the two positions, so rotation is no longer offered and
	// only moving remains.
	EXPECT_EQ(Rect->GetTransformCapabilities(), ETransformCapability::Translation);

	Record.bHasTargetActor = false;
	// Only the flag has changed and the record still holds the old target location. The flag alone
	// decides whether a target exists.
	Rect->ApplySaveData(FInstancedStruct::Make(Record));
	EXPECT_FALSE(Rect->HasTargetActor());
	Harness->Tick(1.0f / 60.0f);
	// The actors are counted as well, because a light could forget its target and still leave it
	// standing in the world.
	EXPECT_EQ(Harness->FindActors<ALightTargetActor>().Num(), 0);
}
