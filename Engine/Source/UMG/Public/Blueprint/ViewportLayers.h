#pragma once

#include "CoreMinimal.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "Blueprint/UserWidget.h"
#include "Engine/GameViewportClient.h"
#include "Widgets/Layout/SConstraintCanvas.h"
#include "Widgets/SOverlay.h"
#include "Widgets/SWindow.h"

class UGameViewportClient;
class UUserWidget;

/**
 * The user interface over one game viewport: layers in z-order (higher above, equal z-orders in the order they
 * were added), each a user widget placed by its viewport placement (by default filling the viewport) or any
 * Slate content. The layers are laid out in layout units (viewport pixels divided by the viewport's DPI scale).
 * While the Slate application runs they live in a game window of the viewport's size at the origin, so the
 * application's hit testing, input routing and painting reach them.
 */
class FViewportLayers
{
public:
	~FViewportLayers();
	FViewportLayers(const FViewportLayers&) = delete;
	FViewportLayers& operator=(const FViewportLayers&) = delete;

	/** The layers of a viewport client, made on first use when bCreate. */
	static FViewportLayers* Get(UGameViewportClient* Viewport, bool bCreate = true);
	/** The layers of the engine's game viewport, or null without one. */
	static FViewportLayers* GetForGameViewport(bool bCreate = true);
	/** Hooks the user-interface frame (layers follow their viewport, constructed widgets tick) into the engine tick; once. */
	static void RegisterEngineHooks();
	/** Drops the layers of viewports that are gone or no longer the engine's. */
	static void PruneStale();

	bool AddWidget(UUserWidget* Widget, int32 ZOrder);
	bool RemoveWidget(UUserWidget* Widget);
	bool Contains(const UUserWidget* Widget) const;
	/** The z-order the widget was added at; false when it is not in the viewport. */
	bool GetZOrder(const UUserWidget* Widget, int32& OutZOrder) const;
	/** Re-reads the widget's viewport placement. */
	void UpdatePlacement(UUserWidget* Widget);
	/** The user widgets, lowest layer first. */
	TArray<UUserWidget*> GetWidgets() const;

	void AddViewportWidgetContent(TSharedRef<SWidget> Content, int32 ZOrder = 0);
	void RemoveViewportWidgetContent(TSharedRef<SWidget> Content);
	void RemoveAllViewportWidgets();

	TSharedRef<SOverlay> GetRoot() const { return Root; }
	/** The game window, when the Slate application runs. */
	TSharedPtr<SWindow> GetWindow() const { return Window; }
	UGameViewportClient* GetViewportClient() const { return Viewport.Get(); }
	/** The layout size of the viewport (its pixels over the DPI scale). */
	FVector2D GetLayoutSize() const;
	float GetDPIScale() const;

	/** Makes the window (once the Slate application exists) and keeps its size and scale those of the viewport. */
	void SyncWithViewport();
	/** Whether a visible, hit-testable widget of the user interface lies under a point of the viewport (pixels). */
	bool IsPointerOverUI(FVector2D ViewportPosition) const;

private:
	explicit FViewportLayers(UGameViewportClient* InViewport);

	struct FLayer
	{
		TWeakObjectPtr<UUserWidget> Widget;
		TSharedPtr<SWidget> Content;
		TSharedPtr<SConstraintCanvas> Canvas;
		SConstraintCanvas::FSlot* CanvasSlot = nullptr;
		int32 ZOrder = 0;
	};
	void ApplyPlacement(FLayer& Layer) const;
	int32 FindLayer(const UUserWidget* Widget) const;
	void RemoveLayerAt(int32 Index);

	TWeakObjectPtr<UGameViewportClient> Viewport;
	TSharedRef<SOverlay> Root;
	TSharedPtr<SWindow> Window;
	TArray<FLayer> Layers;
};
