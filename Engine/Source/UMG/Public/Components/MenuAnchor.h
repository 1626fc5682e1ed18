#pragma once

#include "CoreMinimal.h"
#include "Components/ContentWidget.h"
#include "Templates/SubclassOf.h"
#include "Widgets/Input/SMenuAnchor.h"
#include "MenuAnchor.generated.h"

class UUserWidget;

UMG_DECLARE_SLATE_ENUM(EMenuPlacement)

DECLARE_DYNAMIC_DELEGATE_RetVal(UWidget*, FGetWidget);
DECLARE_DYNAMIC_DELEGATE_RetVal(UUserWidget*, FGetUserWidget);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnMenuOpenChangedEvent, bool, bIsOpen);

/**
 * Content with a menu that opens next to it. The menu is made when the anchor opens: from the user-widget
 * provider when bound, else the widget provider, else a new widget of MenuClass.
 */
UCLASS()
class UMenuAnchor : public UContentWidget
{
	GENERATED_BODY()

public:
	UMenuAnchor();

	UPROPERTY(EditAnywhere)
	TSubclassOf<UUserWidget> MenuClass;

	UPROPERTY()
	FGetWidget OnGetMenuContentEvent;

	UPROPERTY()
	FGetUserWidget OnGetUserMenuContentEvent;

	UPROPERTY(EditAnywhere)
	TEnumAsByte<EMenuPlacement> Placement = MenuPlacement_ComboBox;

	UPROPERTY(EditAnywhere)
	bool bFitInWindow = true;

	UPROPERTY(BlueprintAssignable)
	FOnMenuOpenChangedEvent OnMenuOpenChanged;

	void ToggleOpen(bool bFocusOnOpen);
	void Open(bool bFocusMenu);
	void Close();
	bool IsOpen() const;
	bool ShouldOpenDueToClick() const { return !IsOpen(); }
	void FitInWindow(bool bFit) { bFitInWindow = bFit; }
	void SetPlacement(EMenuPlacement InPlacement);
	/** The menu widget made at the last opening, while the menu is open. */
	UWidget* GetMenuWidget() const { return IsOpen() ? MenuWidget.Get() : nullptr; }

	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;
	void OnSlotAdded(UPanelSlot* InSlot) override;
	void OnSlotRemoved(UPanelSlot* InSlot) override;
	TSharedRef<SWidget> HandleGetMenuContent();
	void HandleMenuOpenChanged(bool bIsOpen);

	UPROPERTY(Transient)
	TObjectPtr<UWidget> MenuWidget;

	TSharedPtr<SMenuAnchor> MyMenuAnchor;
};
