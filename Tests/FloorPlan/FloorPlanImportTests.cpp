// The AI import from end to end: the local web service's demo plan image, uploaded from the underlay, read back as
// walls and openings on the plan, undone and redone as one step, and the plan as the Slate renderer draws it.
#include "FloorPlanTestFixture.h"

#include "DevServiceProcess.h"
#include "GUI/Drawings/GUIWallHandle.h"
#include "GameThreadPump.h"
#include "HAL/FileManager.h"
#include "HAL/PlatformDataProtection.h"
#include "HttpManager.h"
#include "HttpModule.h"
#include "Interfaces/IHttpRequest.h"
#include "Interfaces/IHttpResponse.h"
#include "Kismet/KismetRenderingLibrary.h"
#include "Misc/Guid.h"
#include "Misc/Paths.h"
#include "ReferenceImage.h"
#include "SlateCairoRenderer.h"
#include "Web/HVAuthSubsystem.h"
#include "Widgets/SWindow.h"

#include <cstdlib>

/** The floor-plan map with the local web service as the service root, signed in as its demo user. */
class HalvorinFloorPlanImport : public HalvorinFloorPlan
{
protected:
	static inline FDevServiceProcess* Service = nullptr;

	static void SetUpTestSuite() { Service = new FDevServiceProcess({TEXT("--no-two-factor")}); }

	static void TearDownTestSuite()
	{
		delete Service;
		Service = nullptr;
		unsetenv("HALVORIN_SERVICE_ROOT");
	}

	void SetUp() override
	{
		ASSERT_TRUE(Service && Service->IsRunning()) << "the local web service did not start";
		KeyDir = FPaths::Combine(FString(TEXT("/tmp")), FString::Printf(TEXT("HalvorinFloorPlanKeys-%s"), *FGuid::NewGuid().ToString()));
		FPlatformDataProtection::SetKeyFolderForTesting(KeyDir);
		setenv("HALVORIN_SERVICE_ROOT", FStringToUTF8(Service->GetRoot()).c_str(), 1);
		HalvorinFloorPlan::SetUp();
		if (HasFatalFailure())
		{
			return;
		}
		UHVAuthSubsystem* Auth = Harness->GetGameInstanceSubsystem<UHVAuthSubsystem>();
		ASSERT_NE(Auth, nullptr);
		Auth->LoginWithEmail(TEXT("demo@example.com"), TEXT("demo1234"), FString(), FOnTwoFactorRequired());
		ASSERT_TRUE(PumpGameThreadUntil([Auth]
										{ return Auth->UserId != -1; }));
		ASSERT_TRUE(WaitForIdle());
		ASSERT_TRUE(Auth->IsLoggedIn());
	}

	void TearDown() override
	{
		WaitForIdle();
		HalvorinFloorPlan::TearDown();
		FPlatformDataProtection::SetKeyFolderForTesting(FString());
		IFileManager::Get().DeleteDirectory(*KeyDir, false, true);
	}

	static bool WaitForIdle()
	{
		return PumpGameThreadUntil([]
								   { return FHttpModule::Get().GetHttpManager().GetNumActiveRequests() == 0; });
	}

	/** The service's demo plan, fetched as any file of the service is and kept in the saved folder. */
	FString DownloadDemoPlan()
	{
		FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
		Request->SetURL(Service->GetRoot() + TEXT("/files/demo/floor-plan.png"));
		Request->SetVerb(TEXT("GET"));
		TSharedRef<TArray<uint8>> Bytes = MakeShared<TArray<uint8>>();
		TSharedRef<bool> bDone = MakeShared<bool>(false);
		Request->OnProcessRequestComplete().BindLambda([Bytes, bDone](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected)
													   {
			if (bConnected && Response.IsValid() && Response->GetResponseCode() == 200)
			{
				*Bytes = Response->GetContent();
			}
			*bDone = true; });
		Request->ProcessRequest();
		EXPECT_TRUE(PumpGameThreadUntil([bDone]
										{ return *bDone; }));
		const FString Path = FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("demo-floor-plan.png"));
		EXPECT_FALSE(Bytes->IsEmpty()) << "the demo plan did not download";
		EXPECT_TRUE(FFileHelper::SaveArrayToFile(*Bytes, *Path));
		return Path;
	}

	/** The file as the Import Plan command lays it on the canvas. */
	UGUIFloorPlanImage* ImportFile(const FString& Path)
	{
		UTexture2D* Texture = UKismetRenderingLibrary::ImportFileAsTexture2D(Controller(), Path);
		if (!Texture)
		{
			ADD_FAILURE() << "the plan image did not load: " << FStringToUTF8(Path);
			return nullptr;
		}
		Keep.Emplace(Texture);
		Canvas()->ImportFloorPlanImage(Texture, Path);
		TickFrame();
		UGUIFloorPlanImage* Image = Canvas()->ActiveFloorPlanImage;
		if (Image)
		{
			// Centred on the plan's origin, zoomed out until the whole image and its buttons are in the window.
			Cast<UCanvasPanelSlot>(Image->Slot)->SetPosition(FVector2D(-500, 0));
			PointerTo(FVector2D::ZeroVector);
			while (Canvas()->GetZoom().X > 0.8)
			{
				App().ScrollWheel(-1.0f);
				TickFrame();
			}
			TickFrame();
		}
		return Image;
	}

	/** The underlay's AI button, pressed as the user presses it, until the reply has been built. */
	void GenerateWithAI(UGUIFloorPlanImage* Image)
	{
		ASSERT_NE(Image->AIGenerateButton, nullptr);
		TickFrame();
		App().MoveMouse(Image->AIGenerateButton->GetCachedGeometry().GetAbsolutePositionAtCoordinates(FVector2D(0.5, 0.5)));
		App().PressMouseButton(EKeys::LeftMouseButton);
		App().ReleaseMouseButton(EKeys::LeftMouseButton);
		// Read before the next frame: the local service can answer within one frame's HTTP tick.
		ASSERT_TRUE(Image->bIsAIGenerationInProgress) << "the button did not start the import";
		EXPECT_FALSE(Image->AIGenerateButton->GetIsEnabled());
		ASSERT_TRUE(PumpGameThreadUntil([Image]
										{ return !Image->bIsAIGenerationInProgress; }));
		TickFrame();
		EXPECT_TRUE(Image->AIGenerateButton->GetIsEnabled());
	}

	/** Longer than the undo manager's quiet period. */
	void Settle()
	{
		Harness->AdvanceSeconds(1.0);
		TickFrame();
	}

	FString KeyDir;
};

TEST_F(HalvorinFloorPlanImport, TheDemoPlanBuildsJoinedWallsADoorAndAWindowAsOneUndoStep)
{
	UGUIFloorPlanImage* Image = ImportFile(DownloadDemoPlan());
	ASSERT_NE(Image, nullptr);
	// 500 x 400 pixels: the underlay starts 1000 x 800.
	EXPECT_VEC2_NEAR(Image->GetImageSize(), FVector2D(1000, 800), 1e-3);
	const int32 StepsBefore = Controller()->GetUndoRedoManager()->GetNumUndoSteps();
	GenerateWithAI(Image);

	EXPECT_TRUE(Toasts().Contains(TEXT("Analyzing floor plan...")));
	EXPECT_TRUE(Toasts().Contains(TEXT("Plan scale read from its dimensions: 1000.0cm wide.")));
	EXPECT_TRUE(Toasts().Contains(TEXT("AI floor plan: 5 walls, 2 openings.")));
	EXPECT_TRUE(Image->bIsScaled);
	EXPECT_VEC2_NEAR(Image->GetImageSize(), FVector2D(1000, 800), 1e-2);
	FString Saved;
	EXPECT_TRUE(FFileHelper::LoadFileToString(Saved, *FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("ai_extraction.json"))));
	EXPECT_TRUE(Saved.Contains(TEXT("\"plan_width_cm\":1000")));

	const TArray<AWallDynamic*> Walls = ImportedWalls();
	// Five walls are built; the inner wall's ends join the top and bottom walls in their middles, which splits each
	// of them in two.
	ASSERT_EQ(Walls.Num(), 7);
	// The outline runs from 10 % to 90 % of the image each way, and every end is joined.
	FBox2D Extent(ForceInit);
	for (UGUIWallBase* Wall : Canvas()->GetAllWalls())
	{
		Extent += Wall->StartPosition;
		Extent += Wall->EndPosition;
		const std::string Row = FStringToUTF8(Wall->StartPosition.ToString() + TEXT(" - ") + Wall->EndPosition.ToString());
		EXPECT_TRUE(Wall->LeftHandle && Wall->LeftHandle->bIsConnected) << Row;
		EXPECT_TRUE(Wall->RightHandle && Wall->RightHandle->bIsConnected) << Row;
	}
	EXPECT_VEC2_NEAR(Extent.Min, FVector2D(-400, -312), 1e-2);
	EXPECT_VEC2_NEAR(Extent.Max, FVector2D(400, 312), 1e-2);

	TArray<AWallPlaceableActor*> Placed = Openings();
	ASSERT_EQ(Placed.Num(), 2);
	Placed.Sort([](const AWallPlaceableActor& A, const AWallPlaceableActor& B)
				{ return A.GetActorLocation().Y < B.GetActorLocation().Y; });
	// The window in the top wall, the door in the inner wall, each 80 wide as drawn on the scaled plan.
	EXPECT_EQ(Placed[0]->PlaceableType, EPlaceableTypes::DoubleWindow);
	EXPECT_NEAR(Placed[0]->GetActorLocation().X, -200.0, 0.5);
	EXPECT_NEAR(Placed[0]->GetActorLocation().Y, -312.0, 0.5);
	EXPECT_NEAR(OpeningWidth(Placed[0]), 80.0f, 0.5f);
	EXPECT_EQ(Placed[1]->PlaceableType, EPlaceableTypes::DoorOpening);
	EXPECT_NEAR(Placed[1]->GetActorLocation().X, 0.0, 0.5);
	EXPECT_NEAR(Placed[1]->GetActorLocation().Y, 0.0, 0.5);
	EXPECT_NEAR(OpeningWidth(Placed[1]), 80.0f, 0.5f);
	for (AWallPlaceableActor* Opening : Placed)
	{
		EXPECT_TRUE(Opening->ActorHasTag(TEXT("AI_FloorPlan")));
	}

	Settle();
	EXPECT_EQ(Controller()->GetUndoRedoManager()->GetNumUndoSteps(), StepsBefore + 1);

	// A second import over the first keeps both and says how to take it back; one undo takes only it back.
	GenerateWithAI(Image);
	EXPECT_TRUE(Toasts().Contains(TEXT("A previous AI plan is still here - press Ctrl+Z to remove it if you didn't want both.")));
	EXPECT_GT(ImportedWalls().Num(), 7);
	EXPECT_EQ(Openings().Num(), 4);
	Settle();
	EXPECT_EQ(Controller()->GetUndoRedoManager()->GetNumUndoSteps(), StepsBefore + 2);
	Controller()->Undo();
	Settle();
	EXPECT_EQ(Canvas()->GetAllWalls().Num(), 7);
	EXPECT_EQ(Openings().Num(), 2);

	// One undo removes the whole first import, and redo brings all of it back.
	Controller()->Undo();
	Settle();
	EXPECT_TRUE(Canvas()->GetAllWalls().IsEmpty());
	EXPECT_TRUE(Openings().IsEmpty());
	Controller()->Redo();
	Settle();
	EXPECT_EQ(Canvas()->GetAllWalls().Num(), 7);
	EXPECT_EQ(Openings().Num(), 2);
	for (UGUIWallBase* Wall : Canvas()->GetAllWalls())
	{
		EXPECT_TRUE(Wall->LeftHandle && Wall->LeftHandle->bIsConnected && Wall->RightHandle && Wall->RightHandle->bIsConnected) << FStringToUTF8(Wall->StartPosition.ToString());
	}
}

TEST_F(HalvorinFloorPlanImport, TheImportedDemoPlanMatchesTheReferenceImage)
{
	UGUIFloorPlanImage* Image = ImportFile(DownloadDemoPlan());
	ASSERT_NE(Image, nullptr);
	GenerateWithAI(Image);
	ASSERT_EQ(ImportedWalls().Num(), 7);
	// The toasts have gone and the walls are rebuilt.
	for (int32 Second = 0; Second < 10; ++Second)
	{
		Harness->AdvanceSeconds(1.0);
		TickFrame();
	}
	TickFrame();
	ASSERT_TRUE(Toasts().IsEmpty());

	const TArray<TSharedRef<SWindow>>& Windows = App().GetTopLevelWindows();
	ASSERT_GT(Windows.Num(), 0);
	const TSharedRef<SWindow>& Window = Windows[0];
	const FSlateWindowElementList* Elements = App().GetDrawElements(Window);
	ASSERT_NE(Elements, nullptr);
	const FIntPoint Size(1280, 720);
	TArray<FColor> Pixels;
	FSlateCairoRenderer Renderer;
	ASSERT_TRUE(Renderer.DrawWindow(*Elements, Size, Pixels, FLinearColor(0.92f, 0.92f, 0.93f, 1.0f), Window->GetPositionInScreen()));
	ExpectMatchesReference(TEXT("AIImportedDemoPlan"), Pixels, Size);
}
