/*
 * Plain reflected data with no logic of its own, giving save and load code a wide spread of
 * property kinds to walk. One object class gathers scalars, text, enums, containers, instanced
 * structs, references and math types; a child adds one field and an unrelated class shares only a
 * property name. The V1 and V2 types then describe the same store before and after a change of
 * layout, so loading can be tried with removed, added, renumbered and retyped fields. Defaults are
 * often non-zero, which lets a test tell an untouched property from one that was zeroed.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/SoftObjectPtr.h"
#include "UObject/SoftObjectPath.h"
#include "Templates/SubclassOf.h"
#include "StructUtils/InstancedStruct.h"
#include "Containers/EnumAsByte.h"
#include "Math/Color.h"
#include "Math/Rotator.h"
#include "Math/Transform.h"
#include "Math/Vector.h"
#include "Math/Vector2D.h"
#include "Misc/DateTime.h"
#include "Misc/Guid.h"
#include "Misc/Timespan.h"
#include "SaveGameTestTypes.generated.h"

UENUM()
enum class ESaveTestKind : uint8
{
	// The values are 0, 1 and 7, so an entry's position is not its value: Window is third in the
	// list but stores 7.
	Wall,
	Door,
	Window = 7,
};

// Unscoped and 32 bits wide, yet USaveTestGame holds it in TEnumAsByte, which keeps one byte; a
// new entry has to fit in 0 to 255.
UENUM()
enum ESaveTestLegacy : int32
{
	STL_First,
	STL_Second,
};

USTRUCT()
struct FSaveTestInner
{
	GENERATED_BODY()

	UPROPERTY()
	int32 Count = 0;

	UPROPERTY()
	TArray<FString> Tags;

	UPROPERTY()
	FVector2D Point = FVector2D(0.0, 0.0);
};

/** A record base, as actor records have; only some fields carry the SaveGame flag. */
USTRUCT()
struct FSaveTestRecord
{
	GENERATED_BODY()

	virtual ~FSaveTestRecord() = default;

	UPROPERTY(SaveGame)
	FString InstanceUniqueId;

	UPROPERTY(SaveGame)
	FTransform ActorTransform;

	// Lacks the SaveGame flag, so an archive that filters on it skips this field and a fresh
	// record keeps 1.0.
	UPROPERTY()
	float Roughness = 1.0f;
};

// Inherits two flagged fields but flags none of its own, so filtering on SaveGame would drop
// Thickness and MeshData.
USTRUCT()
struct FSaveTestWallRecord : public FSaveTestRecord
{
	GENERATED_BODY()

	UPROPERTY()
	double Thickness = 20.0;

	UPROPERTY()
	TMap<FString, FSaveTestInner> MeshData;
};

/** Not a record: an instanced struct that must hold a record refuses it. */
USTRUCT()
struct FSaveTestUnrelated
{
	GENERATED_BODY()

	UPROPERTY()
	int32 Value = 0;
};

/** A struct that holds itself through a container, for nesting limits. */
USTRUCT()
struct FSaveTestNode
{
	// The array keeps its elements on the heap, which gives the struct a finite size; a default
	// node has no children and ends the recursion.
	GENERATED_BODY()

	UPROPERTY()
	TArray<FSaveTestNode> Children;
};

UCLASS()
class USaveTestGame : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY()
	bool bFlag = false;

	// A single bit inside a byte, so reflection has to reach it through a mask, unlike the whole
	// bool above.
	UPROPERTY()
	uint8 bBitField : 1 = 0;

	UPROPERTY()
	int8 Int8Value = 0;

	UPROPERTY()
	int16 Int16Value = 0;

	UPROPERTY()
	int32 UserId = -1;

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
	FString Name;

	UPROPERTY()
	FName Label;

	UPROPERTY()
	FText PlainText;

	UPROPERTY()
	FText LiteralText;

	UPROPERTY()
	FText TableText;

	UPROPERTY()
	ESaveTestKind Kind = ESaveTestKind::Wall;

	UPROPERTY()
	TEnumAsByte<ESaveTestLegacy> Legacy = STL_First;

	UPROPERTY()
	FSaveTestInner Inner;

	UPROPERTY()
	TArray<int32> Numbers;

	UPROPERTY()
	TArray<bool> Switches;

	UPROPERTY()
	TArray<FSaveTestInner> Inners;

	UPROPERTY()
	TMap<FString, FSaveTestInner> InnerByName;

	UPROPERTY()
	TMap<int32, FString> Names;

	UPROPERTY()
	TSet<FName> NameSet;

	UPROPERTY()
	TArray<ESaveTestKind> Kinds;

	// BaseStruct is given here as a full path and on OneRecord as a short name; both mean
	// FSaveTestRecord, without its F prefix.
	UPROPERTY(meta = (BaseStruct = "/Script/SaveGameTests.SaveTestRecord"))
	TArray<FInstancedStruct> SavedRecords;

	UPROPERTY(meta = (BaseStruct = "SaveTestRecord"))
	FInstancedStruct OneRecord;

	// Names no BaseStruct, so even FSaveTestUnrelated may be stored here.
	UPROPERTY()
	FInstancedStruct AnyStruct;

	UPROPERTY()
	TObjectPtr<UObject> Reference;

	UPROPERTY()
	TWeakObjectPtr<UObject> WeakReference;

	UPROPERTY()
	TSoftObjectPtr<UObject> SoftReference;

	UPROPERTY()
	TSoftClassPtr<UObject> SoftClass;

	UPROPERTY()
	TSubclassOf<UObject> ClassReference;

	UPROPERTY()
	FSoftObjectPath Path;

	UPROPERTY()
	FGuid Guid;

	UPROPERTY()
	FDateTime Date;

	UPROPERTY()
	FTimespan Duration;

	UPROPERTY()
	FVector Location = FVector(0.0, 0.0, 0.0);

	UPROPERTY()
	FRotator Rotation = FRotator(0.0, 0.0, 0.0);

	UPROPERTY()
	FTransform Transform;

	UPROPERTY()
	FColor Color = FColor(0, 0, 0, 255);

	UPROPERTY()
	FLinearColor LinearColor = FLinearColor(0.0f, 0.0f, 0.0f, 1.0f);

	// Transient properties are left out of saved data; the default of 5 shows whether loading left
	// the value alone.
	UPROPERTY(Transient)
	int32 TransientValue = 5;

	// The only property declared in this class with the SaveGame flag.
	UPROPERTY(SaveGame)
	int32 FlaggedValue = 0;

	UPROPERTY()
	FSaveTestNode Tree;
};

UCLASS()
class USaveTestChildGame : public USaveTestGame
{
	GENERATED_BODY()

public:
	UPROPERTY()
	FString Extra;
};

/** Some other class: a file of it is foreign to USaveTestGame. */
UCLASS()
class USaveTestForeign : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY()
	int32 UserId = 3;
};

// An older and a newer build of the same types: the names differ only in the version digit, so a file
// written with the V1 types becomes a V2 file by renaming the paths in its bytes.

UENUM()
enum class ESaveTestColorV1 : uint8
{
	Red,
	Green,
	Blue,
};

/** Renumbered (Blue first) and Green renamed. */
UENUM()
enum class ESaveTestColorV2 : uint8
{
	// Stored numbers don't carry over: V1 Blue is 2, which is Emerald here, while matching by name
	// gives Blue, now 0. V1 Green has no entry of the same name.
	Blue,
	Red,
	Emerald,
};

USTRUCT()
struct FSaveTestPartV1
{
	GENERATED_BODY()

	UPROPERTY()
	int32 Width = 0;

	UPROPERTY()
	int32 Obsolete = 0;
};

USTRUCT()
struct FSaveTestPartV2
{
	GENERATED_BODY()

	UPROPERTY()
	int32 Width = 0;

	// V1 data holds no Height, so a reader that leaves absent properties alone ends with 280.
	UPROPERTY()
	int32 Height = 280;
};

UCLASS()
class USaveTestStoreV1 : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY()
	int32 Count = 0;

	UPROPERTY()
	int32 Removed = 0;

	UPROPERTY()
	ESaveTestColorV1 First = ESaveTestColorV1::Red;

	UPROPERTY()
	ESaveTestColorV1 Second = ESaveTestColorV1::Red;

	UPROPERTY()
	FSaveTestPartV1 Part;

	UPROPERTY()
	TArray<FSaveTestPartV1> Parts;

	UPROPERTY()
	int32 Widened = 0;

	UPROPERTY()
	FString Retyped;
};

UCLASS()
class USaveTestStoreV2 : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY()
	int32 Count = 0;

	UPROPERTY()
	int32 Added = 7;

	UPROPERTY()
	ESaveTestColorV2 First = ESaveTestColorV2::Blue;

	UPROPERTY()
	ESaveTestColorV2 Second = ESaveTestColorV2::Blue;

	UPROPERTY()
	FSaveTestPartV2 Part;

	UPROPERTY()
	TArray<FSaveTestPartV2> Parts;

	// Was int32 in V1; a double represents each int32 exactly, so the conversion can keep the
	// value.
	UPROPERTY()
	double Widened = 0.0;

	// Was a string in V1; the default of 11 tells a skipped value from one read as zero.
	UPROPERTY()
	int32 Retyped = 11;
};
