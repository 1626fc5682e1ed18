/*
 * Opens a pop-up container on hover and decides when it may close. Leaving the button and leaving
 * the container arrive as separate events, so each handler first checks whether the pointer is
 * still over the other part. If it is over neither, ClosePopup runs directly or through
 * CloseTimer, which entering the button cancels. The hover look belongs to the open pop-up, not to
 * the pointer, and is undone only in ClosePopup.
 */
#include "GUI/Base/OptionHoverPopup.h"

#include "Components/CanvasPanelSlot.h"
#include "Components/Image.h"
#include "Components/PanelWidget.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Engine/World.h"
#include "GUI/Base/GUIPopupContainer.h"
#include "Styling/CoreStyle.h"
#include "TimerManager.h"

UOptionHoverPopup::UOptionHoverPopup()
	: Font(FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 10))
{
}

void UOptionHoverPopup::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	if (PopupContainer)
	{
		PopupContainer->OnPopupMouseLeft.AddUniqueDynamic(this, &UOptionHoverPopup::OnPopupContainerMouseLeft);
		// Hidden from the start; entering the button shows it.
		PopupContainer->SetVisibility(ESlateVisibility::Collapsed);
	}
}

void UOptionHoverPopup::NativePreConstruct()
{
	Super::NativePreConstruct();
	if (OptionSizeBox)
	{
		if (EnableWidthOverride)
		{
			OptionSizeBox->SetWidthOverride(OptionSize.X);
		}
		if (EnableHeightOverride)
		{
			OptionSizeBox->SetHeightOverride(OptionSize.Y);
		}
	}
	if (ButtonIcon)
	{
		ButtonIcon->SetBrush(NormalBrush);
		ButtonIcon->SetDesiredSizeOverride(ImageSize);
	}
	if (ButtonText)
	{
		ButtonText->SetFont(Font);
		ButtonText->SetText(Text);
	}
	if (BackgroundImage)
	{
		BackgroundImage->SetBrush(BackgroundNormalBrush);
	}
}

void UOptionHoverPopup::NativeDestruct()
{
	Super::NativeDestruct();
	ClearCloseTimer();
	if (PopupContainer)
	{
		PopupContainer->OnPopupMouseLeft.RemoveDynamic(this, &UOptionHoverPopup::OnPopupContainerMouseLeft);
	}
}

void UOptionHoverPopup::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	// The button can move while the pop-up is open, so the position is worked out again each
	// frame, but only while there is something to see.
	if (bAutoPositionPopup && PopupContainer && PopupContainer->IsVisible())
	{
		UpdatePopupPosition();
	}
}

void UOptionHoverPopup::NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseEnter(InGeometry, InMouseEvent);
	if (bIsPointerOver)
	{
		return;
	}
	bIsPointerOver = true;
	// Entering again within the delay calls off the pending close.
	ClearCloseTimer();
	if (ButtonIcon)
	{
		ButtonIcon->SetBrush(HoverBrush);
	}
	if (ButtonText)
	{
		// The caption has no colours of its own and borrows the tint of the icon's brush.
		ButtonText->SetColorAndOpacity(HoverBrush.TintColor);
	}
	if (BackgroundImage)
	{
		BackgroundImage->SetBrush(BackgroundHoverBrush);
	}
	if (PopupContainer)
	{
		// Fully visible, hence open to pointer hits, which the container needs to count as
		// hovered.
		PopupContainer->SetVisibility(ESlateVisibility::Visible);
	}
	if (bAutoPositionPopup)
	{
		UpdatePopupPosition();
	}
}

void UOptionHoverPopup::NativeOnMouseLeave(const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseLeave(InMouseEvent);
	// Cleared before the check below, even if the pointer moved into the pop-up:
	// OnPopupContainerMouseLeft reads the flag to decide whether to close.
	bIsPointerOver = false;
	// The pointer went on into the pop-up.
	if (PopupContainer && PopupContainer->IsContainerHovered())
	{
		return;
	}
	// A timer with a rate of zero or less would never fire, so that case closes directly. With
	// 0.3, a pointer that leaves both parts at 10.0 seconds closes the pop-up at 10.3.
	if (CloseDelay <= 0.0f)
	{
		ClosePopup();
	}
	else
	{
		StartCloseTimer();
	}
}

void UOptionHoverPopup::OnPopupContainerMouseLeft()
{
	// The pointer went back onto the button.
	if (bIsPointerOver)
	{
		return;
	}
	if (CloseDelay <= 0.0f)
	{
		ClosePopup();
	}
	else
	{
		StartCloseTimer();
	}
}

void UOptionHoverPopup::StartCloseTimer()
{
	if (UWorld* World = GetWorld())
	{
		// Reusing the handle replaces a countdown already running, so the delay counts from the
		// latest leave.
		World->GetTimerManager().SetTimer(CloseTimer, this, &UOptionHoverPopup::OnCloseTimerFired, CloseDelay, false);
	}
}

void UOptionHoverPopup::OnCloseTimerFired()
{
	// Over the pop-up it stays until the pointer leaves it again.
	if (!PopupContainer || !PopupContainer->IsContainerHovered())
	{
		ClosePopup();
	}
}

void UOptionHoverPopup::ClearCloseTimer()
{
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().ClearTimer(CloseTimer);
	}
}

bool UOptionHoverPopup::IsCloseTimerActive() const
{
	const UWorld* World = GetWorld();
	return World && World->GetTimerManager().IsTimerActive(CloseTimer);
}

void UOptionHoverPopup::ClosePopup()
{
	if (PopupContainer)
	{
		PopupContainer->SetVisibility(ESlateVisibility::Collapsed);
	}
	if (ButtonIcon)
	{
		ButtonIcon->SetBrush(NormalBrush);
	}
	if (ButtonText)
	{
		ButtonText->SetColorAndOpacity(NormalBrush.TintColor);
	}
	if (BackgroundImage)
	{
		BackgroundImage->SetBrush(BackgroundNormalBrush);
	}
}

void UOptionHoverPopup::UpdatePopupPosition()
{
	if (!PopupContainer)
	{
		return;
	}
	UCanvasPanelSlot* CanvasSlot = Cast<UCanvasPanelSlot>(PopupContainer->Slot);
	UPanelWidget* Parent = PopupContainer->GetParent();
	// Only a canvas slot has a free position; in other panels the pop-up stays where the layout
	// puts it.
	if (!CanvasSlot || !Parent)
	{
		return;
	}
	const FGeometry& ButtonGeometry = GetCachedGeometry();
	const FVector2D Below(PopupOffset.X, ButtonGeometry.GetLocalSize().Y + PopupOffset.Y);
	// Button and pop-up may have different parents, so the point travels through absolute space.
	// At scale 1, a button 64 high at (300, 200) with offset (0, 4) gives local (0, 68) and
	// absolute (300, 268); for a parent at (100, 50) that is (200, 218).
	CanvasSlot->SetPosition(Parent->GetCachedGeometry().AbsoluteToLocal(ButtonGeometry.LocalToAbsolute(Below)));
}

void UOptionHoverPopup::SetButtonIcon(FSlateBrush InBrush)
{
	// Kept as the normal brush, so ClosePopup and the next construction show the new icon too.
	NormalBrush = InBrush;
	if (ButtonIcon)
	{
		ButtonIcon->SetBrush(NormalBrush);
	}
}

void UOptionHoverPopup::SetButtonText(FText InText)
{
	if (ButtonText)
	{
		ButtonText->SetText(InText);
	}
}
