#pragma once

#include "CoreMinimal.h"
#include "Components/Widget.h"
#include "Fonts/SlateFontInfo.h"
#include "Types/SlateEnums.h"
#include "EditableText.generated.h"

class SEditableText;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnEditableTextChangedEvent, const FText&, Text);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FOnEditableTextCommittedEvent, const FText&, Text, ETextCommit::Type, CommitMethod);

/**
 * One line of editable text without a border.
 * OnTextChanged fires for every edit by the user; OnTextCommitted with how the edit ended (Enter, focus moved
 * away, Escape). SetText from code fires neither, so a handler may replace the text it is told about.
 */
UCLASS()
class UEditableText : public UWidget
{
	GENERATED_BODY()

public:
	UEditableText();

	UPROPERTY(EditAnywhere)
	FText Text;

	UPROPERTY(EditAnywhere)
	FText HintText;

	UPROPERTY(EditAnywhere)
	FSlateFontInfo Font;

	UPROPERTY(EditAnywhere)
	bool IsReadOnly = false;

	UPROPERTY(EditAnywhere)
	bool IsPassword = false;

	UPROPERTY(EditAnywhere)
	float MinimumDesiredWidth = 0.0f;

	UPROPERTY(EditAnywhere)
	bool SelectAllTextWhenFocused = false;

	UPROPERTY(EditAnywhere)
	bool RevertTextOnEscape = false;

	UPROPERTY(EditAnywhere)
	bool ClearKeyboardFocusOnCommit = true;

	UPROPERTY(EditAnywhere)
	TEnumAsByte<ETextJustify::Type> Justification = ETextJustify::Left;

	UPROPERTY(BlueprintAssignable)
	FOnEditableTextChangedEvent OnTextChanged;

	UPROPERTY(BlueprintAssignable)
	FOnEditableTextCommittedEvent OnTextCommitted;

	/** What the field shows now: the text being typed while it is edited. */
	FText GetText() const;
	void SetText(FText InText);
	FText GetHintText() const { return HintText; }
	void SetHintText(FText InHintText);
	void SetIsReadOnly(bool bReadOnly);
	bool GetIsReadOnly() const { return IsReadOnly; }
	void SetFont(FSlateFontInfo InFontInfo);
	void SetJustification(ETextJustify::Type InJustification);
	void SetSelectAllTextWhenFocused(bool bSelectAll);
	void SetClearKeyboardFocusOnCommit(bool bClear);
	void SetRevertTextOnEscape(bool bRevert);
	void SetIsPassword(bool bIsPassword);
	bool GetIsPassword() const { return IsPassword; }
	void SetMinimumDesiredWidth(float InMinDesiredWidth);
	TSharedPtr<SEditableText> GetSlateWidget() const { return MySlateWidget; }

	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;
	void HandleOnTextChanged(const FText& InText);
	void HandleOnTextCommitted(const FText& InText, ETextCommit::Type CommitMethod);

	TSharedPtr<SEditableText> MySlateWidget;
};
