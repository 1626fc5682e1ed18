/*
 * Fills a data table from CSV or JSON text and looks rows up by name. Both importers empty the
 * table, create rows through AddDefaultRow, set their fields through ImportCell and empty the
 * table again on an error, so an import leaves complete rows or none. Rows are raw memory owned by
 * the table: RowMap holds the pointers and RowOrder the order of adding. RowStruct is the type new
 * rows get, RowsStruct the type the existing rows were built with.
 */
#include "Engine/DataTable.h"

#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "UObject/UnrealType.h"

DEFINE_LOG_CATEGORY_STATIC(LogDataTable, Log, All);

namespace
{
/** Splits CSV text into lines of cells. False (with an error) for a quote left open. */
bool SplitCsv(const FString& Text, TArray<TArray<FString>>& OutLines, TArray<FString>& OutErrors)
{
	// The text is walked once with two states, inside and outside quotes. The line a,"b ""c""",d
	// gives the cells a, b "c" and d; commas and line breaks inside quotes belong to the cell.
	TArray<FString> Line;
	FString Cell;
	bool bInQuotes = false;
	bool bLineHasContent = false;
	const int32 Length = Text.Len();
	for (int32 Index = 0; Index < Length; ++Index)
	{
		const TCHAR Char = Text[Index];
		if (bInQuotes)
		{
			if (Char == TEXT('"'))
			{
				if (Index + 1 < Length && Text[Index + 1] == TEXT('"'))
				{
					Cell.AppendChar(TEXT('"'));
					++Index;
				}
				else
				{
					bInQuotes = false;
				}
			}
			else
			{
				Cell.AppendChar(Char);
			}
			continue;
		}
		if (Char == TEXT('"'))
		{
			bInQuotes = true;
			bLineHasContent = true;
		}
		else if (Char == TEXT(','))
		{
			Line.Add(MoveTemp(Cell));
			Cell = FString();
			bLineHasContent = true;
		}
		else if (Char == TEXT('\n') || Char == TEXT('\r'))
		{
			if (Char == TEXT('\r') && Index + 1 < Length && Text[Index + 1] == TEXT('\n'))
			{
				++Index;
			}
			// bLineHasContent tells a blank line, which is dropped, from one holding empty cells:
			// a lone comma gives two cells, a lone "" gives one.
			if (bLineHasContent || !Cell.IsEmpty())
			{
				Line.Add(MoveTemp(Cell));
				OutLines.Add(MoveTemp(Line));
			}
			Line = TArray<FString>();
			Cell = FString();
			bLineHasContent = false;
		}
		else
		{
			Cell.AppendChar(Char);
			bLineHasContent = true;
		}
	}
	if (bInQuotes)
	{
		OutErrors.Add(TEXT("A quoted cell is not closed"));
		return false;
	}
	if (bLineHasContent || !Cell.IsEmpty())
	{
		Line.Add(MoveTemp(Cell));
		OutLines.Add(MoveTemp(Line));
	}
	return true;
}

// An empty cell leaves the row's default value and counts as success. ImportText returns where it
// stopped reading, or null on failure, so nothing but whitespace may remain after the value.
bool ImportCell(const FProperty* Property, const FString& Value, uint8* Row, TArray<FString>& OutErrors, const FString& Where)
{
	if (Value.IsEmpty())
	{
		return true;
	}
	const TCHAR* Rest = Property->ImportText_InContainer(*Value, Row);
	// "10 chairs" must not read as 10.
	while (Rest && *Rest && FChar::IsWhitespace(*Rest))
	{
		++Rest;
	}
	if (!Rest || *Rest)
	{
		OutErrors.Add(FString::Printf(TEXT("%s: '%s' is not a value of %s"), *Where, *Value.Left(200), *Property->GetName()));
		return false;
	}
	return true;
}
} // namespace

void UDataTable::BeginDestroy()
{
	// The rows are plain allocations that garbage collection does not free, so they go here,
	// before the base class begins its own teardown.
	EmptyTable();
	Super::BeginDestroy();
}

// Destroys rows with RowsStruct, not RowStruct, because RowStruct may have been changed since they
// were built. DestroyStruct has to run before Free so that strings and arrays inside a row release
// their memory.
void UDataTable::EmptyTable()
{
	for (TPair<FName, uint8*>& Pair : RowMap)
	{
		if (RowsStruct)
		{
			RowsStruct->DestroyStruct(Pair.Value);
		}
		FMemory::Free(Pair.Value);
	}
	RowMap.Empty();
	RowOrder.Empty();
	RowsStruct = nullptr;
}

uint8* UDataTable::FindRowUnchecked(FName RowName) const
{
	uint8* const* Found = RowMap.Find(RowName);
	return Found ? *Found : nullptr;
}

bool UDataTable::CheckRowType(const UScriptStruct* Wanted, const TCHAR* ContextString) const
{
	// A table without rows has no built type yet, so the declared RowStruct answers, without a
	// warning.
	if (!RowsStruct && RowOrder.IsEmpty())
	{
		return RowStruct && Wanted && RowStruct->IsChildOf(Wanted);
	}
	if (!RowsStruct || !Wanted || !RowsStruct->IsChildOf(Wanted))
	{
		UE_LOG(LogDataTable, Warning, TEXT("%s: table %s has rows of %s, not %s"), ContextString ? ContextString : TEXT(""), *GetName(), RowsStruct ? *RowsStruct->GetName() : TEXT("nothing"), Wanted ? *Wanted->GetName() : TEXT("nothing"));
		return false;
	}
	return true;
}

// Gives null for a None name, a row type that is neither Wanted nor derived from it, or a missing
// row. The returned memory lasts until the table is emptied.
void* UDataTable::FindRowChecked(const UScriptStruct* Wanted, FName RowName, const TCHAR* ContextString, bool bWarnIfRowMissing) const
{
	if (RowName == NAME_None || !CheckRowType(Wanted, ContextString))
	{
		return nullptr;
	}
	uint8* Row = FindRowUnchecked(RowName);
	if (!Row && bWarnIfRowMissing)
	{
		UE_LOG(LogDataTable, Warning, TEXT("%s: table %s has no row %s"), ContextString ? ContextString : TEXT(""), *GetName(), *RowName.ToString());
	}
	return Row;
}

// Names compare as FName, without case, so Sword and sword are the same row. Null means the row
// was refused, with an error added and the table unchanged.
uint8* UDataTable::AddDefaultRow(const FString& RowName, TArray<FString>& OutErrors, const FString& Where)
{
	const FString Trimmed = RowName.TrimStartAndEnd();
	if (Trimmed.IsEmpty() || Trimmed.Len() > 1024)
	{
		OutErrors.Add(FString::Printf(TEXT("%s: the row has no usable name"), *Where));
		return nullptr;
	}
	const FName Name(*Trimmed);
	if (RowMap.Contains(Name))
	{
		OutErrors.Add(FString::Printf(TEXT("%s: row %s appears twice"), *Where, *Trimmed));
		return nullptr;
	}
	const int32 Size = FMath::Max(RowStruct->GetStructureSize(), 1);
	uint8* Row = static_cast<uint8*>(FMemory::Malloc(Size, FMath::Max(RowStruct->GetMinAlignment(), 1)));
	// Malloc gives raw bytes; InitializeStruct turns them into a row of default values, which
	// ImportCell then overwrites. RowsStruct is recorded with it so that EmptyTable can destroy
	// the row.
	RowStruct->InitializeStruct(Row);
	RowsStruct = RowStruct;
	RowMap.Add(Name, Row);
	RowOrder.Add(Name);
	return Row;
}

TArray<FString> UDataTable::CreateTableFromCSVString(const FString& InString)
{
	TArray<FString> Errors;
	EmptyTable();
	if (!RowStruct)
	{
		Errors.Add(TEXT("The table has no row struct"));
		return Errors;
	}
	TArray<TArray<FString>> Lines;
	if (!SplitCsv(InString, Lines, Errors))
	{
		return Errors;
	}
	if (Lines.IsEmpty())
	{
		Errors.Add(TEXT("The text has no header line"));
		return Errors;
	}
	const TArray<FString>& Header = Lines[0];
	TArray<const FProperty*> Columns;
	// Column 0 holds the row names whatever its header says. The null entry keeps Columns in step
	// with the cell indexes.
	Columns.Add(nullptr);
	for (int32 Column = 1; Column < Header.Num(); ++Column)
	{
		const FString Name = Header[Column].TrimStartAndEnd();
		const FProperty* Property = Name.IsEmpty() ? nullptr : RowStruct->FindPropertyByName(FName(*Name));
		if (!Property)
		{
			Errors.Add(FString::Printf(TEXT("Column %d ('%s') is not a property of %s"), Column + 1, *Name.Left(200), *RowStruct->GetName()));
		}
		Columns.Add(Property);
	}
	// A header without a property has already added an error, so the loop does not start and
	// ImportCell gets no null property. A bad cell ends the loop after its row, whose other cells
	// are still checked.
	for (int32 LineIndex = 1; LineIndex < Lines.Num() && Errors.IsEmpty(); ++LineIndex)
	{
		const TArray<FString>& Cells = Lines[LineIndex];
		const FString Where = FString::Printf(TEXT("Row %d"), LineIndex);
		if (Cells.Num() != Header.Num())
		{
			Errors.Add(FString::Printf(TEXT("%s has %d cells where the header has %d"), *Where, Cells.Num(), Header.Num()));
			break;
		}
		uint8* Row = AddDefaultRow(Cells[0], Errors, Where);
		for (int32 Column = 1; Row && Column < Cells.Num(); ++Column)
		{
			ImportCell(Columns[Column], Cells[Column], Row, Errors, Where);
		}
	}
	if (!Errors.IsEmpty())
	{
		EmptyTable();
	}
	return Errors;
}

TArray<FString> UDataTable::CreateTableFromJSONString(const FString& InString)
{
	TArray<FString> Errors;
	EmptyTable();
	if (!RowStruct)
	{
		Errors.Add(TEXT("The table has no row struct"));
		return Errors;
	}
	TArray<TSharedPtr<FJsonValue>> Items;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(InString), Items))
	{
		Errors.Add(TEXT("The text is not a JSON array"));
		return Errors;
	}
	for (int32 Index = 0; Index < Items.Num() && Errors.IsEmpty(); ++Index)
	{
		const FString Where = FString::Printf(TEXT("Row %d"), Index + 1);
		const TSharedPtr<FJsonObject> Object = Items[Index].IsValid() && Items[Index]->Type == EJson::Object ? Items[Index]->AsObject() : nullptr;
		FString Name;
		if (!Object.IsValid())
		{
			Errors.Add(FString::Printf(TEXT("%s is not an object"), *Where));
			break;
		}
		if (!Object->TryGetStringField(TEXT("Name"), Name))
		{
			Errors.Add(FString::Printf(TEXT("%s has no \"Name\" string"), *Where));
			break;
		}
		uint8* Row = AddDefaultRow(Name, Errors, Where);
		if (!Row)
		{
			break;
		}
		for (const TPair<FString, TSharedPtr<FJsonValue>>& Member : Object->Values)
		{
			// Name has already served as the row's key and is not imported as a property.
			if (Member.Key == TEXT("Name"))
			{
				continue;
			}
			const FProperty* Property = RowStruct->FindPropertyByName(FName(*Member.Key));
			if (!Property)
			{
				Errors.Add(FString::Printf(TEXT("%s: '%s' is not a property of %s"), *Where, *Member.Key.Left(200), *RowStruct->GetName()));
				continue;
			}
			const TSharedPtr<FJsonValue>& Value = Member.Value;
			FString Text;
			if (Value.IsValid() && (Value->Type == EJson::String || Value->Type == EJson::Number || Value->Type == EJson::Boolean))
			{
				Text = Value->AsString();
				if (Value->Type == EJson::Boolean)
				{
					Text = Value->AsBool() ? TEXT("True") : TEXT("False");
				}
				// An empty string keeps the default, as an empty CSV cell does.
				if (Text.IsEmpty() && Value->Type == EJson::String)
				{
					continue;
				}
				ImportCell(Property, Text, Row, Errors, Where);
			}
			else
			{
				Errors.Add(FString::Printf(TEXT("%s: %s must be a string, number or boolean"), *Where, *Property->GetName()));
			}
		}
	}
	if (!Errors.IsEmpty())
	{
		EmptyTable();
	}
	return Errors;
}
