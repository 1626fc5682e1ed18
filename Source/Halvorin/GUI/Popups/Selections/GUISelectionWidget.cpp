/*
 * Shared plumbing for the selection pop-ups. Controls are bound once at initialisation. After
 * that, InitWidget stores the controller, and a subclass reads its target and subscribes to the
 * controller events it wants. Closing or destruction drops those subscriptions again. The static
 * helpers accept missing buttons and widgets, so subclasses can call them without checks, and they
 * also hold the search that turns a model and the things stacked on it into one selection.
 */
#include "GUI/Popups/Selections/GUISelectionWidget.h"

#include "Actors/Interfaces/Interactable.h"
#include "Core/HVPlayerController.h"
#include "EngineUtils.h"
#include "Managers/SelectionManager.h"
#include "GUI/Base/OptionButton.h"
#include "Utils/HVUtils.h"

DEFINE_LOG_CATEGORY_STATIC(LogHalvorinSelectionPopups, Log, All);

void UGUISelectionWidget::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	BindDelegates();
}

// Unbinding comes before Super so that the Delete key cannot reach a pop-up that has left the
// screen by a route other than Hide.
void UGUISelectionWidget::NativeDestruct()
{
	UnbindControllerEvents();
	Super::NativeDestruct();
}

void UGUISelectionWidget::InitWidget(TScriptInterface<IInteractable> NewSelectedObject, AHVPlayerController* InHVPlayerController)
{
	// On a fresh pop-up a refused call leaves HVPlayerController null, which is what subclasses
	// test after calling Super before they bind anything.
	if (!IsValid(NewSelectedObject.GetObject()) || !NewSelectedObject.GetInterface() || !IsValid(InHVPlayerController))
	{
		Hide();
		return;
	}
	HVPlayerController = InHVPlayerController;
}

void UGUISelectionWidget::OnDeleteButtonClicked()
{
	UE_LOG(LogHalvorinSelectionPopups, Warning, TEXT("%s has no delete of its own"), *GetClass()->GetName());
}

void UGUISelectionWidget::OnPawnModeChanged(EPawnMode NewMode)
{
	// SelfHitTestInvisible lets the pointer through the bar's empty areas while its buttons still
	// react.
	SetVisibility(NewMode == EPawnMode::Spectator ? ESlateVisibility::Collapsed : ESlateVisibility::SelfHitTestInvisible);
}

void UGUISelectionWidget::Hide()
{
	UnbindControllerEvents();
	RemoveFromParent();
}

void UGUISelectionWidget::BindDeleteKey()
{
	if (HVPlayerController)
	{
		// InitWidget may run again on the same pop-up; AddUnique keeps one binding, so one key
		// press runs the handler once.
		HVPlayerController->OnDeleteButtonPressed.AddUniqueDynamic(this, &UGUISelectionWidget::OnDeleteButtonClicked);
	}
}

// Removing a handler that was never bound does nothing, so this suits pop-ups that bound only one
// of the events, and running it from both Hide and NativeDestruct is harmless.
void UGUISelectionWidget::UnbindControllerEvents()
{
	if (HVPlayerController)
	{
		HVPlayerController->OnDeleteButtonPressed.RemoveDynamic(this, &UGUISelectionWidget::OnDeleteButtonClicked);
		HVPlayerController->OnPawnModeChanged.RemoveDynamic(this, &UGUISelectionWidget::OnPawnModeChanged);
	}
}

void UGUISelectionWidget::BindPawnMode()
{
	// Only subscribes: the current mode is not applied here, so visibility first changes at the
	// next mode switch.
	if (HVPlayerController)
	{
		HVPlayerController->OnPawnModeChanged.AddUniqueDynamic(this, &UGUISelectionWidget::OnPawnModeChanged);
	}
}

bool UGUISelectionWidget::IsSpectatorView() const
{
	return HVPlayerController && HVPlayerController->CurrentPawnMode == EPawnMode::Spectator;
}

bool UGUISelectionWidget::IsButtonSelected(const UOptionButton* Button)
{
	return Button && Button->bIsSelected;
}

void UGUISelectionWidget::SetButtonSelected(UOptionButton* Button, bool bSelected)
{
	if (Button)
	{
		Button->SetSelected(bSelected);
	}
}

void UGUISelectionWidget::SetWidgetShown(UWidget* Widget, bool bShown)
{
	if (Widget)
	{
		Widget->SetVisibility(bShown ? ESlateVisibility::SelfHitTestInvisible : ESlateVisibility::Collapsed);
	}
}

void UGUISelectionWidget::RecordSnapshot(UObject* Object)
{
	if (IInteractable* Interactable = Cast<IInteractable>(Object))
	{
		Interactable->RecordUndoSnapshot();
	}
}

float UGUISelectionWidget::ReadDisplayLength(const FText& Text)
{
	float Value = 0.0f;
	if (!HVUtils::TryParseNumber(Text.ToString(), Value))
	{
		// Keeps the result at 0 whatever a failed parse left in Value.
		Value = 0.0f;
	}
	return HVUtils::ConvertDisplayUnitToCm(Value);
}

FText UGUISelectionWidget::FormatDisplayLength(float Cm)
{
	return HVUtils::FormatLengthValue(Cm);
}

FText UGUISelectionWidget::GetUIString(const TCHAR* Key)
{
	return FText::FromStringTable(FName(TEXT("UI_Strings")), Key);
}

TArray<AActor*> UGUISelectionWidget::FindStackedObjects(AActor* Target)
{
	TArray<AActor*> Found;
	if (!IsValid(Target) || !Target->GetWorld())
	{
		return Found;
	}
	// Added before the box test, so a valid target without usable bounds still comes back, alone.
	Found.Add(Target);
	const FBox TargetBox = Target->GetComponentsBoundingBox(true);
	if (!TargetBox.IsValid)
	{
		return Found;
	}
	for (TActorIterator<AActor> It(Target->GetWorld()); It; ++It)
	{
		AActor* Actor = *It;
		const IInteractable* Interactable = Cast<IInteractable>(Actor);
		if (Actor == Target || !IsValid(Actor) || !Interactable || Interactable->GetGroupType() != EGroupType::FloorGLTF)
		{
			continue;
		}
		const FBox Box = Actor->GetComponentsBoundingBox(true);
		// Touching edges count as overlap. Passing true to the bounds call includes components
		// without collision.
		const bool bOverlapsAcross = Box.IsValid && Box.Min.X <= TargetBox.Max.X && Box.Max.X >= TargetBox.Min.X && Box.Min.Y <= TargetBox.Max.Y && Box.Max.Y >= TargetBox.Min.Y;
		// With a target from Z 0 to 75 and a tolerance of 1, an object whose bottom is at 76 is
		// taken and one at 76.5 is not. An object that ends below Z 0 is left out.
		if (bOverlapsAcross && Box.Max.Z >= TargetBox.Min.Z && Box.Min.Z <= TargetBox.Max.Z + StackTolerance)
		{
			Found.AddUnique(Actor);
		}
	}
	return Found;
}

void UGUISelectionWidget::GroupWithStackedObjects(AActor* Target, AHVPlayerController* Controller)
{
	if (!Controller || !Controller->SelectionManager)
	{
		return;
	}
	const TArray<AActor*> Found = FindStackedObjects(Target);
	// The target itself is always the first entry, so fewer than two means nothing is stacked and
	// the current selection stays.
	if (Found.Num() < 2)
	{
		return;
	}
	TArray<TScriptInterface<IInteractable>> Members;
	for (AActor* Actor : Found)
	{
		Members.Add(TScriptInterface<IInteractable>(Actor));
	}
	ASelectionManager* Selection = Controller->SelectionManager;
	Selection->CreateMultiSelection(Members, false);
	// Read after CreateMultiSelection, so the controller receives the selection as the manager now
	// holds it.
	Controller->HandleObjectSelection(Selection->SingleSelectedObject);
}

void UGUISelectionWidget::RunExclusiveExport(UOptionButton* ExportButton, TFunctionRef<void()> Export)
{
	// A missing button reads as off, so the export still runs, only without a busy mark.
	if (IsButtonSelected(ExportButton))
	{
		return;
	}
	SetButtonSelected(ExportButton, true);
	Export();
	SetButtonSelected(ExportButton, false);
}
