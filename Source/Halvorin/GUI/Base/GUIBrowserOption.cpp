/*
 * Fills a recycled list entry from its item and reports clicks back through that item.
 * NativeOnListItemObjectSet starts each assignment by raising ThumbnailRequest, then sets the
 * caption and picks a picture source by option type. Pictures from disk are set at once, while
 * downloaded ones arrive later through the callback from MakeIconSetter, which checks that number.
 * A click goes through ShownItem, which is held weakly.
 */
#include "GUI/Base/GUIBrowserOption.h"

#include "Components/Button.h"
#include "Components/Image.h"
#include "Components/TextBlock.h"
#include "Engine/Texture2D.h"
#include "GUI/Base/GUIBrowserOptionData.h"
#include "Utils/HVUtils.h"

void UGUIBrowserOption::NativeConstruct()
{
	Super::NativeConstruct();
	if (Button)
	{
		// Added each construction; add-unique keeps a recycled entry from reporting twice.
		Button->OnClicked.AddUniqueDynamic(this, &UGUIBrowserOption::OnOptionButtonClicked);
	}
}

void UGUIBrowserOption::NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseEnter(InGeometry, InMouseEvent);
	// A render translation moves only the drawing, so neighbouring entries keep their layout.
	SetRenderTranslation(FVector2D(-1.0, -1.0));
}

void UGUIBrowserOption::NativeOnMouseLeave(const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseLeave(InMouseEvent);
	SetRenderTranslation(FVector2D::ZeroVector);
}

void UGUIBrowserOption::OnOptionButtonClicked()
{
	// Without an id the entry reports its text. Id is a local copy, so it stays the same even if
	// the callback leads to this entry getting another item.
	const FString Id = OptionId.IsEmpty() ? Text.ToString() : OptionId;
	if (UGUIBrowserOptionData* Data = ShownItem.Get())
	{
		if (Data->OnOptionClicked)
		{
			Data->OnOptionClicked(Id);
		}
	}
	SetSelected(false);
}

void UGUIBrowserOption::NativeOnListItemObjectSet(UObject* ListItemObject)
{
	// Raised before the null check, so that pictures still on their way for the previous item are
	// dropped even when no item follows.
	++ThumbnailRequest;
	if (ButtonIcon)
	{
		// Cleared at once, or the previous item's picture would show until the new one arrives, or
		// for good if none does.
		ButtonIcon->SetBrushResourceObject(nullptr);
	}
	UGUIBrowserOptionData* Data = Cast<UGUIBrowserOptionData>(ListItemObject);
	ShownItem = Data;
	if (!Data)
	{
		return;
	}
	OptionId = Data->OptionId;
	SetButtonText(FText::FromString(Data->OptionName));

	switch (Data->OptionType)
	{
	case EBrowserOptionType::Category:
		// Category pictures are fetched every time, never kept on disk.
		UModelDownloadLibrary::DownloadImage(Data->ImageUrl, MakeIconSetter());
		break;
	case EBrowserOptionType::Brand:
		ShowStoredPicture(*Data, UModelDownloadLibrary::GetBrandMetaFilePath(Data->Slug), UModelDownloadLibrary::GetBrandThumbnailPath(Data->Slug));
		break;
	case EBrowserOptionType::Collection:
		// Collections share their brand's slug, so NodeId is needed to tell their files apart.
		ShowStoredPicture(*Data, UModelDownloadLibrary::GetCollectionMetaFilePath(Data->Slug, Data->NodeId), UModelDownloadLibrary::GetCollectionThumbnailPath(Data->Slug, Data->NodeId));
		break;
	}
}

UModelDownloadLibrary::FOnImageLoaded UGUIBrowserOption::MakeIconSetter()
{
	TWeakObjectPtr<UGUIBrowserOption> WeakThis(this);
	// Copied by value at the time of the request. If an entry at request 5 is given another item,
	// the counter becomes 6 and the late picture carrying 5 is ignored. Calling this before the
	// counter is raised would defeat the check.
	const uint32 Request = ThumbnailRequest;
	return [WeakThis, Request](UTexture2D* Texture)
	{
		// The entry may be destroyed before the answer comes, hence the weak pointer. A null
		// texture leaves the icon empty.
		if (UGUIBrowserOption* Entry = WeakThis.Get(); Entry && Texture && Entry->ThumbnailRequest == Request)
		{
			Entry->SetButtonIcon(Texture);
		}
	};
}

void UGUIBrowserOption::ShowStoredPicture(const UGUIBrowserOptionData& Data, const FString& MetaFilePath, const FString& PicturePath)
{
	if (MetaFilePath.IsEmpty() || PicturePath.IsEmpty())
	{
		// A slug or index that names no store folder: shown, never kept.
		UModelDownloadLibrary::DownloadImage(Data.ImageUrl, MakeIconSetter());
		return;
	}
	// Must come before the file check: a changed stamp drops the stored picture, so the check
	// below misses it and a new one is downloaded. In the other order the outdated picture would
	// be shown.
	HVUtils::LazyWriteStringToFile(MetaFilePath, PicturePath, Data.UpdatedAt);
	if (UModelDownloadLibrary::DoesFileExist(PicturePath))
	{
		if (UTexture2D* Stored = UModelDownloadLibrary::LoadImageFile(PicturePath))
		{
			SetButtonIcon(Stored);
			return;
		}
		// A picture that no longer decodes is fetched again rather than left blank for ever.
		UModelDownloadLibrary::DeleteFile(PicturePath);
	}
	UModelDownloadLibrary::DownloadImageToFile(Data.ImageUrl, PicturePath, MakeIconSetter());
}
