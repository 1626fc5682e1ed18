#pragma once

#include "CoreMinimal.h"
#include "EngineTestHarness.h"
#include "Framework/Application/SlateApplication.h"
#include "Misc/Paths.h"
#include "Projects/HVProjectSubsystem.h"
#include "WebServiceTestBase.h"
#include "Web/HVWebRequest.h"

#include <gtest/gtest.h>

namespace ProjectsTest
{
/** The editing map of the project's own content on an engine whose service root is the local web service. */
class FEditingMapServiceTest : public FWebServiceTestBase
{
protected:
	/** Makes the Slate application and the engine with its project subsystem; a fatal failure when it cannot. */
	void StartEditingMap()
	{
		FSlateApplication::Create();
		FEngineTestOptions Options;
		Options.ProjectDir = TEXT(HALVORIN_PROJECT_DIR);
		Options.Map = TEXT("L_FloorPlan");
		Harness = MakeUnique<FEngineTestHarness>(Options);
		ASSERT_TRUE(Harness->IsReady());
		Auth = Harness->GetGameInstanceSubsystem<UHVAuthSubsystem>();
		Projects = Harness->GetGameInstanceSubsystem<UHVProjectSubsystem>();
		ASSERT_NE(Projects, nullptr);
	}

	/** The body of the one request among Requests, as a JSON object; none (and a failure) unless there is one. */
	static TSharedPtr<FJsonObject> OnlyBody(const TArray<TSharedPtr<FJsonObject>>& Requests)
	{
		EXPECT_EQ(Requests.Num(), 1);
		TSharedPtr<FJsonObject> Body;
		if (Requests.Num() == 1)
		{
			EXPECT_TRUE(HVWeb::ParseJsonObject(Requests[0]->GetStringField(TEXT("body")), Body));
		}
		return Body;
	}

	static TArray<FString> KeysOf(const TSharedPtr<FJsonObject>& Object)
	{
		TArray<FString> Keys;
		Object->Values.GenerateKeyArray(Keys);
		return Keys;
	}

	/** A folder under the signed-in user's saved projects. */
	FString UserFolder(const FString& Relative) const { return FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("SaveGames"), FString::FromInt(Auth->UserId), Relative); }

	UHVProjectSubsystem* Projects = nullptr;
};
} // namespace ProjectsTest
