#pragma once

#include "CoreMinimal.h"
#include "Actors/BeamType.h"
#include "Core/HVLengthUnit.h"
#include "Core/HVPlayerController.h"
#include "GUI/Drawings/DrawingTypes.h"
#include "ModelsTestGlb.h"
#include "EngineTestHarness.h"
#include "Framework/Application/SlateApplication.h"
#include "InputCoreTypes.h"
#include "Templates/UniquePtr.h"
#include "UObject/StrongObjectPtr.h"

#include <gtest/gtest.h>

class ABaseLightActor;
class ABeamDynamic;
class AFloorGLTFActor;
class AWallPlaceableActor;
class UUndoRedoManager;
class AWallDynamic;
class UEditableTextBox;
class UGUIDrawingField;
class UGUISelectionWidget;
class UWidget;

/**
 * The editing map of the project's own content with a Slate application, a 1280 x 720 viewport and the
 * controller's plan canvas. Objects are selected through the controller, which shows the pop-up of the configured
 * class; the user clicks, types and presses keys through the Slate driver, keys as the window hands them over
 * (a key the focused widget takes does not reach the controller).
 */
class FPopupsTest : public ::testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;

	void TickFrame(float Seconds = 1.0f / 60.0f);
	/** Longer than the rebuild and undo quiet periods. */
	void Quiet() { Harness->AdvanceSeconds(1.0); }

	AHVPlayerController* Controller() const;
	UGUIDrawingField* Canvas() const;
	void SetLengthUnit(EHVLengthUnit Unit);

	ABeamDynamic* MakeBeam(EBeamType Type, FVector2D Center = FVector2D::ZeroVector);
	/** A finished straight wall with its actor. */
	AWallDynamic* MakeWall(FVector2D Start, FVector2D End, float Thickness = 20.0f);

	UUndoRedoManager* Undo() const;
	/** Writes the model as "model.glb" of the store item Id. */
	void StoreModel(const FString& Id, const FTestModel& Model);
	/** The stored item Id placed on the floor at Location. */
	AFloorGLTFActor* SpawnModel(const FString& Id, const FVector& Location = FVector::ZeroVector);
	/** A light of the content's class "Point", "Spot" or "Rect". */
	ABaseLightActor* SpawnLight(const TCHAR* Kind, const FVector& Location = FVector(0, 0, 200));
	/** An opening of the kind placed on the wall, Position along it, as the plan places one. */
	AWallPlaceableActor* PlaceOpening(EPlaceableTypes Type, AWallDynamic* Wall, float Position);

	/** Selects the object through the controller and answers the pop-up it shows, laid out. */
	UGUISelectionWidget* Select(UObject* Object);
	template <class T>
	T* SelectAs(UObject* Object)
	{
		return Cast<T>(Select(Object));
	}
	/** Shows the pop-up of the object without selecting it (for the temporary group the selection made). */
	UGUISelectionWidget* ShowPopupFor(UObject* Object);
	UGUISelectionWidget* CurrentPopup() const;

	void ClickOn(const UWidget* Widget);
	void ClickAt(FVector2D Screen);
	/** Presses and releases the key as the window does: Slate first, the controller's input only if unhandled. */
	void PressKey(FKey Key);
	/** Clicks into the text box, replaces its text and presses Enter. */
	void TypeInto(UEditableTextBox* Box, const FString& Text);
	static FString ShownText(const UEditableTextBox* Box);

	TUniquePtr<FEngineTestHarness> Harness;
	TArray<TStrongObjectPtr<UObject>> Keep;
};
