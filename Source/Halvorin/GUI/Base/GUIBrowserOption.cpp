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
	SetRenderTranslation(FVector2D(-1.0, -1.0));
}

void UGUIBrowserOption::NativeOnMouseLeave(const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseLeave(InMouseEvent);
	SetRenderTranslation(FVector2D::ZeroVector);
}

void UGUIBrowserOption::OnOptionButtonClicked()
{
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
	++ThumbnailRequest;
	if (ButtonIcon)
	{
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
	{
		// Category thumbnails are fetched every time, never cached on disk.
		TWeakObjectPtr<UGUIBrowserOption> WeakThis(this);
		const uint32 Request = ThumbnailRequest;
		HVUtils::DownloadAsTexture(Data->ImageUrl, FString(), [WeakThis, Request](UTexture2D* Texture)
								   {
			if (UGUIBrowserOption* Entry = WeakThis.Get(); Entry && Texture && Entry->ThumbnailRequest == Request)
			{
				Entry->SetButtonIcon(Texture);
			} });
		break;
	}
	case EBrowserOptionType::Brand:
	case EBrowserOptionType::Collection:
		// Brand and collection thumbnails come from the asset store's cache, by slug and change stamp, once the
		// asset store's paths exist.
		break;
	}
}
