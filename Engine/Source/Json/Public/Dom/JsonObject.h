#pragma once

#include "CoreMinimal.h"
#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "Templates/SharedPointer.h"
#include "Dom/JsonValue.h"

/**
 * A JSON object. Members keep the order in which they were first set; field names match ignoring
 * (ASCII) case, as the string map does, and setting an existing name replaces its value where it is.
 *
 * The Get*Field readers never fail: a missing member, or one that does not convert, gives "", 0,
 * false, an empty array or a fresh empty object. Strings and numbers convert into each other as
 * FJsonValue's As* accessors do.
 */
class FJsonObject
{
public:
	TMap<FString, TSharedPtr<FJsonValue>> Values;

	// The member when it has the given type (EJson::None accepts any); otherwise a null JSON value.
	template <EJson JsonType>
	TSharedPtr<FJsonValue> GetField(const FString& FieldName) const
	{
		const TSharedPtr<FJsonValue>* Field = Values.Find(FieldName);
		if (Field != nullptr && Field->IsValid() && (JsonType == EJson::None || (*Field)->Type == JsonType))
		{
			return *Field;
		}
		return MakeShared<FJsonValueNull>();
	}

	// Null when the member is missing.
	TSharedPtr<FJsonValue> TryGetField(const FString& FieldName) const;

	bool HasField(const FString& FieldName) const;

	template <EJson JsonType>
	bool HasTypedField(const FString& FieldName) const
	{
		const TSharedPtr<FJsonValue>* Field = Values.Find(FieldName);
		return Field != nullptr && Field->IsValid() && (*Field)->Type == JsonType;
	}

	void SetField(const FString& FieldName, const TSharedPtr<FJsonValue>& Value);
	void RemoveField(const FString& FieldName);

	FString GetStringField(const FString& FieldName) const;
	double GetNumberField(const FString& FieldName) const;
	// Truncates towards zero and saturates at the int32 range.
	int32 GetIntegerField(const FString& FieldName) const;
	bool GetBoolField(const FString& FieldName) const;
	const TArray<TSharedPtr<FJsonValue>>& GetArrayField(const FString& FieldName) const;
	TSharedPtr<FJsonObject> GetObjectField(const FString& FieldName) const;

	bool TryGetStringField(const FString& FieldName, FString& OutString) const;
	bool TryGetNumberField(const FString& FieldName, double& OutNumber) const;
	bool TryGetNumberField(const FString& FieldName, float& OutNumber) const;
	bool TryGetNumberField(const FString& FieldName, int32& OutNumber) const;
	bool TryGetNumberField(const FString& FieldName, uint32& OutNumber) const;
	bool TryGetNumberField(const FString& FieldName, int64& OutNumber) const;
	bool TryGetNumberField(const FString& FieldName, uint64& OutNumber) const;
	bool TryGetBoolField(const FString& FieldName, bool& OutBool) const;
	bool TryGetArrayField(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>*& OutArray) const;
	bool TryGetArrayField(const FString& FieldName, TArray<TSharedPtr<FJsonValue>>& OutArray) const;
	bool TryGetObjectField(const FString& FieldName, const TSharedPtr<FJsonObject>*& OutObject) const;
	bool TryGetObjectField(const FString& FieldName, TSharedPtr<FJsonObject>& OutObject) const;
	// False when the member is not an array or any element is not a string.
	bool TryGetStringArrayField(const FString& FieldName, TArray<FString>& OutArray) const;

	void SetStringField(const FString& FieldName, const FString& StringValue);
	void SetNumberField(const FString& FieldName, double Number);
	void SetBoolField(const FString& FieldName, bool bValue);
	void SetArrayField(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>& Array);
	void SetObjectField(const FString& FieldName, const TSharedPtr<FJsonObject>& JsonObject);

	// Replaces Dest's members with deep copies of Source's.
	static void Duplicate(const TSharedPtr<const FJsonObject>& Source, const TSharedPtr<FJsonObject>& Dest);
	static void Duplicate(const TSharedPtr<FJsonObject>& Source, const TSharedPtr<FJsonObject>& Dest);
};
