#pragma once

#include "CoreMinimal.h"
#include "Core/HVPlayerController.h"
#include "EngineTestHarness.h"
#include "Framework/Application/SlateApplication.h"
#include "Templates/UniquePtr.h"
#include "UObject/StrongObjectPtr.h"

#include <gtest/gtest.h>

class ABaseLightActor;
class UEditableTextBox;
class UGUIPropertySpinBox;
class UGUI_PP_Base;
class UWidget;

/**
 * The editing map of the project's own content with a Slate application and a 1280 x 720 viewport. Lights come
 * from the content's light classes; a panel is made from its layout for one light, shown at the viewport's top
 * left and given the frame in which it binds its controls. The user types and clicks through the Slate driver.
 */
class FLightPanelsTest : public ::testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;

	/** One engine frame, then one Slate frame so that layout and focus follow. */
	void TickFrame(float Seconds = 1.0f / 60.0f);

	FSlateApplication& App() const { return FSlateApplication::Get(); }
	AHVPlayerController* Controller() const;

	/** A light of the content's class "Point", "Spot" or "Rect". */
	template <class T>
	T* SpawnLight(const TCHAR* Kind)
	{
		return Cast<T>(SpawnLightOf(Kind));
	}
	ABaseLightActor* SpawnLightOf(const TCHAR* Kind);

	/** The panel of layout WBP_PP_<Kind> bound to the object and shown, after the frame that binds its handlers. */
	template <class T>
	T* MakePanel(const TCHAR* Kind, UObject* Object)
	{
		return Cast<T>(MakePanelOf(Kind, Object));
	}
	UGUI_PP_Base* MakePanelOf(const TCHAR* Kind, UObject* Object);

	/** Clicks the middle of a widget. */
	void ClickOn(const UWidget* Widget);
	void ClickAt(FVector2D Screen);
	/** Clicks into the spin box's value, replaces it with the text and presses Enter. */
	void TypeInto(UGUIPropertySpinBox* Box, const FString& Text);
	/** Clicks into the text box, replaces its text and presses Enter. */
	void TypeInto(UEditableTextBox* Box, const FString& Text);
	/** What the spin box's value field shows. */
	static FString ShownText(const UGUIPropertySpinBox* Box);

	TUniquePtr<FEngineTestHarness> Harness;
	TArray<TStrongObjectPtr<UObject>> Keep;
};
