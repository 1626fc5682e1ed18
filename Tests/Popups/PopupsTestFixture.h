#pragma once

#include "CoreMinimal.h"
#include "Actors/BeamType.h"
#include "Core/HVLengthUnit.h"
#include "FloorPlanEditorTest.h"
#include "GUI/Drawings/DrawingTypes.h"
#include "InputCoreTypes.h"
#include "ModelsTestGlb.h"
#include "UObject/StrongObjectPtr.h"

class ABaseLightActor;
class ABeamDynamic;
class AFloorGLTFActor;
class AWallPlaceableActor;
class AWallDynamic;
class UEditableTextBox;
class UGUISelectionWidget;
class UWidget;

/**
 * The plan editor with its configured toolbar, in English, with double-click detection off and centimetres shown.
 * Objects are selected through the controller, which shows the pop-up of the configured class; the user clicks, types
 * and presses keys through the Slate driver, keys as the window hands them over (a key the focused widget takes does
 * not reach the controller).
 */
class FPopupsTest : public FFloorPlanEditorTest
{
protected:
	void SetUp() override;
	void TearDown() override;

	void SetLengthUnit(EHVLengthUnit Unit);

	ABeamDynamic* MakeBeam(EBeamType Type, FVector2D Center = FVector2D::ZeroVector);
	/** A finished straight wall with its actor. */
	AWallDynamic* MakeWall(FVector2D Start, FVector2D End, float Thickness = 20.0f);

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

	TArray<TStrongObjectPtr<UObject>> Keep;
};
