#pragma once

#include "CoreMinimal.h"
#include "Core/HVPlayerController.h"
#include "Templates/SubclassOf.h"

class UGUIDrawingTools;

/**
 * Gives the player controller's defaults another toolbar class while it lives (none unless told), so that a
 * fixture's worlds open without the configured toolbar, and puts the configured one back when it goes.
 */
class FScopedToolbarClass
{
public:
	explicit FScopedToolbarClass(TSubclassOf<UGUIDrawingTools> ToolbarClass = nullptr)
		: ConfiguredToolbarClass(GetMutableDefault<AHVPlayerController>()->DrawingToolsClass)
	{
		GetMutableDefault<AHVPlayerController>()->DrawingToolsClass = ToolbarClass;
	}

	~FScopedToolbarClass()
	{
		GetMutableDefault<AHVPlayerController>()->DrawingToolsClass = ConfiguredToolbarClass;
	}

	FScopedToolbarClass(const FScopedToolbarClass&) = delete;
	FScopedToolbarClass& operator=(const FScopedToolbarClass&) = delete;

private:
	TSubclassOf<UGUIDrawingTools> ConfiguredToolbarClass;
};
