#pragma once

#include "CoreMinimal.h"
#include "Core/HVPlayerController.h"
#include "EngineTestHarness.h"
#include "Framework/Application/SlateApplication.h"
#include "Templates/UniquePtr.h"
#include "UObject/StrongObjectPtr.h"

#include <gtest/gtest.h>

class UEnhancedInputLocalPlayerSubsystem;
class UGUIDrawingField;
class UInputMappingContext;
class UUserWidget;

/**
 * The editing map of the project's own content on a running engine, with a Slate application (made first, shut
 * down last) and a 1080 x 720 viewport at a DPI scale of 1. Subclasses may open another map of the same content
 * instead, or choose another viewport size and the engine's own DPI rule.
 */
class FPlayerControllerTest : public ::testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;

	/** The folder holding Config/ and Content/ for the harness; the project's own by default. */
	virtual FString GetProjectDir() const;
	/** The map the test starts on; opened after the viewport has its size, so the controller sees it. */
	virtual FString GetMapName() const { return TEXT("L_FloorPlan"); }
	/** The viewport's size in pixels, set before the map opens. */
	virtual FIntPoint GetViewportSize() const { return FIntPoint(1080, 720); }
	/** Whether the UI scale follows the engine's rule for the viewport size rather than staying at 1. */
	virtual bool UsesEngineDPIScale() const { return false; }
	/** Called once the engine runs and before the map opens. */
	virtual void BeforeMapOpens() {}

	/** One engine frame, then one Slate frame so that geometry is laid out. */
	void TickFrame(float Seconds = 1.0f / 60.0f);
	/** A key through the controller, as the viewport hands it on, followed by one frame. */
	void Key(FKey Key, EInputEvent Event);

	FSlateApplication& App() const { return FSlateApplication::Get(); }
	AHVPlayerController* Controller() const;
	UEnhancedInputLocalPlayerSubsystem* Input() const;
	UGUIDrawingField* Canvas() const;
	/** The priority of a context among the applied ones, or -1 when it is not applied. */
	int32 PriorityOf(const UInputMappingContext* Context) const;
	/** The widget's z-order in the viewport, or -1 when it is not there. */
	int32 ZOrderOf(const UUserWidget* Widget) const;
	int32 LocalSaves() const;

	TUniquePtr<FEngineTestHarness> Harness;
	TArray<TStrongObjectPtr<UObject>> Keep;
};
