#pragma once

#include "CoreMinimal.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Templates/SharedPointer.h"
#include "Serialization/JsonTypes.h"

class FJsonObject;

/**
 * One value of a JSON document. The As* accessors convert where the engine does (a number or a bool
 * read as a string gives its text, a numeric string read as a number gives its value) and otherwise
 * return an empty default, never fail. The TryGet* forms say whether the value could be read.
 */
class FJsonValue
{
public:
	virtual ~FJsonValue() = default;

	double AsNumber() const;
	FString AsString() const;
	bool AsBool() const;
	// An empty array when this is not an array.
	const TArray<TSharedPtr<FJsonValue>>& AsArray() const;
	// A fresh empty object when this is not an object, so that chained reads never dereference null.
	TSharedPtr<FJsonObject> AsObject() const;

	virtual bool TryGetNumber(double& OutNumber) const { return false; }
	bool TryGetNumber(float& OutNumber) const;
	// The integer forms fail when the number has a fraction or does not fit the type.
	bool TryGetNumber(int8& OutNumber) const;
	bool TryGetNumber(int16& OutNumber) const;
	bool TryGetNumber(int32& OutNumber) const;
	bool TryGetNumber(int64& OutNumber) const;
	bool TryGetNumber(uint8& OutNumber) const;
	bool TryGetNumber(uint16& OutNumber) const;
	bool TryGetNumber(uint32& OutNumber) const;
	bool TryGetNumber(uint64& OutNumber) const;

	virtual bool TryGetString(FString& OutString) const { return false; }
	virtual bool TryGetBool(bool& OutBool) const { return false; }
	virtual bool TryGetArray(const TArray<TSharedPtr<FJsonValue>>*& OutArray) const { return false; }
	virtual bool TryGetArray(TArray<TSharedPtr<FJsonValue>>*& OutArray) { return false; }
	virtual bool TryGetObject(const TSharedPtr<FJsonObject>*& OutObject) const { return false; }
	virtual bool TryGetObject(TSharedPtr<FJsonObject>*& OutObject) { return false; }

	bool IsNull() const { return Type == EJson::Null || Type == EJson::None; }

	// Deep comparison. Strings compare case-sensitively (they are data); object members match by
	// key ignoring case, in any order.
	static bool CompareEqual(const FJsonValue& Lhs, const FJsonValue& Rhs);

	// A deep copy; null in, null out.
	static TSharedPtr<FJsonValue> Duplicate(const TSharedPtr<const FJsonValue>& Source);
	static TSharedPtr<FJsonValue> Duplicate(const TSharedPtr<FJsonValue>& Source);

	EJson Type = EJson::None;

protected:
	FJsonValue() = default;

	// The type's name for diagnostics ("String", "Number", ...).
	virtual FString GetType() const = 0;
};

bool operator==(const FJsonValue& Lhs, const FJsonValue& Rhs);
inline bool operator!=(const FJsonValue& Lhs, const FJsonValue& Rhs)
{
	return !(Lhs == Rhs);
}

class FJsonValueString : public FJsonValue
{
public:
	// The integer and float forms of the base stay visible beside the override.
	using FJsonValue::TryGetNumber;

	explicit FJsonValueString(const FString& InValue)
		: Value(InValue)
	{
		Type = EJson::String;
	}
	explicit FJsonValueString(FString&& InValue)
		: Value(MoveTemp(InValue))
	{
		Type = EJson::String;
	}
	explicit FJsonValueString(const TCHAR* InValue)
		: Value(InValue)
	{
		Type = EJson::String;
	}

	virtual bool TryGetString(FString& OutString) const override
	{
		OutString = Value;
		return true;
	}
	// Only text that is a whole number ("12", "-0.5", "1e3") reads as a number.
	virtual bool TryGetNumber(double& OutNumber) const override;
	// "true" and "false", ignoring case.
	virtual bool TryGetBool(bool& OutBool) const override;

protected:
	virtual FString GetType() const override { return TEXT("String"); }

	FString Value;
};

class FJsonValueNumber : public FJsonValue
{
public:
	// The integer and float forms of the base stay visible beside the override.
	using FJsonValue::TryGetNumber;

	explicit FJsonValueNumber(double InValue)
		: Value(InValue)
	{
		Type = EJson::Number;
	}

	virtual bool TryGetNumber(double& OutNumber) const override
	{
		OutNumber = Value;
		return true;
	}
	virtual bool TryGetBool(bool& OutBool) const override
	{
		OutBool = Value != 0.0;
		return true;
	}
	// The text the writer would produce: "3", "0.1", "1e+300".
	virtual bool TryGetString(FString& OutString) const override;

protected:
	virtual FString GetType() const override { return TEXT("Number"); }

	double Value;
};

class FJsonValueBoolean : public FJsonValue
{
public:
	// The integer and float forms of the base stay visible beside the override.
	using FJsonValue::TryGetNumber;

	explicit FJsonValueBoolean(bool bInValue)
		: Value(bInValue)
	{
		Type = EJson::Boolean;
	}

	virtual bool TryGetNumber(double& OutNumber) const override
	{
		OutNumber = Value ? 1.0 : 0.0;
		return true;
	}
	virtual bool TryGetBool(bool& OutBool) const override
	{
		OutBool = Value;
		return true;
	}
	virtual bool TryGetString(FString& OutString) const override
	{
		OutString = Value ? TEXT("true") : TEXT("false");
		return true;
	}

protected:
	virtual FString GetType() const override { return TEXT("Boolean"); }

	bool Value;
};

class FJsonValueArray : public FJsonValue
{
public:
	explicit FJsonValueArray(const TArray<TSharedPtr<FJsonValue>>& InValue)
		: Value(InValue)
	{
		Type = EJson::Array;
	}
	explicit FJsonValueArray(TArray<TSharedPtr<FJsonValue>>&& InValue)
		: Value(MoveTemp(InValue))
	{
		Type = EJson::Array;
	}
	// Deep trees are taken apart in a loop, never by nested destructors.
	virtual ~FJsonValueArray() override;

	virtual bool TryGetArray(const TArray<TSharedPtr<FJsonValue>>*& OutArray) const override
	{
		OutArray = &Value;
		return true;
	}
	virtual bool TryGetArray(TArray<TSharedPtr<FJsonValue>>*& OutArray) override
	{
		OutArray = &Value;
		return true;
	}

protected:
	virtual FString GetType() const override { return TEXT("Array"); }

	TArray<TSharedPtr<FJsonValue>> Value;
};

class FJsonValueObject : public FJsonValue
{
public:
	explicit FJsonValueObject(TSharedPtr<FJsonObject> InValue)
		: Value(MoveTemp(InValue))
	{
		Type = EJson::Object;
	}
	// Deep trees are taken apart in a loop, never by nested destructors.
	virtual ~FJsonValueObject() override;

	virtual bool TryGetObject(const TSharedPtr<FJsonObject>*& OutObject) const override
	{
		OutObject = &Value;
		return true;
	}
	virtual bool TryGetObject(TSharedPtr<FJsonObject>*& OutObject) override
	{
		OutObject = &Value;
		return true;
	}

protected:
	virtual FString GetType() const override { return TEXT("Object"); }

	TSharedPtr<FJsonObject> Value;
};

class FJsonValueNull : public FJsonValue
{
public:
	FJsonValueNull() { Type = EJson::Null; }

protected:
	virtual FString GetType() const override { return TEXT("Null"); }
};
