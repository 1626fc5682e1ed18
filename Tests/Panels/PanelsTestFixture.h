#pragma once

#include "CoreMinimal.h"
#include "Core/HVLengthUnit.h"
#include "OpeningsTestFixture.h"

class AFloorGLTFActor;
class AStairDynamic;
class SWindow;
class UGUIPropertySpinBox;
class UGUI_PP_Base;
class UHVViewModelSubsystem;

/**
 * The openings suite's editing map (walls, doors and windows) with a box model "pp-box" of 200 x 50 x 80 cm in the
 * asset store. Panels are made from their widget layouts as the right panel makes them, bound with SetObject and
 * shown in a window of their own at the screen's origin; English, centimetres unless a test switches the unit.
 */
class FPropertyPanelTest : public FOpeningsTest
{
protected:
	void SetUp() override;
	void TearDown() override;

	UHVViewModelSubsystem* Subsystem() const;
	void SetUnit(EHVLengthUnit Unit);

	/** The layout "WBP_PP_<Kind>" made for the object and shown; the frame after SetObject binds its handlers. */
	template <class T>
	T* MakePanel(const TCHAR* Kind, UObject* Object)
	{
		return Cast<T>(MakePanelOfKind(Kind, Object));
	}
	UGUI_PP_Base* MakePanelOfKind(const TCHAR* Kind, UObject* Object);
	/** Takes the shown panel out of its window and lets it go, as the right panel does on a new selection. */
	void RemovePanel();

	/** Clicks into the field, types the text over what it shows and presses Enter. */
	void Type(UGUIPropertySpinBox* SpinBox, const FString& Text);
	/** The text the field shows. */
	static FString Shown(const UGUIPropertySpinBox* SpinBox);

	AFloorGLTFActor* SpawnBox();
	AStairDynamic* SpawnStair();

	TSharedPtr<SWindow> Window;
	UGUI_PP_Base* Panel = nullptr;
};
