/*
 * Drives one material tile from its record to the applied material. InitializeWithData takes the
 * link and thumbnail from a record, and UpdateDownloadState then checks the disk, which decides
 * whether the download button shows and whether a click applies anything. RequestMetadata reaches
 * the same path through the catalog and the stored record. OptionId keys the disk lookups, the
 * catalog request and the GLB download, so it must be set before these run.
 */
#include "GUI/Panels/GUI_MaterialOptionWidget.h"

#include "Actors/Materials/MaterialTextureData.h"
#include "Actors/Materials/TextureAssignable.h"
#include "Components/Button.h"
#include "Components/Image.h"
#include "Components/MeshComponent.h"
#include "Components/RadialSlider.h"
#include "Engine/GameInstance.h"
#include "GameFramework/Actor.h"
#include "Engine/Texture2D.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Panels/MeshHierarchy/GUI_PP_HierarchyItem.h"
#include "Projects/ModelDownloadLibrary.h"
#include "Projects/ModelItemData.h"
#include "Web/HVCatalogSubsystem.h"

void UGUI_MaterialOptionWidget::NativeConstruct()
{
	Super::NativeConstruct();
	if (OptionButton)
	{
		// Unique binding keeps one handler if the widget is constructed again, so a click is not
		// handled twice.
		OptionButton->OnClicked.AddUniqueDynamic(this, &UGUI_MaterialOptionWidget::OnButtonClicked);
	}
	if (DownloadButton)
	{
		DownloadButton->OnClicked.AddUniqueDynamic(this, &UGUI_MaterialOptionWidget::OnDownloadButtonClicked);
	}
}

void UGUI_MaterialOptionWidget::NativeDestruct()
{
	if (OptionButton)
	{
		OptionButton->OnClicked.RemoveDynamic(this, &UGUI_MaterialOptionWidget::OnButtonClicked);
	}
	if (DownloadButton)
	{
		DownloadButton->OnClicked.RemoveDynamic(this, &UGUI_MaterialOptionWidget::OnDownloadButtonClicked);
	}
	Super::NativeDestruct();
}

// Looks the thumbnail up by OptionId, not by the id inside the record. With neither a stored
// picture nor an address, the image keeps what it showed.
void UGUI_MaterialOptionWidget::InitializeWithData(const FModelItemData& Data)
{
	GltfLink = Data.GltfLink;
	if (UTexture2D* Stored = UModelDownloadLibrary::GetModelThumbnail(OptionId))
	{
		if (ThumbnailImage)
		{
			ThumbnailImage->SetBrushFromTexture(Stored, false);
		}
	}
	else if (!Data.Thumbnail.IsEmpty())
	{
		FTextureDownloadCompleted Completed;
		Completed.BindDynamic(this, &UGUI_MaterialOptionWidget::OnThumbnailDownloaded);
		UModelDownloadLibrary::DownloadTextureFromUrl(Data.Thumbnail, Completed);
	}
	UpdateDownloadState();
}

void UGUI_MaterialOptionWidget::UpdateDownloadState()
{
	bIsDownloaded = UModelDownloadLibrary::DoesModelExist(OptionId);
	if (DownloadButton)
	{
		DownloadButton->SetVisibility(bIsDownloaded ? ESlateVisibility::Collapsed : ESlateVisibility::Visible);
	}
	if (DownloadProgressBar)
	{
		DownloadProgressBar->SetVisibility(ESlateVisibility::Collapsed);
	}
}

void UGUI_MaterialOptionWidget::RequestMetadata()
{
	UGameInstance* GameInstance = GetGameInstance();
	UHVCatalogSubsystem* Catalog = GameInstance ? GameInstance->GetSubsystem<UHVCatalogSubsystem>() : nullptr;
	if (!Catalog)
	{
		return;
	}
	// The request may finish after the tile is gone, so the callback holds it weakly and then does
	// nothing.
	TWeakObjectPtr<UGUI_MaterialOptionWidget> WeakThis(this);
	Catalog->RequestModelsData(TSet<FString>(), TSet<FString>{OptionId}, FOnModelsDataRequestDone::CreateLambda([WeakThis](int32)
																												{
		if (UGUI_MaterialOptionWidget* Self = WeakThis.Get())
		{
			Self->OnMetadataReceived();
		} }),
							   FModelDownloadCompleted(), FModelDownloadProgress());
}

void UGUI_MaterialOptionWidget::OnMetadataReceived()
{
	FModelItemData Record;
	if (UModelDownloadLibrary::LoadModelData(OptionId, Record))
	{
		InitializeWithData(Record);
	}
}

void UGUI_MaterialOptionWidget::OnThumbnailDownloaded(UTexture2D* Texture)
{
	if (Texture && ThumbnailImage)
	{
		ThumbnailImage->SetBrushFromTexture(Texture, false);
	}
}

// Without a link the click is ignored. Otherwise the button gives way to the progress bar, which
// also keeps a second click from starting the same download again.
void UGUI_MaterialOptionWidget::OnDownloadButtonClicked()
{
	if (GltfLink.IsEmpty())
	{
		return;
	}
	if (DownloadButton)
	{
		DownloadButton->SetVisibility(ESlateVisibility::Collapsed);
	}
	if (DownloadProgressBar)
	{
		DownloadProgressBar->SetValue(0.0f);
		DownloadProgressBar->SetVisibility(ESlateVisibility::Visible);
	}
	FModelDownloadCompleted Completed;
	Completed.BindDynamic(this, &UGUI_MaterialOptionWidget::OnDownloadCompleted);
	FModelDownloadProgress Progress;
	Progress.BindDynamic(this, &UGUI_MaterialOptionWidget::OnDownloadProgress);
	UModelDownloadLibrary::DownloadGLBToLocal(OptionId, GltfLink, Completed, Progress);
}

void UGUI_MaterialOptionWidget::OnDownloadProgress(const FString& ModelId, uint32 BytesReceived, uint32 TotalBytes)
{
	// A total of 0 leaves the bar where it is, avoiding a division by zero. The casts keep the
	// fraction: 1 of 4 bytes gives 0.25, where integer division would give 0.
	if (TotalBytes > 0 && DownloadProgressBar)
	{
		DownloadProgressBar->SetValue(float(double(BytesReceived) / double(TotalBytes)));
	}
}

void UGUI_MaterialOptionWidget::OnDownloadCompleted(bool bSuccess)
{
	if (bSuccess)
	{
		// Checks the disk again instead of setting the flag directly, so bIsDownloaded turns true
		// only if the model is found there.
		UpdateDownloadState();
		return;
	}
	if (DownloadButton)
	{
		DownloadButton->SetVisibility(ESlateVisibility::Visible);
	}
	if (DownloadProgressBar)
	{
		DownloadProgressBar->SetVisibility(ESlateVisibility::Collapsed);
	}
}

// Does nothing until the GLB is on disk and the target is a mesh item. The slot belongs to the
// component, but the material is set through its owning actor, which must implement
// ITextureAssignable.
void UGUI_MaterialOptionWidget::OnButtonClicked()
{
	if (!bIsDownloaded || !TargetItem || !TargetItem->bIsMesh)
	{
		return;
	}
	UMeshComponent* Mesh = Cast<UMeshComponent>(TargetItem->SceneComponent.Get());
	ITextureAssignable* Assignable = Mesh ? Cast<ITextureAssignable>(Mesh->GetOwner()) : nullptr;
	if (!Assignable)
	{
		return;
	}
	FMaterialTextureData Data;
	Data.MaterialId = OptionId;
	Assignable->SetMaterialForSlot(Mesh, SlotIndex, Data, true);
}
