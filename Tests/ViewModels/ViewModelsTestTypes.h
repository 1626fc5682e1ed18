#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "ViewModels/HVViewModelBase.h"
#include "ViewModelsTestTypes.generated.h"

/** A panel stand-in: the owner of listeners, which records what it heard in order. */
UCLASS()
class UViewModelsTestListener : public UObject
{
	GENERATED_BODY()

public:
	/** Binds a listener of this owner that appends Tag to Heard. */
	void Listen(UHVViewModelBase* ViewModel, uint8 FieldId, FString Tag);

	/** The picker's state event: appends "on" or "off". */
	UFUNCTION()
	void OnPickingStateChanged(bool bIsActive) { Heard.Add(bIsActive ? TEXT("on") : TEXT("off")); }

	TArray<FString> Heard;
};

/** A view model of three floats, two colours and bytes that counts the calls of its hooks. */
UCLASS()
class UViewModelsTestViewModel : public UHVViewModelBase
{
	GENERATED_BODY()

public:
	void Initialize(UObject* InModel) override;
	void OnFloatValueChanged(uint8 FieldId, float Value) override { ++FloatHookCalls; }
	void OnColorValueChanged(uint8 ColorId, const FLinearColor& Color) override { ++ColorHookCalls; }
	void OnByteValueChanged(uint8 FieldId, uint8 Value) override { ++ByteHookCalls; }

	int32 FloatHookCalls = 0;
	int32 ColorHookCalls = 0;
	int32 ByteHookCalls = 0;
};
