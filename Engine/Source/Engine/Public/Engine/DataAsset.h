#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "DataAsset.generated.h"

class FJsonObject;

/** An object whose data is a content file. */
UCLASS(Abstract)
class UDataAsset : public UObject
{
	GENERATED_BODY()

public:
	/**
	 * After the reflected properties are read from the content file: the parts reflection cannot express.
	 * Returns false (with OutError) to refuse the file.
	 */
	virtual bool ImportFromContent(const FJsonObject& Json, FString& OutError) { return true; }
};
