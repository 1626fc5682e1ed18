#pragma once

#include "CoreMinimal.h"
#include "Actors/Interfaces/Interactable.h"
#include "Blueprint/UserWidget.h"
#include "UObject/ScriptInterface.h"
#include "GUI_PP_Base.generated.h"

/**
 * A property panel: the numeric fields of one selected object, bound to that object's view model. A panel is made
 * for one object and never re-targeted. The order of its set-up is what keeps edits from echoing: listeners are
 * bound first, the controls are filled (setting a spin box never raises its change event), and the controls'
 * handlers are bound only on the next tick, so no value set during set-up reaches the object.
 */
UCLASS(Abstract)
class UGUI_PP_Base : public UUserWidget
{
	GENERATED_BODY()

public:
	/** Binds the panel to its object; called once, before the panel is added to its container. */
	virtual void SetObject(const TScriptInterface<IInteractable>& Object);
	/** Fills every control from the view model; the base only schedules BindDelegates for the next tick. */
	virtual void SetupSpinBoxes();
	/** Connects each control's change event to the panel's handler, once. */
	virtual void BindDelegates() {}

protected:
	/** Closes the shared colour picker: it edits an object this panel no longer shows. */
	void NativeDestruct() override;

	/** Runs BindDelegates on the world's next tick, never once the panel is gone. */
	void ScheduleBindDelegates();
};
