#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/Class.h"
#include "DataTable.generated.h"

/** The base row type tables are declared with; any reflected struct may be a row struct. */
USTRUCT()
struct FTableRowBase
{
	GENERATED_BODY()
};

/**
 * Rows of one reflected struct type (RowStruct), keyed by name. Rows are filled from CSV or JSON text:
 *
 * CSV: the first line names the columns; the first column holds the row names, the others name properties
 * of the row struct (ignoring case). Cells are the properties' text form; a quoted cell may hold commas,
 * line breaks and doubled quotes. An empty cell keeps the struct's default.
 * JSON: an array of objects, each with a "Name" member and members named after properties; strings are the
 * properties' text form, numbers and booleans are taken as their text.
 *
 * Bad input (unknown column, a cell that does not read as its property, a missing, empty or repeated row name,
 * wrong shape) leaves the table empty and returns every problem found. Object references inside rows are not
 * seen by garbage collection: rows should reference content by path.
 */
UCLASS()
class UDataTable : public UObject
{
	GENERATED_BODY()

public:
	UScriptStruct* RowStruct = nullptr;

	void BeginDestroy() override;

	/** The row, or null (logged with ContextString) when it is missing or T is not the row struct or a base of it. */
	template <class T>
	T* FindRow(FName RowName, const TCHAR* ContextString, bool bWarnIfRowMissing = true) const
	{
		return static_cast<T*>(FindRowChecked(T::StaticStruct(), RowName, ContextString, bWarnIfRowMissing));
	}
	/** Untyped: the row's memory, or null when missing. */
	uint8* FindRowUnchecked(FName RowName) const;

	/** Names in the order the rows were added. */
	TArray<FName> GetRowNames() const { return RowOrder; }
	template <class T>
	void GetAllRows(const TCHAR* ContextString, TArray<T*>& OutRows) const
	{
		OutRows.Reset();
		if (!CheckRowType(T::StaticStruct(), ContextString))
		{
			return;
		}
		for (const FName& Name : RowOrder)
		{
			OutRows.Add(reinterpret_cast<T*>(FindRowUnchecked(Name)));
		}
	}
	int32 GetNumRows() const { return RowOrder.Num(); }

	void EmptyTable();
	/** The problems found; empty on success. Needs RowStruct. */
	TArray<FString> CreateTableFromCSVString(const FString& InString);
	TArray<FString> CreateTableFromJSONString(const FString& InString);

private:
	void* FindRowChecked(const UScriptStruct* Wanted, FName RowName, const TCHAR* ContextString, bool bWarnIfRowMissing) const;
	bool CheckRowType(const UScriptStruct* Wanted, const TCHAR* ContextString) const;
	/** A new default row under the name, or null (with an error) for an empty or repeated name. */
	uint8* AddDefaultRow(const FString& RowName, TArray<FString>& OutErrors, const FString& Where);

	TMap<FName, uint8*> RowMap;
	TArray<FName> RowOrder;
	/** The struct the rows were made with, so they are destroyed as what they are even if RowStruct changes. */
	UScriptStruct* RowsStruct = nullptr;
};
