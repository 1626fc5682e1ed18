#pragma once

#include "CoreMinimal.h"
#include "MovieRenderDebugWidget.h"
#include "RenderManagerOverlayWidget.generated.h"

class UButton;
class UProgressBar;
class UTextBlock;

/** The overlay of a running render: a bar and texts for the fraction done and the time left, and a cancel button; Escape cancels too. */
UCLASS()
class URenderManagerOverlayWidget : public UMovieRenderDebugWidget
{
	GENERATED_BODY()

public:
	URenderManagerOverlayWidget();

	void OnProgressUpdated() override;

	/** "42%" for 0.42. */
	static FString FormatProgress(float InProgress);
	/** "1:05" for 65 s, "1:01:05" past an hour; empty while unknown. */
	static FString FormatSecondsLeft(float Seconds);

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UProgressBar> RenderProgressBar;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UTextBlock> ProgressText;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UTextBlock> TimeLeftText;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UButton> CancelButton;

protected:
	void NativeConstruct() override;
	FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;

private:
	UFUNCTION()
	void OnCancelClicked();
};
