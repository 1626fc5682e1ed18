#pragma once

#include "CoreMinimal.h"
#include "GUI/Panels/GUIDrawingTools.h"
#include "ToolbarTestTypes.generated.h"

/** What the toolbar asked of the dialogs and the render plug-in that other areas provide. */
struct FToolbarProbeLog
{
	/** (bSaveAs, bThenCreateNew) of each save dialog opened. */
	TArray<TPair<bool, bool>> SaveDialogs;
	int32 RenderManagersMade = 0;
	TArray<FString> RenderRequests;
};

/** The toolbar with its hooks into other areas recorded instead of done. */
UCLASS()
class UToolbarProbe : public UGUIDrawingTools
{
	GENERATED_BODY()

public:
	FToolbarProbeLog Log;

protected:
	void SetupSaveProjectWidget(bool bSaveAs, bool bThenCreateNew) override { Log.SaveDialogs.Emplace(bSaveAs, bThenCreateNew); }
	UObject* CreateRenderManager() override
	{
		++Log.RenderManagersMade;
		return NewObject<UObject>(this);
	}
	void RequestRenderScreenshot(UObject* RenderManager, FVector2D Resolution, UObject* Camera, const FString& BaseOutputName, const FString& OutputDirectory) override
	{
		Log.RenderRequests.Add(FString::Printf(TEXT("%s in %s, camera %s"), *BaseOutputName, *OutputDirectory, Camera ? TEXT("set") : TEXT("none")));
	}
};
