/*
 * Converts, compares, copies and tears down trees of JSON values. The As* accessors and the float
 * and integer TryGetNumber forms go through the virtual TryGet* methods, so a value class supplies
 * just the basic reads. Comparing and copying recurse with a Depth that starts at 0 for the root
 * and grows by one per nested value, and both stop at containers that reach
 * UE::Json::MaxNestingDepth. Destruction uses a work list in place of recursion and leaves alone
 * whatever is still held elsewhere.
 */
#include "Dom/JsonValue.h"

#include "Containers/StringConv.h"
#include "Dom/JsonObject.h"
#include "Serialization/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace
{
// Succeeds only for a finite whole number that IntType can hold, and leaves OutNumber untouched
// otherwise. The range test must come before the cast, because casting an out-of-range double to
// an integer is undefined behaviour.
template <typename IntType>
bool ConvertIntegral(double Number, IntType& OutNumber)
{
	// The bounds are exact powers of two, so comparing against them in double is exact too.
	constexpr double Lowest = static_cast<double>(std::numeric_limits<IntType>::min());
	// Built from half the maximum because the 64-bit maximum itself is not exact in double. For
	// int8 this is 2 * (127 / 2 + 1) = 128, so 127 passes and 128 fails.
	constexpr double UpperExclusive = 2.0 * static_cast<double>(std::numeric_limits<IntType>::max() / 2 + 1);
	if (!std::isfinite(Number) || std::trunc(Number) != Number || Number < Lowest || Number >= UpperExclusive)
	{
		return false;
	}
	OutNumber = static_cast<IntType>(Number);
	return true;
}

bool ValuesEqual(const FJsonValue& Lhs, const FJsonValue& Rhs, int32 Depth);

// With equal counts and unique keys, finding each Lhs key in Rhs proves the key sets match, so no
// reverse pass is needed. A null pointer equals only another null pointer, not a JSON null value.
bool ObjectsEqual(const FJsonObject& Lhs, const FJsonObject& Rhs, int32 Depth)
{
	if (Lhs.Values.Num() != Rhs.Values.Num())
	{
		return false;
	}
	for (const auto& Pair : Lhs.Values)
	{
		const TSharedPtr<FJsonValue>* Other = Rhs.Values.Find(Pair.Key);
		if (Other == nullptr || Pair.Value.IsValid() != Other->IsValid())
		{
			return false;
		}
		if (Pair.Value.IsValid() && !ValuesEqual(*Pair.Value, **Other, Depth + 1))
		{
			return false;
		}
	}
	return true;
}

bool IsContainer(const FJsonValue& Value)
{
	return Value.Type == EJson::Array || Value.Type == EJson::Object;
}

// A container at the depth limit counts as unequal, which also ends the walk over a cyclic graph:
// such a graph is not equal even to itself.
bool ValuesEqual(const FJsonValue& Lhs, const FJsonValue& Rhs, int32 Depth)
{
	// The reader's limit counts containers: a scalar inside the deepest container it accepts still compares.
	if (Lhs.Type != Rhs.Type || (Depth >= UE::Json::MaxNestingDepth && IsContainer(Lhs)))
	{
		return false;
	}
	switch (Lhs.Type)
	{
	// The types already match here, so None equals None and Null equals Null, but None never
	// equals Null.
	case EJson::None:
	case EJson::Null:
		return true;
	case EJson::String:
		return Lhs.AsString().Equals(Rhs.AsString(), ESearchCase::CaseSensitive);
	case EJson::Number:
		return Lhs.AsNumber() == Rhs.AsNumber();
	case EJson::Boolean:
		return Lhs.AsBool() == Rhs.AsBool();
	case EJson::Array:
	{
		const TArray<TSharedPtr<FJsonValue>>& LhsArray = Lhs.AsArray();
		const TArray<TSharedPtr<FJsonValue>>& RhsArray = Rhs.AsArray();
		if (LhsArray.Num() != RhsArray.Num())
		{
			return false;
		}
		for (int32 Index = 0; Index < LhsArray.Num(); ++Index)
		{
			const TSharedPtr<FJsonValue>& A = LhsArray[Index];
			const TSharedPtr<FJsonValue>& B = RhsArray[Index];
			if (A.IsValid() != B.IsValid() || (A.IsValid() && !ValuesEqual(*A, *B, Depth + 1)))
			{
				return false;
			}
		}
		return true;
	}
	case EJson::Object:
	{
		const TSharedPtr<FJsonObject>* A = nullptr;
		const TSharedPtr<FJsonObject>* B = nullptr;
		Lhs.TryGetObject(A);
		Rhs.TryGetObject(B);
		const bool bAValid = A != nullptr && A->IsValid();
		const bool bBValid = B != nullptr && B->IsValid();
		if (bAValid != bBValid)
		{
			return false;
		}
		// Two object values that both lack an object are equal. Depth is passed on unchanged
		// because the value and its object are one level; ObjectsEqual adds one for the members.
		return !bAValid || ObjectsEqual(**A, **B, Depth);
	}
	}
	return false;
}
} // namespace

namespace UE::Json::Private
{
TSharedPtr<FJsonValue> DuplicateValue(const FJsonValue& Source, int32 Depth);

// Copies into a fresh map first, so that Dest may even be a member of Source.
void DuplicateObject(const FJsonObject& Source, FJsonObject& Dest, int32 Depth)
{
	TMap<FString, TSharedPtr<FJsonValue>> Copy;
	Copy.Reserve(Source.Values.Num());
	for (const auto& Pair : Source.Values)
	{
		// A null pointer stays a null pointer in the copy instead of turning into a JSON null.
		Copy.Add(Pair.Key, Pair.Value.IsValid() ? DuplicateValue(*Pair.Value, Depth + 1) : TSharedPtr<FJsonValue>());
	}
	Dest.Values = MoveTemp(Copy);
}

// Containers nested beyond the reader's limit (a cyclic graph, or a tree built deeper in code) are cut off as
// null; everything the reader accepts copies whole.
TSharedPtr<FJsonValue> DuplicateValue(const FJsonValue& Source, int32 Depth)
{
	// With a limit of 3, containers at depths 0, 1 and 2 are copied and one at depth 3 becomes
	// null. Scalars at that depth are still copied.
	if (Depth >= UE::Json::MaxNestingDepth && IsContainer(Source))
	{
		return MakeShared<FJsonValueNull>();
	}
	switch (Source.Type)
	{
	case EJson::String:
		return MakeShared<FJsonValueString>(Source.AsString());
	case EJson::Number:
		return MakeShared<FJsonValueNumber>(Source.AsNumber());
	case EJson::Boolean:
		return MakeShared<FJsonValueBoolean>(Source.AsBool());
	case EJson::Array:
	{
		TArray<TSharedPtr<FJsonValue>> Copy;
		const TArray<TSharedPtr<FJsonValue>>& Elements = Source.AsArray();
		Copy.Reserve(Elements.Num());
		for (const TSharedPtr<FJsonValue>& Element : Elements)
		{
			Copy.Add(Element.IsValid() ? DuplicateValue(*Element, Depth + 1) : TSharedPtr<FJsonValue>());
		}
		return MakeShared<FJsonValueArray>(MoveTemp(Copy));
	}
	case EJson::Object:
	{
		const TSharedPtr<FJsonObject>* Object = nullptr;
		if (Source.TryGetObject(Object) && Object->IsValid())
		{
			TSharedPtr<FJsonObject> Copy = MakeShared<FJsonObject>();
			DuplicateObject(**Object, *Copy, Depth);
			return MakeShared<FJsonValueObject>(Copy);
		}
		// Keeps the missing object missing, so the copy still compares equal to its source.
		return MakeShared<FJsonValueObject>(TSharedPtr<FJsonObject>());
	}
	default:
		return MakeShared<FJsonValueNull>();
	}
}
} // namespace UE::Json::Private

namespace
{
// Takes the children out of values that are about to go, so a deep tree is dismantled in this loop rather
// than by one destructor inside the next. A value someone else still holds keeps its children.
void DismantleValues(TArray<TSharedPtr<FJsonValue>>& Pending)
{
	while (Pending.Num() > 0)
	{
		TSharedPtr<FJsonValue> Value = Pending.Pop(EAllowShrinking::No);
		// The pointer was moved out of Pending, so a unique count means this loop is the last
		// holder. A shared value merely loses this one reference.
		if (!Value.IsValid() || !Value.IsUnique())
		{
			continue;
		}
		TArray<TSharedPtr<FJsonValue>>* Elements = nullptr;
		TSharedPtr<FJsonObject>* Object = nullptr;
		if (Value->TryGetArray(Elements))
		{
			for (TSharedPtr<FJsonValue>& Element : *Elements)
			{
				Pending.Add(MoveTemp(Element));
			}
			// The value now dies childless at the end of this pass, so its own destructor finds
			// nothing to descend into. For [[[1]]], the outer destructor queues the middle array,
			// whose pass queues the inner one, and the call stack stays flat.
			Elements->Empty();
		}
		else if (Value->TryGetObject(Object) && Object->IsValid() && Object->IsUnique())
		{
			// The object has a reference count separate from its value's, so both must be unique
			// before the members may be taken.
			for (auto& Pair : (*Object)->Values)
			{
				Pending.Add(MoveTemp(Pair.Value));
			}
			(*Object)->Values.Empty();
		}
	}
}
} // namespace

FJsonValueArray::~FJsonValueArray()
{
	TArray<TSharedPtr<FJsonValue>> Pending = MoveTemp(Value);
	DismantleValues(Pending);
}

FJsonValueObject::~FJsonValueObject()
{
	// Someone may have kept the object from AsObject, and it must then keep its members after this
	// value is gone.
	if (Value.IsValid() && Value.IsUnique())
	{
		TArray<TSharedPtr<FJsonValue>> Pending;
		Pending.Reserve(Value->Values.Num());
		for (auto& Pair : Value->Values)
		{
			Pending.Add(MoveTemp(Pair.Value));
		}
		Value->Values.Empty();
		DismantleValues(Pending);
	}
}

double FJsonValue::AsNumber() const
{
	double Number = 0.0;
	return TryGetNumber(Number) ? Number : 0.0;
}

FString FJsonValue::AsString() const
{
	FString Text;
	return TryGetString(Text) ? Text : FString();
}

bool FJsonValue::AsBool() const
{
	bool bValue = false;
	return TryGetBool(bValue) && bValue;
}

// The result refers to this value's own array, or to one shared static empty array, so a caller
// must not keep it longer than this value lives.
const TArray<TSharedPtr<FJsonValue>>& FJsonValue::AsArray() const
{
	static const TArray<TSharedPtr<FJsonValue>> EmptyArray;
	const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
	return TryGetArray(Array) ? *Array : EmptyArray;
}

// Shares the held object rather than copying it. The empty fallback is not attached to this value,
// so members set on it do not show up here.
TSharedPtr<FJsonObject> FJsonValue::AsObject() const
{
	const TSharedPtr<FJsonObject>* Object = nullptr;
	if (TryGetObject(Object) && Object->IsValid())
	{
		return *Object;
	}
	return MakeShared<FJsonObject>();
}

bool FJsonValue::TryGetNumber(float& OutNumber) const
{
	double Number = 0.0;
	// The negated comparison also rejects NaN, for which every ordered comparison is false. 1e39
	// fails because it exceeds the float maximum of about 3.4e38.
	if (!TryGetNumber(Number) || !(std::fabs(Number) <= static_cast<double>(std::numeric_limits<float>::max())))
	{
		return false;
	}
	OutNumber = static_cast<float>(Number);
	return true;
}

// Each expansion reads through the virtual double form and then narrows, so the string "12" reads
// as a uint8 while "300" and "1.5" fail and leave OutNumber unchanged.
#define HALVORIN_JSON_INTEGER_FORM(IntType)                                \
	bool FJsonValue::TryGetNumber(IntType& OutNumber) const                \
	{                                                                      \
		double Number = 0.0;                                               \
		return TryGetNumber(Number) && ConvertIntegral(Number, OutNumber); \
	}

HALVORIN_JSON_INTEGER_FORM(int8)
HALVORIN_JSON_INTEGER_FORM(int16)
HALVORIN_JSON_INTEGER_FORM(int32)
HALVORIN_JSON_INTEGER_FORM(int64)
HALVORIN_JSON_INTEGER_FORM(uint8)
HALVORIN_JSON_INTEGER_FORM(uint16)
HALVORIN_JSON_INTEGER_FORM(uint32)
HALVORIN_JSON_INTEGER_FORM(uint64)

#undef HALVORIN_JSON_INTEGER_FORM

bool FJsonValue::CompareEqual(const FJsonValue& Lhs, const FJsonValue& Rhs)
{
	return ValuesEqual(Lhs, Rhs, 0);
}

TSharedPtr<FJsonValue> FJsonValue::Duplicate(const TSharedPtr<const FJsonValue>& Source)
{
	return Source.IsValid() ? UE::Json::Private::DuplicateValue(*Source, 0) : TSharedPtr<FJsonValue>();
}

TSharedPtr<FJsonValue> FJsonValue::Duplicate(const TSharedPtr<FJsonValue>& Source)
{
	return Source.IsValid() ? UE::Json::Private::DuplicateValue(*Source, 0) : TSharedPtr<FJsonValue>();
}

bool operator==(const FJsonValue& Lhs, const FJsonValue& Rhs)
{
	return FJsonValue::CompareEqual(Lhs, Rhs);
}

// from_chars ignores the locale and skips no leading whitespace or plus sign.
bool FJsonValueString::TryGetNumber(double& OutNumber) const
{
	const std::string Text = FStringToUTF8(Value);
	if (Text.empty())
	{
		return false;
	}
	double Number = 0.0;
	const char* const End = Text.data() + Text.size();
	const std::from_chars_result Result = std::from_chars(Text.data(), End, Number);
	// The end check refuses trailing text: "12abc" stops at the "a". The finite check is needed
	// because from_chars accepts "inf" and "nan".
	if (Result.ec != std::errc() || Result.ptr != End || !std::isfinite(Number))
	{
		return false;
	}
	OutNumber = Number;
	return true;
}

// The whole text must match, so "1" or " true" fails and leaves OutBool unchanged.
bool FJsonValueString::TryGetBool(bool& OutBool) const
{
	if (Value.Equals(TEXT("true"), ESearchCase::IgnoreCase))
	{
		OutBool = true;
		return true;
	}
	if (Value.Equals(TEXT("false"), ESearchCase::IgnoreCase))
	{
		OutBool = false;
		return true;
	}
	return false;
}

bool FJsonValueNumber::TryGetString(FString& OutString) const
{
	// Succeeds for a non-finite number too, giving the text "null".
	OutString = UE::Json::Private::FormatNumber(Value);
	return true;
}
