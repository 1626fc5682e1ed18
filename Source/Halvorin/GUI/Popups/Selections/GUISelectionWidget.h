#pragma once

#include "CoreMinimal.h"
#include "Core/HVPawnMode.h"
#include "GUI/Base/GUIDraggableWidget.h"
#include "Templates/Function.h"
#include "UObject/ScriptInterface.h"
#include "GUISelectionWidget.generated.h"

class AActor;
class AHVPlayerController;
class IInteractable;
class UOptionButton;

/**
 * The floating button bar the controller shows beside the selected object. Each kind of object has its own
 * subclass; the base keeps the controller, ties the Delete key to the pop-up's delete button and closes the pop-up.
 */
UCLASS()
class UGUISelectionWidget : public UGUIDraggableWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(Transient)
	TObjectPtr<AHVPlayerController> HVPlayerController;

	/** Reads the object's states into the buttons; an invalid object or controller closes the pop-up. */
	UFUNCTION(BlueprintCallable)
	virtual void InitWidget(TScriptInterface<IInteractable> NewSelectedObject, AHVPlayerController* InHVPlayerController);
	/** Pop-ups with a delete button override it; the Delete key runs it too. */
	UFUNCTION()
	virtual void OnDeleteButtonClicked();
	/** Binds the pop-up's controls to its handlers, once, when the widget is initialised. */
	virtual void BindDelegates() {}
	/** The 3D view collapses the pop-up; the plan view shows it again. */
	UFUNCTION()
	virtual void OnPawnModeChanged(EPawnMode NewMode);

	/** Lets go of the Delete key and takes the pop-up off the screen. */
	UFUNCTION(BlueprintCallable)
	void Hide();

protected:
	void NativeOnInitialized() override;
	void NativeDestruct() override;

	/** The Delete key does what the pop-up's delete button does, while the pop-up lives. */
	void BindDeleteKey();
	/** Lets go of every controller event the pop-up listens to. */
	void UnbindControllerEvents();
	void BindPawnMode();
	bool IsSpectatorView() const;

	/** The selected state of a missing button reads as off. */
	static bool IsButtonSelected(const UOptionButton* Button);
	static void SetButtonSelected(UOptionButton* Button, bool bSelected);
	static void SetWidgetShown(UWidget* Widget, bool bShown);
	/** The object's undo snapshot, taken before a change. */
	static void RecordSnapshot(UObject* Object);
	/** Text in the display unit as centimetres; text that is not a number reads as 0. */
	static float ReadDisplayLength(const FText& Text);
	/** Centimetres shown in the display unit as a plain number. */
	static FText FormatDisplayLength(float Cm);
	static FText GetUIString(const TCHAR* Key);

public:
	/**
	 * The group buttons of the model and light pop-ups: the target and every placed floor object standing on it
	 * (overlapping it across, its bottom at most StackTolerance above the target's top) become one selection.
	 */
	static void GroupWithStackedObjects(AActor* Target, AHVPlayerController* Controller);
	/** The actors GroupWithStackedObjects gathers: the target first, each once. */
	static TArray<AActor*> FindStackedObjects(AActor* Target);
	static constexpr double StackTolerance = 1.0;

protected:
	/**
	 * Runs an export unless the export button says one is running: the button is the busy mark while the export's
	 * dialog is open.
	 */
	static void RunExclusiveExport(UOptionButton* ExportButton, TFunctionRef<void()> Export);
};
