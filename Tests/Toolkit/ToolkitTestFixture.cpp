/*
 * Builds the engine and Slate for each test, takes them down in reverse and turns test calls into
 * simulated input. Click and TypeAndEnter end with a Frame, so their effects are laid out when
 * they return.
 */
#include "ToolkitTestFixture.h"

#include "HAL/ProcessClock.h"
#include "Internationalization/Internationalization.h"
#include "Widgets/SWindow.h"

void FToolkitTest::SetUp()
{
	FSlateApplication::Create();
	FEngineTestOptions Options;
	Options.ProjectDir = TEXT(HALVORIN_PROJECT_DIR);
	Options.Map = TEXT("EntryMap");
	Harness = MakeUnique<FEngineTestHarness>(Options);
	ASSERT_TRUE(Harness->IsReady());
	SetCulture(TEXT("en"));
	// Double clicks are asked for by the tests that need them; plain clicks in a row stay clicks.
	App().SetDoubleClickDetection(false);
}

void FToolkitTest::TearDown()
{
	// The window and the kept objects are released while the engine and Slate still exist.
	if (Window.IsValid())
	{
		App().DestroyWindowImmediately(Window.ToSharedRef());
		Window.Reset();
	}
	Keep.Empty();
	Harness.Reset();
	FSlateApplication::Shutdown();
	// The culture belongs to the process, so a switched one would leak into the next test.
	FInternationalization::Get().SetCurrentCulture(TEXT("en"));
}

void FToolkitTest::SetCulture(const TCHAR* Name)
{
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(Name));
}

void FToolkitTest::Show(const TSharedRef<SWidget>& Content, FVector2D Size)
{
	if (Window.IsValid())
	{
		App().DestroyWindowImmediately(Window.ToSharedRef());
	}
	Window = SNew(SWindow).CreateTitleBar(false).ScreenPosition(FVector2D(0, 0)).ClientSize(Size)[Content];
	App().AddWindow(Window.ToSharedRef());
	Frame();
}

void FToolkitTest::Frame(double Seconds)
{
	// The clock moves first, so that the tick sees the new time.
	FProcessClock::AdvanceSeconds(Seconds);
	App().Tick();
}

FVector2D FToolkitTest::PointIn(const TSharedPtr<SWidget>& Widget, FVector2D Fraction)
{
	// The geometry is that of the last frame; after a layout change run Frame before asking for a
	// point.
	const FGeometry& Geometry = Widget->GetCachedGeometry();
	const FVector2D Size = Geometry.GetLocalSize();
	return Geometry.LocalToAbsolute(FVector2D(Size.X * Fraction.X, Size.Y * Fraction.Y));
}

void FToolkitTest::Click(FVector2D Screen)
{
	App().MoveMouse(Screen);
	App().PressMouseButton();
	App().ReleaseMouseButton();
	Frame();
}

void FToolkitTest::TypeAndEnter(const FString& Text)
{
	App().TypeText(Text);
	App().TypeKey(EKeys::Enter);
	Frame();
}

UToolkitTestListener* FToolkitTest::MakeListener()
{
	UToolkitTestListener* Listener = NewObject<UToolkitTestListener>();
	// The strong pointer keeps garbage collection from taking the listener.
	Keep.Emplace(Listener);
	return Listener;
}
