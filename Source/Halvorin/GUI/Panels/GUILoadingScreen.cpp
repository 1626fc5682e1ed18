/*
 * Keeps two progress values apart: SetProgress stores the clamped target, and NativeTick moves the
 * displayed value towards it frame by frame, updating bar and percentage. Construction sets both
 * back to zero, so progress has to be reported after it. Status text and organisation details are
 * set separately and leave the progress alone.
 */
#include "GUI/Panels/GUILoadingScreen.h"

#include "Components/Image.h"
#include "Components/ProgressBar.h"
#include "Components/TextBlock.h"
#include "Engine/Texture2D.h"
#include "Web/HVAuthSubsystem.h"

void UGUILoadingScreen::NativeConstruct()
{
	Super::NativeConstruct();
	TargetProgress = 0.0f;
	DisplayedProgress = 0.0f;
	// The percentage keeps the layout's text until the first update.
	if (LoadingProgressBar)
	{
		LoadingProgressBar->SetPercent(0.0f);
	}
}

void UGUILoadingScreen::SetProgress(float Progress)
{
	// With the bar at 0.50, a report of 0.45 leaves it standing, while 0.30 is beyond the 0.1
	// threshold and pulls it down.
	const float Value = FMath::Clamp(Progress, 0.0f, 1.0f);
	TargetProgress = Value;
	// A small step back waits for a later target to pass the bar; a large one is shown at once.
	if (DisplayedProgress - Value > SnapDownThreshold)
	{
		DisplayedProgress = Value;
		if (LoadingProgressBar)
		{
			LoadingProgressBar->SetPercent(DisplayedProgress);
		}
		ShowDisplayedProgress();
	}
}

void UGUILoadingScreen::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	if (!LoadingProgressBar || DisplayedProgress >= TargetProgress)
	{
		return;
	}
	// A 0.1 s frame closes a fifth of the gap, so 0.5 towards 1.0 becomes 0.6. The clamp keeps
	// frames longer than 0.5 s from overshooting.
	float NewValue = DisplayedProgress + (TargetProgress - DisplayedProgress) * FMath::Clamp(SmoothingSpeed * InDeltaTime, 0.0f, 1.0f);
	// Easing by a fraction only creeps closer, so within 0.0001 the value lands on the target.
	if (FMath::Square(TargetProgress - NewValue) < ReachedDistanceSquared)
	{
		NewValue = TargetProgress;
	}
	if (NewValue > DisplayedProgress)
	{
		DisplayedProgress = NewValue;
		LoadingProgressBar->SetPercent(DisplayedProgress);
	}
	ShowDisplayedProgress();
}

void UGUILoadingScreen::SetStatusText(const FText& Status)
{
	if (StatusTextBlock)
	{
		StatusTextBlock->SetText(Status);
	}
}

void UGUILoadingScreen::SetOrganizationLogoAndName(UHVAuthSubsystem* AuthSubsystem)
{
	if (!AuthSubsystem)
	{
		return;
	}
	if (OrganizationNameTextBlock)
	{
		OrganizationNameTextBlock->SetText(FText::FromString(AuthSubsystem->OrganizationName));
	}
	if (AuthSubsystem->OrganizationLogo && OrganizationLogoImage)
	{
		OrganizationLogoImage->SetBrushFromTexture(AuthSubsystem->OrganizationLogo, false);
		OrganizationLogoImage->SetVisibility(ESlateVisibility::HitTestInvisible);
	}
	if (!AuthSubsystem->UserBanner)
	{
		ChangeBackground();
	}
	else if (BackgroundImage)
	{
		BackgroundImage->SetBrushFromTexture(AuthSubsystem->UserBanner, false);
	}
}

FText UGUILoadingScreen::FormatPercentage(float Progress)
{
	return FText::FromString(FString::Printf(TEXT("%d%%"), FMath::FloorToInt(Progress * 100.0f + 0.5f)));
}

void UGUILoadingScreen::ShowDisplayedProgress()
{
	if (ProgressTextBlock)
	{
		ProgressTextBlock->SetText(FormatPercentage(DisplayedProgress));
	}
}
