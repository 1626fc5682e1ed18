#pragma once

#include "CoreMinimal.h"
#include "Actors/Interfaces/Interactable.h"
#include "GameFramework/Actor.h"
#include "GUI/Panels/GUIAmbiancePanel.h"
#include "GUI/Panels/GUIDrawingTools.h"
#include "GUI/Panels/Properties/GUI_PP_Base.h"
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

/** The ambiance panel with the sun placements it was asked for recorded as (elevation, azimuth). */
UCLASS()
class UToolbarSunProbePanel : public UGUIAmbiancePanel
{
	GENERATED_BODY()

public:
	TArray<FVector2D> SunPositions;

protected:
	void SetSunPositionBP_Implementation(float NormalizedSunPitch, float NormalizedSunYaw) override { SunPositions.Emplace(NormalizedSunPitch, NormalizedSunYaw); }
};

/** How often a property panel of the class below was handed an object. */
inline int32 GToolbarTestPanelObjectsShown = 0;

/** A property panel that counts the objects it is shown. */
UCLASS()
class UToolbarTestPropertyPanel : public UGUI_PP_Base
{
	GENERATED_BODY()

public:
	void SetObject(const TScriptInterface<IInteractable>& Object) override
	{
		++GToolbarTestPanelObjectsShown;
		Super::SetObject(Object);
	}
};

/** A selectable wall without geometry. */
UCLASS()
class AToolbarTestSelectable : public AActor, public IInteractable
{
	GENERATED_BODY()

public:
	ESelectableTypes GetSelectableType() const override { return ESelectableTypes::Wall; }
};
