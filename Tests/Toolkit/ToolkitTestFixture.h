#pragma once

#include "CoreMinimal.h"
#include "EngineTestHarness.h"
#include "Framework/Application/SlateApplication.h"
#include "Templates/UniquePtr.h"
#include "ToolkitTestTypes.h"
#include "UObject/StrongObjectPtr.h"

#include <gtest/gtest.h>

class SWindow;

/**
 * The project's content on a running engine with a Slate application (made first, shut down last). Controls are
 * shown in a borderless window at the screen's origin, sized by the test; time passes only on the simulated clock,
 * one frame of 1/60 s at a time. English is the culture unless a test switches it.
 */
class FToolkitTest : public ::testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;

	FSlateApplication& App() const { return FSlateApplication::Get(); }
	APlayerController* Player() const { return Harness->GetPlayerController(); }

	/** Shows the content filling a window of the given size, then runs a frame so that it is laid out. */
	void Show(const TSharedRef<SWidget>& Content, FVector2D Size);
	/** One Slate frame after the clock moved by Seconds. */
	void Frame(double Seconds = 1.0 / 60.0);
	/** A point of a widget given as a fraction of its size, in screen space. */
	static FVector2D PointIn(const TSharedPtr<SWidget>& Widget, FVector2D Fraction = FVector2D(0.5, 0.5));
	void Click(FVector2D Screen);
	/** Selects everything in the focused text field, types the text and presses Enter. */
	void TypeAndEnter(const FString& Text);
	void SetCulture(const TCHAR* Name);

	template <class T>
	T* MakeWidget()
	{
		T* Widget = NewObject<T>();
		Keep.Emplace(Widget);
		return Widget;
	}
	UToolkitTestListener* MakeListener();

	TUniquePtr<FEngineTestHarness> Harness;
	TSharedPtr<SWindow> Window;
	TArray<TStrongObjectPtr<UObject>> Keep;
};
