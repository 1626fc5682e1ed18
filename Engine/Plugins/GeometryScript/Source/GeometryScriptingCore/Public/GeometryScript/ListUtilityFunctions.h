/*
 * Blueprint access to FGeometryScriptIndexList, whose shared List pointer is not a reflected
 * property: its length, single items, and conversion to and from a plain int32 array.
 */
#pragma once

#include "CoreMinimal.h"
#include "GeometryScript/GeometryScriptTypes.h"
#include "ListUtilityFunctions.generated.h"

UCLASS()
class UGeometryScriptLibrary_ListUtilityFunctions : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintPure)
	static int32 GetIndexListLength(FGeometryScriptIndexList IndexList);
	/** -1 for an index outside the list. */
	UFUNCTION(BlueprintPure)
	static int32 GetIndexListItem(FGeometryScriptIndexList IndexList, int32 Index, bool& bIsValidIndex);
	UFUNCTION(BlueprintPure)
	static void ConvertIndexListToArray(FGeometryScriptIndexList IndexList, TArray<int32>& IndexArray);
	/* A list typed Any passes IsCompatibleWith for every type; one typed Triangle passes only for
	   Triangle. */
	UFUNCTION(BlueprintPure)
	static void ConvertArrayToIndexList(const TArray<int32>& IndexArray, FGeometryScriptIndexList& IndexList,
										EGeometryScriptIndexType IndexType = EGeometryScriptIndexType::Any);
};
