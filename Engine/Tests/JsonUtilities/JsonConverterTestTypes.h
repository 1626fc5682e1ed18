/*
 * Declares the reflected enums, structs and one UObject class that the JSON converter tests write
 * and read. FJsonTestItem nests FJsonTestCompany and an array of FJsonTestVariant, so one record
 * covers objects and arrays inside each other, while FJsonTestEveryKind gathers scalars, engine
 * structs, an object pointer and containers. Members are UPROPERTYs because the converter finds
 * them through reflection. Declaration order and default values are part of what the tests expect,
 * so changing either here can break them.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/SoftObjectPath.h"
#include "Containers/EnumAsByte.h"
#include "Math/Color.h"
#include "Math/Vector.h"
#include "Misc/DateTime.h"
#include "Misc/Guid.h"
#include "Misc/Timespan.h"
#include "JsonConverterTestTypes.generated.h"

UENUM()
enum class EJsonTestShape : uint8
{
	Square,
	/* The gap makes Triangle 5, so a number read from JSON has to be matched by enumerator value
	   and not by position. */
	Circle = 4,
	Triangle,
};

UENUM()
enum EJsonTestLegacy : int32
{
	JTL_First,
	JTL_Second,
};

USTRUCT()
struct FJsonTestCompany
{
	GENERATED_BODY()

	UPROPERTY()
	FString Name;

	UPROPERTY()
	FString Code;
};

USTRUCT()
struct FJsonTestVariant
{
	GENERATED_BODY()

	UPROPERTY()
	int32 NodeIndex = 0;

	UPROPERTY()
	int32 MaterialIndex = 0;

	UPROPERTY()
	TArray<FString> MaterialIds;
};

/** The shape of a catalog item record. */
USTRUCT()
struct FJsonTestItem
{
	GENERATED_BODY()

	UPROPERTY()
	int32 MetadataVersion = 1;

	UPROPERTY()
	FString Id;

	UPROPERTY()
	FString Name;

	UPROPERTY()
	FString SnapTo = TEXT("floor");

	UPROPERTY()
	float Price = 0.0f;

	UPROPERTY()
	float PhysicalSizeXCm = 0.0f;

	UPROPERTY()
	TArray<FString> Tags;

	UPROPERTY()
	bool Favorite = false;

	UPROPERTY()
	FJsonTestCompany Company;

	UPROPERTY()
	TArray<FJsonTestVariant> Variants;
};

/* The spellings cover a trailing ID, the plural IDs, a name in capitals only, a b prefix and a
   name that already starts in lower case. */
USTRUCT()
struct FJsonTestNames
{
	GENERATED_BODY()

	UPROPERTY()
	int32 ItemID = 0;

	UPROPERTY()
	int32 MaterialInstanceID = 0;

	UPROPERTY()
	TArray<int32> ModelIDs;

	UPROPERTY()
	FString URL;

	UPROPERTY()
	bool bIsVisible = false;

	UPROPERTY()
	FString lowerStart;
};

USTRUCT()
struct FJsonTestEveryKind
{
	GENERATED_BODY()

	UPROPERTY()
	int8 Int8Value = 0;

	UPROPERTY()
	int16 Int16Value = 0;

	UPROPERTY()
	int32 Int32Value = 0;

	UPROPERTY()
	int64 Int64Value = 0;

	UPROPERTY()
	uint8 ByteValue = 0;

	UPROPERTY()
	uint16 UInt16Value = 0;

	UPROPERTY()
	uint32 UInt32Value = 0;

	UPROPERTY()
	uint64 UInt64Value = 0;

	UPROPERTY()
	float FloatValue = 0.0f;

	UPROPERTY()
	double DoubleValue = 0.0;

	UPROPERTY()
	bool bNative = false;

	/* A one-bit field has no address of its own, unlike bNative, yet it must still be written as a
	   JSON boolean. */
	UPROPERTY()
	uint8 bPacked : 1 = 0;

	UPROPERTY()
	FString Text;

	UPROPERTY()
	FName Label;

	UPROPERTY()
	FText Caption;

	UPROPERTY()
	EJsonTestShape Shape = EJsonTestShape::Square;

	UPROPERTY()
	TEnumAsByte<EJsonTestLegacy> Legacy = JTL_First;

	UPROPERTY()
	FVector Location = FVector(0.0, 0.0, 0.0);

	UPROPERTY()
	FLinearColor Tint = FLinearColor(0.0f, 0.0f, 0.0f, 1.0f);

	UPROPERTY()
	FColor Swatch = FColor(0, 0, 0, 255);

	UPROPERTY()
	FGuid Guid;

	UPROPERTY()
	FDateTime When;

	UPROPERTY()
	FTimespan Duration;

	UPROPERTY()
	FSoftObjectPath AssetPath;

	UPROPERTY()
	TObjectPtr<UObject> Target = nullptr;

	UPROPERTY()
	TArray<int32> Numbers;

	UPROPERTY()
	TArray<FName> Names;

	UPROPERTY()
	TArray<FJsonTestCompany> Companies;

	UPROPERTY()
	TSet<FString> Keywords;

	UPROPERTY()
	TMap<FString, int32> Counts;

	UPROPERTY()
	TMap<int32, FString> ById;

	UPROPERTY()
	TMap<EJsonTestShape, float> ByShape;

	UPROPERTY()
	TMap<FName, FJsonTestCompany> ByName;

	/* Left out of the JSON by default; it takes part once the caller names skip flags that do not
	   include CPF_Transient. */
	UPROPERTY(Transient)
	int32 Scratch = 0;
};

UCLASS()
class UJsonTestObject : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY()
	int32 Health = 100;

	UPROPERTY()
	FJsonTestCompany Maker;
};
