#pragma once

#include "CoreMinimal.h"
#include "FloorPlanEditorTest.h"
#include "UObject/StrongObjectPtr.h"

class AHVSpectatorPawn;
class UCameraPositionTestAmbiance;
class UCameraPositionTestStrip;
class UCineCameraComponent;
class UGUICameraPosition;
class UGUICameraPositionPopup;
class UTexture;
class UWidget;

/**
 * The 3D view of the plan editor without the main toolbar, the spectator pawn possessed. A strip of tiles and the
 * pop-up from the content's layouts sit on one canvas in the viewport, as the toolbar holds them; a stand-in ambiance
 * is registered as "Ambiance".
 */
class FCameraPositionTest : public FFloorPlanEditorTest
{
protected:
	void SetUp() override;
	void TearDown() override;

	AHVSpectatorPawn* Pawn() const;
	UCineCameraComponent* Camera() const;

	/** Puts the 3D camera at once where a move of one step takes it. */
	void PlaceCamera(const FVector& Location, const FRotator& Rotation);
	/** The camera's constrained width-over-height ratio. */
	void SetCameraAspectRatio(float AspectRatio);
	/** A tile from the content's layout at the end of the strip, given the pop-up, laid out. */
	UGUICameraPosition* AddTile();
	/** A tile as the add button makes it: in the strip, the current camera captured and its id asked for once. */
	UGUICameraPosition* AddCapturedTile();
	/** A left click at a widget's centre, then a frame. */
	void Click(const UWidget* Widget);
	static FVector2D ScreenCentreOf(const UWidget* Widget);
	/** The "Texture" parameter of the tile's preview material. */
	static UTexture* PreviewTexture(UGUICameraPosition* Tile);
	bool IsRegistered(const FString& Id, const UObject* Object) const;
	/** Scene-capture actors in the level that are not being destroyed. */
	int32 LiveCaptureActors() const;
	/** Captures of the tile's capture component; -1 without one. */
	static int32 CapturesOf(const UGUICameraPosition* Tile);

	TArray<TStrongObjectPtr<UObject>> Keep;
	UCameraPositionTestStrip* Strip = nullptr;
	UGUICameraPositionPopup* Popup = nullptr;
	UCameraPositionTestAmbiance* Ambiance = nullptr;
};
