/*
 * Exposes Slate's SMenuAnchor as a panel widget: its child is the anchor on screen, and the menu
 * itself is made when Slate asks for it. RebuildWidget binds two callbacks, HandleGetMenuContent
 * to supply the menu and HandleMenuOpenChanged to report opening and closing. MenuWidget remembers
 * the widget behind the current menu from the moment it is supplied until the menu closes or the
 * Slate resources are released. Opening, closing and querying have no effect on a menu until
 * RebuildWidget has run.
 */
#include "Components/MenuAnchor.h"

#include "Blueprint/UserWidget.h"
#include "UObject/GeneratedCppIncludes.h"
#include "Widgets/SNullWidget.h"

template<>
UEnum* StaticEnum<EMenuPlacement>()
{
	// The function-local static builds the enum object on the first call and returns the same
	// pointer afterwards.
	static UEnum* const Enum = UECodeGen_Private::ConstructEnum({ TEXT("/Script/UMG"), TEXT("EMenuPlacement"), false, false, TEXT("int32"), {},
		{ { TEXT("MenuPlacement_BelowAnchor"), MenuPlacement_BelowAnchor, {} }, { TEXT("MenuPlacement_CenteredBelowAnchor"), MenuPlacement_CenteredBelowAnchor, {} },
		  { TEXT("MenuPlacement_BelowRightAnchor"), MenuPlacement_BelowRightAnchor, {} }, { TEXT("MenuPlacement_ComboBox"), MenuPlacement_ComboBox, {} },
		  { TEXT("MenuPlacement_ComboBoxRight"), MenuPlacement_ComboBoxRight, {} }, { TEXT("MenuPlacement_MenuRight"), MenuPlacement_MenuRight, {} },
		  { TEXT("MenuPlacement_AboveAnchor"), MenuPlacement_AboveAnchor, {} }, { TEXT("MenuPlacement_CenteredAboveAnchor"), MenuPlacement_CenteredAboveAnchor, {} },
		  { TEXT("MenuPlacement_AboveRightAnchor"), MenuPlacement_AboveRightAnchor, {} }, { TEXT("MenuPlacement_MenuLeft"), MenuPlacement_MenuLeft, {} },
		  { TEXT("MenuPlacement_Center"), MenuPlacement_Center, {} }, { TEXT("MenuPlacement_RightLeftCenter"), MenuPlacement_RightLeftCenter, {} },
		  { TEXT("MenuPlacement_MatchBottomLeft"), MenuPlacement_MatchBottomLeft, {} } } });
	return Enum;
}
static const UECodeGen_Private::TRegisterCompiledInType<&StaticEnum<EMenuPlacement>> Z_Register_EMenuPlacement;

UMenuAnchor::UMenuAnchor()
{
	Visibility = ESlateVisibility::SelfHitTestInvisible;
}

TSharedRef<SWidget> UMenuAnchor::RebuildWidget()
{
	MyMenuAnchor = SNew(SMenuAnchor)
					   .Placement(Placement.GetValue())
					   .OnGetMenuContent(FOnGetContent::CreateUObject(this, &UMenuAnchor::HandleGetMenuContent))
					   .OnMenuOpenChanged(FOnIsOpenChanged::CreateUObject(this, &UMenuAnchor::HandleMenuOpenChanged));
	// A child added before the Slate widget existed was skipped by OnSlotAdded, so it is attached
	// here.
	if (UWidget* Content = GetContent())
	{
		MyMenuAnchor->SetContent(Content->TakeWidget());
	}
	return MyMenuAnchor.ToSharedRef();
}

void UMenuAnchor::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (MyMenuAnchor)
	{
		MyMenuAnchor->SetPlacement(Placement.GetValue());
	}
}

void UMenuAnchor::OnSlotAdded(UPanelSlot* InSlot)
{
	if (MyMenuAnchor && InSlot->Content)
	{
		MyMenuAnchor->SetContent(InSlot->Content->TakeWidget());
	}
}

void UMenuAnchor::OnSlotRemoved(UPanelSlot* InSlot)
{
	if (MyMenuAnchor)
	{
		MyMenuAnchor->SetContent(SNullWidget::NullWidget);
	}
}

// The first source that is set wins: the user widget event, then the general event, then
// MenuClass. A bound event that returns null gives an empty menu and does not fall through to the
// next source.
TSharedRef<SWidget> UMenuAnchor::HandleGetMenuContent()
{
	UWidget* Made = nullptr;
	if (OnGetUserMenuContentEvent.IsBound())
	{
		Made = OnGetUserMenuContentEvent.Execute();
	}
	else if (OnGetMenuContentEvent.IsBound())
	{
		Made = OnGetMenuContentEvent.Execute();
	}
	else if (MenuClass)
	{
		Made = CreateWidget<UUserWidget>(this, MenuClass);
	}
	MenuWidget = Made;
	return Made ? Made->TakeWidget() : SNullWidget::NullWidget;
}

void UMenuAnchor::HandleMenuOpenChanged(bool bIsOpen)
{
	if (!bIsOpen)
	{
		// Cleared before the broadcast, so listeners to a close already find MenuWidget null.
		MenuWidget = nullptr;
	}
	OnMenuOpenChanged.Broadcast(bIsOpen);
}

void UMenuAnchor::ToggleOpen(bool bFocusOnOpen)
{
	if (IsOpen())
	{
		Close();
	}
	else
	{
		Open(bFocusOnOpen);
	}
}

void UMenuAnchor::Open(bool bFocusMenu)
{
	// Opening an open menu is a no-op, so bFocusMenu is ignored in that case.
	if (MyMenuAnchor && !MyMenuAnchor->IsOpen())
	{
		MyMenuAnchor->SetIsOpen(true, bFocusMenu);
	}
}

void UMenuAnchor::Close()
{
	if (MyMenuAnchor)
	{
		MyMenuAnchor->SetIsOpen(false, false);
	}
}

bool UMenuAnchor::IsOpen() const
{
	return MyMenuAnchor && MyMenuAnchor->IsOpen();
}

void UMenuAnchor::SetPlacement(EMenuPlacement InPlacement)
{
	Placement = InPlacement;
	SynchronizeProperties();
}

void UMenuAnchor::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MyMenuAnchor.Reset();
	MenuWidget = nullptr;
}
