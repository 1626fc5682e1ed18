/*
 * Brings up the plan editor with the toolbar layout and gives the panel tests their lookups,
 * models and mouse input. SetUp has to succeed first, because the lookups go from the controller
 * to the toolbar to the named widget and return null when a link is absent. Models are tied
 * together by their id, which links the stored record, the asset and the spawned actor. Input and
 * selection take effect over ticked frames, so the helpers tick after each mouse step.
 */
#include "RightPanelTestFixture.h"

#include "Actors/BaseGLTFActor.h"
#include "Actors/FloorGLTFActor.h"
#include "Blueprint/UserWidget.h"
#include "Components/Widget.h"
#include "Engine/World.h"
#include "GUI/Panels/GUIDrawingTools.h"
#include "GUI/Panels/GUIRightPanel.h"
#include "GUI/Panels/MeshHierarchy/GUI_MeshHierarchy.h"
#include "Projects/ModelDownloadLibrary.h"
#include "Projects/ModelItemData.h"
#include "UObject/UObjectGlobals.h"
#include "glTFRuntimeAsset.h"

void FPanelsTest::SetUp()
{
	// These tests give the controller the toolbar layout, whatever the configuration names.
	StartFloorPlanEditorWithToolbar(TEXT("/Game/UI/Panels/WBP_GUIDrawingTools.WBP_GUIDrawingTools_C"));
	// A fatal assertion in a called function leaves only that function, so the failure has to be
	// checked here before going on.
	if (HasFatalFailure())
	{
		return;
	}
	ASSERT_NE(RightPanel(), nullptr) << "the toolbar layout holds the right panel";
	Frames();
}

UGUIRightPanel* FPanelsTest::RightPanel() const
{
	UGUIDrawingTools* Toolbar = Controller() ? Controller()->DrawingTools.Get() : nullptr;
	return Toolbar ? Cast<UGUIRightPanel>(Toolbar->GetWidgetFromName(TEXT("RightPanelWidget"))) : nullptr;
}

UGUI_MeshHierarchy* FPanelsTest::Hierarchy() const
{
	return RightPanel() ? RightPanel()->MeshHierarchyWidget.Get() : nullptr;
}

void FPanelsTest::StoreRecord(const FString& Id, const FString& Name, const TArray<FNodeMaterialOptions>& Variants)
{
	FModelItemData Record;
	Record.Id = Id;
	Record.Name = Name;
	Record.Variants = Variants;
	ASSERT_TRUE(UModelDownloadLibrary::SaveModelData(Record)) << Id;
}

AFloorGLTFActor* FPanelsTest::SpawnModel(const FString& Id, const FVector& Location)
{
	UglTFRuntimeAsset* Asset = nullptr;
	// Without a stored asset the result is null, so callers assert on it.
	if (!UModelDownloadLibrary::GetGLTFAssetForModelId(Id, Asset) || !Asset)
	{
		return nullptr;
	}
	FActorSpawnParameters Parameters;
	// Spawns even where the model would overlap something, so a crowded location can't make the
	// result null.
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	Parameters.CustomPreSpawnInitalization = [Asset, Id](AActor* Spawned)
	{
		ABaseGLTFActor::PrepareForSpawn(Spawned, Asset, Id, {}, false, false);
	};
	return Cast<AFloorGLTFActor>(Harness->GetWorld()->SpawnActor(AFloorGLTFActor::StaticClass(), FTransform(Location), Parameters));
}

void FPanelsTest::Frames(int32 Count)
{
	for (int32 Index = 0; Index < Count; ++Index)
	{
		TickFrame(0.016f);
	}
}

FVector2D FPanelsTest::PointOf(const UWidget* Widget, FVector2D Fraction)
{
	// The cached geometry comes from a layout pass, so the widget needs a frame on screen first. A
	// 200 by 40 widget with the default fraction gives the local point (100, 20).
	const FGeometry& Geometry = Widget->GetCachedGeometry();
	const FVector2D Size = Geometry.GetLocalSize();
	return Geometry.LocalToAbsolute(FVector2D(Size.X * Fraction.X, Size.Y * Fraction.Y));
}

void FPanelsTest::MoveTo(FVector2D Position)
{
	// Both get the position, since Click may deliver the button through either the app or the
	// controller.
	App().MoveMouse(Position);
	Harness->GetEngine()->GameViewport->SetMousePosition(Position);
	Frames(1);
}

void FPanelsTest::Click(FVector2D Position)
{
	MoveTo(Position);
	// A press that the app reports as unhandled goes to the controller instead. The release is
	// decided separately, a frame later.
	if (!App().PressMouseButton(EKeys::LeftMouseButton))
	{
		Controller()->InputKey(EKeys::LeftMouseButton, IE_Pressed);
	}
	Frames(1);
	if (!App().ReleaseMouseButton(EKeys::LeftMouseButton))
	{
		Controller()->InputKey(EKeys::LeftMouseButton, IE_Released);
	}
	Frames(1);
}
