#pragma once

#include "CoreMinimal.h"
#include "DrawingTestTypes.h"
#include "EngineTestHarness.h"
#include "Framework/Application/SlateApplication.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "Templates/UniquePtr.h"
#include "UObject/StrongObjectPtr.h"

#include <gtest/gtest.h>

class UGUITool;

/**
 * The project's own content on a running engine, with a Slate application (made first, shut down last, so the
 * viewport's window lives in it), a 1280 x 720 viewport at a DPI scale of 1, and the plan canvas from its layout
 * filling the viewport at z-order 0, as the controller places it.
 */
class FDrawingFieldTest : public ::testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;

	/** One engine frame, then one Slate frame so that geometry is laid out. */
	void TickFrame();

	FSlateApplication& App() const { return FSlateApplication::Get(); }
	APlayerController* Player() const { return Harness->GetPlayerController(); }
	UGUIDrawingField* Canvas() const { return CanvasWidget.Get(); }

	/** The screen position of a point given relative to the canvas centre, in canvas-local pixels. */
	FVector2D ScreenFromCentre(FVector2D Offset) const;
	/** The plan point under a screen position, unrounded. */
	FVector2D PlanUnder(FVector2D Screen) const;

	UDrawingTestListener* MakeListener(const TCHAR* Name);
	/** A tool button from its layout, shown at the top of the viewport in its own slot (the Index-th from the left). */
	UGUITool* MakeToolButton(EDrawingTools Type, int32 Index, UClass* AssociatedClass = nullptr);
	FVector2D ButtonCentre(int32 Index) const;
	/** Presses and releases a button at a screen position. */
	void Click(FVector2D Screen, FKey Button);

	TUniquePtr<FEngineTestHarness> Harness;
	TStrongObjectPtr<UGUIDrawingField> CanvasWidget;
	TArray<TStrongObjectPtr<UObject>> Keep;
};
