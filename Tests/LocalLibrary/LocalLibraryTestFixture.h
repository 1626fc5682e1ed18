#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "Components/TileView.h"
#include "Core/HVPlayerController.h"
#include "Engine/GameViewportClient.h"
#include "Framework/Application/SlateApplication.h"
#include "GUI/Panels/GUIDrawingTools.h"
#include "GUI/Panels/Local/GUILocalModelBrowser.h"
#include "GUI/Panels/Local/GUILocalModelGenerator.h"
#include "GUI/Panels/Local/GUILocalPanel.h"
#include "HAL/DesktopFileDialogs.h"
#include "HAL/ScriptedFileDialogs.h"
#include "Projects/ModelItemData.h"
#include "ToolbarEditorTest.h"
#include "UObject/StrongObjectPtr.h"

#define EXPECT_FSTR(Actual, Expected) EXPECT_EQ(FStringToUTF8(FString(Actual)), FStringToUTF8(FString(Expected)))

/** The editing map with the toolbar of the project's layout, the local library's page open and scripted file dialogs. */
class FLocalLibraryTest : public FToolbarEditorTest
{
protected:
	void StartEngine() override;
	void StopEngine() override;

	UGUILocalPanel* Panel() const;
	UGUILocalModelBrowser* Models() const;
	UGUILocalModelBrowser* Materials() const;
	UGUILocalModelGenerator* Generator() const;

	/** Frames until the thumbnail renderer is idle; false after Limit frames. */
	bool WaitForThumbnails(int32 Limit = 600);

	/** The names of the tiles' records, in list order. */
	static TArray<FString> ListedNames(const UGUILocalModelBrowser* Browser);
	/** The tile widget of the record with this name, if the list shows one. */
	template <class T>
	T* TileOf(const UGUILocalModelBrowser* Browser, const FString& Name)
	{
		TickFrame();
		for (UUserWidget* Widget : Browser->LocalItemsTileView->GetDisplayedEntryWidgets())
		{
			T* Tile = Cast<T>(Widget);
			if (Tile && Tile->GetModelData().Name == Name)
			{
				return Tile;
			}
		}
		return nullptr;
	}

	FString WriteModelFile(const FString& Name);
	FString WriteImageFile(const FString& Name, int32 Size = 4);
	FString WriteTextFile(const FString& Name);
	/** A stored library record with a small model, as an earlier import leaves it. */
	FModelItemData StoreItem(const FString& Name, bool bFavorite = false, bool bMaterial = false);

	static FText UIString(const TCHAR* Key) { return FText::FromStringTable(FName(TEXT("UI_Strings")), Key); }
	TArray<FString> Toasts() const;

	TSharedPtr<FScriptedFileDialogs> Dialogs;
	TArray<TStrongObjectPtr<UObject>> Keep;
	FString FilesDir;
};
