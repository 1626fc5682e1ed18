/*
 * Supplies the local browser with materials and imports an image as a new one: it builds a GLB
 * from the template, stores the record, then requests the thumbnail and refreshes the list.
 */
#include "GUI/Panels/Local/GUILocalMaterialBrowser.h"

#include "HAL/FileManager.h"
#include "Misc/Paths.h"
#include "Projects/ModelDownloadLibrary.h"

TArray<FModelItemData> UGUILocalMaterialBrowser::GetAllLocalItems() const
{
	return UModelDownloadLibrary::GetAllLocalMaterials();
}

FString UGUILocalMaterialBrowser::GetTemplatePath()
{
	return FPaths::Combine(FPaths::ProjectContentDir(), TEXT("Templates"), TEXT("DefaultMaterial.glb"));
}

void UGUILocalMaterialBrowser::OnImportButtonClicked()
{
	const FString ImagePath = PickFile({{TEXT("Resim Dosyaları"), TEXT("*.png;*.jpg;*.jpeg")}, {TEXT("Tüm Dosyalar"), TEXT("*.*")}});
	if (ImagePath.IsEmpty())
	{
		return;
	}
	const FModelItemData Record = MakeImportRecord(ImagePath);
	const FString Output = UModelDownloadLibrary::GetModelFilePath(Record.Id);
	if (Output.IsEmpty())
	{
		return;
	}
	// The record's id is new, so its folder is created, parents included, before the GLB is
	// written.
	IFileManager::Get().MakeDirectory(*FPaths::GetPath(Output), true);
	// The build refuses a file the image decoders cannot read; nothing of the item is kept then.
	if (!UModelDownloadLibrary::CreateTexturedMaterialGLB(GetTemplatePath(), ImagePath, Output))
	{
		UModelDownloadLibrary::DeleteModelFiles(Record.Id);
		ShowImportError(TEXT("ST_LOCAL_MATERIAL_IMPORT_FAILED"));
		return;
	}
	UModelDownloadLibrary::SaveModelData(Record);
	GenerateThumbnail(Record.Id);
	// Lists the item at once; the inherited callback refreshes again when its thumbnail is
	// reported.
	RefreshLocalItems();
}
