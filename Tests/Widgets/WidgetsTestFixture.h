#pragma once

#include "CoreMinimal.h"
#include "EngineTestHarness.h"
#include "Framework/Application/SlateApplication.h"
#include "Templates/UniquePtr.h"
#include "UObject/StrongObjectPtr.h"

#include <gtest/gtest.h>

class UUserWidget;
class UWidget;

/**
 * The project's content on a running engine with the editing map, a Slate application (made first, shut down
 * last), and a 1280 x 720 viewport whose DPI scale the test may change.
 */
class FWidgetsTest : public ::testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;

	/** One engine frame of Seconds, then one Slate frame so that geometry and active timers follow. */
	void TickFrame(float Seconds = 0.05f);
	/** Frames of FrameSeconds until Seconds have passed. */
	void AdvanceSeconds(double Seconds, float FrameSeconds = 0.05f);

	FSlateApplication& App() const { return FSlateApplication::Get(); }
	APlayerController* Player() const { return Harness->GetPlayerController(); }
	UWorld* World() const { return Harness->GetWorld(); }

	/** A user widget of a layout's class, kept alive for the test. */
	template <class T>
	T* MakeFromLayout(const TCHAR* LayoutPath)
	{
		UClass* Layout = LoadClass<UUserWidget>(nullptr, LayoutPath);
		if (!Layout)
		{
			ADD_FAILURE() << "layout does not load: " << TCHAR_TO_UTF8(LayoutPath);
			return nullptr;
		}
		T* Widget = CreateWidget<T>(Player(), Layout);
		if (Widget)
		{
			Keep.Emplace(Widget);
		}
		return Widget;
	}
	/** A plain user widget with Root as its tree's root, kept alive for the test. */
	UUserWidget* MakeHost(TFunctionRef<UWidget*(UUserWidget& Host)> MakeRoot);
	void Keep1(UObject* Object) { Keep.Emplace(Object); }

	/** The widget's last painted rectangle on screen. */
	static FSlateRect RectOf(const UWidget* Widget);
	void Click(FVector2D Screen, FKey Button = EKeys::LeftMouseButton);
	void Drag(FVector2D From, FVector2D To);

	float DPIScale = 1.0f;
	TUniquePtr<FEngineTestHarness> Harness;
	TArray<TStrongObjectPtr<UObject>> Keep;
};
