#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "Core/HVPlayerController.h"
#include "EngineTestHarness.h"
#include "Framework/Application/SlateApplication.h"
#include "Templates/UniquePtr.h"
#include "UObject/StrongObjectPtr.h"

#include <gtest/gtest.h>

class UHVGameUserSettings;
class UWidget;

/**
 * The editing map of the project's own content with a Slate application (made first, shut down last) and a
 * 1280 x 1200 viewport at a DPI scale of 1, in English, with no user presets and centimetres shown. Widgets come
 * from the content's layouts; the user clicks through the Slate driver and time passes on the simulated clock.
 */
class FAmbianceTest : public ::testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;

	/** One engine frame, then one Slate frame so that geometry is laid out. */
	void TickFrame(float Seconds = 1.0f / 60.0f);
	FSlateApplication& App() const { return FSlateApplication::Get(); }
	AHVPlayerController* Controller() const;
	UHVGameUserSettings* Settings() const;

	/** A widget of the layout at /Game/UI/Panels/<Path>, owned by the controller, in the viewport and laid out. */
	template <class T>
	T* AddLayout(const TCHAR* Path)
	{
		return Cast<T>(AddLayoutOf(Path, T::StaticClass()));
	}
	UUserWidget* AddLayoutOf(const TCHAR* Path, UClass* Expected);
	/** A left click at a widget's centre, then a frame. */
	void Click(const UWidget* Widget);
	/** Lets the undo manager's quiet period pass so that pending snapshots become steps. */
	void SettleUndo();

	TUniquePtr<FEngineTestHarness> Harness;
	TArray<TStrongObjectPtr<UObject>> Keep;
};
