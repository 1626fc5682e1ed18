#pragma once

#include "CoreMinimal.h"
#include "DynamicMesh/DynamicMesh3.h"
#include "UObject/Object.h"
#include "GeometryScriptTypes.generated.h"

// The scripting layer: option types with the engine's names and defaults, the operations on a mesh they configure
// as plain functions (namespace UE::GeometryScript), and the reflected UGeometryScriptLibrary_* classes over them
// that take a UDynamicMesh. Operations return false (and leave the mesh as it was) when they fail.
namespace UE::GeometryScript
{
using UE::Geometry::FDynamicMesh3;
}

UENUM(BlueprintType)
enum class EGeometryScriptOutcomePins : uint8
{
	Failure,
	Success
};

UENUM(BlueprintType)
enum class EGeometryScriptSearchOutcomePins : uint8
{
	Found,
	NotFound
};

UENUM(BlueprintType)
enum class EGeometryScriptDebugMessageType : uint8
{
	ErrorMessage,
	WarningMessage
};

UENUM(BlueprintType)
enum class EGeometryScriptErrorType : uint8
{
	NoError,
	UnknownError,
	InvalidInputs,
	OperationFailed
};

USTRUCT(BlueprintType)
struct FGeometryScriptDebugMessage
{
	GENERATED_BODY()

	UPROPERTY()
	EGeometryScriptDebugMessageType MessageType = EGeometryScriptDebugMessageType::ErrorMessage;
	UPROPERTY()
	EGeometryScriptErrorType ErrorType = EGeometryScriptErrorType::UnknownError;
	UPROPERTY()
	FString Message;
};

/** Collects the errors and warnings of the library calls it is passed to, besides the log. */
UCLASS(BlueprintType)
class UGeometryScriptDebug : public UObject
{
	GENERATED_BODY()

public:
	void Append(const FGeometryScriptDebugMessage& Message) { Messages.Add(Message); }
	void Reset() { Messages.Reset(); }

	UPROPERTY()
	TArray<FGeometryScriptDebugMessage> Messages;
};

UENUM(BlueprintType)
enum class EGeometryScriptIndexType : uint8
{
	Any,
	Triangle,
	Vertex,
	MaterialID,
	PolygroupID
};

/** A list of element ids, shared cheaply between calls the way the engine's index lists are. */
USTRUCT(BlueprintType)
struct FGeometryScriptIndexList
{
	GENERATED_BODY()

	UPROPERTY()
	EGeometryScriptIndexType IndexType = EGeometryScriptIndexType::Any;

	TSharedPtr<TArray<int32>> List;

	void Reset(EGeometryScriptIndexType Type)
	{
		IndexType = Type;
		List = MakeShared<TArray<int32>>();
	}
	int32 Num() const { return List.IsValid() ? List->Num() : 0; }
	bool IsCompatibleWith(EGeometryScriptIndexType Type) const { return IndexType == Type || IndexType == EGeometryScriptIndexType::Any; }
};

/** Which polygroup set an operation reads: the mesh's own groups or one of its extended layers. */
USTRUCT(BlueprintType)
struct FGeometryScriptGroupLayer
{
	GENERATED_BODY()

	UPROPERTY()
	bool bDefaultLayer = true;
	UPROPERTY()
	int32 ExtendedLayerIndex = 0;
};

namespace UE::GeometryScript
{
// Records a failure in the debug object (when given) and the log.
void AppendError(UGeometryScriptDebug* Debug, EGeometryScriptErrorType ErrorType, const FString& Message);
void AppendWarning(UGeometryScriptDebug* Debug, EGeometryScriptErrorType ErrorType, const FString& Message);
} // namespace UE::GeometryScript
