/*
 * Reads and writes the named fields of a JSON object, held in the Values map. Typed reads go
 * through FindValid, which treats a stored null pointer like a missing field; TryGetField hands
 * back the raw entry instead. The typed Get methods return a default for a missing field, while
 * their TryGet counterparts report it with false. The typed setters wrap the value in its JSON
 * type and pass it to SetField.
 */
#include "Dom/JsonObject.h"

#include <cmath>
#include <limits>

namespace UE::Json::Private
{
void DuplicateObject(const FJsonObject& Source, FJsonObject& Dest, int32 Depth);
}

namespace
{
// Returns a pointer into the map, which adding or removing a field can invalidate, so callers use
// it at once. A JSON null is a real value object and is found; only an empty shared pointer counts
// as missing.
const TSharedPtr<FJsonValue>* FindValid(const FJsonObject& Object, const FString& FieldName)
{
	const TSharedPtr<FJsonValue>* Field = Object.Values.Find(FieldName);
	return Field != nullptr && Field->IsValid() ? Field : nullptr;
}

// One body for the six public overloads; the type of OutNumber selects the TryGetNumber that runs.
template <typename NumberType>
bool TryGetNumberFieldImpl(const FJsonObject& Object, const FString& FieldName, NumberType& OutNumber)
{
	const TSharedPtr<FJsonValue>* Field = FindValid(Object, FieldName);
	return Field != nullptr && (*Field)->TryGetNumber(OutNumber);
}
} // namespace

TSharedPtr<FJsonValue> FJsonObject::TryGetField(const FString& FieldName) const
{
	const TSharedPtr<FJsonValue>* Field = Values.Find(FieldName);
	return Field != nullptr ? *Field : TSharedPtr<FJsonValue>();
}

bool FJsonObject::HasField(const FString& FieldName) const
{
	return FindValid(*this, FieldName) != nullptr;
}

// Replaces the value of an existing field. A null Value is still stored, yet HasField then returns
// false.
void FJsonObject::SetField(const FString& FieldName, const TSharedPtr<FJsonValue>& Value)
{
	Values.Add(FieldName, Value);
}

void FJsonObject::RemoveField(const FString& FieldName)
{
	Values.Remove(FieldName);
}

FString FJsonObject::GetStringField(const FString& FieldName) const
{
	const TSharedPtr<FJsonValue>* Field = FindValid(*this, FieldName);
	return Field != nullptr ? (*Field)->AsString() : FString();
}

double FJsonObject::GetNumberField(const FString& FieldName) const
{
	const TSharedPtr<FJsonValue>* Field = FindValid(*this, FieldName);
	return Field != nullptr ? (*Field)->AsNumber() : 0.0;
}

// Drops the fraction toward zero and clamps to the int32 range: 3.9 gives 3, -3.9 gives -3 and
// 1e12 gives 2147483647. A missing field gives 0.
int32 FJsonObject::GetIntegerField(const FString& FieldName) const
{
	const double Number = GetNumberField(FieldName);
	// NaN fails both range tests below and would reach the cast, which is undefined for it, so it
	// is sorted out first.
	if (std::isnan(Number))
	{
		return 0;
	}
	if (Number <= static_cast<double>(std::numeric_limits<int32>::min()))
	{
		return std::numeric_limits<int32>::min();
	}
	if (Number >= static_cast<double>(std::numeric_limits<int32>::max()))
	{
		return std::numeric_limits<int32>::max();
	}
	return static_cast<int32>(Number);
}

bool FJsonObject::GetBoolField(const FString& FieldName) const
{
	const TSharedPtr<FJsonValue>* Field = FindValid(*this, FieldName);
	return Field != nullptr && (*Field)->AsBool();
}

const TArray<TSharedPtr<FJsonValue>>& FJsonObject::GetArrayField(const FString& FieldName) const
{
	// Static, so that the returned reference outlives the call when the field is missing.
	static const TArray<TSharedPtr<FJsonValue>> EmptyArray;
	const TSharedPtr<FJsonValue>* Field = FindValid(*this, FieldName);
	return Field != nullptr ? (*Field)->AsArray() : EmptyArray;
}

TSharedPtr<FJsonObject> FJsonObject::GetObjectField(const FString& FieldName) const
{
	const TSharedPtr<FJsonValue>* Field = FindValid(*this, FieldName);
	// A missing field yields a new empty object instead of null. It is not added to this object,
	// so fields set on it do not appear here unless it is stored with SetObjectField.
	return Field != nullptr ? (*Field)->AsObject() : MakeShared<FJsonObject>();
}

bool FJsonObject::TryGetStringField(const FString& FieldName, FString& OutString) const
{
	const TSharedPtr<FJsonValue>* Field = FindValid(*this, FieldName);
	return Field != nullptr && (*Field)->TryGetString(OutString);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, double& OutNumber) const
{
	return TryGetNumberFieldImpl(*this, FieldName, OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, float& OutNumber) const
{
	return TryGetNumberFieldImpl(*this, FieldName, OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, int32& OutNumber) const
{
	return TryGetNumberFieldImpl(*this, FieldName, OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, uint32& OutNumber) const
{
	return TryGetNumberFieldImpl(*this, FieldName, OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, int64& OutNumber) const
{
	return TryGetNumberFieldImpl(*this, FieldName, OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, uint64& OutNumber) const
{
	return TryGetNumberFieldImpl(*this, FieldName, OutNumber);
}

bool FJsonObject::TryGetBoolField(const FString& FieldName, bool& OutBool) const
{
	const TSharedPtr<FJsonValue>* Field = FindValid(*this, FieldName);
	return Field != nullptr && (*Field)->TryGetBool(OutBool);
}

bool FJsonObject::TryGetArrayField(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>*& OutArray) const
{
	const TSharedPtr<FJsonValue>* Field = FindValid(*this, FieldName);
	// The cast forces const access, matching the pointer to a const array. OutArray borrows the
	// array without copying it, so it must not be used once the value is gone.
	return Field != nullptr && static_cast<const FJsonValue&>(**Field).TryGetArray(OutArray);
}

bool FJsonObject::TryGetArrayField(const FString& FieldName, TArray<TSharedPtr<FJsonValue>>& OutArray) const
{
	const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
	if (!TryGetArrayField(FieldName, Array))
	{
		return false;
	}
	// Copies the list of shared pointers; the elements themselves stay shared with this object.
	OutArray = *Array;
	return true;
}

bool FJsonObject::TryGetObjectField(const FString& FieldName, const TSharedPtr<FJsonObject>*& OutObject) const
{
	const TSharedPtr<FJsonValue>* Field = FindValid(*this, FieldName);
	const TSharedPtr<FJsonObject>* Object = nullptr;
	// The order matters: Object is followed only after TryGetObject has succeeded. A value whose
	// object pointer is empty counts as a failure too, so after true the object needs no null
	// test.
	if (Field == nullptr || !static_cast<const FJsonValue&>(**Field).TryGetObject(Object) || !Object->IsValid())
	{
		return false;
	}
	OutObject = Object;
	return true;
}

bool FJsonObject::TryGetObjectField(const FString& FieldName, TSharedPtr<FJsonObject>& OutObject) const
{
	const TSharedPtr<FJsonObject>* Object = nullptr;
	if (!TryGetObjectField(FieldName, Object))
	{
		return false;
	}
	OutObject = *Object;
	return true;
}

bool FJsonObject::TryGetStringArrayField(const FString& FieldName, TArray<FString>& OutArray) const
{
	const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
	if (!TryGetArrayField(FieldName, Array))
	{
		return false;
	}
	// Collected apart, so that one element without a string fails the whole call and leaves
	// OutArray as it was. An empty JSON array succeeds with an empty result.
	TArray<FString> Strings;
	Strings.Reserve(Array->Num());
	for (const TSharedPtr<FJsonValue>& Element : *Array)
	{
		FString Text;
		if (!Element.IsValid() || !Element->TryGetString(Text))
		{
			return false;
		}
		Strings.Add(MoveTemp(Text));
	}
	OutArray = MoveTemp(Strings);
	return true;
}

void FJsonObject::SetStringField(const FString& FieldName, const FString& StringValue)
{
	SetField(FieldName, MakeShared<FJsonValueString>(StringValue));
}

void FJsonObject::SetNumberField(const FString& FieldName, double Number)
{
	SetField(FieldName, MakeShared<FJsonValueNumber>(Number));
}

void FJsonObject::SetBoolField(const FString& FieldName, bool bValue)
{
	SetField(FieldName, MakeShared<FJsonValueBoolean>(bValue));
}

void FJsonObject::SetArrayField(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>& Array)
{
	SetField(FieldName, MakeShared<FJsonValueArray>(Array));
}

void FJsonObject::SetObjectField(const FString& FieldName, const TSharedPtr<FJsonObject>& JsonObject)
{
	if (JsonObject.IsValid())
	{
		SetField(FieldName, MakeShared<FJsonValueObject>(JsonObject));
	}
	else
	{
		// A null object becomes an explicit JSON null, so HasField is true; storing an empty
		// pointer would make the field look missing.
		SetField(FieldName, MakeShared<FJsonValueNull>());
	}
}

void FJsonObject::Duplicate(const TSharedPtr<const FJsonObject>& Source, const TSharedPtr<FJsonObject>& Dest)
{
	// Null on either side, or the same object on both, makes the call do nothing and report
	// nothing.
	if (Source.IsValid() && Dest.IsValid() && Source.Get() != Dest.Get())
	{
		UE::Json::Private::DuplicateObject(*Source, *Dest, 0);
	}
}

void FJsonObject::Duplicate(const TSharedPtr<FJsonObject>& Source, const TSharedPtr<FJsonObject>& Dest)
{
	if (Source.IsValid() && Dest.IsValid() && Source.Get() != Dest.Get())
	{
		UE::Json::Private::DuplicateObject(*Source, *Dest, 0);
	}
}
