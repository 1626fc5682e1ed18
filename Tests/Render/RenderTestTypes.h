#pragma once

#include "CoreMinimal.h"
#include "RenderManager.h"
#include "UObject/Object.h"
#include "RenderTestTypes.generated.h"

/** Records every outcome the render manager reports, as the toolbar bound by function name gets them. */
UCLASS()
class URenderTestListener : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION()
	void OnFinished(bool bSuccess) { Outcomes.Add(bSuccess); }

	TArray<bool> Outcomes;
};

/** A render manager whose preset is a path with no content behind it. */
UCLASS()
class URenderTestMissingPresetManager : public URenderManager
{
	GENERATED_BODY()

protected:
	UMoviePipelinePrimaryConfig* LoadPreset() const override;
};
