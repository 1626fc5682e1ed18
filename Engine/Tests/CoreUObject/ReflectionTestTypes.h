/*
 * Declares the reflected enums, structs, delegates, interface and classes that the tests run
 * against. Names, order, defaults and specifiers of the members are expected values in those
 * tests, so a change here usually needs a matching change there. UTestBaseObject records what its
 * handlers receive, and UTestDerivedObject adds a broad range of property kinds on top of it
 * through an abstract class.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/Interface.h"
#include "UObject/ScriptInterface.h"
#include "UObject/SoftObjectPtr.h"
#include "Templates/SubclassOf.h"
#include "StructUtils/InstancedStruct.h"
#include "Containers/EnumAsByte.h"
#include "Math/Vector.h"
#include "Math/Vector2D.h"
#include "ReflectionTestTypes.generated.h"

// The values are 0, 4 and 5. The gap from 1 to 3 lets tests use numbers that fit the storage but
// name no enumerator, and it puts the generated _MAX at 6.
UENUM(BlueprintType)
enum class ETestShape : uint8
{
	Square UMETA(DisplayName = "Square Shape"),
	Circle = 4,
	Triangle,
};

// The underlying type is int32, yet UTestDerivedObject stores it through TEnumAsByte, so
// enumerators must stay within 0 to 255.
UENUM()
enum ETestLegacy : int32
{
	TL_First,
	TL_Second,
};

// The namespace supplies the reflected name: the UEnum is called ETestCommit, not Type.
UENUM()
namespace ETestCommit
{
	enum Type : int
	{
		Default,
		OnEnter UMETA(DisplayName = "Enter"),
	};
}

/** Not reflected: members and parameters of this type are plain numbers. */
enum class ETestPlain : uint16
{
	Zero,
	One,
};

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnTestValueChanged, float, NewValue);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FOnTestCommitted, const FText&, Text, ETestCommit::Type, Method);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnTestSignal);
DECLARE_DYNAMIC_DELEGATE_OneParam(FOnTestReplace, const FString&, ReplacementName);
DECLARE_DYNAMIC_DELEGATE_RetVal_TwoParams(int32, FOnTestCompute, int32, Amount, const FString&, Reason);
DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE_OneParam(FOnTestSparse, UTestBaseObject, OnSparse, float, Value);

USTRUCT(BlueprintType)
struct FTestInnerData
{
	GENERATED_BODY()

	UPROPERTY()
	int32 Count = 0;

	UPROPERTY()
	TArray<FString> Tags;
};

// Two members whose names differ only in case: each keeps its own spelling.
USTRUCT()
struct FTestUpperIdRecord
{
	GENERATED_BODY()

	UPROPERTY()
	int32 ID = 0;
};

USTRUCT()
struct FTestMixedIdRecord
{
	GENERATED_BODY()

	UPROPERTY()
	int32 Id = 0;
};

USTRUCT()
struct FTestBaseRecord
{
	GENERATED_BODY()

	UPROPERTY(SaveGame)
	FString Name;

	UPROPERTY(SaveGame)
	FVector Location = FVector(0.0, 0.0, 0.0);
};

// Combines nesting, containers, an instanced struct, an enum and a bit-field, so that comparing,
// copying and exporting must descend through all of them. The two inherited fields come before
// these seven in iteration.
USTRUCT()
struct FTestDerivedRecord : public FTestBaseRecord
{
	GENERATED_BODY()

	UPROPERTY()
	FTestInnerData Inner;

	UPROPERTY()
	TMap<FString, TArray<FVector2D>> Outlines;

	UPROPERTY()
	TSet<FName> Labels;

	UPROPERTY()
	FInstancedStruct Extra;

	UPROPERTY()
	ETestShape Shape = ETestShape::Square;

	UPROPERTY()
	uint8 bVisible : 1 = 1;

	UPROPERTY()
	TObjectPtr<UObject> Owner = nullptr;
};

// A sibling of FTestDerivedRecord: both share the base fields, but neither is a child of the
// other.
USTRUCT()
struct FTestOtherRecord : public FTestBaseRecord
{
	GENERATED_BODY()

	UPROPERTY()
	double Height = 0.0;
};

UINTERFACE(MinimalAPI)
class UTestInteractable : public UInterface
{
	GENERATED_BODY()
};

class ITestInteractable
{
	GENERATED_BODY()

public:
	virtual int32 GetInteractionCount() const { return 0; }

	// Native classes supply the body as OnInteract_Implementation, as UTestDerivedObject does.
	UFUNCTION(BlueprintNativeEvent)
	void OnInteract(int32 Times);
};

UCLASS()
class UTestBaseObject : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Test")
	int32 Health = 100;

	UPROPERTY(Transient)
	float Speed = 1.5f;

	UPROPERTY()
	TObjectPtr<UObject> Friend;

	UPROPERTY(BlueprintAssignable)
	FOnTestValueChanged OnValueChanged;

	UPROPERTY()
	FOnTestSignal OnSignal;

	UFUNCTION(BlueprintCallable)
	void SetHealth(int32 NewHealth) { Health = NewHealth; }

	// Returns the new total and keeps Reason, so one call by name shows that both arguments and
	// the return value were passed correctly.
	UFUNCTION()
	int32 AddToHealth(int32 Amount, const FString& Reason)
	{
		LastReason = Reason;
		Health += Amount;
		return Health;
	}

	UFUNCTION()
	void HandleValue(float Value) { Received.Add(Value); }

	UFUNCTION()
	void HandleValueAgain(float Value) { ReceivedAgain.Add(Value); }

	UFUNCTION()
	void HandleSignal() { ++Signals; }

	UFUNCTION()
	void HandleName(const FString& InName) { LastReason = InName; }

	UFUNCTION()
	void HandleCommit(const FText& Text, ETestCommit::Type Method)
	{
		LastReason = Text.ToString();
		LastCommit = Method;
	}

	UFUNCTION()
	void HandlePlain(ETestPlain Value) { LastPlain = Value; }

	// During a broadcast of Source: removes Victim's handler, adds a new one of its own, destroys Doomed.
	UFUNCTION()
	void HandleValueAndRewire(float Value);

	void BeginDestroy() override;

	/** Names of objects whose BeginDestroy ran, oldest first. */
	static TArray<FString>& DestroyedNames();

	// Shared by AddToHealth, HandleName and HandleCommit, so it holds the text from whichever of
	// them ran last.
	FString LastReason;
	ETestCommit::Type LastCommit = ETestCommit::Default;
	ETestPlain LastPlain = ETestPlain::Zero;
	// Filled by HandleValue and HandleValueAndRewire alike; HandleValueAgain writes to its own
	// array, which tells the two bindings apart.
	TArray<float> Received;
	TArray<float> ReceivedAgain;
	int32 Signals = 0;
	// These plain pointers are not properties, so they do not keep their targets alive. Whoever
	// sets them must make sure the targets last as long as they are used.
	FOnTestValueChanged* Source = nullptr;
	UTestBaseObject* Victim = nullptr;
	UTestBaseObject* Doomed = nullptr;
	/** Where BeginDestroy unbinds HandleValue from, when set. */
	FOnTestValueChanged* UnbindOnDestroy = nullptr;
};

UCLASS(Abstract)
class UTestAbstractObject : public UTestBaseObject
{
	GENERATED_BODY()
};

UCLASS(Config = Game)
class UTestDerivedObject : public UTestAbstractObject, public ITestInteractable
{
	GENERATED_BODY()

public:
	// Must stay the first property declared here: the order test expects it directly after the
	// five inherited ones.
	UPROPERTY(Config)
	FString ConfigValue = TEXT("Default");

	UPROPERTY(SaveGame)
	FTestDerivedRecord Record;

	UPROPERTY()
	TArray<TObjectPtr<UTestBaseObject>> Children;

	UPROPERTY()
	TMap<FString, TObjectPtr<UObject>> Named;

	UPROPERTY()
	TSet<TObjectPtr<UObject>> Bag;

	UPROPERTY()
	UTestBaseObject* RawPointer = nullptr;

	UPROPERTY()
	TWeakObjectPtr<UTestBaseObject> Weak;

	UPROPERTY()
	TSoftObjectPtr<UTestBaseObject> Soft;

	UPROPERTY()
	TSoftClassPtr<UTestBaseObject> SoftClass;

	UPROPERTY()
	TSubclassOf<UTestBaseObject> ChildClass;

	UPROPERTY()
	TScriptInterface<ITestInteractable> Interactable;

	UPROPERTY()
	FInstancedStruct Payload;

	UPROPERTY()
	TArray<FInstancedStruct> Payloads;

	UPROPERTY()
	FName Tag;

	UPROPERTY()
	FText Label;

	UPROPERTY()
	int64 Big = 0;

	UPROPERTY()
	uint32 Mask = 0;

	UPROPERTY()
	double Ratio = 0.0;

	UPROPERTY()
	bool bFlag = false;

	UPROPERTY()
	uint8 bBits : 1 = 0;

	UPROPERTY()
	ETestShape Shape = ETestShape::Circle;

	UPROPERTY()
	TEnumAsByte<ETestLegacy> Legacy = TL_First;

	UPROPERTY()
	TEnumAsByte<ETestCommit::Type> Commit = ETestCommit::Default;

	// The enum has no UENUM, so its property has no UEnum and knows just the underlying uint16.
	UPROPERTY()
	ETestPlain Plain = ETestPlain::Zero;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UObject> BoundChild;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UObject> OptionalChild;

	UPROPERTY(Transient, meta = (BindWidgetAnim))
	TObjectPtr<UObject> FadeAnimation;

	// Must stay the last property, because the order test expects iteration to end with it.
	UPROPERTY()
	FOnTestReplace OnReplace;

	// Keeps a copy of ConfigValue as it stands right after the base class step, so later changes
	// to ConfigValue do not hide what it was then.
	void PostInitProperties() override
	{
		Super::PostInitProperties();
		ConfigAtPostInit = ConfigValue;
	}

	void OnInteract_Implementation(int32 Times) override { InteractCount += Times; }
	int32 GetInteractionCount() const override { return InteractCount; }

	int32 InteractCount = 0;
	FString ConfigAtPostInit;
};
