#pragma once

#include "CoreMinimal.h"
#include "Components/MeshComponent.h"
#include "InputCoreTypes.h"
#include "Templates/SubclassOf.h"
#include "WidgetComponent.generated.h"

class UUserWidget;
class UWidgetComponent;

UENUM()
enum class EWidgetSpace : uint8
{
	World,
	Screen,
};

DECLARE_MULTICAST_DELEGATE_TwoParams(FWidgetComponentClickedSignature, UWidgetComponent*, FKey);

/**
 * A user widget that belongs to a place in the world. In screen space (the only space drawn here) the widget lies on
 * the owning player's screen with its pivot at the component's projected location, at its desired size or at
 * DrawSize, and is taken off the screen while the component is hidden or behind the camera. World space keeps the
 * widget but draws nothing.
 */
UCLASS()
class UWidgetComponent : public UMeshComponent
{
	GENERATED_BODY()

public:
	UWidgetComponent();

	/** Makes the widget of WidgetClass when there is none yet (it needs a world with a player). */
	void InitWidget();
	UUserWidget* GetUserWidgetObject() const { return Widget; }
	UUserWidget* GetWidget() const { return Widget; }
	/** Takes a widget made elsewhere; the previous one leaves the screen. */
	void SetWidget(UUserWidget* InWidget);
	TSubclassOf<UUserWidget> GetWidgetClass() const { return WidgetClass; }
	/** A different class drops the current widget; the next InitWidget makes one of the new class. */
	void SetWidgetClass(TSubclassOf<UUserWidget> InWidgetClass);

	EWidgetSpace GetWidgetSpace() const { return Space; }
	void SetWidgetSpace(EWidgetSpace NewSpace);
	FVector2D GetDrawSize() const { return DrawSize; }
	void SetDrawSize(FVector2D Size);
	bool GetDrawAtDesiredSize() const { return bDrawAtDesiredSize; }
	void SetDrawAtDesiredSize(bool bInDrawAtDesiredSize) { bDrawAtDesiredSize = bInDrawAtDesiredSize; }
	/** The size the widget was last placed at: its desired size (zero before it was first laid out) or DrawSize. */
	FVector2D GetCurrentDrawSize() const { return CurrentDrawSize; }
	FVector2D GetPivot() const { return Pivot; }
	void SetPivot(const FVector2D& InPivot) { Pivot = InPivot; }

	/** Places the widget on the screen now instead of at the next frame. */
	void RequestRenderUpdate();
	void RequestRedraw() { RequestRenderUpdate(); }
	/** Where the widget's pivot was last put on the screen, in viewport pixels; false while it is off the screen. */
	bool GetScreenLocation(FVector2D& OutLocation) const;

	/** Raised by DispatchOnClicked: something clicked the widget's place in the world. */
	FWidgetComponentClickedSignature OnClicked;
	void DispatchOnClicked(FKey ButtonPressed = EKeys::LeftMouseButton);

	void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

	UPROPERTY()
	TSubclassOf<UUserWidget> WidgetClass;
	UPROPERTY()
	EWidgetSpace Space = EWidgetSpace::World;
	UPROPERTY()
	FVector2D DrawSize = FVector2D(500.0, 500.0);
	UPROPERTY()
	bool bDrawAtDesiredSize = false;
	UPROPERTY()
	FVector2D Pivot = FVector2D(0.5, 0.5);
	/** The screen's stacking order of the widget. */
	UPROPERTY()
	int32 ScreenZOrder = -100;

protected:
	void BeginPlay() override;
	void OnUnregister() override;
	void OnComponentDestroyed(bool bDestroyingHierarchy) override;

private:
	void UpdateScreenPlacement();
	void RemoveFromScreen();

	UPROPERTY(Transient)
	TObjectPtr<UUserWidget> Widget;
	FVector2D CurrentDrawSize = FVector2D::ZeroVector;
	FVector2D ScreenLocation = FVector2D::ZeroVector;
	bool bOnScreen = false;
};
