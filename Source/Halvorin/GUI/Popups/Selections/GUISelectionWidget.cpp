#include "GUI/Popups/Selections/GUISelectionWidget.h"

#include "Actors/Interfaces/Interactable.h"
#include "Core/HVPlayerController.h"
#include "GUI/Base/OptionButton.h"
#include "Utils/HVUtils.h"

DEFINE_LOG_CATEGORY_STATIC(LogHalvorinSelectionPopups, Log, All);

void UGUISelectionWidget::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	BindDelegates();
}

void UGUISelectionWidget::NativeDestruct()
{
	UnbindControllerEvents();
	Super::NativeDestruct();
}

void UGUISelectionWidget::InitWidget(TScriptInterface<IInteractable> NewSelectedObject, AHVPlayerController* InHVPlayerController)
{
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
		HVPlayerController->OnDeleteButtonPressed.AddUniqueDynamic(this, &UGUISelectionWidget::OnDeleteButtonClicked);
	}
}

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
