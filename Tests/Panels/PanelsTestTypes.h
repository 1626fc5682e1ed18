#pragma once

#include "CoreMinimal.h"
#include "GUI/Panels/Properties/GUI_PP_Base.h"
#include "PanelsTestTypes.generated.h"

/** A property panel that records the object it was given. */
UCLASS()
class UPanelsTestPropertyPanel : public UGUI_PP_Base
{
	GENERATED_BODY()

public:
	void SetObject(const TScriptInterface<IInteractable>& Object) override;

	UPROPERTY(Transient)
	TObjectPtr<UObject> ShownObject;

	int32 SetObjectCount = 0;
};

/** Another kind of panel, so that the tests can tell which class a kind of object got. */
UCLASS()
class UPanelsTestLightPanel : public UPanelsTestPropertyPanel
{
	GENERATED_BODY()
};
