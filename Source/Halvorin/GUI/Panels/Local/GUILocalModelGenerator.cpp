/*
 * Turns chosen photographs into an item of the local library through a chain of callbacks. Upload
 * fills SelectedImagePaths; Generate locks the buttons and sends the paths and the quality to the
 * catalog subsystem; its answer starts the GLB download, and the finished download writes the
 * record, asks for a thumbnail and fills the result tile. Each ending that reaches the live panel,
 * good or bad, unlocks the buttons again. GeneratedModelId is set only for the download stage,
 * while a failed run leaves the paths in place for another try.
 */
#include "GUI/Panels/Local/GUILocalModelGenerator.h"

#include "Components/Button.h"
#include "Components/TextBlock.h"
#include "Engine/GameInstance.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Panels/Catalog/ModelListEntry.h"
#include "GUI/Panels/Local/GUIGeneratedModelItem.h"
#include "GUI/Panels/Local/GUILocalModelBrowser.h"
#include "GUI/Panels/Local/LocalTileActions.h"
#include "HAL/DesktopFileDialogs.h"
#include "Misc/Paths.h"
#include "Projects/ModelDownloadLibrary.h"
#include "Projects/ThumbnailRenderSubsystem.h"
#include "Web/HVCatalogSubsystem.h"

// Construction can run again when the widget is put back on screen, so AddUniqueDynamic keeps one
// binding per button. The tile and the status line start collapsed until there is something to
// show.
void UGUILocalModelGenerator::NativeConstruct()
{
	Super::NativeConstruct();
	if (Btn_UploadImages)
	{
		Btn_UploadImages->OnClicked.AddUniqueDynamic(this, &UGUILocalModelGenerator::OnUploadImagesClicked);
	}
	if (Btn_GenerateModel)
	{
		Btn_GenerateModel->OnClicked.AddUniqueDynamic(this, &UGUILocalModelGenerator::OnGenerateModelClicked);
	}
	if (Btn_QualityFast)
	{
		Btn_QualityFast->OnClicked.AddUniqueDynamic(this, &UGUILocalModelGenerator::OnQualityFastClicked);
	}
	if (Btn_QualityBalanced)
	{
		Btn_QualityBalanced->OnClicked.AddUniqueDynamic(this, &UGUILocalModelGenerator::OnQualityBalancedClicked);
	}
	if (Btn_QualityHigh)
	{
		Btn_QualityHigh->OnClicked.AddUniqueDynamic(this, &UGUILocalModelGenerator::OnQualityHighClicked);
	}
	UpdateQualityButtons();
	if (GeneratedModelItem)
	{
		GeneratedModelItem->SetVisibility(ESlateVisibility::Collapsed);
	}
	if (StatusText)
	{
		StatusText->SetVisibility(ESlateVisibility::Collapsed);
	}
}

void UGUILocalModelGenerator::OnQualityFastClicked()
{
	Quality = 0;
	UpdateQualityButtons();
}

void UGUILocalModelGenerator::OnQualityBalancedClicked()
{
	Quality = 1;
	UpdateQualityButtons();
}

void UGUILocalModelGenerator::OnQualityHighClicked()
{
	Quality = 2;
	UpdateQualityButtons();
}

void UGUILocalModelGenerator::UpdateQualityButtons()
{
	if (Btn_QualityFast)
	{
		Btn_QualityFast->SetSelected(Quality == 0);
	}
	if (Btn_QualityBalanced)
	{
		Btn_QualityBalanced->SetSelected(Quality == 1);
	}
	if (Btn_QualityHigh)
	{
		Btn_QualityHigh->SetSelected(Quality == 2);
	}
}

void UGUILocalModelGenerator::SetBusy(bool bBusy)
{
	// The list mixes UButton and UOptionButton pointers, so each is cast to UWidget* to give the
	// initializer list one element type; an unbound button is null and is skipped.
	for (UWidget* Button : {static_cast<UWidget*>(Btn_UploadImages.Get()), static_cast<UWidget*>(Btn_GenerateModel.Get()), static_cast<UWidget*>(Btn_QualityFast.Get()),
							static_cast<UWidget*>(Btn_QualityBalanced.Get()), static_cast<UWidget*>(Btn_QualityHigh.Get())})
	{
		if (Button)
		{
			Button->SetIsEnabled(!bBusy);
		}
	}
}

void UGUILocalModelGenerator::SetStatus(const FText& Text)
{
	if (StatusText)
	{
		StatusText->SetText(Text);
	}
}

FString UGUILocalModelGenerator::GetQualityValue(int32 InQuality)
{
	switch (InQuality)
	{
	case 0:
		return TEXT("fast");
	case 2:
		return TEXT("quality");
	default:
		return TEXT("balanced");
	}
}

// Unlike GetQualityValue, an unknown number gives an empty string, which OnGlbDownloaded takes as
// no tag.
FString UGUILocalModelGenerator::GetQualityTag(int32 InQuality)
{
	switch (InQuality)
	{
	case 0:
		return TEXT("Fast Quality \u00B7 ~1 Min");
	case 1:
		return TEXT("Balanced Quality \u00B7 ~2 Min");
	case 2:
		return TEXT("High Quality \u00B7 ~3 Min");
	default:
		return FString();
	}
}

// Three files starting with Photos/chair.png give "chair (+2)": the count leaves out the file that
// supplies the name.
FString UGUILocalModelGenerator::MakeModelName(const TArray<FString>& ImagePaths)
{
	if (ImagePaths.IsEmpty())
	{
		return FString();
	}
	FString Name = FPaths::GetBaseFilename(ImagePaths[0]);
	if (ImagePaths.Num() > 1)
	{
		Name += FString::Printf(TEXT(" (+%d)"), ImagePaths.Num() - 1);
	}
	return Name;
}

bool UGUILocalModelGenerator::PickImageFiles(TArray<FString>& OutPaths)
{
	// Emptied before the dialog opens, so a cancelled dialog also drops what the caller's array
	// held.
	OutPaths.Empty();
	FOpenFileDialogRequest Request;
	Request.Filters = {{TEXT("Image Files"), TEXT("*.png;*.jpg;*.jpeg;*.webp")}, {TEXT("All Files"), TEXT("*.*")}};
	Request.FilterIndex = 0;
	Request.bAllowMultipleSelection = true;
	FFileDialogSelection Selection;
	if (!FDesktopFileDialogs::OpenFile(Request, Selection))
	{
		return false;
	}
	// One name is the chosen file itself; more are the folder followed by the files in it.
	const TArray<FString> Names = Selection.GetEntries();
	if (Names.Num() == 1)
	{
		OutPaths.Add(Names[0]);
	}
	// With the entries "D:/Photos", "a.png" and "b.png" the loop starts at 1 and adds
	// "D:/Photos/a.png" and "D:/Photos/b.png". For a single entry it does not run.
	for (int32 Index = 1; Index < Names.Num(); ++Index)
	{
		OutPaths.Add(FPaths::Combine(Names[0], Names[Index]));
	}
	return OutPaths.Num() > 0;
}

void UGUILocalModelGenerator::OnUploadImagesClicked()
{
	if (PickImageFiles(SelectedImagePaths))
	{
		SetStatus(FText::Format(FLocalTileActions::UIString(TEXT("ST_IMAGES_UPLOADED_COUNT")), SelectedImagePaths.Num()));
		if (StatusText)
		{
			StatusText->SetVisibility(ESlateVisibility::Visible);
		}
		return;
	}
	SelectedImagePaths.Empty();
	SetStatus(FLocalTileActions::UIString(TEXT("ST_NO_IMAGES_UPLOADED")));
}

void UGUILocalModelGenerator::OnGenerateModelClicked()
{
	if (SelectedImagePaths.IsEmpty())
	{
		SetStatus(FLocalTileActions::UIString(TEXT("ST_UPLOAD_IMAGES_FIRST")));
		if (StatusText)
		{
			StatusText->SetVisibility(ESlateVisibility::Visible);
		}
		return;
	}
	// A set id means a download is still running; starting another would overwrite the id its
	// callback needs for the record.
	if (!GeneratedModelId.IsEmpty())
	{
		return;
	}
	GeneratedModelName = MakeModelName(SelectedImagePaths);
	if (StatusText)
	{
		StatusText->SetVisibility(ESlateVisibility::Visible);
	}
	// Locked before the request is made, so that an answer arriving within the call would still be
	// the last to set the buttons.
	SetBusy(true);
	UGameInstance* GameInstance = GetGameInstance();
	UHVCatalogSubsystem* Catalog = GameInstance ? GameInstance->GetSubsystem<UHVCatalogSubsystem>() : nullptr;
	if (!Catalog)
	{
		SetStatus(FLocalTileActions::UIString(TEXT("ST_AUTH_SYSTEM_FAILED")));
		SetBusy(false);
		return;
	}
	// The run outlives the page: once the panel is gone its answers change nothing.
	TWeakObjectPtr<UGUILocalModelGenerator> WeakThis(this);
	Catalog->RequestModelGeneration(SelectedImagePaths, GetQualityValue(Quality), FOnModelGenerationProgress::CreateLambda([WeakThis](const FString& Text)
																														   {
		if (UGUILocalModelGenerator* Self = WeakThis.Get())
		{
			Self->SetStatus(FText::FromString(Text));
		} }),
									FOnModelGenerationComplete::CreateLambda([WeakThis](bool bSuccess, const FString& FileUrl, const FString& Message)
																			 {
		UGUILocalModelGenerator* Self = WeakThis.Get();
		if (!Self)
		{
			return;
		}
		// Success here means only that there is a file to fetch, so the buttons stay locked until
		// OnGlbDownloaded.
		if (bSuccess)
		{
			Self->SetStatus(FLocalTileActions::UIString(TEXT("ST_DOWNLOADING_MODEL")));
			Self->DownloadGeneratedModel(FileUrl);
			return;
		}
		Self->SetStatus(FText::FromString(Message));
		Self->SetBusy(false); }));
}

void UGUILocalModelGenerator::DownloadGeneratedModel(const FString& FileUrl)
{
	GeneratedModelId = UGUILocalModelBrowser::MakeLocalId(TEXT("LOCAL_"));
	FModelDownloadCompleted Completed;
	// A dynamic delegate binds by function name, which is why OnGlbDownloaded must stay a
	// UFUNCTION. The progress delegate is left unbound, so the status text does not change during
	// the download.
	Completed.BindDynamic(this, &UGUILocalModelGenerator::OnGlbDownloaded);
	UModelDownloadLibrary::DownloadGLBToLocal(GeneratedModelId, FileUrl, Completed, FModelDownloadProgress());
}

void UGUILocalModelGenerator::OnGlbDownloaded(bool bSuccess)
{
	if (!bSuccess)
	{
		// The photographs and the name stay, so Generate can be pressed again.
		SetStatus(FLocalTileActions::UIString(TEXT("ST_DOWNLOAD_GLB_FAILED")));
		SetBusy(false);
		// Without this the guard in OnGenerateModelClicked would turn every retry away.
		GeneratedModelId.Empty();
		return;
	}
	FModelItemData Record;
	Record.Id = GeneratedModelId;
	Record.Name = GeneratedModelName.IsEmpty() ? FLocalTileActions::UIString(TEXT("ST_GENERATED_MODEL")).ToString() : GeneratedModelName;
	Record.Category = TEXT("Local");
	Record.Type = TEXT("object");
	Record.SnapTo = TEXT("floor");
	Record.Favorite = false;
	Record.UpdatedAt = UGUILocalModelBrowser::MakeTimeStamp();
	// Quality is still the value that was sent, because the quality buttons were disabled for the
	// whole run.
	const FString Tag = GetQualityTag(Quality);
	if (!Tag.IsEmpty())
	{
		Record.Tags.Add(FName(*Tag));
	}
	UModelDownloadLibrary::SaveModelData(Record);
	UGameInstance* GameInstance = GetGameInstance();
	if (UThumbnailRenderSubsystem* Thumbnails = GameInstance ? GameInstance->GetSubsystem<UThumbnailRenderSubsystem>() : nullptr)
	{
		Thumbnails->GenerateThumbnail(Record.Id, false);
	}
	if (GeneratedModelItem)
	{
		// The tile is filled by hand here, not by a list view, so it gets an entry of its own,
		// built from the record just saved. The entry is set before ResetTile and InitializeTile
		// run.
		UModelListEntry* Entry = NewObject<UModelListEntry>(this);
		Entry->InitFromModelData(Record);
		GeneratedModelItem->CachedListEntry = Entry;
		GeneratedModelItem->ResetTile(Entry);
		GeneratedModelItem->InitializeTile();
		GeneratedModelItem->SetVisibility(ESlateVisibility::Visible);
	}
	SetStatus(FLocalTileActions::UIString(TEXT("ST_MODEL_GENERATED_SUCCESS")));
	SetBusy(false);
	// Clearing the id lets Generate run again; clearing the paths makes it ask for new photographs
	// first.
	GeneratedModelId.Empty();
	GeneratedModelName.Empty();
	SelectedImagePaths.Empty();
}
