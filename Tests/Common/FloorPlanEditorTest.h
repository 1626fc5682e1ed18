#pragma once

#include "CoreMinimal.h"
#include "Actors/WallPlaceableActor.h"
#include "Blueprint/UserWidget.h"
#include "Core/HVPlayerController.h"
#include "Engine/GameViewportClient.h"
#include "EngineTestHarness.h"
#include "Framework/Application/SlateApplication.h"
#include "GUI/Drawings/DrawingTypes.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/GUIPlaceable.h"
#include "GUI/Drawings/Wall/GUIWallBase.h"
#include "GUI/Panels/GUIDrawingTools.h"
#include "Misc/FileHelper.h"
#include "Misc/Optional.h"
#include "Projects/ModelDownloadLibrary.h"
#include "ScopedToolbarClass.h"
#include "Templates/UniquePtr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

class UUndoRedoManager;

/**
 * The editing map of the project's own content with a Slate application (made first, shut down last), a 1280 x 720
 * viewport at a DPI scale of 1 and the controller's plan canvas, for the suites that edit the plan.
 */
class FFloorPlanEditorTest : public ::testing::Test
{
protected:
	/** Opens the editing map, without the configured toolbar when not bWithToolbar; a fatal failure when it cannot. */
	void StartFloorPlanEditor(bool bWithToolbar) { StartFloorPlanEditorWith(bWithToolbar, nullptr); }

	/** Opens the editing map with the toolbar of the layout at this class path in place of the configured one. */
	void StartFloorPlanEditorWithToolbar(const TCHAR* ToolbarLayout) { StartFloorPlanEditorWith(true, ToolbarLayout); }

	void StopFloorPlanEditor()
	{
		ToolbarOff.Reset();
		Harness.Reset();
		FSlateApplication::Shutdown();
	}

	/** One engine frame, then one Slate frame so that geometry is laid out. */
	void TickFrame(float Seconds = 1.0f / 60.0f)
	{
		Harness->Tick(Seconds);
		App().Tick();
	}

	/** Longer than the rebuild and undo quiet periods. */
	void Quiet() { Harness->AdvanceSeconds(1.0); }

	AHVPlayerController* Controller() const { return Cast<AHVPlayerController>(Harness->GetPlayerController()); }
	UGUIDrawingField* Canvas() const { return Controller() ? Controller()->DrawingField.Get() : nullptr; }
	UUndoRedoManager* Undo() const { return Controller() ? Controller()->GetUndoRedoManager() : nullptr; }
	FSlateApplication& App() const { return FSlateApplication::Get(); }

	/** Writes a model file (glTF binary) where the asset store keeps the model of this id. */
	void StoreModelFile(const FString& Id, const std::vector<uint8_t>& Bytes)
	{
		TArray<uint8> Data;
		Data.Append(Bytes.data(), int32(Bytes.size()));
		const FString Path = UModelDownloadLibrary::GetModelFilePath(Id);
		ASSERT_FALSE(Path.IsEmpty()) << FStringToUTF8(Id);
		ASSERT_TRUE(FFileHelper::SaveArrayToFile(Data, *Path)) << FStringToUTF8(Path);
	}

	/**
	 * A wall widget of the layout class on the canvas, drawn from Start to End and finished as the wall tools finish
	 * it, aligned when Alignment is given; none (and a failure naming What) when the widget is not made.
	 */
	template <class TWall>
	TWall* AddFinishedWall(UClass* Class, const char* What, FVector2D Start, FVector2D End, float Thickness, TOptional<EWallAlignmentMode> Alignment)
	{
		TWall* Wall = Class ? CreateWidget<TWall>(Controller(), Class) : nullptr;
		if (!Wall)
		{
			ADD_FAILURE() << "the " << What << " widget is not made";
			return nullptr;
		}
		Canvas()->AddWidgetToCanvas(Wall);
		Wall->Init(Canvas());
		if (Alignment)
		{
			Wall->SetAlignmentMode(*Alignment);
		}
		Wall->SetWallThickness(Thickness);
		Wall->StartAtPosition(Start);
		Wall->SetWallPoints(Start, End);
		Wall->FinishWall();
		return Wall;
	}

	/** A door or window made as from data (no placement mode), on no wall. */
	AWallPlaceableActor* SpawnOpeningFromData(EPlaceableTypes Type)
	{
		return Cast<AWallPlaceableActor>(Controller()->SpawnWallPlaceable(Type, FString(), FTransform::Identity, FString(), true));
	}

	/** Puts the opening on the wall at a centre distance by its plan widget and registers it for undo. */
	void PutOnWall(AWallPlaceableActor* Opening, UGUIWallBase* Wall, float Position)
	{
		Opening->GUIPlaceable->AttachPreviewToWall(Wall, Position);
		Opening->GUIPlaceable->FinalizeWallPlacement();
		Opening->RegisterWithController();
		TickFrame();
		Quiet();
	}

	TUniquePtr<FEngineTestHarness> Harness;
	TUniquePtr<FScopedToolbarClass> ToolbarOff;

private:
	void StartFloorPlanEditorWith(bool bWithToolbar, const TCHAR* ToolbarLayout)
	{
		FSlateApplication::Create();
		FEngineTestOptions Options;
		Options.ProjectDir = TEXT(HALVORIN_PROJECT_DIR);
		Options.Map = TEXT("EntryMap");
		Harness = MakeUnique<FEngineTestHarness>(Options);
		ASSERT_TRUE(Harness->IsReady());
		ASSERT_NE(Harness->GetEngine()->GameViewport, nullptr);
		Harness->GetEngine()->GameViewport->SetViewportSize(FIntPoint(1280, 720));
		Harness->GetEngine()->GameViewport->SetDPIScaleRule([](FIntPoint)
															{ return 1.0f; });
		if (ToolbarLayout)
		{
			UClass* Layout = LoadClass<UGUIDrawingTools>(nullptr, ToolbarLayout);
			ASSERT_NE(Layout, nullptr) << FStringToUTF8(ToolbarLayout);
			ToolbarOff = MakeUnique<FScopedToolbarClass>(Layout);
		}
		else if (!bWithToolbar)
		{
			ToolbarOff = MakeUnique<FScopedToolbarClass>();
		}
		ASSERT_TRUE(Harness->OpenMap(TEXT("L_FloorPlan")));
		ASSERT_NE(Controller(), nullptr);
		ASSERT_NE(Canvas(), nullptr);
		ASSERT_NE(Undo(), nullptr);
	}
};
