/*
 * Runs the pop-up whose buttons act on one selected light. InitWidget resolves that light, fetches
 * its view model and copies the light's state onto the buttons; with no light set, the handlers do
 * nothing or fall back to white. Colour takes its own path: from the picker into the view model,
 * and from the view model's change delegate back to the colour button. NativeDestruct ends that
 * path by closing the picker and dropping the listeners.
 */
#include "GUI/Popups/Selections/GUISelection_Light.h"

#include "Actors/BaseLightActor.h"
#include "Actors/Interfaces/SaveInterface.h"
#include "Actors/LightTargetActor.h"
#include "Components/Button.h"
#include "Core/HVPlayerController.h"
#include "Engine/World.h"
#include "GUI/Base/OptionButton.h"
#include "Utils/HVColorPickerUtils.h"
#include "ViewModels/HVViewModelSubsystem.h"
#include "ViewModels/LightViewModel.h"
#include "Widgets/Colors/SColorPicker.h"

namespace
{
// One index serves both the change delegate and the colour value, so the two lookups must keep
// using the same field.
constexpr uint8 LightColorField = static_cast<uint8>(ELightVMColorProp::LightColor);
}

// Each button is optional in the layout, hence the null checks. AddUniqueDynamic keeps a repeated
// call from making one click run its handler twice.
void UGUISelection_Light::BindDelegates()
{
	if (CopyButton)
	{
		CopyButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_Light::OnCopyButtonClicked);
	}
	if (RotateRollButton)
	{
		RotateRollButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_Light::OnRotateRollButtonClicked);
	}
	if (RotatePitchButton)
	{
		RotatePitchButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_Light::OnRotatePitchButtonClicked);
	}
	if (LockButton)
	{
		LockButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_Light::OnLockButtonClicked);
	}
	if (DeleteButton)
	{
		DeleteButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_Light::OnDeleteButtonClicked);
	}
	if (ToggleTargetActorButton)
	{
		ToggleTargetActorButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_Light::OnToggleTargetActorButtonClicked);
	}
	if (ToggleVisibilityButton)
	{
		ToggleVisibilityButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_Light::OnToggleVisibilityButtonClicked);
	}
	if (LightColorButton)
	{
		LightColorButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_Light::OpenColorPicker);
	}
	if (GroupButton)
	{
		GroupButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_Light::OnGroupButtonClicked);
	}
}

void UGUISelection_Light::InitWidget(TScriptInterface<IInteractable> NewSelectedObject, AHVPlayerController* InHVPlayerController)
{
	Super::InitWidget(NewSelectedObject, InHVPlayerController);
	if (!HVPlayerController)
	{
		return;
	}
	SelectedObject = NewSelectedObject;
	TargetLightActor = Cast<ABaseLightActor>(NewSelectedObject.GetObject());
	// The selection may be the aim target instead of the light; its parent light is then taken, so
	// the buttons work the same from either one.
	if (const ALightTargetActor* Target = Cast<ALightTargetActor>(NewSelectedObject.GetObject()))
	{
		TargetLightActor = Target->ParentLightActor;
	}
	if (!TargetLightActor)
	{
		return;
	}
	UWorld* World = GetWorld();
	UHVViewModelSubsystem* ViewModels = World ? World->GetSubsystem<UHVViewModelSubsystem>() : nullptr;
	// Without a world or subsystem the view model stays null, and ListenToColor then paints the
	// button white.
	ViewModel = ViewModels ? ViewModels->GetOrCreateViewModel<ULightViewModel>(TScriptInterface<IInteractable>(TargetLightActor.Get())) : nullptr;
	ListenToColor();

	SetButtonSelected(LockButton, TargetLightActor->LockEnabled());
	SetButtonSelected(ToggleVisibilityButton, TargetLightActor->LightComponentVisible());
	BindDeleteKey();
	if (TargetLightActor->SupportsTargetActor())
	{
		SetWidgetShown(ToggleTargetActorButton, true);
		ShowTargetState(TargetLightActor->HasTargetActor());
	}
	else
	{
		SetWidgetShown(ToggleTargetActorButton, false);
	}
}

void UGUISelection_Light::NativeDestruct()
{
	// The picker goes first, so it is closed before the listeners are removed and the base class
	// tears the widget down.
	HVColorPickerUtils::DestroyColorPicker();
	if (ViewModel)
	{
		ViewModel->RemoveFieldListeners(this);
	}
	Super::NativeDestruct();
}

void UGUISelection_Light::ListenToColor()
{
	if (!ViewModel)
	{
		PaintColorButton(FLinearColor::White);
		return;
	}
	// Listeners left by an earlier call on this view model are removed first; otherwise each
	// repeat would add another repaint per change.
	ViewModel->RemoveFieldListeners(this);
	ViewModel->GetFieldChangedDelegate(LightColorField).AddWeakLambda(this, [this]()
																	  {
		// The count check keeps the index in range, since a view model may hold fewer colours than
		// this field needs.
		if (ViewModel && ViewModel->GetColorCount() > LightColorField)
		{
			PaintColorButton(ViewModel->GetColorValue(LightColorField));
		} });
	PaintColorButton(ViewModel->GetColorCount() > LightColorField ? ViewModel->GetColorValue(LightColorField) : FLinearColor::White);
}

void UGUISelection_Light::PaintColorButton(const FLinearColor& Color)
{
	if (LightColorButton)
	{
		LightColorButton->SetBackgroundColor(Color);
	}
}

void UGUISelection_Light::OnDeleteButtonClicked()
{
	if (!TargetLightActor)
	{
		return;
	}
	// The members are cleared before DeleteObject, so a handler called during the deletion finds
	// no light and returns. The local pointer carries the light through the call.
	ABaseLightActor* Light = TargetLightActor;
	TargetLightActor = nullptr;
	SelectedObject = TScriptInterface<IInteractable>();
	Light->DeleteObject();
	Hide();
}

void UGUISelection_Light::OnCopyButtonClicked()
{
	if (!TargetLightActor)
	{
		return;
	}
	ABaseLightActor* Copy = TargetLightActor->DuplicateActor();
	AHVPlayerController* Controller = Cast<AHVPlayerController>(TargetLightActor->GetWorld() ? TargetLightActor->GetWorld()->GetFirstPlayerController() : nullptr);
	if (!IsValid(Copy) || !Controller)
	{
		return;
	}
	const TScriptInterface<ISaveInterface> Saveable(Copy);
	Controller->HandleObjectSelection(TScriptInterface<IInteractable>(Copy));
	// If Saveable holds no interface, the copy is registered under an empty id.
	Controller->RegisterActorCreated(Saveable ? Saveable->GetInstanceUniqueId() : FString(), Saveable);
	// The copy follows the pointer until the next left click puts it down.
	Copy->StartDrag();
	// The delegate is bound to the copy, not to this pop-up, so putting the copy down does not
	// depend on the pop-up staying open.
	Controller->OnLeftMousePressed.AddUniqueDynamic(Copy, &ABaseLightActor::EndDrag);
}

void UGUISelection_Light::Tilt(const FRotator& Step)
{
	if (!TargetLightActor)
	{
		return;
	}
	// Multiplying the step on the right turns the light about its own axes; on the left it would
	// turn about the world's.
	const FQuat Turned = TargetLightActor->GetActorQuat() * Step.Quaternion();
	TargetLightActor->SetObjectRotation(Turned.Rotator());
}

void UGUISelection_Light::OnRotateRollButtonClicked()
{
	// FRotator takes pitch, yaw, roll, so the step of -45 lands in roll here. Eight clicks make a
	// full turn.
	Tilt(FRotator(0.0, 0.0, TiltStep));
}

void UGUISelection_Light::OnRotatePitchButtonClicked()
{
	Tilt(FRotator(TiltStep, 0.0, 0.0));
}

void UGUISelection_Light::OnLockButtonClicked()
{
	if (TargetLightActor)
	{
		TargetLightActor->LockObject(IsButtonSelected(LockButton));
	}
}

void UGUISelection_Light::OnToggleTargetActorButtonClicked()
{
	if (!TargetLightActor)
	{
		return;
	}
	// Read before the toggle, because the buttons are then set to the opposite of this earlier
	// state.
	const bool bHadTarget = TargetLightActor->HasTargetActor();
	TargetLightActor->ToggleTargetActor();
	ShowTargetState(!bHadTarget);
}

void UGUISelection_Light::ShowTargetState(bool bHasTarget)
{
	SetButtonSelected(ToggleTargetActorButton, bHasTarget);
	if (RotationHoverWidget)
	{
		// SelfHitTestInvisible lets the tilt buttons inside still take clicks while their
		// container ignores them.
		RotationHoverWidget->SetVisibility(bHasTarget ? ESlateVisibility::Collapsed : ESlateVisibility::SelfHitTestInvisible);
	}
}

void UGUISelection_Light::OnToggleVisibilityButtonClicked()
{
	// The button shows the light shining; it has already flipped.
	if (TargetLightActor)
	{
		TargetLightActor->SetLightComponentVisible(IsButtonSelected(ToggleVisibilityButton));
	}
}

void UGUISelection_Light::OpenColorPicker()
{
	// The colour at opening is captured by value, so cancelling restores it whatever was applied
	// in between; the cancel lambda ignores the colour it is handed. Weak lambdas keep the picker
	// from calling a destroyed pop-up.
	const FLinearColor Initial = TargetLightActor ? TargetLightActor->GetLightColor() : FLinearColor::White;
	HVColorPickerUtils::OpenColorPicker(GetUIString(TEXT("ST_RENK_SECICI")), Initial, false, true, FOnLinearColorValueChanged::CreateWeakLambda(this, [this](FLinearColor Color)
																																				{ OnColorSelected(Color); }),
										FOnColorPickerCancelled::CreateWeakLambda(this, [this, Initial](FLinearColor)
																				  { OnColorPickerCancelled(Initial); }));
}

void UGUISelection_Light::OnColorSelected(FLinearColor LinearColor)
{
	ApplyColor(LinearColor);
}

void UGUISelection_Light::OnColorPickerCancelled(FLinearColor LinearColor)
{
	ApplyColor(LinearColor);
}

void UGUISelection_Light::ApplyColor(const FLinearColor& Color)
{
	if (ViewModel)
	{
		ViewModel->SetColorValue(LightColorField, Color);
	}
	// Painted directly as well, so the button follows the choice even when there is no view model.
	PaintColorButton(Color);
}

void UGUISelection_Light::OnGroupButtonClicked()
{
	if (TargetLightActor)
	{
		GroupWithStackedObjects(TargetLightActor, HVPlayerController);
	}
}
