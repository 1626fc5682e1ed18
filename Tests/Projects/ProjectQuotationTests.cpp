/*
 * Drives the toolbar's quotation button against a local web service and checks the request sent,
 * the page opened, the toasts shown and the release of the button. A typical test signs in, gives
 * the project an id, places rooms and models, scripts a reply, clicks, and then pumps the game
 * thread until the button is released. Only after that are the recorded request body, the launched
 * addresses and the toasts compared. One test calls the item builder and the id parser directly,
 * with no request at all, and the last one saves a real project and lets the service answer
 * unscripted.
 */
#include "CoreMinimal.h"
#include "Actors/FloorGLTFActor.h"
#include "Actors/RoomDynamic.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/GameViewportClient.h"
#include "Engine/StaticMesh.h"
#include "EngineUtils.h"
#include "Framework/Application/SlateApplication.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Panels/GUIDrawingTools.h"
#include "HAL/PlatformProcess.h"
#include "EditingMapServiceTest.h"
#include "ProjectsTestSupport.h"
#include "UnrealClient.h"
#include "WebServiceTestBase.h"

namespace
{
const TCHAR* const QuotationPath = TEXT("/api/v1/quotation/draft");
const TCHAR* const ParseFailure = TEXT("Error: Quotation Draft JSON response could not be parsed.");
// An id that is not a catalog number: a slot holding it must be written as null in the quotation.
const TCHAR* const LocalMaterialId = TEXT("LOCALMAT_0123456789ABCDEF0123456789ABCDEF");

/**
 * The editing map with its toolbar on an engine whose service root is the local web service; addresses handed to
 * the browser are recorded instead of opened.
 */
class FProjectQuotationTest : public ProjectsTest::FEditingMapServiceTest
{
protected:
	void StartEngine() override
	{
		// The hook goes in before the map starts, so no launch during the test reaches a real
		// browser. It returns true to report a successful launch.
		FPlatformProcess::SetLauncherForTesting([this](const TArray<FString>& Argv)
												{
				// The address is taken from the second element. A launch without one is still
				// recorded as an empty string, so it cannot pass for "nothing opened".
				Launched.Add(Argv.Num() > 1 ? Argv[1] : FString());
				return true; });
		StartEditingMap();
		// A fatal assertion inside StartEditingMap only returns from that function, so the failure
		// has to be tested here before the controller is used.
		if (HasFatalFailure())
		{
			return;
		}
		AHVPlayerController* Controller = ProjectsTest::Controller(*Harness);
		ASSERT_NE(Controller, nullptr);
		Toolbar = Controller->DrawingTools;
		ASSERT_NE(Toolbar, nullptr);
		ASSERT_NE(Toolbar->QuotationButton, nullptr);
		// Drops a screenshot request left pending by an earlier step, since that state is global
		// and outlives a single test.
		FScreenshotRequest::Reset();
	}

	void StopEngine() override
	{
		FScreenshotRequest::Reset();
		// The raw pointers are cleared before the engine that owns their objects is stopped. The
		// launcher hook captures this fixture, so it stays in place during the shutdown and is
		// replaced by an empty function afterwards.
		Toolbar = nullptr;
		Projects = nullptr;
		FWebServiceTestBase::StopEngine();
		FPlatformProcess::SetLauncherForTesting(TFunction<bool(const TArray<FString>&)>());
		FSlateApplication::Shutdown();
	}

	/** The user's click: the toggle is pressed before its handler runs, as the toolbar's buttons do. */
	void ClickQuotation()
	{
		// Pressing first matters: WaitForRelease polls this same state and would succeed at once
		// on a button that was never selected.
		Toolbar->QuotationButton->SetSelected(true);
		Toolbar->CreateQuotation();
	}

	/** Until the quotation request has ended (the button is released). */
	bool WaitForRelease()
	{
		// The result is kept before waiting for idle, so it tells whether the button itself was
		// released and not merely whether traffic stopped.
		const bool bReleased = PumpGameThreadUntil([this]
												   { return !Toolbar->QuotationButton->IsWidgetSelected(); });
		WaitForIdle();
		return bReleased;
	}

	AFloorGLTFActor* PlaceModel(const FString& ModelId, double X, double Y)
	{
		return ProjectsTest::SpawnSaveable<AFloorGLTFActor>(*Harness, ModelId, FTransform(FVector(X, Y, 0.0)));
	}

	/** A room named Name over the axis-aligned rectangle from (MinX, MinY) to (MaxX, MaxY). */
	ARoomDynamic* PlaceRoom(const FString& Name, double MinX, double MinY, double MaxX, double MaxY)
	{
		FActorSpawnParameters Parameters;
		// Rooms may overlap in these tests, so spawning must not be refused or shifted because of
		// a collision.
		Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
		ARoomDynamic* Room = Harness->GetWorld()->SpawnActor<ARoomDynamic>(ARoomDynamic::StaticClass(), FTransform::Identity, Parameters);
		if (Room)
		{
			Room->RoomData.RoomName = Name;
			// The corners run around the rectangle in order, and the first one is not repeated at
			// the end.
			Room->RoomData.Vertices = {FVector2D(MinX, MinY), FVector2D(MaxX, MinY), FVector2D(MaxX, MaxY), FVector2D(MinX, MaxY)};
		}
		return Room;
	}

	/** A mesh component Name of Model with SlotCount material slots and the given slot records. */
	static void AddMesh(AFloorGLTFActor* Model, const TCHAR* Name, int32 SlotCount, const TMap<int32, FString>& MaterialIds)
	{
		UStaticMesh* Mesh = NewObject<UStaticMesh>(Model);
		for (int32 Slot = 0; Slot < SlotCount; ++Slot)
		{
			// A null material still adds a slot, and the number of slots is what sets the length
			// of the mesh's array in the quotation.
			Mesh->AddMaterial(nullptr);
		}
		// The component's name becomes the mesh's key in the JSON, so it must be unique within the
		// model.
		UStaticMeshComponent* Component = NewObject<UStaticMeshComponent>(Model, FName(Name));
		Component->SetStaticMesh(Mesh);
		FMaterialTextureMap& Slots = Model->GetMeshToMaterialIndexTextureMap().Add(Component);
		for (const TPair<int32, FString>& Entry : MaterialIds)
		{
			Slots.MaterialIndexToData.Add(Entry.Key).MaterialId = Entry.Value;
		}
	}

	/** A project id the requests can carry; the scripted replies do not look it up. */
	void PretendSaved(int32 Id = 77)
	{
		FServerProjectData Data;
		Data.id = Id;
		Data.name = TEXT("Flat");
		// Gives the project an id without a save, which is enough to get past the check that
		// refuses a never saved design.
		Projects->SetProjectInfo(Data, false, false);
	}

	/** The body of the one quotation request the service received. */
	TSharedPtr<FJsonObject> SentBody() { return OnlyBody(Received(QuotationPath)); }

	/** The "id" of every item under Member, in order. */
	static TArray<int64> IdsUnder(const TSharedPtr<FJsonObject>& Body, const FString& Member)
	{
		TArray<int64> Ids;
		const TArray<TSharedPtr<FJsonValue>>* Items = nullptr;
		// An absent member yields an empty list, so a missing room shows up as a failed comparison
		// instead of a crash.
		if (Body->TryGetArrayField(Member, Items))
		{
			for (const TSharedPtr<FJsonValue>& Item : *Items)
			{
				Ids.Add(int64(Item->AsObject()->GetNumberField(TEXT("id"))));
			}
		}
		return Ids;
	}

	static FString ToText(const TSharedPtr<FJsonObject>& Object) { return HVWeb::WriteJsonObject(Object.ToSharedRef()); }

	UGUIDrawingTools* Toolbar = nullptr;
	TArray<FString> Launched;
};
} // namespace

TEST_F(FProjectQuotationTest, ANeverSavedDesignSendsNothingAndAsksForASave)
{
	SignIn();
	PlaceModel(TEXT("101"), 10.0, 10.0);
	// An id of -1 marks a design that was never saved, the precondition for this test.
	ASSERT_EQ(Projects->CurrentLevelId, -1);
	FProjectToastCapture Toasts;
	ClickQuotation();
	// Checked before the game thread is pumped, which shows that the refusal happens inside the
	// click itself.
	EXPECT_FALSE(Toolbar->QuotationButton->IsWidgetSelected()) << "released at once";
	WaitForIdle();
	EXPECT_TRUE(Received(QuotationPath).IsEmpty());
	EXPECT_EQ(Toasts.Toasts(), TArray<FString>({FString(TEXT("Info: ")) + FText::FromStringTable(FName(TEXT("UI_Strings")), TEXT("ST_PROJECT_SHOULD_BE_SAVED")).ToString()}));
	EXPECT_TRUE(Launched.IsEmpty());
}

TEST_F(FProjectQuotationTest, WithoutAUsableTokenNothingIsSentAndOneToastSaysSo)
{
	// The project has an id but nobody signs in, so the missing token is the only reason left to
	// refuse.
	PretendSaved();
	PlaceModel(TEXT("101"), 10.0, 10.0);
	FProjectToastCapture Toasts;
	ClickQuotation();
	EXPECT_FALSE(Toolbar->QuotationButton->IsWidgetSelected());
	WaitForIdle();
	EXPECT_TRUE(Received(QuotationPath).IsEmpty());
	EXPECT_EQ(Toasts.Toasts(), TArray<FString>({TEXT("Error: QuotationDraft Request Failed: Valid Access Token not found.")}));
}

// Overlapping rooms, two rooms of one name, a room literally called "Outside", a local-library model and models in
// no room, all in one design.
TEST_F(FProjectQuotationTest, ModelsAreListedOnceUnderTheirFirstRoomAndNoRoomLosesItsModels)
{
	SignIn();
	PretendSaved(77);
	ASSERT_NE(PlaceRoom(TEXT("Kitchen"), 0.0, 0.0, 100.0, 100.0), nullptr);
	ASSERT_NE(PlaceRoom(TEXT("Hall"), 50.0, 0.0, 150.0, 100.0), nullptr);
	ASSERT_NE(PlaceRoom(TEXT("Kitchen"), 300.0, 0.0, 400.0, 100.0), nullptr);
	ASSERT_NE(PlaceRoom(TEXT("Outside"), 600.0, 0.0, 700.0, 100.0), nullptr);
	ARoomDynamic* Sliver = PlaceRoom(TEXT("Sliver"), 900.0, 900.0, 1100.0, 1100.0);
	ASSERT_NE(Sliver, nullptr);
	// Two vertices enclose no area, so this room can hold nothing. Model 105 stands in the middle
	// of the former rectangle and must be listed under Outside, with no Sliver key.
	Sliver->RoomData.Vertices.SetNum(2);

	// At x = 75 this model lies in both Kitchen (0 to 100) and Hall (50 to 150) and goes to
	// Kitchen, placed first. Model 102 at x = 125 is in Hall alone, and 103 at x = 350 is in the
	// second Kitchen.
	ASSERT_NE(PlaceModel(TEXT("101"), 75.0, 50.0), nullptr);
	ASSERT_NE(PlaceModel(TEXT("102"), 125.0, 50.0), nullptr);
	ASSERT_NE(PlaceModel(TEXT("103"), 350.0, 50.0), nullptr);
	ASSERT_NE(PlaceModel(TEXT("local_0123456789ABCDEF0123456789ABCDEF"), 20.0, 20.0), nullptr);
	ASSERT_NE(PlaceModel(TEXT("104"), 650.0, 50.0), nullptr);
	ASSERT_NE(PlaceModel(TEXT("105"), 1000.0, 1000.0), nullptr);

	Script(TEXT("POST"), QuotationPath, 200, TEXT("{\"open_url\": \"https://quotes.example/d/1\"}"));
	FProjectToastCapture Toasts;
	ClickQuotation();
	ASSERT_TRUE(WaitForRelease());

	const TArray<TSharedPtr<FJsonObject>> Requests = Received(QuotationPath);
	ASSERT_EQ(Requests.Num(), 1);
	EXPECT_TRUE(Header(Requests[0], TEXT("Authorization")).StartsWith(TEXT("Bearer ")));
	EXPECT_FSTR(Header(Requests[0], TEXT("Content-Type")), TEXT("application/json"));
	const TSharedPtr<FJsonObject> Body = SentBody();
	ASSERT_TRUE(Body.IsValid());
	// Two rooms named Kitchen share one key, rooms keep their placement order, and project_id
	// comes last.
	EXPECT_EQ(KeysOf(Body), TArray<FString>({TEXT("Kitchen"), TEXT("Hall"), TEXT("Outside"), TEXT("project_id")})) << FStringToUTF8(ToText(Body));
	EXPECT_EQ(IdsUnder(Body, TEXT("Kitchen")), TArray<int64>({101, 103})) << "the overlap counts for the first room; both kitchens keep theirs";
	EXPECT_EQ(IdsUnder(Body, TEXT("Hall")), TArray<int64>({102}));
	EXPECT_EQ(IdsUnder(Body, TEXT("Outside")), TArray<int64>({104, 105})) << "the room called Outside keeps its model";
	EXPECT_EQ(Body->GetNumberField(TEXT("project_id")), 77.0);
	EXPECT_FALSE(ToText(Body).Contains(TEXT("LOCAL"))) << "a local-library model is not quoted";
	EXPECT_EQ(Launched, TArray<FString>({TEXT("https://quotes.example/d/1")}));
	EXPECT_TRUE(Toasts.Toasts().IsEmpty());
}

TEST_F(FProjectQuotationTest, OutsideAppearsExactlyWhenSomeModelStandsInNoRoom)
{
	SignIn();
	PretendSaved();
	struct FCase
	{
		const TCHAR* What;
		bool bWithRoom;
		const TCHAR* Keys;
	};
	const FCase Cases[] = {
		{TEXT("every model in a room"), true, TEXT("Den,project_id")},
		{TEXT("no rooms at all"), false, TEXT("Outside,project_id")},
	};
	for (const FCase& Case : Cases)
	{
		// Actors are gathered first and destroyed afterwards, so the world is not changed while
		// the iterator walks it.
		TArray<AActor*> Previous;
		for (TActorIterator<AActor> It(Harness->GetWorld()); It; ++It)
		{
			if (Cast<AFloorGLTFActor>(*It) || Cast<ARoomDynamic>(*It))
			{
				Previous.Add(*It);
			}
		}
		for (AActor* Actor : Previous)
		{
			Actor->Destroy();
		}
		// Empties the service's request log, because SentBody expects exactly one quotation
		// request per case.
		Admin(TEXT("DELETE"), TEXT("/__admin/requests"));
		if (Case.bWithRoom)
		{
			ASSERT_NE(PlaceRoom(TEXT("Den"), -500.0, -500.0, 500.0, 500.0), nullptr);
		}
		ASSERT_NE(PlaceModel(TEXT("101"), 10.0, 10.0), nullptr);
		ASSERT_NE(PlaceModel(TEXT("102"), -10.0, 40.0), nullptr);
		// An empty address is a valid reply that ends the request without opening a page.
		Script(TEXT("POST"), QuotationPath, 200, TEXT("{\"open_url\": \"\"}"));
		ClickQuotation();
		ASSERT_TRUE(WaitForRelease()) << FStringToUTF8(Case.What);
		const TSharedPtr<FJsonObject> Body = SentBody();
		ASSERT_TRUE(Body.IsValid()) << FStringToUTF8(Case.What);
		EXPECT_FSTR(FString::Join(KeysOf(Body), TEXT(",")), Case.Keys) << FStringToUTF8(Case.What);
		EXPECT_EQ(IdsUnder(Body, Case.bWithRoom ? TEXT("Den") : TEXT("Outside")), TArray<int64>({101, 102})) << FStringToUTF8(Case.What);
	}
}

TEST_F(FProjectQuotationTest, SlotsCarryCatalogMaterialNumbersAndNullForAnythingElse)
{
	// Leading blanks and a plus sign are skipped and parsing stops at the first non-digit, giving
	// 2045.
	AFloorGLTFActor* Model = PlaceModel(TEXT("  +2045 chair"), 0.0, 0.0);
	ASSERT_NE(Model, nullptr);
	AddMesh(Model, TEXT("Body"), 4, {{0, TEXT("501")}, {2, LocalMaterialId}, {3, TEXT("")}});
	AddMesh(Model, TEXT("Legs"), 2, {{1, TEXT("42x")}, {5, TEXT("999")}});
	// With zero slots the record for slot 0 has no place to go, and the mesh is still listed with
	// an empty array.
	AddMesh(Model, TEXT("Glass"), 0, {{0, TEXT("7")}});

	const TSharedPtr<FJsonObject> Item = Projects->BuildQuotationItem(Model);
	ASSERT_TRUE(Item.IsValid());
	// Slot 1 of Body has no record, slot 2 a local material, slot 3 an empty id; Legs' slot 5 lies past its slots.
	EXPECT_FSTR(ToText(Item), TEXT("{\"id\":2045,\"meshes\":{\"Body\":[501,null,null,null],\"Legs\":[null,42],\"Glass\":[]}}"));

	EXPECT_FALSE(Projects->BuildQuotationItem(nullptr).IsValid());
	// The prefix is upper case here and lower case in the room test; both spellings must be
	// recognised as local.
	Model->ModelId = TEXT("LOCAL_0123456789ABCDEF0123456789ABCDEF");
	EXPECT_FALSE(Projects->BuildQuotationItem(Model).IsValid()) << "a local-library model";

	struct FIdCase
	{
		const TCHAR* Id;
		int64 Number;
	};
	// Text without leading digits gives 0, and a number too large is clamped to the 32-bit maximum
	// even though the result is compared as 64-bit.
	const FIdCase Ids[] = {
		{TEXT("101"), 101},
		{TEXT(" \t-7"), -7},
		{TEXT("12abc"), 12},
		{TEXT("abc"), 0},
		{TEXT(""), 0},
		{TEXT("+"), 0},
		{TEXT("99999999999999999999"), MAX_int32},
	};
	for (const FIdCase& Case : Ids)
	{
		EXPECT_EQ(UHVProjectSubsystem::ParseQuotationId(Case.Id), Case.Number) << FStringToUTF8(Case.Id);
	}
}

// Every ending of a request releases the button; what it opens and shows depends only on the reply.
TEST_F(FProjectQuotationTest, EachReplyReleasesTheButtonAndOpensOnlyAWebPage)
{
	SignIn();
	PretendSaved();
	ASSERT_NE(PlaceModel(TEXT("101"), 10.0, 10.0), nullptr);
	struct FCase
	{
		int32 Status;
		const TCHAR* Body;
		const TCHAR* Opened; // empty: nothing opened
		const TCHAR* Toast;	 // empty: no toast
	};
	// Any letter case of https is accepted and the address is passed on unchanged. Plain http is
	// refused even on loopback, since port 1 is not the service root. The 500 row carries a usable
	// address and still opens nothing, so the status is judged before the body.
	const FCase Cases[] = {
		{200, TEXT("{\"open_url\": \"https://quotes.example/d/9?x=1\"}"), TEXT("https://quotes.example/d/9?x=1"), TEXT("")},
		{201, TEXT("{\"open_url\": \"HTTPS://Quotes.Example/d/9\"}"), TEXT("HTTPS://Quotes.Example/d/9"), TEXT("")},
		{200, TEXT("{\"open_url\": \"\"}"), TEXT(""), TEXT("")},
		{200, TEXT("{\"open_url\": \"http://quotes.example/d/9\"}"), TEXT(""), ParseFailure},
		{200, TEXT("{\"open_url\": \"http://127.0.0.1:1/d/9\"}"), TEXT(""), ParseFailure},
		{200, TEXT("{\"open_url\": \"file:///etc/passwd\"}"), TEXT(""), ParseFailure},
		{200, TEXT("{\"open_url\": \"javascript:alert(1)\"}"), TEXT(""), ParseFailure},
		{200, TEXT("{\"open_url\": \"https://user@quotes.example/d/9\"}"), TEXT(""), ParseFailure},
		{200, TEXT("{\"open_url\": \"https://quotes.example/a b\"}"), TEXT(""), ParseFailure},
		{200, TEXT("{\"open_url\": 5}"), TEXT(""), ParseFailure},
		{200, TEXT("{\"url\": \"https://quotes.example/d/9\"}"), TEXT(""), ParseFailure},
		{200, TEXT("[\"https://quotes.example/d/9\"]"), TEXT(""), ParseFailure},
		{200, TEXT("not json"), TEXT(""), ParseFailure},
		{404, TEXT("{\"message\": \"Project not found.\"}"), TEXT(""), TEXT("Error: QuotationDraft Request Failed: HTTP 404")},
		{500, TEXT("{\"open_url\": \"https://quotes.example/d/9\"}"), TEXT(""), TEXT("Error: QuotationDraft Request Failed: HTTP 500")},
	};
	for (const FCase& Case : Cases)
	{
		const std::string Row = FStringToUTF8(FString::Printf(TEXT("%d %s"), Case.Status, Case.Body));
		// The fixture lives through all rows, so addresses from the previous row must be cleared;
		// the toast capture is new in each pass.
		Launched.Reset();
		Script(TEXT("POST"), QuotationPath, Case.Status, Case.Body);
		FProjectToastCapture Toasts;
		ClickQuotation();
		ASSERT_TRUE(WaitForRelease()) << Row;
		// An empty expectation means an empty list, not a list holding one empty string.
		EXPECT_EQ(Launched, FString(Case.Opened).IsEmpty() ? TArray<FString>() : TArray<FString>({Case.Opened})) << Row;
		EXPECT_EQ(Toasts.Toasts(), FString(Case.Toast).IsEmpty() ? TArray<FString>() : TArray<FString>({Case.Toast})) << Row;
	}
}

// The local web service's own draft page is plain http under the service root, and is opened.
TEST_F(FProjectQuotationTest, ASavedDesignGetsItsDraftFromTheLocalService)
{
	SignIn();
	AFloorGLTFActor* Model = PlaceModel(TEXT("101"), 10.0, 10.0);
	ASSERT_NE(Model, nullptr);
	AddMesh(Model, TEXT("Seat"), 2, {{0, TEXT("501")}, {1, LocalMaterialId}});
	bool bSaved = false;
	Projects->OnProjectSaveFinished.AddLambda([&bSaved](bool bSucceeded)
											  { bSaved = bSucceeded; });
	UGameViewportClient* Viewport = GEngine->GameViewport;
	// The save is started while the engine has no game viewport, and the pointer is put back
	// before any frames are pumped.
	GEngine->GameViewport = nullptr;
	ASSERT_TRUE(Projects->SaveLevelThumbnail(TEXT("Flat"), TEXT(""), true));
	GEngine->GameViewport = Viewport;
	// The flag turns true only on a successful save, so a failed one ends as an unmet wait.
	ASSERT_TRUE(PumpGameThreadUntil([&bSaved]
									{ return bSaved; }));
	ASSERT_GT(Projects->CurrentLevelId, 0);
	Admin(TEXT("DELETE"), TEXT("/__admin/requests"));

	FProjectToastCapture Toasts;
	ClickQuotation();
	ASSERT_TRUE(WaitForRelease());
	const TSharedPtr<FJsonObject> Body = SentBody();
	ASSERT_TRUE(Body.IsValid());
	// There are no rooms, so the model falls under Outside; slot 0 becomes 501 and the local
	// material in slot 1 becomes null. The id is the one the save assigned.
	EXPECT_FSTR(ToText(Body), FString::Printf(TEXT("{\"Outside\":[{\"id\":101,\"meshes\":{\"Seat\":[501,null]}}],\"project_id\":%d}"), Projects->CurrentLevelId));
	ASSERT_EQ(Launched.Num(), 1);
	EXPECT_TRUE(Launched[0].StartsWith(Service->GetRoot() + TEXT("/quotations/"))) << Launched[0];
	// Cutting off the service root leaves the path, which is what Admin expects.
	EXPECT_EQ(Admin(TEXT("GET"), Launched[0].Mid(Service->GetRoot().Len())).Status, 200) << "the draft's page exists";
	EXPECT_TRUE(Toasts.Toasts().IsEmpty());
}
