/*
 * An empty object or a missing world ends the set-up quietly with nothing scheduled; otherwise the
 * handlers are bound one tick later, after the derived panel has filled its controls.
 */
#include "GUI/Panels/Properties/GUI_PP_Base.h"

#include "Engine/World.h"
#include "TimerManager.h"
#include "Utils/HVColorPickerUtils.h"

void UGUI_PP_Base::SetObject(const TScriptInterface<IInteractable>& Object)
{
	if (Object.GetObject())
	{
		SetupSpinBoxes();
	}
}

void UGUI_PP_Base::SetupSpinBoxes()
{
	ScheduleBindDelegates();
}

void UGUI_PP_Base::ScheduleBindDelegates()
{
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().SetTimerForNextTick(this, &UGUI_PP_Base::BindDelegates);
	}
}

void UGUI_PP_Base::NativeDestruct()
{
	HVColorPickerUtils::DestroyColorPicker();
	Super::NativeDestruct();
}
