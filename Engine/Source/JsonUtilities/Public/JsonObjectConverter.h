#pragma once

#include "CoreMinimal.h"
#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "Delegates/Delegate.h"
#include "Delegates/DelegateCombinations.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Misc/EnumClassFlags.h"
#include "Policies/CondensedJsonPrintPolicy.h"
#include "Policies/PrettyJsonPrintPolicy.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"
#include "Templates/SharedPointer.h"
#include "UObject/Class.h"

class FProperty;

enum class EJsonObjectConversionFlags : uint32
{
	None = 0,
	/** Member names as they are declared, not lower-camel. */
	SkipStandardizeCase = 1 << 0,
};
ENUM_CLASS_FLAGS(EJsonObjectConversionFlags)

/**
 * Converts reflected structs (and objects, through their class) to JSON and back.
 *
 * Writing: every reflected member becomes a member named by StandardizeCase. Numbers are JSON numbers (64-bit
 * integers beyond 2^53 lose precision, as every JSON number is a double), bools are booleans, FString, FName and
 * FText are strings, enums are their enumerator's name (a value without a name is written as its number),
 * structs are objects of their members unless the struct has its own text form (FGuid, FDateTime,
 * FSoftObjectPath, FTimespan: one string), arrays and sets are arrays, maps are objects keyed by the key's text,
 * object references are their path ("None" when null). Transient and deprecated members are left out unless
 * SkipFlags is given. Dynamic delegates are never written or read.
 *
 * Reading: each member takes the JSON member whose name matches its own ignoring case; JSON members that match
 * nothing are ignored, and members that are missing or null keep their value. A JSON value that cannot become the
 * member's type fails the whole call (false), which can leave earlier members already set:
 * - integers take numbers truncated towards zero (3.9 -> 3, -3.9 -> -3), booleans as 1 and 0, and strings: a
 *   plain integer (" -7 ") is read exactly, beyond the 53 bits a double keeps, other number text ("1e3", "2.5")
 *   as that number truncated. The result must fit the type: where the engine wraps or stops at the first
 *   non-digit, 300 into a uint8, -1 into a uint32 and "12abc" fail here;
 * - floats take numbers and numeric strings; bools take booleans, numbers (non-zero is true) and "true"/"false";
 * - strings and names take strings, numbers (their text) and booleans ("true"/"false"), never arrays or objects;
 * - enums take an enumerator's name (with or without "EType::", ignoring case) or a number that fits;
 * - structs take objects, and strings in the struct's text form (FDateTime also ISO 8601, "min", "max" and
 *   "now"; FColor and FLinearColor also hex "RRGGBB[AA]");
 * - arrays and sets take arrays (a null element keeps the element's default; sets skip it), maps take objects
 *   whose keys are read as the key type's text.
 */
class FJsonObjectConverter
{
public:
	DECLARE_DELEGATE_RetVal_TwoParams(TSharedPtr<FJsonValue>, CustomExportCallback, FProperty* /* Property */, const void* /* Value */);
	DECLARE_DELEGATE_RetVal_ThreeParams(bool, CustomImportCallback, const TSharedPtr<FJsonValue>& /* JsonValue */, FProperty* /* Property */, void* /* Value */);

	/** The first letter lower-cased, then "ID" replaced by "Id" (case-sensitively): "MaterialID" -> "materialId", but "ID" -> "iD". */
	static FString StandardizeCase(const FString& StringIn);

	/** A JSON object of culture codes to strings: the current culture's, then its language's, then "en". */
	static bool GetTextFromObject(const TSharedRef<FJsonObject>& Obj, FText& TextOut);

	// Struct -> JSON

	template <typename InStructType>
	static TSharedPtr<FJsonObject> UStructToJsonObject(const InStructType& InStruct, int64 CheckFlags = 0, int64 SkipFlags = 0, const CustomExportCallback* ExportCb = nullptr, EJsonObjectConversionFlags ConversionFlags = EJsonObjectConversionFlags::None)
	{
		TSharedRef<FJsonObject> JsonObject = MakeShared<FJsonObject>();
		if (UStructToJsonObject(::StaticStruct<InStructType>(), &InStruct, JsonObject, CheckFlags, SkipFlags, ExportCb, ConversionFlags))
		{
			return JsonObject;
		}
		return TSharedPtr<FJsonObject>();
	}

	static bool UStructToJsonObject(const UStruct* StructDefinition, const void* Struct, TSharedRef<FJsonObject> OutJsonObject, int64 CheckFlags = 0, int64 SkipFlags = 0, const CustomExportCallback* ExportCb = nullptr, EJsonObjectConversionFlags ConversionFlags = EJsonObjectConversionFlags::None);

	/** Appends the JSON text to OutJsonString (pretty: tabs and line breaks; otherwise condensed). */
	static bool UStructToJsonObjectString(const UStruct* StructDefinition, const void* Struct, FString& OutJsonString, int64 CheckFlags = 0, int64 SkipFlags = 0, int32 Indent = 0, const CustomExportCallback* ExportCb = nullptr, bool bPrettyPrint = true);

	template <typename InStructType>
	static bool UStructToJsonObjectString(const InStructType& InStruct, FString& OutJsonString, int64 CheckFlags = 0, int64 SkipFlags = 0, int32 Indent = 0, const CustomExportCallback* ExportCb = nullptr, bool bPrettyPrint = true)
	{
		return UStructToJsonObjectString(::StaticStruct<InStructType>(), &InStruct, OutJsonString, CheckFlags, SkipFlags, Indent, ExportCb, bPrettyPrint);
	}

	template <typename CharType = TCHAR, template <typename> class PrintPolicy = TPrettyJsonPrintPolicy>
	static bool UStructToFormattedJsonObjectString(const UStruct* StructDefinition, const void* Struct, FString& OutJsonString, int64 CheckFlags = 0, int64 SkipFlags = 0, int32 Indent = 0, const CustomExportCallback* ExportCb = nullptr)
	{
		TSharedRef<FJsonObject> JsonObject = MakeShared<FJsonObject>();
		if (!UStructToJsonObject(StructDefinition, Struct, JsonObject, CheckFlags, SkipFlags, ExportCb))
		{
			return false;
		}
		TSharedRef<TJsonWriter<CharType, PrintPolicy<CharType>>> JsonWriter = TJsonWriterFactory<CharType, PrintPolicy<CharType>>::Create(&OutJsonString, Indent);
		return FJsonSerializer::Serialize(JsonObject, JsonWriter);
	}

	static bool UStructToJsonAttributes(const UStruct* StructDefinition, const void* Struct, TMap<FString, TSharedPtr<FJsonValue>>& OutJsonAttributes, int64 CheckFlags = 0, int64 SkipFlags = 0, const CustomExportCallback* ExportCb = nullptr, EJsonObjectConversionFlags ConversionFlags = EJsonObjectConversionFlags::None);

	/** Null when the value cannot be written (the property is of a kind JSON has no form for). */
	static TSharedPtr<FJsonValue> UPropertyToJsonValue(FProperty* Property, const void* Value, int64 CheckFlags = 0, int64 SkipFlags = 0, const CustomExportCallback* ExportCb = nullptr, FProperty* OuterProperty = nullptr, EJsonObjectConversionFlags ConversionFlags = EJsonObjectConversionFlags::None);

	// JSON -> struct

	/**
	 * bStrictMode also fails when a member the flags select has no JSON member; OutFailReason, when given,
	 * receives what went wrong.
	 */
	static bool JsonObjectToUStruct(const TSharedRef<FJsonObject>& JsonObject, const UStruct* StructDefinition, void* OutStruct, int64 CheckFlags = 0, int64 SkipFlags = 0, const bool bStrictMode = false, FText* OutFailReason = nullptr, const CustomImportCallback* ImportCb = nullptr);

	template <typename OutStructType>
	static bool JsonObjectToUStruct(const TSharedRef<FJsonObject>& JsonObject, OutStructType* OutStruct, int64 CheckFlags = 0, int64 SkipFlags = 0, const bool bStrictMode = false, FText* OutFailReason = nullptr, const CustomImportCallback* ImportCb = nullptr)
	{
		return OutStruct != nullptr && JsonObjectToUStruct(JsonObject, ::StaticStruct<OutStructType>(), OutStruct, CheckFlags, SkipFlags, bStrictMode, OutFailReason, ImportCb);
	}

	static bool JsonAttributesToUStruct(const TMap<FString, TSharedPtr<FJsonValue>>& JsonAttributes, const UStruct* StructDefinition, void* OutStruct, int64 CheckFlags = 0, int64 SkipFlags = 0, const bool bStrictMode = false, FText* OutFailReason = nullptr, const CustomImportCallback* ImportCb = nullptr);

	static bool JsonValueToUProperty(const TSharedPtr<FJsonValue>& JsonValue, FProperty* Property, void* OutValue, int64 CheckFlags = 0, int64 SkipFlags = 0, const bool bStrictMode = false, FText* OutFailReason = nullptr, const CustomImportCallback* ImportCb = nullptr);

	/** Text that is not one JSON object fails. */
	static bool JsonObjectStringToUStruct(const FString& JsonString, const UStruct* StructDefinition, void* OutStruct, int64 CheckFlags = 0, int64 SkipFlags = 0, const bool bStrictMode = false, FText* OutFailReason = nullptr, const CustomImportCallback* ImportCb = nullptr);

	template <typename OutStructType>
	static bool JsonObjectStringToUStruct(const FString& JsonString, OutStructType* OutStruct, int64 CheckFlags = 0, int64 SkipFlags = 0, const bool bStrictMode = false, FText* OutFailReason = nullptr, const CustomImportCallback* ImportCb = nullptr)
	{
		return OutStruct != nullptr && JsonObjectStringToUStruct(JsonString, ::StaticStruct<OutStructType>(), OutStruct, CheckFlags, SkipFlags, bStrictMode, OutFailReason, ImportCb);
	}

	/** One struct per element; an element that is not an object, or does not convert, fails the call. */
	template <typename OutStructType>
	static bool JsonArrayToUStruct(const TArray<TSharedPtr<FJsonValue>>& JsonArray, TArray<OutStructType>* OutStructArray, int64 CheckFlags = 0, int64 SkipFlags = 0, const bool bStrictMode = false, FText* OutFailReason = nullptr, const CustomImportCallback* ImportCb = nullptr)
	{
		if (OutStructArray == nullptr)
		{
			return false;
		}
		OutStructArray->SetNum(JsonArray.Num());
		for (int32 Index = 0; Index < JsonArray.Num(); ++Index)
		{
			const TSharedPtr<FJsonValue>& Element = JsonArray[Index];
			const TSharedPtr<FJsonObject>* ElementObject = nullptr;
			if (!Element.IsValid() || !Element->TryGetObject(ElementObject) || ElementObject == nullptr || !ElementObject->IsValid())
			{
				return false;
			}
			if (!JsonObjectToUStruct(ElementObject->ToSharedRef(), ::StaticStruct<OutStructType>(), &(*OutStructArray)[Index], CheckFlags, SkipFlags, bStrictMode, OutFailReason, ImportCb))
			{
				return false;
			}
		}
		return true;
	}

	/** Text that is not one JSON array fails. */
	template <typename OutStructType>
	static bool JsonArrayStringToUStruct(const FString& JsonString, TArray<OutStructType>* OutStructArray, int64 CheckFlags = 0, int64 SkipFlags = 0, const bool bStrictMode = false, FText* OutFailReason = nullptr, const CustomImportCallback* ImportCb = nullptr)
	{
		TArray<TSharedPtr<FJsonValue>> JsonArray;
		if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(JsonString), JsonArray))
		{
			return false;
		}
		return JsonArrayToUStruct(JsonArray, OutStructArray, CheckFlags, SkipFlags, bStrictMode, OutFailReason, ImportCb);
	}
};
