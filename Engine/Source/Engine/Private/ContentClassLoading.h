#pragma once

#include "CoreMinimal.h"

/**
 * Makes content paths ending in _C load classes: "/Game/UI/WBP_Toolbar.WBP_Toolbar_C" reads
 * Content/UI/WBP_Toolbar.class.json, {"Parent": "/Script/Module.Class", "Defaults": {"Property": "text"}}; an actor
 * class may also add and change components with "Components": [...] (see FContentComponentTemplate).
 */
void RegisterContentClassHandler();
