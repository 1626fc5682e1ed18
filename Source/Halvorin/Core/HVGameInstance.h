#pragma once

#include "CoreMinimal.h"
#include "Engine/GameInstance.h"
#include "HVGameInstance.generated.h"

/**
 * The application's game instance: before anything else runs it makes sure the interface text table
 * "UI_Strings" is registered and switches to the user's saved language.
 */
UCLASS()
class UHVGameInstance : public UGameInstance
{
	GENERATED_BODY()

public:
	void Init() override;

	/** The table id every keyed interface text is looked up in. */
	static const TCHAR* const UIStringTableId;
	/** The content asset the table is read from when it is not registered yet. */
	static const TCHAR* const UIStringTablePath;

	/** Registers the table from its content asset unless a table of that id exists; false when it could not be loaded. */
	static bool RegisterUIStringTable();
};
