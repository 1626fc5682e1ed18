/*
 * Runs the tile of one saved project. Setup stores the project, fills the texts and tries to show
 * the tile from the project's local folder; if files are missing, the tile collapses and a
 * download starts, whose success leads to a second try. The buttons load or delete the same
 * project through the project subsystem. Setup must come first, because the later steps all read
 * the project data and purchase flag it stores.
 */
#include "GUI/Panels/SavedProjectItem.h"

#include "Components/Button.h"
#include "Components/Image.h"
#include "Components/TextBlock.h"
#include "Core/HVGameInstance.h"
#include "Engine/GameInstance.h"
#include "GUI/Base/OptionButton.h"
#include "Misc/DateTime.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Projects/HVProjectSubsystem.h"
#include "Utils/HVUtils.h"

namespace
{
FText UIString(const TCHAR* Key)
{
	return FText::FromStringTable(FName(UHVGameInstance::UIStringTableId), Key);
}

// FDateTime counts in ticks of 100 nanoseconds, so a minute is 600 million ticks, an hour 60 times
// that and a day 24 hours.
constexpr double TicksPerDay = 864000000000.0;
constexpr double TicksPerHour = 36000000000.0;
constexpr double TicksPerMinute = 600000000.0;
} // namespace

void USavedProjectItem::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	if (LoadProjectButton)
	{
		LoadProjectButton->OnClicked.AddUniqueDynamic(this, &USavedProjectItem::OnLoadProjectButtonClicked);
	}
	if (DeleteButton)
	{
		DeleteButton->OnClicked.AddUniqueDynamic(this, &USavedProjectItem::OnDeleteButtonClicked);
	}
}

void USavedProjectItem::NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseEnter(InGeometry, InMouseEvent);
	if (HoverAnimation)
	{
		// Forward and reverse playback carry on from the animation's present position, so a quick
		// enter and leave does not make it jump.
		PlayAnimationForward(HoverAnimation);
	}
}

void USavedProjectItem::NativeOnMouseLeave(const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseLeave(InMouseEvent);
	if (HoverAnimation)
	{
		PlayAnimationReverse(HoverAnimation);
	}
}

FText USavedProjectItem::GetRelativeTimeText(const FString& UpdatedAt)
{
	FDateTime Time;
	// Text that is not an ISO 8601 time gives an empty result, not an error.
	if (!FDateTime::ParseIso8601(*UpdatedAt, Time))
	{
		return FText::GetEmpty();
	}
	// Measured against UTC, not local time. A time in the future gives a negative span, which
	// fails each test below and ends as just now.
	const double Elapsed = static_cast<double>((FDateTime::UtcNow() - Time).GetTicks());
	const double Days = Elapsed / TicksPerDay;
	const auto Count = [](const TCHAR* Key, double Number)
	{
		// The cast drops the fraction, so 1.9 days reads as 1. Formatting the number as a plain
		// string keeps digit grouping out of it.
		return FText::Format(UIString(Key), FText::FromString(FString::Printf(TEXT("%lld"), static_cast<long long>(Number))));
	};
	// Units are tried from longest to shortest, with nominal years of 365 days and months of 30.
	// So 400 days reads as 1 year, 360 days as 12 months, 45 days as 1 month, and exactly 30 days
	// still as 30 days.
	if (Days > 365.0)
	{
		return Count(TEXT("ST_YEARS_AGO"), Days / 365.0);
	}
	if (Days > 30.0)
	{
		return Count(TEXT("ST_MONTHS_AGO"), Days / 30.0);
	}
	if (Days >= 1.0)
	{
		return Count(TEXT("ST_DAYS_AGO"), Days);
	}
	if (Elapsed / TicksPerHour >= 1.0)
	{
		return Count(TEXT("ST_HOURS_AGO"), Elapsed / TicksPerHour);
	}
	if (Elapsed / TicksPerMinute >= 1.0)
	{
		return Count(TEXT("ST_MINUTES_AGO"), Elapsed / TicksPerMinute);
	}
	return UIString(TEXT("ST_JUST_NOW"));
}

void USavedProjectItem::Setup(const FServerProjectData& Data, bool bPurchased)
{
	// Stored before anything else, since ShowFromFolder and StartFileDownload read these members.
	ProjectData = Data;
	bIsPurchased = bPurchased;
	if (ProjectNameText)
	{
		ProjectNameText->SetText(FText::FromString(Data.name));
	}
	if (LastEditedText && !Data.updatedAt.IsEmpty())
	{
		LastEditedText->SetText(FText::Format(UIString(TEXT("ST_LAST_EDITED")), GetRelativeTimeText(Data.updatedAt)));
	}
	if (!ShowFromFolder())
	{
		// Takes no room in the panel until its files are there.
		SetVisibility(ESlateVisibility::Collapsed);
		StartFileDownload();
	}
}

// Succeeds only when both the save file and the thumbnail exist. A thumbnail that cannot be read
// or decoded still lets the tile appear, with its image left as it was.
bool USavedProjectItem::ShowFromFolder()
{
	UGameInstance* GameInstance = GetGameInstance();
	const UHVProjectSubsystem* Projects = GameInstance ? GameInstance->GetSubsystem<UHVProjectSubsystem>() : nullptr;
	const FString Folder = Projects ? Projects->GetProjectSaveFolder(ProjectData.id, bIsPurchased) : FString();
	if (Folder.IsEmpty())
	{
		return false;
	}
	const FString ThumbnailPath = FPaths::Combine(Folder, UHVProjectSubsystem::ThumbnailFileName);
	if (!FPaths::FileExists(FPaths::Combine(Folder, UHVProjectSubsystem::SaveFileName)) || !FPaths::FileExists(ThumbnailPath))
	{
		return false;
	}
	TArray<uint8> Bytes;
	UTexture2D* Texture = FFileHelper::LoadFileToArray(Bytes, *ThumbnailPath) ? HVUtils::CreateTextureFromBytes(Bytes) : nullptr;
	if (Texture && ThumbnailImage)
	{
		ThumbnailImage->SetBrushFromTexture(Texture, false);
	}
	SetVisibility(ESlateVisibility::Visible);
	return true;
}

void USavedProjectItem::StartFileDownload()
{
	UGameInstance* GameInstance = GetGameInstance();
	UHVProjectSubsystem* Projects = GameInstance ? GameInstance->GetSubsystem<UHVProjectSubsystem>() : nullptr;
	if (!Projects || IsRequestInFlight())
	{
		return;
	}
	// Set before the request, so that a callback run during the call itself clears the flag last.
	bDownloadInFlight = true;
	// The tile may be destroyed before the answer arrives; the weak pointer then turns the
	// callback into a no-op.
	const TWeakObjectPtr<USavedProjectItem> WeakThis(this);
	Projects->DownloadProject(
		ProjectData.id, [WeakThis](bool bSucceeded)
		{
			if (USavedProjectItem* Item = WeakThis.Get())
			{
				Item->HandleFileDownloadFinished(bSucceeded);
			} },
		bIsPurchased);
}

void USavedProjectItem::HandleFileDownloadFinished(bool bSucceeded)
{
	bDownloadInFlight = false;
	// A tile whose files could not be fetched stays collapsed; the next refresh tries again.
	if (bSucceeded)
	{
		// The result is ignored: if files are still missing, the tile stays collapsed and no
		// further download starts from here, which rules out a loop.
		ShowFromFolder();
	}
}

void USavedProjectItem::OnLoadProjectButtonClicked()
{
	UGameInstance* GameInstance = GetGameInstance();
	UHVProjectSubsystem* Projects = GameInstance ? GameInstance->GetSubsystem<UHVProjectSubsystem>() : nullptr;
	if (!Projects)
	{
		return;
	}
	if (Projects->bHasWorkingCopy)
	{
		// Unsaved work is given up only when the user says so, or once it is saved.
		Projects->ShowProjectSwitchDialog(ProjectData, bIsPurchased);
		return;
	}
	Projects->ClearWorkingCopy();
	// The project is chosen before the map load is requested.
	Projects->SetProjectInfo(ProjectData, false, bIsPurchased);
	Projects->LoadMainMap();
}

void USavedProjectItem::OnDeleteButtonClicked()
{
	UGameInstance* GameInstance = GetGameInstance();
	UHVProjectSubsystem* Projects = GameInstance ? GameInstance->GetSubsystem<UHVProjectSubsystem>() : nullptr;
	if (!Projects || IsRequestInFlight())
	{
		return;
	}
	bDeleteInFlight = true;
	const TWeakObjectPtr<USavedProjectItem> WeakThis(this);
	const bool bStarted = Projects->DeleteProject(ProjectData, bIsPurchased, [WeakThis](bool bDeleted)
												  {
			if (USavedProjectItem* Item = WeakThis.Get())
			{
				Item->HandleDeleteFinished(bDeleted);
			} });
	// A delete that did not start releases the flag here, so the button can be used again.
	if (!bStarted)
	{
		bDeleteInFlight = false;
	}
}

void USavedProjectItem::HandleDeleteFinished(bool bDeleted)
{
	bDeleteInFlight = false;
	// After a failed delete the tile stays in place and can be tried again.
	if (bDeleted)
	{
		RemoveFromParent();
	}
}
