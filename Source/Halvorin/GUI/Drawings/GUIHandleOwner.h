#pragma once

#include "CoreMinimal.h"
#include "UObject/Interface.h"
#include "GUIHandleOwner.generated.h"

UINTERFACE(MinimalAPI, meta = (CannotImplementInterfaceInBlueprint))
class UGUIHandleOwner : public UInterface
{
	GENERATED_BODY()
};

/** A plan widget that owns drag handles: it is told when a drag of one of its handles starts and ends. */
class IGUIHandleOwner
{
	GENERATED_BODY()

public:
	virtual void OnHandleDragStart(uint8 HandleIndex) {}
	virtual void OnHandleDragEnd() {}
};
