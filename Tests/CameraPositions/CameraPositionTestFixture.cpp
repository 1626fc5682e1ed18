#include "CameraPositionTestFixture.h"

#include "Actors/SceneCaptureActor.h"
#include "CameraPositionTestTypes.h"
#include "CineCameraComponent.h"
#include "Components/CanvasPanel.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/SceneCaptureComponent2D.h"
#include "Core/HVSpectatorPawn.h"
#include "GUI/Panels/CameraPositions/GUICameraPosition.h"
#include "GUI/Panels/CameraPositions/GUICameraPositionPopup.h"
#include "Materials/MaterialInstanceDynamic.h"

namespace
{
// The _C suffix names the class generated from the widget blueprint, which is what LoadClass
// needs.
const TCHAR* const TileLayout = TEXT("/Game/UI/Panels/CameraPositions/WBP_GUICameraPosition.WBP_GUICameraPosition_C");
const TCHAR* const PopupLayout = TEXT("/Game/UI/Panels/CameraPositions/WBP_GUICameraPositionPopup.WBP_GUICameraPositionPopup_C");
} // namespace

void FCameraPositionTest::SetUp()
{
	// The tiles stand in a strip of the test's own; the toolbar's strip is tested with the toolbar.
	StartFloorPlanEditor(false);
	// A fatal assertion inside a called function only leaves that function, so SetUp has to check
	// for it and return itself.
	if (HasFatalFailure())
	{
		return;
	}
	Controller()->SwitchTo3DMode();
	TickFrame();
	ASSERT_NE(Pawn(), nullptr);
	ASSERT_EQ(Controller()->GetPawn(), Pawn());
	ASSERT_NE(Camera(), nullptr);

	Ambiance = NewObject<UCameraPositionTestAmbiance>();
	// The fixture is not a UObject and its raw pointers are unseen by the garbage collector, so a
	// strong pointer keeps the object alive.
	Keep.Emplace(Ambiance);
	Controller()->RegisterActor(TEXT("Ambiance"), TScriptInterface<ISaveInterface>(Ambiance));

	Strip = CreateWidget<UCameraPositionTestStrip>(Controller(), UCameraPositionTestStrip::StaticClass());
	ASSERT_NE(Strip, nullptr);
	Keep.Emplace(Strip);
	UClass* PopupClass = LoadClass<UUserWidget>(nullptr, PopupLayout);
	ASSERT_NE(PopupClass, nullptr);
	Popup = CreateWidget<UGUICameraPositionPopup>(Controller(), PopupClass);
	ASSERT_NE(Popup, nullptr);
	// The pop-up is not added to Keep: the canvas holds it as a child, and the kept strip holds
	// the canvas.
	UCanvasPanelSlot* PopupSlot = Strip->Canvas->AddChildToCanvas(Popup);
	PopupSlot->SetAutoSize(true);
	PopupSlot->SetAlignment(FVector2D(0.5, 1.0));
	// Above the strip's slot, which stays at the default order of 0, so the pop-up is on top where
	// the two overlap.
	PopupSlot->SetZOrder(1);
	Strip->AddToViewport(10);
	TickFrame();
}

void FCameraPositionTest::TearDown()
{
	// The strong references are dropped before the editor stops, so they do not hold widgets
	// beyond the world they belong to.
	Keep.Empty();
	StopFloorPlanEditor();
}

AHVSpectatorPawn* FCameraPositionTest::Pawn() const
{
	return Controller() ? Cast<AHVSpectatorPawn>(Controller()->GetHVSpectatorPawn()) : nullptr;
}

UCineCameraComponent* FCameraPositionTest::Camera() const
{
	return Pawn() ? Pawn()->GetCameraComponent() : nullptr;
}

void FCameraPositionTest::PlaceCamera(const FVector& Location, const FRotator& Rotation)
{
	// The whole move is given the length of a single step, so the one update called by hand
	// completes it and no time has to pass.
	Pawn()->SmoothMoveCameraTo(Location, Rotation, AHVSpectatorPawn::SmoothMoveStep);
	Pawn()->UpdateSmoothMovement();
}

void FCameraPositionTest::SetCameraAspectRatio(float AspectRatio)
{
	Camera()->SetAspectRatio(AspectRatio);
	Camera()->SetConstraintAspectRatio(true);
}

UGUICameraPosition* FCameraPositionTest::AddTile()
{
	UClass* TileClass = LoadClass<UUserWidget>(nullptr, TileLayout);
	UGUICameraPosition* Tile = TileClass ? CreateWidget<UGUICameraPosition>(Controller(), TileClass) : nullptr;
	if (!Tile)
	{
		// Reported here, so callers only need to handle the null.
		ADD_FAILURE() << "the tile is not made from its layout";
		return nullptr;
	}
	Keep.Emplace(Tile);
	Strip->Strip->AddChildToHorizontalBox(Tile);
	Tile->SetCameraPositionPopup(Popup);
	TickFrame();
	return Tile;
}

UGUICameraPosition* FCameraPositionTest::AddCapturedTile()
{
	UGUICameraPosition* Tile = AddTile();
	if (Tile)
	{
		Tile->CaptureCameraPosition();
		// The result is dropped on purpose: asking is what makes the id and registers the tile.
		Tile->GetInstanceUniqueId();
		TickFrame();
	}
	return Tile;
}

FVector2D FCameraPositionTest::ScreenCentreOf(const UWidget* Widget)
{
	const FGeometry& Geometry = Widget->GetCachedGeometry();
	return Geometry.LocalToAbsolute(Geometry.GetLocalSize() * 0.5);
}

void FCameraPositionTest::Click(const UWidget* Widget)
{
	// Needs geometry from an earlier frame; a widget that was never laid out has no useful centre
	// to click.
	App().ClickMouse(ScreenCentreOf(Widget));
	TickFrame();
}

UTexture* FCameraPositionTest::PreviewTexture(UGUICameraPosition* Tile)
{
	UMaterialInstanceDynamic* Material = Tile && Tile->CameraPreviewImage ? Tile->CameraPreviewImage->GetDynamicMaterial() : nullptr;
	return Material ? Material->K2_GetTextureParameterValue(TEXT("Texture")) : nullptr;
}

bool FCameraPositionTest::IsRegistered(const FString& Id, const UObject* Object) const
{
	// A null Object matches an id that finds nothing, so pass a real one when testing for
	// presence.
	return Controller()->FindActorById(Id).GetObject() == Object;
}

int32 FCameraPositionTest::LiveCaptureActors() const
{
	int32 Count = 0;
	for (ASceneCaptureActor* Actor : Harness->FindActors<ASceneCaptureActor>())
	{
		// Destroyed actors can still be found for a while, so they are skipped in the count.
		Count += Actor->IsActorBeingDestroyed() ? 0 : 1;
	}
	return Count;
}

int32 FCameraPositionTest::CapturesOf(const UGUICameraPosition* Tile)
{
	// The -1 keeps a missing actor or component apart from one that has captured nothing yet.
	return Tile && Tile->CameraActor && Tile->CameraActor->SceneCapture ? Tile->CameraActor->SceneCapture->GetCaptureCount() : -1;
}
