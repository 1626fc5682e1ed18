/*
 * Turns a data table JSON file into a UDataTable on behalf of the content loader. A static
 * registration object hands the load function to FContentLoading for one file extension. That
 * function checks the requested class, the file, the row struct and the object name before it
 * creates the table, so a failure in any of those leaves no table object to undo. A failure while
 * the rows are read comes later and has to be cleaned up by hand.
 */
#include "ContentLoading.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Engine/DataTable.h"
#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"
#include "UObject/Package.h"

DEFINE_LOG_CATEGORY_STATIC(LogDataTableContent, Log, All);

/**
 * Data tables in content: "/Game/Data/DT_Styles.DT_Styles" is Content/Data/DT_Styles.datatable.json,
 *
 *   { "RowStruct": "/Script/Module.RowStructName",
 *     "Rows": [ { "Name": "RowA", "Field": "text form", "Number": 1.5 }, ... ] }
 *
 * with rows read as UDataTable::CreateTableFromJSONString reads them. A file with any problem gives no table.
 */
namespace
{
constexpr int64 MaxDataTableFileBytes = 4 * 1024 * 1024;

UObject* LoadDataTableFile(const UClass* Class, const FString& ObjectPath, const FString& Filename)
{
	// A request for UDataTable or one of its base classes passes; a request for a subclass is
	// refused, because the object made below is a plain UDataTable.
	if (Class && Class != UClass::StaticClass() && !UDataTable::StaticClass()->IsChildOf(Class))
	{
		return nullptr;
	}
	TSharedPtr<FJsonObject> Root;
	FString Error;
	if (!FContentLoading::ReadJsonObjectFile(Filename, MaxDataTableFileBytes, Root, Error))
	{
		UE_LOG(LogDataTableContent, Warning, TEXT("%s: %s"), *Filename, *Error);
		return nullptr;
	}
	FString StructPath;
	const TArray<TSharedPtr<FJsonValue>>* Rows = nullptr;
	UScriptStruct* RowStruct = nullptr;
	if (Root->TryGetStringField(TEXT("RowStruct"), StructPath) && StructPath.StartsWith(TEXT("/")))
	{
		// FindObject loads nothing, so the row struct must already exist in memory when the table
		// is read.
		RowStruct = FindObject<UScriptStruct>(nullptr, *StructPath);
	}
	if (!RowStruct || !Root->TryGetArrayField(TEXT("Rows"), Rows) || !Rows)
	{
		UE_LOG(LogDataTableContent, Warning, TEXT("%s: needs a known \"RowStruct\" and a \"Rows\" array"), *Filename);
		return nullptr;
	}
	const FString PackageName = FContentLoading::GetPackageName(ObjectPath);
	const FString AssetName = FContentLoading::GetAssetName(ObjectPath);
	if (PackageName.IsEmpty() || AssetName.IsEmpty())
	{
		return nullptr;
	}
	UPackage* Package = CreatePackage(*PackageName);
	// An object that already has this name is reused rather than built over. If it is not a data
	// table, the cast makes the result null.
	if (UObject* Existing = StaticFindObjectFast(nullptr, Package, FName(*AssetName)))
	{
		return Cast<UDataTable>(Existing);
	}
	FString RowsText;
	const TSharedRef<TJsonWriter<>> Writer = TJsonWriterFactory<>::Create(&RowsText);
	if (!FJsonSerializer::Serialize(*Rows, Writer))
	{
		return nullptr;
	}
	UDataTable* Table = NewObject<UDataTable>(Package, FName(*AssetName), RF_Public | RF_WasLoaded);
	Table->RowStruct = RowStruct;
	const TArray<FString> Errors = Table->CreateTableFromJSONString(RowsText);
	if (!Errors.IsEmpty())
	{
		UE_LOG(LogDataTableContent, Warning, TEXT("%s: %s"), *Filename, *Errors[0]);
		Table->MarkAsGarbage();
		// The rename frees the asset name, so a later attempt does not find this failed table
		// through the lookup above.
		Table->Rename(nullptr, GetTransientPackage());
		return nullptr;
	}
	Table->PostLoad();
	return Table;
}

struct FDataTableContentRegistration
{
	FDataTableContentRegistration()
	{
		FContentLoading::RegisterHandler(TEXT("datatable.json"), &LoadDataTableFile);
	}
};
const FDataTableContentRegistration DataTableContentRegistration;
} // namespace
