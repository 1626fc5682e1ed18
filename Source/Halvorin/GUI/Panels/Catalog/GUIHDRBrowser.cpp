/*
 * Fills a grid with environment tiles from a web service and lights the scene with the one
 * clicked. The list is requested once, when the widget is initialized, and each usable entry of
 * the reply becomes a tile whose thumbnail arrives later. A click works from the stored file
 * alone: it is loaded, converted to a cubemap and handed to the light manager. Replies and
 * conversions finish after the call that started them, so their callbacks hold widgets weakly.
 */
#include "GUI/Panels/Catalog/GUIHDRBrowser.h"

#include "Actors/Ambiance/HDRCubemapConverter.h"
#include "Components/UniformGridPanel.h"
#include "Dom/JsonObject.h"
#include "Engine/GameInstance.h"
#include "Engine/Texture2D.h"
#include "Engine/TextureCube.h"
#include "GUI/Panels/Catalog/GUIHDRItem.h"
#include "HttpModule.h"
#include "Interfaces/IHttpRequest.h"
#include "Interfaces/IHttpResponse.h"
#include "JsonObjectConverter.h"
#include "Managers/HVStudioLightManager.h"
#include "Projects/ModelDownloadLibrary.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Web/HVAuthSubsystem.h"
#include "Web/HVWebRequest.h"

void UGUIHDRBrowser::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	RequestEnvironments();
}

void UGUIHDRBrowser::RequestEnvironments()
{
	UGameInstance* GameInstance = GetGameInstance();
	const UHVAuthSubsystem* Auth = GameInstance ? GameInstance->GetSubsystem<UHVAuthSubsystem>() : nullptr;
	const FString Url = ApiEndpoint.IsEmpty() ? FString() : HVWeb::MakeServiceUrl(ApiEndpoint);
	// The access token goes out in a header, so nothing is sent unless there is a token and
	// MayCarryToken accepts the address.
	if (!Auth || Auth->AccessToken.IsEmpty() || Url.IsEmpty() || !HVWeb::MayCarryToken(Url))
	{
		return;
	}
	FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	Request->SetURL(Url);
	Request->SetVerb(TEXT("GET"));
	Request->SetHeader(TEXT("Authorization"), FString::Printf(TEXT("Bearer %s"), *Auth->AccessToken));
	Request->SetTimeout(ListTimeoutSeconds);
	// The widget may be destroyed before the reply comes; the weak pointer then turns the callback
	// into a no-op.
	TWeakObjectPtr<UGUIHDRBrowser> WeakThis(this);
	Request->OnProcessRequestComplete().BindLambda([WeakThis](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected)
												   {
		if (UGUIHDRBrowser* Self = WeakThis.Get())
		{
			Self->HandleEnvironments(Response, bConnected);
		} });
	Request->ProcessRequest();
}

void UGUIHDRBrowser::HandleEnvironments(FHttpResponsePtr Response, bool bConnected)
{
	if (!HVWeb::IsSuccess(Response, bConnected))
	{
		return;
	}
	// A bare array, or an object that carries it in "data".
	TArray<TSharedPtr<FJsonValue>> Entries;
	TSharedPtr<FJsonValue> Root;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Response->GetContentAsString()), Root) || !Root.IsValid())
	{
		return;
	}
	const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
	const TSharedPtr<FJsonObject>* Object = nullptr;
	if (Root->TryGetArray(Array))
	{
		Entries = *Array;
	}
	else if (Root->TryGetObject(Object) && Object && Object->IsValid() && (*Object)->TryGetArrayField(TEXT("data"), Array))
	{
		Entries = *Array;
	}
	// Old tiles are dropped only once a reply has parsed, so a failed request leaves the grid as
	// it was. JSON of neither accepted shape empties it.
	if (HDRGridPanel)
	{
		HDRGridPanel->ClearChildren();
	}
	Tiles.Empty();
	for (const TSharedPtr<FJsonValue>& Entry : Entries)
	{
		const TSharedPtr<FJsonObject>* Item = nullptr;
		FHDRItemData Data;
		if (!Entry.IsValid() || !Entry->TryGetObject(Item) || !Item || !Item->IsValid() || !FJsonObjectConverter::JsonObjectToUStruct(Item->ToSharedRef(), &Data))
		{
			// One malformed entry is skipped without losing the rest of the list.
			continue;
		}
		// The slug names a folder and a file: an entry whose slug could leave the store gets no tile.
		if (!UModelDownloadLibrary::IsValidSlug(Data.Slug))
		{
			continue;
		}
		AddTile(Data);
	}
}

void UGUIHDRBrowser::AddTile(const FHDRItemData& Data)
{
	UClass* TileClass = HDRItemWidgetClass.Get();
	UGUIHDRItem* Tile = TileClass ? CreateWidget<UGUIHDRItem>(this, TileClass) : nullptr;
	if (!Tile)
	{
		return;
	}
	Tile->SetHDRData(Data);
	Tile->OnHDRItemSelected.AddUniqueDynamic(this, &UGUIHDRBrowser::OnHDRItemClicked);
	// Taken before the tile is added, so it is the tile's zero-based place. Skipped entries leave
	// no gap in the grid.
	const int32 Index = Tiles.Num();
	Tiles.Add(Tile);
	if (HDRGridPanel)
	{
		// Fills row by row: with 3 columns, index 7 lands in row 2, column 1, both counted from 0.
		// Columns must not be 0.
		HDRGridPanel->AddChildToUniformGrid(Tile, Index / Columns, Index % Columns);
	}
	if (!Data.ThumbnailUrl.IsEmpty())
	{
		// A new list may replace the tile while its image is still loading, so the download must
		// not rely on it.
		TWeakObjectPtr<UGUIHDRItem> WeakTile(Tile);
		UModelDownloadLibrary::DownloadImage(Data.ThumbnailUrl, [WeakTile](UTexture2D* Texture)
											 {
			if (UGUIHDRItem* Shown = WeakTile.Get())
			{
				Shown->OnTextureLoaded(Texture);
			} });
	}
}

void UGUIHDRBrowser::OnHDRItemClicked(const FHDRItemData& SelectedHDR, UGUIHDRItem* ItemWidget)
{
	const FString Path = UGUIHDRItem::GetStoredFilePath(SelectedHDR);
	// Nothing is downloaded here: a click on an entry whose file is not in the store does nothing.
	if (Path.IsEmpty() || !UModelDownloadLibrary::DoesFileExist(Path))
	{
		return;
	}
	if (ItemWidget)
	{
		// Raised before the load and lowered on a failed load or in the conversion callback, so an
		// added early exit has to lower it too.
		ItemWidget->SetApplying(true);
	}
	UTexture2D* Texture = UModelDownloadLibrary::LoadHDRTexture(Path);
	if (!Texture)
	{
		if (ItemWidget)
		{
			ItemWidget->SetApplying(false);
		}
		return;
	}
	TWeakObjectPtr<UGUIHDRBrowser> WeakThis(this);
	TWeakObjectPtr<UGUIHDRItem> WeakTile(ItemWidget);
	ConvertHDRToCubemapAsync(Texture, [WeakThis, WeakTile](UTextureCube* Cubemap)
							 {
		UGUIHDRBrowser* Self = WeakThis.Get();
		if (!Self)
		{
			return;
		}
		// A failed conversion leaves the present sky light alone, yet the tile's applying state
		// below is still ended.
		if (Cubemap && Self->LightManager)
		{
			Self->LightManager->SetSkyLightCubemap(Cubemap);
		}
		if (UGUIHDRItem* Tile = WeakTile.Get())
		{
			Tile->SetApplying(false);
		} });
}
