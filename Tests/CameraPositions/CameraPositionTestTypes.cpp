#include "CameraPositionTestTypes.h"

#include "Blueprint/WidgetTree.h"
#include "Components/CanvasPanel.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/HorizontalBox.h"

const FVector2D UCameraPositionTestStrip::StripPosition(200.0, 600.0);

void UCameraPositionTestAmbiance::ApplySaveData(const FInstancedStruct& SaveData)
{
	// Every record is logged, even one of another type, but only an ambiance record replaces
	// Current.
	Applied.Add(SaveData);
	if (const FAmbianceSaveData* Record = SaveData.GetPtr<FAmbianceSaveData>())
	{
		Current = *Record;
	}
}

void UCameraPositionTestStrip::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	Canvas = WidgetTree->ConstructWidget<UCanvasPanel>(UCanvasPanel::StaticClass(), TEXT("StripCanvas"));
	// The root is set during initialisation, before the widget is built for the screen.
	WidgetTree->RootWidget = Canvas;
	Strip = WidgetTree->ConstructWidget<UHorizontalBox>(UHorizontalBox::StaticClass(), TEXT("Strip"));
	StripSlot = Canvas->AddChildToCanvas(Strip);
	StripSlot->SetAutoSize(true);
	StripSlot->SetPosition(StripPosition);
}
