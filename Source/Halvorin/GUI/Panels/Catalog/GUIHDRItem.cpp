/*
 * Drives one environment tile from download to selection. SetHDRData stores the record and shows
 * the download button only while no file is on disk; a click then fetches the file to the path
 * that GetStoredFilePath builds from slug and extension, and a click on a stored tile broadcasts
 * the record. Presence on disk is asked anew through IsStored at each decision, and bDownloading
 * blocks both buttons between the start of a download and its completion.
 */
#include "GUI/Panels/Catalog/GUIHDRItem.h"

#include "Components/Button.h"
#include "Components/CircularThrobber.h"
#include "Components/Image.h"
#include "Components/RadialSlider.h"
#include "GUI/Base/OptionButton.h"
#include "Projects/ModelDownloadLibrary.h"

void UGUIHDRItem::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	if (SelectButton)
	{
		SelectButton->OnClicked.AddUniqueDynamic(this, &UGUIHDRItem::OnMainButtonClicked);
	}
	if (DownloadButton)
	{
		DownloadButton->OnClicked.AddUniqueDynamic(this, &UGUIHDRItem::OnDownloadButtonClicked);
	}
	if (DownloadProgressBar)
	{
		DownloadProgressBar->SetVisibility(ESlateVisibility::Collapsed);
	}
	if (LoadingThrobber)
	{
		LoadingThrobber->SetVisibility(ESlateVisibility::Collapsed);
	}
}

void UGUIHDRItem::SetHDRData(const FHDRItemData& InData)
{
	HDRData = InData;
	if (DownloadButton)
	{
		DownloadButton->SetVisibility(IsStored(HDRData) ? ESlateVisibility::Collapsed : ESlateVisibility::Visible);
	}
}

// Traced: "files/Sky.v2.EXR?sig=a/b.c#top" loses "#top", then the query, leaving "Sky.v2.EXR"
// after the last slash and "exr" after the last dot. The query has to go before the slash and dot
// searches, since it may contain both.
FString UGUIHDRItem::GetHDRExtension(const FString& HdrUrl)
{
	FString Path = HdrUrl;
	int32 Cut = INDEX_NONE;
	if (Path.FindChar(TEXT('#'), Cut))
	{
		Path.LeftInline(Cut);
	}
	if (Path.FindChar(TEXT('?'), Cut))
	{
		Path.LeftInline(Cut);
	}
	int32 Slash = INDEX_NONE;
	const FString LastPart = Path.FindLastChar(TEXT('/'), Slash) ? Path.Mid(Slash + 1) : Path;
	int32 Dot = INDEX_NONE;
	if (!LastPart.FindLastChar(TEXT('.'), Dot))
	{
		return TEXT("hdr");
	}
	return LastPart.Mid(Dot + 1).ToLower();
}

FString UGUIHDRItem::GetStoredFilePath(const FHDRItemData& Data)
{
	const FString Extension = GetHDRExtension(Data.HdrUrl);
	if (!UModelDownloadLibrary::IsValidSlug(Data.Slug) || !UModelDownloadLibrary::IsValidHDRExtension(Extension))
	{
		return FString();
	}
	return UModelDownloadLibrary::GetHDRFilePath(Data.Slug, Extension);
}

bool UGUIHDRItem::IsStored(const FHDRItemData& Data)
{
	const FString Path = GetStoredFilePath(Data);
	return !Path.IsEmpty() && UModelDownloadLibrary::DoesFileExist(Path);
}

void UGUIHDRItem::OnDownloadButtonClicked()
{
	if (bDownloading || HDRData.HdrUrl.IsEmpty())
	{
		return;
	}
	// Only a file the store will count as present is fetched: anything else would be downloaded on every click.
	const FString Path = GetStoredFilePath(HDRData);
	if (Path.IsEmpty())
	{
		return;
	}
	// Set before DownloadFileToPath, so a completion that arrives inside that call is not
	// overwritten by a later true.
	bDownloading = true;
	if (DownloadProgressBar)
	{
		DownloadProgressBar->SetValue(0.0f);
		DownloadProgressBar->SetVisibility(ESlateVisibility::Visible);
	}
	if (DownloadButton)
	{
		DownloadButton->SetVisibility(ESlateVisibility::Collapsed);
	}
	FModelDownloadCompleted Completed;
	Completed.BindDynamic(this, &UGUIHDRItem::OnDownloadCompleted);
	FModelDownloadProgress Progress;
	Progress.BindDynamic(this, &UGUIHDRItem::OnDownloadProgress);
	UModelDownloadLibrary::DownloadFileToPath(HDRData.HdrUrl, Path, Completed, Progress);
}

void UGUIHDRItem::OnDownloadProgress(const FString& ID, uint32 BytesReceived, uint32 TotalBytes)
{
	// With a total of 0 the ring keeps its value and no division by zero happens. 3 of 12 MB gives
	// 0.25.
	if (TotalBytes != 0 && DownloadProgressBar)
	{
		DownloadProgressBar->SetValue(float(double(BytesReceived) / double(TotalBytes)));
	}
}

void UGUIHDRItem::OnDownloadCompleted(bool bSuccess)
{
	// Presence on disk decides, not the flag.
	bDownloading = false;
	if (DownloadProgressBar)
	{
		DownloadProgressBar->SetVisibility(ESlateVisibility::Collapsed);
	}
	if (DownloadButton)
	{
		DownloadButton->SetVisibility(IsStored(HDRData) ? ESlateVisibility::Collapsed : ESlateVisibility::Visible);
	}
}

void UGUIHDRItem::OnMainButtonClicked()
{
	if (bDownloading)
	{
		return;
	}
	if (!IsStored(HDRData))
	{
		// A click on a tile that is not stored starts the download and selects nothing; selecting
		// takes another click once the file is there.
		OnDownloadButtonClicked();
		return;
	}
	if (OnHDRItemSelected.IsBound())
	{
		OnHDRItemSelected.Broadcast(HDRData, this);
	}
}

void UGUIHDRItem::OnTextureLoaded(UTexture2D* LoadedTexture)
{
	if (LoadedTexture && ThumbnailImage)
	{
		ThumbnailImage->SetBrushFromTexture(LoadedTexture, false);
	}
}

// A call with true needs a later call with false, on failure paths too, or the tile stays
// disabled.
void UGUIHDRItem::SetApplying(bool bApplying)
{
	if (LoadingThrobber)
	{
		LoadingThrobber->SetVisibility(bApplying ? ESlateVisibility::Visible : ESlateVisibility::Collapsed);
	}
	if (SelectButton)
	{
		SelectButton->SetIsEnabled(!bApplying);
	}
}
