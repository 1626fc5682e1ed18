#pragma once

#include "CoreMinimal.h"
#include "Actors/ArchWallDynamic.h"
#include "Actors/SaveData/ArchWallSaveData.h"
#include "Actors/SaveData/FloorGltfSaveData.h"
#include "Actors/SaveData/RoomSaveData.h"
#include "Actors/SaveData/WallSaveData.h"
#include "Actors/WallDynamic.h"
#include "Blueprint/UserWidget.h"
#include "Core/HVProjectSettings.h"
#include "Engine/GameViewportClient.h"
#include "Framework/Application/SlateApplication.h"
#include "GUI/Panels/GUILoadingScreen.h"
#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "MoviePlayer.h"
#include "EditingMapServiceTest.h"
#include "ProjectsTestSupport.h"
#include "UnrealClient.h"
#include "WebServiceTestBase.h"
#include "Web/ProtocolLinkSubsystem.h"

#include <random>

namespace ProjectsTest
{
/** The editing map on an engine whose service root is the local web service, with the loader's screen updates. */
class FProjectLoadTest : public FEditingMapServiceTest
{
protected:
	void StartEngine() override
	{
		StartEditingMap();
		if (HasFatalFailure())
		{
			return;
		}
		Links = Harness->GetGameInstanceSubsystem<UProtocolLinkSubsystem>();
		ASSERT_NE(Links, nullptr);
		Projects->OnProjectLoadProgress.AddLambda([this](const FString& Key, float Progress)
												  { Steps.Add({Key, Progress}); });
		Projects->OnProjectSaveFinished.AddLambda([this](bool bSucceeded)
												  { SaveOutcomes.Add(bSucceeded); });
		FScreenshotRequest::Reset();
	}

	void StopEngine() override
	{
		GetMoviePlayer()->StopMovie();
		FScreenshotRequest::Reset();
		Keep.Empty();
		Projects = nullptr;
		Links = nullptr;
		FWebServiceTestBase::StopEngine();
		FSlateApplication::Shutdown();
	}

	void TearDown() override
	{
		if (Auth && Auth->UserId > 0)
		{
			IFileManager::Get().DeleteDirectory(*UserFolder(FString()), false, true);
		}
		FWebServiceTestBase::TearDown();
	}

	bool IsLoading() const { return Projects->LoadingScreenWidget != nullptr || Projects->CurrentSaveData != nullptr; }

	/** Ticks the simulated clock while the service answers, until the load in progress has ended. */
	bool RunLoadToEnd()
	{
		return PumpGameThreadUntil([this]
								   {
				Harness->Tick(0.05f);
				return !IsLoading() && FHttpModule::Get().GetHttpManager().GetNumActiveRequests() == 0; });
	}

	/** Opens Map as the engine does at a travel, and runs the load it starts to its end. */
	bool OpenMapAndLoad(const TCHAR* Map)
	{
		return Harness->OpenMap(Map) && RunLoadToEnd();
	}

	/** The travel LoadMainMap asked for, and the load it starts. */
	bool TravelAndLoad()
	{
		// Told apart by the weak pointer's serial: the new world can take the old one's address.
		const TWeakObjectPtr<UWorld> Before(Harness->GetWorld());
		const bool bTravelled = PumpGameThreadUntil([this, Before]
													{
				Harness->Tick(0.05f);
				return !TWeakObjectPtr<UWorld>(Harness->GetWorld()).HasSameIndexAndSerialNumber(Before); },
													5.0);
		return bTravelled && RunLoadToEnd();
	}

	/** A loading screen as a project load has, without starting one. */
	UGUILoadingScreen* GiveLoadingScreen()
	{
		UClass* Class = GetDefault<UHVProjectSettings>()->LoadingScreenClass.Get();
		UGUILoadingScreen* Screen = Class ? CreateWidget<UGUILoadingScreen>(Harness->GetGameInstance(), Class) : nullptr;
		Projects->LoadingScreenWidget = Screen;
		return Screen;
	}

	static FInstancedStruct Wall(const TCHAR* Id, FVector2D Start, FVector2D End)
	{
		FWallSaveData Record;
		Record.InstanceUniqueId = Id;
		Record.StartPosition = Start;
		Record.EndPosition = End;
		return FInstancedStruct::Make(Record);
	}

	static FInstancedStruct ArchWall(const TCHAR* Id, FVector2D Start, FVector2D End)
	{
		FArchWallSaveData Record;
		Record.InstanceUniqueId = Id;
		Record.StartPosition = Start;
		Record.EndPosition = End;
		Record.CurveHeight = 40.0f;
		return FInstancedStruct::Make(Record);
	}

	UHVLevelSaveGame* NewSave()
	{
		UHVLevelSaveGame* Save = NewObject<UHVLevelSaveGame>();
		Keep.Emplace(Save);
		return Save;
	}

	static bool WriteSave(UHVLevelSaveGame* Save, const FString& Folder)
	{
		return FFileHelper::SaveArrayToFile(ProjectsTest::SaveBytesOf(Save), *FPaths::Combine(Folder, TEXT("zel.sav")));
	}

	/** The ids the load's metadata request asked for: (models, materials). */
	TPair<TArray<FString>, TArray<FString>> RequestedIds()
	{
		TPair<TArray<FString>, TArray<FString>> Ids;
		const TArray<TSharedPtr<FJsonObject>> Requests = Received(TEXT("/api/v1/assets"));
		EXPECT_EQ(Requests.Num(), 1);
		TSharedPtr<FJsonObject> Body;
		if (Requests.Num() == 1 && HVWeb::ParseJsonObject(Requests[0]->GetStringField(TEXT("body")), Body))
		{
			Body->TryGetStringArrayField(TEXT("models"), Ids.Key);
			Body->TryGetStringArrayField(TEXT("materials"), Ids.Value);
		}
		Ids.Key.Sort();
		Ids.Value.Sort();
		return Ids;
	}

	TArray<FString> StepKeys() const
	{
		TArray<FString> Keys;
		for (const TPair<FString, float>& Step : Steps)
		{
			Keys.Add(Step.Key);
		}
		return Keys;
	}

	void ExpectMonotone() const
	{
		for (int32 Index = 1; Index < Steps.Num(); ++Index)
		{
			EXPECT_GE(Steps[Index].Value, Steps[Index - 1].Value) << FStringToUTF8(Steps[Index - 1].Key) << " -> " << FStringToUTF8(Steps[Index].Key);
		}
	}

	/** Starts a save as if the window had no viewport, so that it goes out at once with the fallback picture. */
	template <class TFunc>
	void WithoutViewport(TFunc&& Call)
	{
		UGameViewportClient* Viewport = GEngine->GameViewport;
		GEngine->GameViewport = nullptr;
		Call();
		GEngine->GameViewport = Viewport;
	}

	/** Saves the open design to the service as a new project; its id. */
	int32 SaveToService(const TCHAR* Name)
	{
		SaveOutcomes.Reset();
		bool bStarted = false;
		WithoutViewport([&]
						{ bStarted = Projects->SaveLevelThumbnail(Name, TEXT("saved"), true); });
		EXPECT_TRUE(bStarted);
		EXPECT_TRUE(PumpGameThreadUntil([this]
										{ return SaveOutcomes.Num() > 0; }));
		EXPECT_EQ(SaveOutcomes, TArray<bool>({true}));
		return Projects->CurrentLevelId;
	}

	static FString Warning(const FString& Text) { return FString(TEXT("Warning: ")) + Text; }

	UProtocolLinkSubsystem* Links = nullptr;
	TArray<TStrongObjectPtr<UObject>> Keep;
	TArray<TPair<FString, float>> Steps;
	TArray<bool> SaveOutcomes;
};
} // namespace ProjectsTest
