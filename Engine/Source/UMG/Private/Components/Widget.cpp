/*
 * Backs each UMG widget with a Slate widget that is built on demand and held only weakly. The
 * properties on this object are the lasting copy: setters store a value and push it to the Slate
 * widget if there is one, and SynchronizeProperties pushes them all again after a rebuild.
 * TakeWidget drives that order of rebuild, cache, synchronize and notify. Pushes skip the shared
 * null widget. Owner and world lookups climb the chain of outers.
 */
#include "Components/Widget.h"

#include "Components/PanelSlot.h"
#include "Components/PanelWidget.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "Widgets/SNullWidget.h"

UWidget::UWidget() = default;

// Returns the live Slate widget or builds a new one. The caller must keep the returned reference,
// because MyWidget is weak: once the last holder lets go, the next call rebuilds from the stored
// properties.
TSharedRef<SWidget> UWidget::TakeWidget()
{
	if (TSharedPtr<SWidget> Existing = MyWidget.Pin())
	{
		return Existing.ToSharedRef();
	}
	TSharedRef<SWidget> Shown = WrapRebuiltWidget(RebuildWidget());
	// Cached before synchronizing, since SynchronizeProperties finds its target through the cached
	// widget.
	MyWidget = Shown;
	SynchronizeProperties();
	// Called last, so an override sees a widget that already carries its properties.
	OnWidgetRebuilt();
	return Shown;
}

TSharedRef<SWidget> UWidget::RebuildWidget()
{
	// Subclasses without a Slate form of their own show nothing.
	return SNullWidget::NullWidget;
}

void UWidget::SynchronizeProperties()
{
	TSharedPtr<SWidget> SafeWidget = GetCachedWidget();
	// The null widget is shared by every empty slot; it must never pick up one widget's state.
	if (!SafeWidget.IsValid() || SafeWidget == SNullWidget::NullWidget)
	{
		return;
	}
	SafeWidget->SetEnabled(bIsEnabled);
	SafeWidget->SetVisibility(UMGVisibility::ToSlate(Visibility));
	SafeWidget->SetRenderOpacity(RenderOpacity);
	SafeWidget->SetClipping(Clipping);
	PushRenderTransform();
	// A tooltip widget takes precedence over tooltip text.
	if (ToolTipWidget)
	{
		// Kept in a member because TakeWidget itself holds the result only weakly.
		ToolTipSlateWidget = ToolTipWidget->TakeWidget();
		SafeWidget->SetToolTip(ToolTipSlateWidget);
	}
	else
	{
		ToolTipSlateWidget.Reset();
		// Any earlier tooltip widget is cleared before the text is set; in the other order the
		// clear would wipe the text as well.
		SafeWidget->SetToolTip(TSharedPtr<SWidget>());
		SafeWidget->SetToolTipText(ToolTipText);
	}
	if (bOverride_Cursor)
	{
		SafeWidget->SetCursor(TOptional<EMouseCursor::Type>(Cursor.GetValue()));
	}
	else
	{
		// An unset cursor lets Slate ask the widgets further up, which a default arrow would
		// prevent.
		SafeWidget->SetCursor(TOptional<EMouseCursor::Type>());
	}
}

void UWidget::ReleaseSlateResources(bool bReleaseChildren)
{
	MyWidget.Reset();
	ToolTipSlateWidget.Reset();
}

// Reads the live Slate value when there is one, so a change made directly on the Slate side is
// seen; the stored property is the fallback.
ESlateVisibility UWidget::GetVisibility() const
{
	if (TSharedPtr<SWidget> SafeWidget = GetCachedWidget(); SafeWidget.IsValid() && SafeWidget != SNullWidget::NullWidget)
	{
		return UMGVisibility::FromSlate(SafeWidget->GetVisibility());
	}
	return Visibility;
}

void UWidget::SetVisibility(ESlateVisibility InVisibility)
{
	Visibility = InVisibility;
	if (TSharedPtr<SWidget> SafeWidget = GetCachedWidget(); SafeWidget.IsValid() && SafeWidget != SNullWidget::NullWidget)
	{
		SafeWidget->SetVisibility(UMGVisibility::ToSlate(InVisibility));
	}
}

bool UWidget::IsVisible() const
{
	const ESlateVisibility Current = GetVisibility();
	// Both hit-test-invisible states count as visible. Only this widget's own state is checked, so
	// a collapsed parent does not change the answer.
	return Current != ESlateVisibility::Collapsed && Current != ESlateVisibility::Hidden;
}

bool UWidget::GetIsEnabled() const
{
	if (TSharedPtr<SWidget> SafeWidget = GetCachedWidget(); SafeWidget.IsValid() && SafeWidget != SNullWidget::NullWidget)
	{
		return SafeWidget->IsEnabled();
	}
	return bIsEnabled;
}

void UWidget::SetIsEnabled(bool bInIsEnabled)
{
	bIsEnabled = bInIsEnabled;
	if (TSharedPtr<SWidget> SafeWidget = GetCachedWidget(); SafeWidget.IsValid() && SafeWidget != SNullWidget::NullWidget)
	{
		SafeWidget->SetEnabled(bInIsEnabled);
	}
}

void UWidget::SetRenderOpacity(float InOpacity)
{
	RenderOpacity = InOpacity;
	if (TSharedPtr<SWidget> SafeWidget = GetCachedWidget(); SafeWidget.IsValid() && SafeWidget != SNullWidget::NullWidget)
	{
		SafeWidget->SetRenderOpacity(InOpacity);
	}
}

void UWidget::SetRenderTransform(FWidgetTransform InTransform)
{
	RenderTransform = InTransform;
	PushRenderTransform();
}

void UWidget::SetRenderScale(FVector2D Scale)
{
	RenderTransform.Scale = Scale;
	PushRenderTransform();
}

void UWidget::SetRenderShear(FVector2D Shear)
{
	RenderTransform.Shear = Shear;
	PushRenderTransform();
}

void UWidget::SetRenderTransformAngle(float Angle)
{
	RenderTransform.Angle = Angle;
	PushRenderTransform();
}

void UWidget::SetRenderTranslation(FVector2D Translation)
{
	RenderTransform.Translation = Translation;
	PushRenderTransform();
}

void UWidget::SetRenderTransformPivot(FVector2D Pivot)
{
	RenderTransformPivot = Pivot;
	PushRenderTransform();
}

// Shared by all the transform setters, so changing one part always sends the whole transform.
void UWidget::PushRenderTransform()
{
	TSharedPtr<SWidget> SafeWidget = GetCachedWidget();
	if (!SafeWidget.IsValid() || SafeWidget == SNullWidget::NullWidget)
	{
		return;
	}
	// An identity transform is no transform, so layout-only widgets stay on the cheap path.
	if (RenderTransform.IsIdentity())
	{
		// An unset value also removes an earlier transform: turning the angle from 45 back to 0,
		// with the other parts at their defaults, ends up here.
		SafeWidget->SetRenderTransform(TOptional<FSlateRenderTransform>());
	}
	else
	{
		SafeWidget->SetRenderTransform(TOptional<FSlateRenderTransform>(RenderTransform.ToSlateRenderTransform()));
	}
	// The pivot is sent even for an identity transform, so it is already right when a later setter
	// adds a rotation or scale.
	SafeWidget->SetRenderTransformPivot(RenderTransformPivot);
}

void UWidget::SetClipping(EWidgetClipping InClipping)
{
	Clipping = InClipping;
	if (TSharedPtr<SWidget> SafeWidget = GetCachedWidget(); SafeWidget.IsValid() && SafeWidget != SNullWidget::NullWidget)
	{
		SafeWidget->SetClipping(InClipping);
	}
}

void UWidget::SetToolTipText(const FText& InToolTipText)
{
	ToolTipText = InToolTipText;
	// While a tooltip widget is set the text is only stored; it appears once SetToolTip(nullptr)
	// synchronizes again.
	if (TSharedPtr<SWidget> SafeWidget = GetCachedWidget(); SafeWidget.IsValid() && SafeWidget != SNullWidget::NullWidget && !ToolTipWidget)
	{
		SafeWidget->SetToolTipText(InToolTipText);
	}
}

void UWidget::SetToolTip(UWidget* InToolTipWidget)
{
	ToolTipWidget = InToolTipWidget;
	// A full synchronize is used because it holds the choice between widget and text.
	SynchronizeProperties();
}

void UWidget::SetCursor(EMouseCursor::Type InCursor)
{
	// The flag makes a later rebuild apply the cursor again instead of clearing it.
	bOverride_Cursor = true;
	Cursor = InCursor;
	if (TSharedPtr<SWidget> SafeWidget = GetCachedWidget(); SafeWidget.IsValid() && SafeWidget != SNullWidget::NullWidget)
	{
		SafeWidget->SetCursor(TOptional<EMouseCursor::Type>(InCursor));
	}
}

void UWidget::ResetCursor()
{
	// The Cursor value stays stored but is ignored while the flag is false.
	bOverride_Cursor = false;
	if (TSharedPtr<SWidget> SafeWidget = GetCachedWidget(); SafeWidget.IsValid() && SafeWidget != SNullWidget::NullWidget)
	{
		SafeWidget->SetCursor(TOptional<EMouseCursor::Type>());
	}
}

bool UWidget::IsHovered() const
{
	TSharedPtr<SWidget> SafeWidget = GetCachedWidget();
	return SafeWidget.IsValid() && SafeWidget->IsHovered();
}

const FGeometry& UWidget::GetCachedGeometry() const
{
	// Static, so the returned reference stays valid when there is no Slate widget. Otherwise the
	// reference points into the Slate widget, so copy the geometry to keep it longer.
	static const FGeometry NullGeometry;
	if (TSharedPtr<SWidget> SafeWidget = GetCachedWidget())
	{
		return SafeWidget->GetCachedGeometry();
	}
	return NullGeometry;
}

// Gives the size from the last Slate prepass, and zero without a Slate widget. Call
// ForceLayoutPrepass first when a current size is needed before the next layout.
FVector2D UWidget::GetDesiredSize() const
{
	if (TSharedPtr<SWidget> SafeWidget = GetCachedWidget())
	{
		return SafeWidget->GetDesiredSize();
	}
	return FVector2D::ZeroVector;
}

void UWidget::ForceLayoutPrepass()
{
	if (TSharedPtr<SWidget> SafeWidget = GetCachedWidget())
	{
		// Falls back to a scale of 1 when Slate is not running, as in a commandlet.
		SafeWidget->SlatePrepass(FSlateApplication::IsInitialized() ? FSlateApplication::Get().GetApplicationScale() : 1.0f);
	}
}

void UWidget::InvalidateLayoutAndVolatility()
{
	if (TSharedPtr<SWidget> SafeWidget = GetCachedWidget())
	{
		SafeWidget->Invalidate(EInvalidateWidgetReason::LayoutAndVolatility);
	}
}

void UWidget::SetKeyboardFocus()
{
	TSharedPtr<SWidget> SafeWidget = GetCachedWidget();
	if (SafeWidget.IsValid() && FSlateApplication::IsInitialized())
	{
		FSlateApplication::Get().SetKeyboardFocus(SafeWidget, EFocusCause::SetDirectly);
	}
}

bool UWidget::HasKeyboardFocus() const
{
	TSharedPtr<SWidget> SafeWidget = GetCachedWidget();
	// Asks about this exact widget; HasFocusedDescendants covers focus held further down.
	return SafeWidget.IsValid() && SafeWidget->HasKeyboardFocus();
}

bool UWidget::HasAnyUserFocus() const
{
	TSharedPtr<SWidget> SafeWidget = GetCachedWidget();
	return SafeWidget.IsValid() && SafeWidget->HasAnyUserFocus();
}

bool UWidget::HasFocusedDescendants() const
{
	TSharedPtr<SWidget> SafeWidget = GetCachedWidget();
	return SafeWidget.IsValid() && SafeWidget->HasFocusedDescendants();
}

UPanelWidget* UWidget::GetParent() const
{
	// Null when the widget is not in a panel, which makes RemoveFromParent do nothing.
	return Slot ? Slot->Parent.Get() : nullptr;
}

void UWidget::RemoveFromParent()
{
	if (UPanelWidget* CurrentParent = GetParent())
	{
		CurrentParent->RemoveChild(this);
	}
}

APlayerController* UWidget::GetOwningPlayer() const
{
	// Widgets live in a tree outered to their user widget, slots in their panel: the nearest widget above knows.
	for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter())
	{
		if (const UWidget* OuterWidget = Cast<UWidget>(Outer))
		{
			// The search stops at the first widget found and passes the question to it, so its
			// answer is final even when null.
			return OuterWidget->GetOwningPlayer();
		}
	}
	return nullptr;
}

ULocalPlayer* UWidget::GetOwningLocalPlayer() const
{
	APlayerController* PlayerController = GetOwningPlayer();
	return PlayerController ? PlayerController->GetLocalPlayer() : nullptr;
}

// The owning player's world comes first. Without a player, the outers are searched up to the
// nearest widget, which then answers for itself, or to the first other object that has a world.
UWorld* UWidget::GetWorld() const
{
	if (APlayerController* PlayerController = GetOwningPlayer())
	{
		return PlayerController->GetWorld();
	}
	for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter())
	{
		if (Outer->IsA<UWidget>())
		{
			return static_cast<const UWidget*>(Outer)->GetWorld();
		}
		if (UWorld* World = Outer->GetWorld())
		{
			return World;
		}
	}
	return nullptr;
}
