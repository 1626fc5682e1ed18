/*
 * Brings up a running engine, map and Slate application around each floor plan test and takes them
 * down again. Input goes in by two routes: Click and Move write the canvas's pointer position and
 * broadcast its delegates, while PointerTo and PointerClick turn plan points into screen points
 * and send them through Slate. Import and DrawScaleLine give a test its starting underlay and
 * scale line. Toasts, ImportedWalls and Openings read the outcome back from the viewport, the
 * canvas and the world.
 */
#pragma once

#include "CoreMinimal.h"
#include "Actors/WallDynamic.h"
#include "Actors/WallPlaceableActor.h"
#include "Blueprint/ViewportLayers.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/EditableTextBox.h"
#include "Components/Image.h"
#include "Components/TextBlock.h"
#include "Core/HVGameUserSettings.h"
#include "Core/HVPlayerController.h"
#include "Engine/GameViewportClient.h"
#include "EngineUtils.h"
#include "Engine/Texture2D.h"
#include "EngineTestHarness.h"
#include "Framework/Application/SlateApplication.h"
#include "GUI/Base/NotificationWidget.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/GUIMeasurement.h"
#include "GUI/Drawings/Wall/GUIWallBase.h"
#include "GUI/Panels/FloorPlan/GUIFloorPlanImage.h"
#include "GUI/Panels/FloorPlan/GUIFloorPlanMeasurement.h"
#include "Internationalization/Internationalization.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "Misc/FileHelper.h"
#include "ModelsTestGlb.h"
#include "Projects/ModelDownloadLibrary.h"
#include "ScopedToolbarClass.h"
#include "UObject/StrongObjectPtr.h"

#include <gtest/gtest.h>

/**
 * The editing map with a Slate application, a 1280 x 720 viewport and box models in the asset store for the
 * built-in opening ids the imports use: "1", "2" and "3" (doors, 100 wide), "9" and "12" (windows, 100 wide) and "10"
 * (French window, 100 wide).
 */
class HalvorinFloorPlan : public ::testing::Test
{
protected:
	// Slate is created before the engine opens a map with widgets in it. A failed assertion here
	// makes gtest skip the test body but still run TearDown.
	void SetUp() override
	{
		FSlateApplication::Create();
		FEngineTestOptions Options;
		Options.ProjectDir = TEXT(HALVORIN_PROJECT_DIR);
		Options.Map = TEXT("EntryMap");
		Harness = MakeUnique<FEngineTestHarness>(Options);
		ASSERT_TRUE(Harness->IsReady());
		Harness->GetEngine()->GameViewport->SetViewportSize(FIntPoint(1280, 720));
		// A fixed scale of 1 keeps one Slate unit equal to one pixel.
		Harness->GetEngine()->GameViewport->SetDPIScaleRule([](FIntPoint)
															{ return 1.0f; });
		// The plan is drawn and read without the main toolbar over it.
		ToolbarOff = MakeUnique<FScopedToolbarClass>();
		ASSERT_TRUE(Harness->OpenMap(TEXT("L_FloorPlan")));
		ASSERT_NE(Controller(), nullptr);
		ASSERT_NE(Canvas(), nullptr);
		for (const TCHAR* Id : {TEXT("1"), TEXT("2"), TEXT("3"), TEXT("9"), TEXT("10"), TEXT("12")})
		{
			FTestModel Model;
			Model.Parts = {{"Box", {-50, -10, 0}, {50, 10, 120}, 0}};
			const std::vector<uint8_t> Bytes = BuildTestModelGlb(Model);
			TArray<uint8> Data;
			Data.Append(Bytes.data(), int32(Bytes.size()));
			ASSERT_TRUE(FFileHelper::SaveArrayToFile(Data, *UModelDownloadLibrary::GetModelFilePath(Id)));
		}
		// Typed lengths and messages depend on the unit and the culture, and tests change both, so
		// each test starts from centimetres and English.
		UHVGameUserSettings::Get()->SetSavedLengthUnit(EHVLengthUnit::Centimeters);
		FInternationalization::Get().SetCurrentCulture(TEXT("en"));
		TickFrame();
	}

	void TearDown() override
	{
		FInternationalization::Get().SetCurrentCulture(TEXT("en"));
		// The strong references go while the engine is still up, then the engine, and Slate last:
		// the reverse of SetUp.
		Keep.Empty();
		ToolbarOff.Reset();
		Harness.Reset();
		FSlateApplication::Shutdown();
	}

	void TickFrame(float Seconds = 1.0f / 60.0f)
	{
		// World before Slate, so the layout Slate caches takes in what this frame changed.
		Harness->Tick(Seconds);
		FSlateApplication::Get().Tick();
	}

	FSlateApplication& App() const { return FSlateApplication::Get(); }
	AHVPlayerController* Controller() const { return Cast<AHVPlayerController>(Harness->GetPlayerController()); }
	// Null without a controller. The helpers below don't check for that and rely on the assertions
	// in SetUp.
	UGUIDrawingField* Canvas() const { return Controller() ? Controller()->DrawingField.Get() : nullptr; }

	UGUIFloorPlanImage* Import(int32 Width, int32 Height, const FString& Path = TEXT("/tmp/plan.png"))
	{
		UTexture2D* Texture = UTexture2D::CreateTransient(Width, Height);
		// Keeps the texture from garbage collection until TearDown.
		Keep.Emplace(Texture);
		Canvas()->ImportFloorPlanImage(Texture, Path);
		TickFrame();
		return Canvas()->ActiveFloorPlanImage;
	}

	void Click(FVector2D Point)
	{
		// The position is written first because ClickList passes no point. Slate and its hit test
		// are not involved.
		Canvas()->MousePositionOnCanvas = Point;
		Canvas()->ClickList.Broadcast();
	}

	void Move(FVector2D Point)
	{
		Canvas()->MousePositionOnCanvas = Point;
		Canvas()->PointerMoveList.Broadcast(Point);
	}

	/** The screen point over a plan point, at the canvas's current pan and zoom. */
	FVector2D ScreenFromPlan(FVector2D Plan) const
	{
		const FGeometry& Geometry = Canvas()->GetCachedGeometry();
		// The pan is in plan units, and plan zero sits at the canvas centre when it is zero. With
		// zoom 2 and pan (10, 0), plan point (5, 0) lies 20 + 10 = 30 units right of the centre.
		const FVector2D Translation = Canvas()->GetPan() * Canvas()->GetZoom().X;
		return Geometry.LocalToAbsolute(Geometry.GetLocalSize() * 0.5 + Translation + Plan * Canvas()->GetZoom().X);
	}

	/** The real pointer moves over a plan point, and a frame passes. */
	void PointerTo(FVector2D Plan)
	{
		App().MoveMouse(ScreenFromPlan(Plan));
		TickFrame();
	}

	/** A real left click at a plan point. */
	void PointerClick(FVector2D Plan)
	{
		App().MoveMouse(ScreenFromPlan(Plan));
		App().PressMouseButton(EKeys::LeftMouseButton);
		App().ReleaseMouseButton(EKeys::LeftMouseButton);
		TickFrame();
	}

	/** A finished scale line from Start to End. */
	UGUIFloorPlanMeasurement* DrawScaleLine(UGUIFloorPlanImage* Image, FVector2D Start, FVector2D End)
	{
		Canvas()->ResetFloorPlanMeasurement(Image);
		UGUIFloorPlanMeasurement* Line = Canvas()->ActiveMeasurementTool;
		if (!Line)
		{
			ADD_FAILURE() << "no scale line";
			return nullptr;
		}
		// The first click sets the start, the move pulls the end along with its snapping, and the
		// second click finishes the line.
		Click(Start);
		Move(End);
		Click(End);
		return Line;
	}

	static void Commit(UGUIFloorPlanMeasurement* Line, const TCHAR* Text, ETextCommit::Type Method)
	{
		// Fires the box's commit delegate directly, so no focus or typing is needed and Method can
		// be chosen freely.
		Line->Measurement->MeasurementText->OnTextCommitted.Broadcast(FText::FromString(Text), Method);
	}

	TArray<FString> Toasts() const
	{
		// Finds the toasts still in the viewport, which can include ones raised by earlier steps
		// of the test.
		TArray<FString> Texts;
		if (FViewportLayers* Layers = FViewportLayers::GetForGameViewport(false))
		{
			for (UUserWidget* Widget : Layers->GetWidgets())
			{
				if (UNotificationWidget* Toast = Cast<UNotificationWidget>(Widget); Toast && Toast->MessageText)
				{
					Texts.Add(Toast->MessageText->GetText().ToString());
				}
			}
		}
		return Texts;
	}

	TArray<AWallDynamic*> ImportedWalls() const
	{
		TArray<AWallDynamic*> Walls;
		for (UGUIWallBase* Wall : Canvas()->GetAllWalls())
		{
			if (Wall && Wall->WallActor && Wall->WallActor->ActorHasTag(TEXT("AI_FloorPlan")))
			{
				Walls.Add(Wall->WallActor);
			}
		}
		return Walls;
	}

	TArray<AWallPlaceableActor*> Openings() const
	{
		TArray<AWallPlaceableActor*> Found;
		// Walks the world, not the canvas, and filters by no tag, so it also finds openings that
		// were not imported.
		for (TActorIterator<AWallPlaceableActor> It(Controller()->GetWorld()); It; ++It)
		{
			if (IsValid(*It) && !It->IsActorBeingDestroyed())
			{
				Found.Add(*It);
			}
		}
		return Found;
	}

	// The sign of the scale is dropped: a model 100 wide scaled by 1.2 or -1.2 counts as 120 wide.
	static float OpeningWidth(const AWallPlaceableActor* Opening) { return float(FMath::Abs(Opening->GetActorScale3D().X) * Opening->ModelWidth); }

	TUniquePtr<FEngineTestHarness> Harness;
	TArray<TStrongObjectPtr<UObject>> Keep;
	TUniquePtr<FScopedToolbarClass> ToolbarOff;
};

// Expands to two statements: a loop or condition around it needs braces, and a streamed message is
// attached to the Y check alone.
#define EXPECT_VEC2_NEAR(A, B, Tol) \
	EXPECT_NEAR((A).X, (B).X, Tol); \
	EXPECT_NEAR((A).Y, (B).Y, Tol)
