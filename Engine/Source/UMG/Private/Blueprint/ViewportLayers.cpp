/*
 * Keeps the user interface layers of a game viewport and shows them in a borderless Slate window
 * without a background, laid over the 3D scene. Get finds or creates the layers for a viewport
 * client in a process-wide list. The engine's interface tick fits each window to its viewport and
 * then ticks the constructed user widgets, while stale layers are dropped before garbage
 * collection. A user widget sits in its own constraint canvas inside the root overlay, so it can
 * be anchored and sized; plain Slate content goes into the overlay directly.
 */
#include "Blueprint/ViewportLayers.h"

#include "Blueprint/UserWidget.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Framework/Application/SlateApplication.h"
#include "Styling/CoreStyle.h"
#include "UMGLogs.h"
#include "UObject/UObjectGlobals.h"

namespace
{
	// Pairs a viewport client with the layers it owns. The client is held weakly, so an entry does
	// not keep it alive; PruneStale removes the entry once the client is gone.
	struct FLayersEntry
	{
		TWeakObjectPtr<UGameViewportClient> Viewport;
		TUniquePtr<FViewportLayers> Layers;
	};

	// Never freed: layers may still hold Slate widgets of user widgets when the process ends, and the object
	// registry is torn down in no fixed order against function statics.
	TArray<FLayersEntry>& AllLayers()
	{
		static TArray<FLayersEntry>* Entries = new TArray<FLayersEntry>();
		return *Entries;
	}

	/**
	 * The core window style without its background: the 3D view is drawn first and the layers over it, so a filled
	 * window would hide the scene wherever no widget covers it.
	 */
	const FWindowStyle& OverlayWindowStyle()
	{
		// Built once, on first use, from a copy, so the core style that other windows use stays
		// unchanged.
		static const FWindowStyle Style = []()
		{
			FWindowStyle Copy = FCoreStyle::Get().GetWidgetStyle<FWindowStyle>(FName(TEXT("Window")));
			Copy.SetBackgroundBrush(FSlateNoResource());
			return Copy;
		}();
		return Style;
	}

	void TickUserInterface(float DeltaSeconds)
	{
		// All windows are fitted before any widget ticks, so widget code sees the current size and
		// scale.
		for (FLayersEntry& Entry : AllLayers())
		{
			if (Entry.Layers)
			{
				Entry.Layers->SyncWithViewport();
			}
		}
		UUserWidget::TickConstructedWidgets(DeltaSeconds);
	}

}

void FViewportLayers::RegisterEngineHooks()
{
	static bool bRegistered = false;
	// The delegates are bound once for the whole process. Binding again would tick every widget
	// twice per frame.
	if (bRegistered)
	{
		return;
	}
	bRegistered = true;
	UEngine::OnUserInterfaceTick().AddStatic(&TickUserInterface);
	FCoreUObjectDelegates::GetPreGarbageCollectDelegate().AddStatic(&FViewportLayers::PruneStale);
}

FViewportLayers::FViewportLayers(UGameViewportClient* InViewport)
	: Viewport(InViewport), Root(SNew(SOverlay))
{
	// The overlay covers the whole viewport but takes no hits itself, so pointer input in its
	// empty areas is not caught by it.
	Root->SetVisibility(EVisibility::SelfHitTestInvisible);
}

FViewportLayers::~FViewportLayers()
{
	// The layers go first, so the user widgets are destructed while the root and the window still
	// exist.
	RemoveAllViewportWidgets();
	if (Window && FSlateApplication::IsInitialized())
	{
		const TArray<TSharedRef<SWindow>>& Windows = FSlateApplication::Get().GetTopLevelWindows();
		// Slate may have been restarted since the window was made, so it is destroyed only if the
		// current application still lists it.
		if (Windows.ContainsByPredicate([this](const TSharedRef<SWindow>& Candidate) { return &Candidate.Get() == Window.Get(); }))
		{
			FSlateApplication::Get().DestroyWindowImmediately(Window.ToSharedRef());
		}
	}
}

FViewportLayers* FViewportLayers::Get(UGameViewportClient* InViewport, bool bCreate)
{
	if (!InViewport)
	{
		return nullptr;
	}
	RegisterEngineHooks();
	for (FLayersEntry& Entry : AllLayers())
	{
		if (Entry.Viewport.Get() == InViewport)
		{
			return Entry.Layers.Get();
		}
	}
	if (!bCreate)
	{
		return nullptr;
	}
	FLayersEntry& Entry = AllLayers().AddDefaulted_GetRef();
	Entry.Viewport = InViewport;
	Entry.Layers = TUniquePtr<FViewportLayers>(new FViewportLayers(InViewport));
	// Makes the window at once if Slate is running. Otherwise a later tick or AddWidget does it.
	Entry.Layers->SyncWithViewport();
	return Entry.Layers.Get();
}

FViewportLayers* FViewportLayers::GetForGameViewport(bool bCreate)
{
	return GEngine ? Get(GEngine->GameViewport, bCreate) : nullptr;
}

void FViewportLayers::PruneStale()
{
	TArray<FLayersEntry>& Entries = AllLayers();
	// Runs backwards, so that removing an entry does not shift those still to be visited.
	for (int32 Index = Entries.Num() - 1; Index >= 0; --Index)
	{
		UGameViewportClient* Client = Entries[Index].Viewport.Get();
		// A client that is still alive counts as stale too once it is no longer the engine's game
		// viewport.
		if (!Client || !GEngine || GEngine->GameViewport != Client)
		{
			// Taken out first: destroying the layers destructs widgets, whose code may look the layers up.
			TUniquePtr<FViewportLayers> Gone = MoveTemp(Entries[Index].Layers);
			Entries.RemoveAt(Index);
			Gone.Reset();
		}
	}
}

float FViewportLayers::GetDPIScale() const
{
	const UGameViewportClient* Client = Viewport.Get();
	return Client ? Client->GetDPIScale() : 1.0f;
}

FVector2D FViewportLayers::GetLayoutSize() const
{
	const UGameViewportClient* Client = Viewport.Get();
	if (!Client)
	{
		return FVector2D::ZeroVector;
	}
	FVector2D Size;
	Client->GetViewportSize(Size);
	// The size in layout units: 1920 by 1080 pixels at scale 1.5 gives 1280 by 720.
	return Size / (double)GetDPIScale();
}

void FViewportLayers::SyncWithViewport()
{
	const UGameViewportClient* Client = Viewport.Get();
	if (!Client || !FSlateApplication::IsInitialized())
	{
		return;
	}
	FSlateApplication& Application = FSlateApplication::Get();
	// A valid pointer is not enough: the window may belong to an application that has since been
	// replaced.
	const bool bInApplication = Window.IsValid() && Application.GetTopLevelWindows().ContainsByPredicate([this](const TSharedRef<SWindow>& Candidate) { return &Candidate.Get() == Window.Get(); });
	FVector2D PixelSize;
	Client->GetViewportSize(PixelSize);
	if (!bInApplication)
	{
		// A new application (tests make one per case) gets a new window; the layers move into it.
		if (Window)
		{
			// The old window must let go of the root before the new one takes it, since a Slate
			// widget belongs to one parent at a time.
			Window->SetContent(SNullWidget::NullWidget);
		}
		Window = SNew(SWindow)
					 .Type(EWindowType::GameWindow)
					 .Style(&OverlayWindowStyle())
					 .CreateTitleBar(false)
					 .SizingRule(ESizingRule::FixedSize)
					 .ScreenPosition(FVector2D::ZeroVector)
					 .ClientSize(PixelSize)
					 .FocusWhenFirstShown(false)[Root];
		// As with the root, the window itself takes no hits while the widgets inside it still can.
		Window->SetVisibility(EVisibility::SelfHitTestInvisible);
		Application.AddWindow(Window.ToSharedRef());
	}
	// Resized only when the size differs, as this runs on every interface tick. The scale below is
	// set each time, since it can change on its own.
	if (Window->GetClientSizeInScreen() != PixelSize)
	{
		Window->Resize(PixelSize);
	}
	Window->SetDPIScaleFactor(GetDPIScale());
}

bool FViewportLayers::IsPointerOverUI(FVector2D ViewportPosition) const
{
	if (!Window || !FSlateApplication::IsInitialized())
	{
		return false;
	}
	// Slate looks up widgets by desktop position, so the window's corner is added to the viewport
	// position.
	const FVector2D ScreenPosition = Window->GetPositionInScreen() + ViewportPosition;
	TSharedPtr<SWidget> Hit = FSlateApplication::Get().GetTopmostWidgetAt(ScreenPosition);
	// The window and the root overlay cover the whole viewport, so a hit on either means there is
	// no real widget under the pointer.
	return Hit.IsValid() && Hit != Window && Hit != StaticCastSharedRef<SWidget>(Root);
}

int32 FViewportLayers::FindLayer(const UUserWidget* Widget) const
{
	for (int32 Index = 0; Index < Layers.Num(); ++Index)
	{
		// The null check matters: layers of plain Slate content, and those whose widget has died,
		// hold a null pointer that a null argument would match.
		if (Widget && Layers[Index].Widget.Get() == Widget)
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

bool FViewportLayers::Contains(const UUserWidget* Widget) const
{
	return FindLayer(Widget) != INDEX_NONE;
}

bool FViewportLayers::GetZOrder(const UUserWidget* Widget, int32& OutZOrder) const
{
	const int32 Index = FindLayer(Widget);
	if (Index == INDEX_NONE)
	{
		return false;
	}
	// OutZOrder is written only when the widget is found; otherwise the caller's value stays as it
	// was.
	OutZOrder = Layers[Index].ZOrder;
	return true;
}

bool FViewportLayers::AddWidget(UUserWidget* Widget, int32 ZOrder)
{
	if (!Widget || Contains(Widget))
	{
		return false;
	}
	// Makes sure the window exists with the right size and scale before the widget is built.
	SyncWithViewport();
	FLayer Layer;
	Layer.Widget = Widget;
	Layer.ZOrder = ZOrder;
	Layer.Canvas = SNew(SConstraintCanvas);
	Layer.Canvas->SetVisibility(EVisibility::SelfHitTestInvisible);
	// A plain pointer into the canvas, which owns the slot, so it is valid only as long as
	// Layer.Canvas holds the canvas.
	Layer.CanvasSlot = &Layer.Canvas->AddSlot();
	Layers.Add(Layer);
	// The layer is recorded before the widget is built, so its NativeConstruct already sees it in the viewport.
	TSharedRef<SWidget> Content = Widget->TakeWidget();
	FLayer& Added = Layers.Last();
	Added.Content = Content;
	(*Added.CanvasSlot)[Content];
	// Applies the position, size, anchors and alignment that were set before the widget was added.
	ApplyPlacement(Added);
	Root->AddSlot(ZOrder)[Added.Canvas.ToSharedRef()];
	return true;
}

bool FViewportLayers::RemoveWidget(UUserWidget* Widget)
{
	const int32 Index = FindLayer(Widget);
	if (Index == INDEX_NONE)
	{
		return false;
	}
	RemoveLayerAt(Index);
	return true;
}

void FViewportLayers::RemoveLayerAt(int32 Index)
{
	// The layer is moved out and its entry removed before its content is released. Releasing it
	// may run NativeDestruct, and code there that looks up the layers must find the list
	// consistent and this widget gone.
	FLayer Layer = MoveTemp(Layers[Index]);
	Layers.RemoveAt(Index);
	if (Layer.Canvas)
	{
		Root->RemoveSlot(Layer.Canvas.ToSharedRef());
	}
	// Dropping the last references destroys the user widget's Slate widget, which destructs it.
	Layer.CanvasSlot = nullptr;
	Layer.Canvas.Reset();
	Layer.Content.Reset();
}

void FViewportLayers::UpdatePlacement(UUserWidget* Widget)
{
	const int32 Index = FindLayer(Widget);
	if (Index != INDEX_NONE)
	{
		ApplyPlacement(Layers[Index]);
	}
}

void FViewportLayers::ApplyPlacement(FLayer& Layer) const
{
	const UUserWidget* Widget = Layer.Widget.Get();
	// Plain Slate content has no canvas slot, and a widget that has died has no placement to read.
	if (!Widget || !Layer.CanvasSlot)
	{
		return;
	}
	const FUserWidgetViewportPlacement& Placement = Widget->GetViewportPlacement();
	Layer.CanvasSlot->SetAnchors(Placement.Anchors);
	Layer.CanvasSlot->SetOffset(Placement.Offsets);
	Layer.CanvasSlot->SetAlignment(Placement.Alignment);
	Layer.CanvasSlot->SetAutoSize(Placement.bAutoSize);
}

TArray<UUserWidget*> FViewportLayers::GetWidgets() const
{
	// Indices are sorted instead of the layers, which stay in the order they were added. Z-orders
	// 5, 0, 5 give the indices 1, 0, 2.
	TArray<int32> Order;
	for (int32 Index = 0; Index < Layers.Num(); ++Index)
	{
		Order.Add(Index);
	}
	// Stable, so equal z-orders keep the order they were added in, as the overlay paints them.
	Order.StableSort([this](int32 A, int32 B) { return Layers[A].ZOrder < Layers[B].ZOrder; });
	TArray<UUserWidget*> Widgets;
	for (int32 Index : Order)
	{
		// Skips plain Slate content and widgets that no longer exist, so the result may be shorter
		// than the list of layers.
		if (UUserWidget* Widget = Layers[Index].Widget.Get())
		{
			Widgets.Add(Widget);
		}
	}
	return Widgets;
}

void FViewportLayers::AddViewportWidgetContent(TSharedRef<SWidget> Content, int32 ZOrder)
{
	// Canvas and Widget stay empty, which marks the layer as plain content. UpdatePlacement and
	// Contains therefore do not find it.
	FLayer Layer;
	Layer.Content = Content;
	Layer.ZOrder = ZOrder;
	Layers.Add(Layer);
	Root->AddSlot(ZOrder)[Content];
}

void FViewportLayers::RemoveViewportWidgetContent(TSharedRef<SWidget> Content)
{
	for (int32 Index = 0; Index < Layers.Num(); ++Index)
	{
		// The canvas check limits this to plain content, so a user widget's Slate widget passed in
		// here is not removed. Unknown content is ignored.
		if (!Layers[Index].Canvas && Layers[Index].Content == Content)
		{
			Root->RemoveSlot(Content);
			Layers.RemoveAt(Index);
			return;
		}
	}
}

void FViewportLayers::RemoveAllViewportWidgets()
{
	// The count is read afresh on each pass, because destructing a widget may itself change the
	// list. Working from the end means the remaining entries do not shift.
	while (Layers.Num() > 0)
	{
		const int32 Last = Layers.Num() - 1;
		if (Layers[Last].Canvas)
		{
			RemoveLayerAt(Last);
		}
		else
		{
			Root->RemoveSlot(Layers[Last].Content.ToSharedRef());
			Layers.RemoveAt(Last);
		}
	}
}
