#pragma once

#include "CoreMinimal.h"
#include "Components/Widget.h"
#include "Fonts/SlateFontInfo.h"
#include "Types/SlateEnums.h"
#include "MultiLineEditableText.generated.h"

class SMultiLineEditableText;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnMultiLineEditableTextChangedEvent, const FText&, Text);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FOnMultiLineEditableTextCommittedEvent, const FText&, Text, ETextCommit::Type, CommitMethod);

/**
 * Editable text over several lines without a border; Enter starts a new line.
 * OnTextChanged fires for every edit by the user; OnTextCommitted with how the edit ended (Enter, focus moved
 * away, Escape). SetText from code fires neither, so a handler may replace the text it is told about.
 */
UCLASS()
class UMultiLineEditableText : public UWidget
{
	GENERATED_BODY()

public:
	UMultiLineEditableText();

	UPROPERTY(EditAnywhere)
	FText Text;

	UPROPERTY(EditAnywhere)
	FText HintText;

	UPROPERTY(EditAnywhere)
	FSlateFontInfo Font;

	UPROPERTY(EditAnywhere)
	bool IsReadOnly = false;

	UPROPERTY(EditAnywhere)
	bool SelectAllTextWhenFocused = false;

	UPROPERTY(EditAnywhere)
	bool RevertTextOnEscape = false;

	UPROPERTY(EditAnywhere)
	bool ClearKeyboardFocusOnCommit = false;

	UPROPERTY(EditAnywhere)
	TEnumAsByte<ETextJustify::Type> Justification = ETextJustify::Left;

	UPROPERTY(BlueprintAssignable)
	FOnMultiLineEditableTextChangedEvent OnTextChanged;

	UPROPERTY(BlueprintAssignable)
	FOnMultiLineEditableTextCommittedEvent OnTextCommitted;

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
	TSharedPtr<SMultiLineEditableText> GetSlateWidget() const { return MySlateWidget; }

	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;
	void HandleOnTextChanged(const FText& InText);
	void HandleOnTextCommitted(const FText& InText, ETextCommit::Type CommitMethod);

	TSharedPtr<SMultiLineEditableText> MySlateWidget;
};
