#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "Types/SlateEnums.h"
#include "DimensionWidget.generated.h"

class UBorder;
class UEditableText;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnDimensionValueCommitted, float, NewValue);

/**
 * The editable label at the middle of the gizmo's 3D dimension line: it shows the measured distance and reports a
 * typed number, as typed, to its dimension actor, which reads it in its own unit. The actor tints the border while
 * the dimension is highlighted.
 */
UCLASS()
class UDimensionWidget : public UUserWidget
{
	GENERATED_BODY()

public:
	/** The typed number, on Enter only. */
	UPROPERTY(BlueprintAssignable)
	FOnDimensionValueCommitted OnValueCommitted;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UEditableText> InputDistance;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UBorder> BorderBackground;

	UFUNCTION()
	void HandleOnTextCommitted(const FText& Text, ETextCommit::Type CommitMethod);

	void UpdateDistanceText(const FString& Text);
	void SetBorderColor(FLinearColor Color);

	/** The leading decimal number of a text, a comma read as a point; 0 when there is none. */
	static float ParseLeadingNumber(const FString& Text);

protected:
	void NativeOnInitialized() override;
	FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
};
