/*
 * Converts between reflected C++ structs and JSON in both directions, walking each struct's
 * properties and choosing a conversion by property type. Writing starts in UStructToJsonAttributes
 * and recurses through PropertyToJsonValue and ScalarToJsonValue, where a null result means
 * failure and travels up until the whole conversion is refused. Reading starts in ReadStruct and
 * recurses through ReadValue and ReadScalar, with one FReadContext carrying the caller's flags,
 * callback and failure text down unchanged. Values are read straight into the caller's memory with
 * no rollback, so a failed read leaves the members handled before the failure already changed. The
 * string entry points add parsing or printing around the same two walks.
 */
#include "JsonObjectConverter.h"

#include "Internationalization/Culture.h"
#include "Internationalization/Internationalization.h"
#include "Logging/LogMacros.h"
#include "Math/Color.h"
#include "Misc/DateTime.h"
#include "Misc/Timespan.h"
#include "UObject/UnrealType.h"

#include <algorithm>
#include <cmath>
#include <concepts>
#include <limits>
#include <new>

DEFINE_LOG_CATEGORY_STATIC(LogJsonUtilities, Log, All);

namespace
{
using FExportCallback = FJsonObjectConverter::CustomExportCallback;
using FImportCallback = FJsonObjectConverter::CustomImportCallback;

/**
 * The member's name as declared. Property names are FNames, which show the first spelling registered
 * program-wide ("Id" can read back as "ID"); the declared spelling is used as soon as fields keep it.
 */
template <class FieldType>
FString GetMemberName(const FieldType* Property)
{
	// The test is made at compile time and depends on FieldType, so for a field class without
	// GetAuthoredName the first branch is discarded and the call in it is not compiled. This is
	// why the function has to remain a template.
	if constexpr (requires(const FieldType& Field) { { Field.GetAuthoredName() } -> std::convertible_to<FString>; })
	{
		return Property->GetAuthoredName();
	}
	else
	{
		return Property->GetName();
	}
}

// Asked in both directions. IsSelected uses it to pass over delegate members without failing,
// while a delegate reached another way, such as a direct call on the property, is refused by
// ScalarToJsonValue or ReadScalar unless a callback handles it first.
bool IsDelegate(const FProperty* Property)
{
	return Property->IsA<FDelegateProperty>();
}

// Both flag sets match on any bit: one bit of CheckFlags is enough to pick a property and one bit
// of SkipFlags is enough to drop it. Dropping wins when both match, and CheckFlags of 0 means no
// positive filter at all.
bool IsSelected(const FProperty* Property, int64 CheckFlags, int64 SkipFlags)
{
	if (CheckFlags != 0 && !Property->HasAnyPropertyFlags(static_cast<EPropertyFlags>(CheckFlags)))
	{
		return false;
	}
	return !Property->HasAnyPropertyFlags(static_cast<EPropertyFlags>(SkipFlags)) && !IsDelegate(Property);
}

/** A default-constructed value of a property's type in its own memory, for map keys and set elements. */
class FScopedPropertyValue
{
public:
	// Alignment is raised to at least that of std::max_align_t, so a property that reports a small
	// or zero alignment still gives a usable value to the aligned operator new. The size is at
	// least 1 byte for the same reason. Memory holds a live value only after InitializeValue has
	// run.
	explicit FScopedPropertyValue(const FProperty* InProperty)
		: Property(InProperty), Alignment(std::max<size_t>(static_cast<size_t>(InProperty->Alignment), alignof(std::max_align_t)))
	{
		Memory = ::operator new(static_cast<size_t>(std::max(InProperty->ElementSize, 1)), std::align_val_t(Alignment));
		Property->InitializeValue(Memory);
	}
	// The value is destroyed before its memory is freed, because it may own memory itself, as a
	// string key does. The aligned operator delete must get the same alignment that was used for
	// the allocation, which is why Alignment is stored.
	~FScopedPropertyValue()
	{
		Property->DestroyValue(Memory);
		::operator delete(Memory, std::align_val_t(Alignment));
	}
	// The object is the sole owner of Memory; a copy would destroy and free the same value twice.
	FScopedPropertyValue(const FScopedPropertyValue&) = delete;
	FScopedPropertyValue& operator=(const FScopedPropertyValue&) = delete;

	void* Get() const { return Memory; }

private:
	// Not owned; it must outlive this object because the destructor needs it to destroy the value.
	const FProperty* Property;
	size_t Alignment;
	void* Memory = nullptr;
};

// Writing

TSharedPtr<FJsonValue> PropertyToJsonValue(FProperty* Property, const void* Value, int64 CheckFlags, int64 SkipFlags, const FExportCallback* ExportCb, FProperty* OuterProperty, EJsonObjectConversionFlags ConversionFlags);

// Applied to member names and to name or enum map keys. With SkipStandardizeCase the name passes
// through unchanged, otherwise "PlayerID" becomes "playerId".
FString StandardizeMemberName(const FString& Name, EJsonObjectConversionFlags ConversionFlags)
{
	return EnumHasAnyFlags(ConversionFlags, EJsonObjectConversionFlags::SkipStandardizeCase) ? Name : FJsonObjectConverter::StandardizeCase(Name);
}

// The result is a string for a known enumerator and a number for the rest. ReadEnumValue accepts
// both forms, so the two functions must be changed together.
TSharedPtr<FJsonValue> EnumValueToJson(const UEnum* Enum, int64 Value)
{
	// A value with no enumerator (a combination of flags, a number from elsewhere) keeps its number so that it reads back.
	if (Enum && Enum->IsValidEnumValue(Value))
	{
		return MakeShared<FJsonValueString>(Enum->GetAuthoredNameStringByValue(Value));
	}
	return MakeShared<FJsonValueNumber>(static_cast<double>(Value));
}

// Converts one element, ignoring ArrayDim, which PropertyToJsonValue has already dealt with. The
// cast chain ends in a generic text export, so a type that needs its own JSON form must be tested
// before that point.
TSharedPtr<FJsonValue> ScalarToJsonValue(FProperty* Property, const void* Value, int64 CheckFlags, int64 SkipFlags, const FExportCallback* ExportCb, FProperty* OuterProperty, EJsonObjectConversionFlags ConversionFlags)
{
	// The callback goes first and so can override any type, including array elements, map keys and
	// nested members, because the recursion passes it along. Returning an invalid pointer means
	// "not handled" and falls through to the built-in conversion.
	if (ExportCb && ExportCb->IsBound())
	{
		TSharedPtr<FJsonValue> Custom = ExportCb->Execute(Property, Value);
		if (Custom.IsValid())
		{
			return Custom;
		}
	}

	if (FEnumProperty* EnumProperty = CastField<FEnumProperty>(Property))
	{
		return EnumValueToJson(EnumProperty->GetEnum(), EnumProperty->GetUnderlyingProperty()->GetSignedIntPropertyValue(Value));
	}
	if (FNumericProperty* NumericProperty = CastField<FNumericProperty>(Property))
	{
		// An integer property can carry an enum as well, without being an FEnumProperty. It has to
		// be tested before the plain number cases, or its value would be written as a number
		// instead of a name.
		if (const UEnum* Enum = NumericProperty->GetIntPropertyEnum())
		{
			return EnumValueToJson(Enum, NumericProperty->GetSignedIntPropertyValue(Value));
		}
		if (NumericProperty->IsFloatingPoint())
		{
			return MakeShared<FJsonValueNumber>(NumericProperty->GetFloatingPointPropertyValue(Value));
		}
		// uint64 needs the unsigned getter: read as signed, a value above 2^63 - 1 would come out
		// negative. The narrower unsigned types fit in an int64 and use the signed path below.
		if (Property->IsA<FUInt64Property>())
		{
			return MakeShared<FJsonValueNumber>(static_cast<double>(NumericProperty->GetUnsignedIntPropertyValue(Value)));
		}
		return MakeShared<FJsonValueNumber>(static_cast<double>(NumericProperty->GetSignedIntPropertyValue(Value)));
	}
	if (FBoolProperty* BoolProperty = CastField<FBoolProperty>(Property))
	{
		return MakeShared<FJsonValueBoolean>(BoolProperty->GetPropertyValue(Value));
	}
	if (FStrProperty* StrProperty = CastField<FStrProperty>(Property))
	{
		return MakeShared<FJsonValueString>(StrProperty->GetPropertyValue(Value));
	}
	if (FTextProperty* TextProperty = CastField<FTextProperty>(Property))
	{
		return MakeShared<FJsonValueString>(TextProperty->GetPropertyValue(Value).ToString());
	}
	if (FNameProperty* NameProperty = CastField<FNameProperty>(Property))
	{
		return MakeShared<FJsonValueString>(NameProperty->GetPropertyValue(Value).ToString());
	}
	if (FArrayProperty* ArrayProperty = CastField<FArrayProperty>(Property))
	{
		TArray<TSharedPtr<FJsonValue>> Out;
		FScriptArrayHelper Helper(ArrayProperty, Value);
		const int32 Num = Helper.Num();
		Out.Reserve(Num);
		for (int32 Index = 0; Index < Num; ++Index)
		{
			TSharedPtr<FJsonValue> Element = PropertyToJsonValue(ArrayProperty->Inner, Helper.GetRawPtr(Index), CheckFlags, SkipFlags, ExportCb, ArrayProperty, ConversionFlags);
			// One element without a JSON form fails the whole array; dropping it instead would
			// shift the positions of those after it.
			if (!Element.IsValid())
			{
				return nullptr;
			}
			Out.Add(Element);
		}
		return MakeShared<FJsonValueArray>(MoveTemp(Out));
	}
	if (FSetProperty* SetProperty = CastField<FSetProperty>(Property))
	{
		TArray<TSharedPtr<FJsonValue>> Out;
		bool bFailed = false;
		auto WriteElement = [&](void* Element, void*)
		{
			// ForEach is not stopped early, so a failure has to hold for the remaining elements.
			// Once bFailed is set, JsonElement is null, which sets bFailed again on the next line
			// and keeps it set to the end.
			TSharedPtr<FJsonValue> JsonElement = bFailed ? nullptr : PropertyToJsonValue(SetProperty->ElementProp, Element, CheckFlags, SkipFlags, ExportCb, SetProperty, ConversionFlags);
			bFailed = !JsonElement.IsValid();
			if (!bFailed)
			{
				Out.Add(JsonElement);
			}
		};
		// The const_cast is there because ForEach works on mutable pointers; WriteElement itself
		// only reads the elements.
		SetProperty->Ops.ForEach(const_cast<void*>(Value), WriteElement);
		return bFailed ? nullptr : TSharedPtr<FJsonValue>(MakeShared<FJsonValueArray>(MoveTemp(Out)));
	}
	if (FMapProperty* MapProperty = CastField<FMapProperty>(Property))
	{
		TSharedRef<FJsonObject> Out = MakeShared<FJsonObject>();
		bool bFailed = false;
		int32 Index = 0;
		auto WriteEntry = [&](void* Key, void* MapValue)
		{
			if (bFailed)
			{
				return;
			}
			// Keys go through the full conversion like values, callback included. The result is
			// then reduced to a string, as JSON member names can be nothing else.
			TSharedPtr<FJsonValue> JsonKey = PropertyToJsonValue(MapProperty->KeyProp, Key, CheckFlags, SkipFlags, ExportCb, MapProperty, ConversionFlags);
			TSharedPtr<FJsonValue> JsonValue = PropertyToJsonValue(MapProperty->ValueProp, MapValue, CheckFlags, SkipFlags, ExportCb, MapProperty, ConversionFlags);
			if (!JsonKey.IsValid() || !JsonValue.IsValid())
			{
				bFailed = true;
				return;
			}
			FString KeyString;
			// Succeeds for keys whose JSON value can be given as a string. A struct key written as
			// an object cannot, and takes the text export below.
			if (!JsonKey->TryGetString(KeyString))
			{
				// Struct keys: their text form.
				MapProperty->KeyProp->ExportTextItem_Direct(KeyString, Key, nullptr, nullptr, PPF_None);
				if (KeyString.IsEmpty())
				{
					UE_LOG(LogJsonUtilities, Error, TEXT("Unable to write a key of map %s as text"), *MapProperty->GetName());
					// A placeholder keeps the entry instead of failing the map. Index counts the
					// entries written before this one, so placeholders within one map differ: an
					// unreadable third key gives "Unparsed Key 2".
					KeyString = FString::Printf(TEXT("Unparsed Key %d"), Index);
				}
			}
			// The engine writes name and enum keys lower-camel like member names; they read back ignoring case.
			if (MapProperty->KeyProp->IsA<FEnumProperty>() || MapProperty->KeyProp->IsA<FNameProperty>())
			{
				// A name key "FireBall" is written as "fireBall" unless SkipStandardizeCase is
				// set. String keys do not come here and keep their exact spelling.
				KeyString = StandardizeMemberName(KeyString, ConversionFlags);
			}
			Out->SetField(KeyString, JsonValue);
			++Index;
		};
		MapProperty->Ops.ForEach(const_cast<void*>(Value), WriteEntry);
		return bFailed ? nullptr : TSharedPtr<FJsonValue>(MakeShared<FJsonValueObject>(Out));
	}
	if (FStructProperty* StructProperty = CastField<FStructProperty>(Property))
	{
		UScriptStruct* Struct = StructProperty->Struct;
		if (!Struct)
		{
			return nullptr;
		}
		// The reflected timespan has no fields of its own, so without this it would be written as {}.
		if (Struct == TBaseStructure<FTimespan>::Get())
		{
			return MakeShared<FJsonValueString>(static_cast<const FTimespan*>(Value)->ToString());
		}
		// A struct with its own text export is written as that text, not member by member, and
		// this must be decided before the member walk below. ReadStructValue accepts a string in
		// place of an object for this reason.
		if (Struct->GetCppStructOps().ExportText)
		{
			FString Text;
			StructProperty->ExportTextItem_Direct(Text, Value, nullptr, nullptr, PPF_None);
			return MakeShared<FJsonValueString>(Text);
		}
		TSharedRef<FJsonObject> Out = MakeShared<FJsonObject>();
		// Recurses through the public entry point, so the nested struct is filtered by the same
		// flags and sees the same callback. If one nested member fails, the enclosing member fails
		// too.
		if (FJsonObjectConverter::UStructToJsonObject(Struct, Value, Out, CheckFlags, SkipFlags, ExportCb, ConversionFlags))
		{
			return MakeShared<FJsonValueObject>(Out);
		}
		return nullptr;
	}
	if (IsDelegate(Property))
	{
		return nullptr;
	}
	// Object references of every kind and anything else: the engine's text form.
	FString Text;
	Property->ExportTextItem_Direct(Text, Value, nullptr, nullptr, PPF_None);
	return MakeShared<FJsonValueString>(Text);
}

// Adds fixed-size C arrays on top of ScalarToJsonValue. An ArrayDim of 1 gives the bare value, a
// larger one a JSON array with exactly ArrayDim elements. A null property or value gives null,
// which callers treat as failure.
TSharedPtr<FJsonValue> PropertyToJsonValue(FProperty* Property, const void* Value, int64 CheckFlags, int64 SkipFlags, const FExportCallback* ExportCb, FProperty* OuterProperty, EJsonObjectConversionFlags ConversionFlags)
{
	if (!Property || !Value)
	{
		return nullptr;
	}
	if (Property->ArrayDim <= 1)
	{
		return ScalarToJsonValue(Property, Value, CheckFlags, SkipFlags, ExportCb, OuterProperty, ConversionFlags);
	}
	TArray<TSharedPtr<FJsonValue>> Out;
	for (int32 Index = 0; Index < Property->ArrayDim; ++Index)
	{
		// Elements lie ElementSize bytes apart, so for int32 Slots[3] the offsets are 0, 4 and 8.
		TSharedPtr<FJsonValue> Element = ScalarToJsonValue(Property, static_cast<const uint8*>(Value) + Index * Property->ElementSize, CheckFlags, SkipFlags, ExportCb, OuterProperty, ConversionFlags);
		if (!Element.IsValid())
		{
			return nullptr;
		}
		Out.Add(Element);
	}
	return MakeShared<FJsonValueArray>(MoveTemp(Out));
}

// Reading

struct FReadContext
{
	// Applied by ReadStruct at each nesting level. Zero means that no positive filter is used.
	int64 CheckFlags = 0;
	int64 SkipFlags = 0;
	// When set, a selected property with no entry in the JSON object is an error. An entry that is
	// present but null still passes.
	bool bStrictMode = false;
	// Optional and owned by the caller; Fail writes it only while it is empty.
	FText* OutFailReason = nullptr;
	// Optional and borrowed: the pointer must stay valid for the whole read.
	const FImportCallback* ImportCb = nullptr;
};

// Returns false so that callers can report and leave in one statement. Failures are reported from
// the inside out, and each one is logged, but only the first reaches OutFailReason. For a number
// too large in an array, the caller therefore sees "the number does not fit the type" and not the
// later "an element does not convert". A text that is already filled when the read starts is kept
// as well.
bool Fail(const FReadContext& Context, const FProperty* Property, const TCHAR* Why)
{
	const FString Message = FString::Printf(TEXT("%s: %s"), Property ? *Property->GetName() : TEXT("(none)"), Why);
	UE_LOG(LogJsonUtilities, Warning, TEXT("JSON value not read into %s"), *Message);
	if (Context.OutFailReason && Context.OutFailReason->IsEmpty())
	{
		*Context.OutFailReason = FText::FromString(Message);
	}
	return false;
}

// Declared ahead because reading is mutually recursive: ReadValue leads to ReadScalar, which leads
// to the container and struct readers, and those call back into ReadValue.
bool ReadValue(const TSharedPtr<FJsonValue>& JsonValue, FProperty* Property, void* OutValue, const FReadContext& Context);
bool ReadStruct(const TMap<FString, TSharedPtr<FJsonValue>>& JsonAttributes, const UStruct* Struct, void* OutStruct, const FReadContext& Context);

// Width and signedness of an integer property, from which SetIntegerInRange derives the limits.
struct FIntegerRange
{
	bool bSigned = true;
	int32 Bits = 64;
};

// The tested types are told apart by class; an integer class that matches none of them is taken as
// signed 64-bit by the last line.
FIntegerRange GetIntegerRange(const FNumericProperty* Property)
{
	if (Property->IsA<FInt8Property>())
	{
		return {true, 8};
	}
	if (Property->IsA<FInt16Property>())
	{
		return {true, 16};
	}
	if (Property->IsA<FIntProperty>())
	{
		return {true, 32};
	}
	if (Property->IsA<FByteProperty>())
	{
		return {false, 8};
	}
	if (Property->IsA<FUInt16Property>())
	{
		return {false, 16};
	}
	if (Property->IsA<FUInt32Property>())
	{
		return {false, 32};
	}
	if (Property->IsA<FUInt64Property>())
	{
		return {false, 64};
	}
	return {true, 64};
}

/** Sets the integer when it fits the property's type. */
bool SetIntegerInRange(const FNumericProperty* Property, void* OutValue, bool bNegative, uint64 Magnitude)
{
	// Sign and magnitude arrive separately so that the whole range from -2^63 to 2^64 - 1 can be
	// checked without a type that holds all of it. Nothing is written to OutValue when the value
	// does not fit.
	const FIntegerRange Range = GetIntegerRange(Property);
	if (!Range.bSigned)
	{
		// Negative zero is let through, so "-0" is valid for an unsigned property.
		if (bNegative && Magnitude != 0)
		{
			return false;
		}
		// Shifting a 64-bit value by 64 is undefined, so the full width takes its limit from
		// numeric_limits. For 8 bits the shift gives 256 - 1 = 255.
		const uint64 Max = Range.Bits == 64 ? std::numeric_limits<uint64>::max() : ((uint64(1) << Range.Bits) - 1);
		if (Magnitude > Max)
		{
			return false;
		}
		Property->SetIntPropertyValue(OutValue, Magnitude);
		return true;
	}
	// For 8 bits this is 127, for 64 bits 2^63 - 1.
	const uint64 MaxPositive = (uint64(1) << (Range.Bits - 1)) - 1;
	if (bNegative)
	{
		// Two's complement has one more negative value than positive ones: for 8 bits a magnitude
		// of 128 is accepted and 129 refused.
		if (Magnitude > MaxPositive + 1)
		{
			return false;
		}
		// The lowest value is built by shifting instead of negating, because 2^63 does not fit an
		// int64 before the sign is applied. For 8 bits the int64 minimum shifted right by 56 gives
		// -128; for 64 bits the shift is 0.
		const int64 Signed = Magnitude == MaxPositive + 1 ? std::numeric_limits<int64>::min() >> (64 - Range.Bits) : -static_cast<int64>(Magnitude);
		Property->SetIntPropertyValue(OutValue, Signed);
		return true;
	}
	if (Magnitude > MaxPositive)
	{
		return false;
	}
	Property->SetIntPropertyValue(OutValue, static_cast<int64>(Magnitude));
	return true;
}

/** Truncates towards zero, as the engine converts numbers into integers. */
bool SetIntegerFromDouble(const FNumericProperty* Property, void* OutValue, double Number)
{
	// NaN and infinity have no integer form, and casting them to uint64 below would be undefined.
	if (!std::isfinite(Number))
	{
		return false;
	}
	const double Truncated = std::trunc(Number);
	// Tested after truncation, so -0.5 becomes -0.0, counts as not negative and is stored as 0,
	// even in an unsigned property.
	const bool bNegative = Truncated < 0.0;
	const double Magnitude = std::fabs(Truncated);
	// 2^64 and beyond fit no integer type.
	if (Magnitude >= 18446744073709551616.0)
	{
		return false;
	}
	// The cast is defined because Magnitude is now a whole number from 0 to below 2^64. The
	// property's own, often narrower, range is checked by the callee.
	return SetIntegerInRange(Property, OutValue, bNegative, static_cast<uint64>(Magnitude));
}

/** "[ws][+-]digits[ws]" read exactly, beyond the 53 bits a double keeps. */
bool ParsePlainInteger(const FString& Text, bool& bOutNegative, uint64& OutMagnitude)
{
	// Trimmed must stay alive while Cursor is in use, since Cursor points into its characters.
	const FString Trimmed = Text.TrimStartAndEnd();
	const TCHAR* Cursor = *Trimmed;
	bOutNegative = false;
	if (*Cursor == TEXT('+') || *Cursor == TEXT('-'))
	{
		bOutNegative = *Cursor == TEXT('-');
		++Cursor;
	}
	// Requires at least one digit, which rejects an empty text and a lone sign. OutMagnitude is
	// not written on any failing path.
	if (*Cursor < TEXT('0') || *Cursor > TEXT('9'))
	{
		return false;
	}
	uint64 Magnitude = 0;
	for (; *Cursor; ++Cursor)
	{
		if (*Cursor < TEXT('0') || *Cursor > TEXT('9'))
		{
			return false;
		}
		const uint64 Digit = static_cast<uint64>(*Cursor - TEXT('0'));
		// Tests for overflow before it happens. The largest uint64 is 18446744073709551615: with
		// 1844674407370955161 read so far, a next digit of 5 passes, while 6 lowers the limit to
		// 1844674407370955160 and is refused.
		if (Magnitude > (std::numeric_limits<uint64>::max() - Digit) / 10)
		{
			return false;
		}
		Magnitude = Magnitude * 10 + Digit;
	}
	OutMagnitude = Magnitude;
	return true;
}

// Underlying is the property that stores the integer, Property the one named in error messages.
// They differ for an FEnumProperty and are the same for an integer property that carries an enum.
bool ReadEnumValue(const TSharedPtr<FJsonValue>& JsonValue, const UEnum* Enum, FNumericProperty* Underlying, void* OutValue, const FReadContext& Context, FProperty* Property)
{
	if (JsonValue->Type == EJson::String)
	{
		FString Name;
		JsonValue->TryGetString(Name);
		// With no enum known, a name cannot be resolved and is treated like an unknown one; a
		// number can still be read below.
		const int64 EnumValue = Enum ? Enum->GetValueByNameString(Name) : static_cast<int64>(INDEX_NONE);
		if (EnumValue == INDEX_NONE)
		{
			return Fail(Context, Property, TEXT("not a name of the enum"));
		}
		Underlying->SetIntPropertyValue(OutValue, EnumValue);
		return true;
	}
	double Number = 0.0;
	// A number only has to fit the underlying type, not match an enumerator, so combined flags
	// written by EnumValueToJson read back. For a uint8 enum, 200 is stored and 300 is refused.
	if (JsonValue->Type != EJson::Number || !JsonValue->TryGetNumber(Number) || !SetIntegerFromDouble(Underlying, OutValue, Number))
	{
		return Fail(Context, Property, TEXT("an enum needs a name or a number that fits"));
	}
	return true;
}

bool ReadNumeric(const TSharedPtr<FJsonValue>& JsonValue, FNumericProperty* NumericProperty, void* OutValue, const FReadContext& Context)
{
	if (const UEnum* Enum = NumericProperty->GetIntPropertyEnum())
	{
		return ReadEnumValue(JsonValue, Enum, NumericProperty, OutValue, Context, NumericProperty);
	}
	if (JsonValue->Type == EJson::Array || JsonValue->Type == EJson::Object)
	{
		return Fail(Context, NumericProperty, TEXT("a number cannot be read from an array or object"));
	}
	// A string is first read digit by digit, because a double cannot hold all 64-bit integers:
	// "9007199254740993" (2^53 + 1) would turn into 9007199254740992. Text that is not a plain
	// integer, or is above the uint64 range, goes on to the double conversion below.
	if (NumericProperty->IsInteger() && JsonValue->Type == EJson::String)
	{
		FString Text;
		JsonValue->TryGetString(Text);
		bool bNegative = false;
		uint64 Magnitude = 0;
		if (ParsePlainInteger(Text, bNegative, Magnitude))
		{
			// A plain integer that is out of range fails here at once, without trying the double
			// path.
			return SetIntegerInRange(NumericProperty, OutValue, bNegative, Magnitude) ? true : Fail(Context, NumericProperty, TEXT("the number does not fit the type"));
		}
	}
	double Number = 0.0;
	if (!JsonValue->TryGetNumber(Number))
	{
		return Fail(Context, NumericProperty, TEXT("not a number"));
	}
	if (NumericProperty->IsFloatingPoint())
	{
		// Only a finite value beyond the float range, such as 1e39, is refused, as narrowing it
		// would lose the number. Infinity and NaN pass this test, and double properties are not
		// limited here.
		if (NumericProperty->IsA<FFloatProperty>() && std::isfinite(Number) && std::fabs(Number) > static_cast<double>(std::numeric_limits<float>::max()))
		{
			return Fail(Context, NumericProperty, TEXT("the number does not fit a float"));
		}
		NumericProperty->SetFloatingPointPropertyValue(OutValue, Number);
		return true;
	}
	return SetIntegerFromDouble(NumericProperty, OutValue, Number) ? true : Fail(Context, NumericProperty, TEXT("the number does not fit the type"));
}

/** Strings, and numbers and booleans as their text; arrays and objects have no string form. */
bool ReadText(const TSharedPtr<FJsonValue>& JsonValue, FString& OutText)
{
	return JsonValue->Type != EJson::Array && JsonValue->Type != EJson::Object && JsonValue->TryGetString(OutText);
}

// An object is read member by member, a string through the struct's text form. The struct types
// with their own parsing must be tested before the generic ImportText_Direct at the end.
bool ReadStructValue(const TSharedPtr<FJsonValue>& JsonValue, FStructProperty* StructProperty, void* OutValue, const FReadContext& Context)
{
	UScriptStruct* Struct = StructProperty->Struct;
	if (!Struct)
	{
		return Fail(Context, StructProperty, TEXT("the struct type is unknown"));
	}
	if (JsonValue->Type == EJson::Object)
	{
		const TSharedPtr<FJsonObject>* Object = nullptr;
		if (!JsonValue->TryGetObject(Object) || !Object || !Object->IsValid())
		{
			return Fail(Context, StructProperty, TEXT("an empty object value"));
		}
		// The same Context is passed on, so flags, strict mode and callback hold inside nested
		// structs too.
		return ReadStruct((*Object)->Values, Struct, OutValue, Context);
	}
	if (JsonValue->Type != EJson::String)
	{
		return Fail(Context, StructProperty, TEXT("a struct needs an object or its text form"));
	}
	FString Text;
	JsonValue->TryGetString(Text);
	// The hex digits describe an FColor with 8 bits per channel, which the FLinearColor
	// constructor then converts to linear floats.
	if (Struct == TBaseStructure<FLinearColor>::Get())
	{
		*static_cast<FLinearColor*>(OutValue) = FLinearColor(FColor::FromHex(Text));
		return true;
	}
	if (Struct == TBaseStructure<FColor>::Get())
	{
		*static_cast<FColor*>(OutValue) = FColor::FromHex(Text);
		return true;
	}
	// Three keywords are tried before any date format. "now" is resolved at the moment of reading,
	// in UTC, so reading the same JSON twice can give different values.
	if (Struct == TBaseStructure<FDateTime>::Get())
	{
		FDateTime& DateTime = *static_cast<FDateTime*>(OutValue);
		if (Text == TEXT("min"))
		{
			DateTime = FDateTime::MinValue();
		}
		else if (Text == TEXT("max"))
		{
			DateTime = FDateTime::MaxValue();
		}
		else if (Text == TEXT("now"))
		{
			DateTime = FDateTime::UtcNow();
		}
		else if (!FDateTime::ParseIso8601(*Text, DateTime) && !FDateTime::Parse(Text, DateTime))
		{
			return Fail(Context, StructProperty, TEXT("not a date and time"));
		}
		return true;
	}
	if (Struct == TBaseStructure<FTimespan>::Get())
	{
		return FTimespan::Parse(Text, *static_cast<FTimespan*>(OutValue)) ? true : Fail(Context, StructProperty, TEXT("not a timespan"));
	}
	// ImportText_Direct returns the position where it stopped reading, or null when the text could
	// not be read.
	if (StructProperty->ImportText_Direct(*Text, OutValue, nullptr, PPF_None) == nullptr)
	{
		return Fail(Context, StructProperty, TEXT("not the struct's text form"));
	}
	return true;
}

bool ReadMap(const TSharedPtr<FJsonValue>& JsonValue, FMapProperty* MapProperty, void* OutValue, const FReadContext& Context)
{
	const TSharedPtr<FJsonObject>* Object = nullptr;
	if (JsonValue->Type != EJson::Object || !JsonValue->TryGetObject(Object) || !Object || !Object->IsValid())
	{
		return Fail(Context, MapProperty, TEXT("a map needs an object"));
	}
	// Emptied only after the JSON has proved to be an object, so a value of the wrong kind leaves
	// the old map as it was. From here on the map holds only what the JSON gives, and a later
	// failure leaves it partly filled.
	MapProperty->Ops.Empty(OutValue);
	for (const auto& Entry : (*Object)->Values)
	{
		// A null entry is left out altogether; its key is not added with a default value.
		if (!Entry.Value.IsValid() || Entry.Value->IsNull())
		{
			continue;
		}
		FScopedPropertyValue Key(MapProperty->KeyProp);
		// The member name is wrapped as a JSON string and read like any other value. An int32 key
		// therefore takes "42" through ParsePlainInteger, and an enum key is looked up by name.
		// The import callback sees keys as well.
		if (!ReadValue(MakeShared<FJsonValueString>(Entry.Key), MapProperty->KeyProp, Key.Get(), Context))
		{
			return Fail(Context, MapProperty, TEXT("a key does not convert to the key type"));
		}
		// The key must be complete before it is added, because its content decides where the entry
		// belongs. Add returns the storage of the entry's value, which is then read in place.
		void* MapValue = MapProperty->Ops.Add(OutValue, Key.Get());
		if (!MapValue || !ReadValue(Entry.Value, MapProperty->ValueProp, MapValue, Context))
		{
			return Fail(Context, MapProperty, TEXT("a value does not convert to the value type"));
		}
	}
	return true;
}

bool ReadSet(const TSharedPtr<FJsonValue>& JsonValue, FSetProperty* SetProperty, void* OutValue, const FReadContext& Context)
{
	const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
	if (JsonValue->Type != EJson::Array || !JsonValue->TryGetArray(Array) || !Array)
	{
		return Fail(Context, SetProperty, TEXT("a set needs an array"));
	}
	// As with maps, the old elements go only once the JSON is known to be an array.
	SetProperty->Ops.Empty(OutValue);
	for (const TSharedPtr<FJsonValue>& Element : *Array)
	{
		// Nulls are dropped, so the set can end up smaller than the JSON array even without
		// duplicates.
		if (!Element.IsValid() || Element->IsNull())
		{
			continue;
		}
		FScopedPropertyValue Value(SetProperty->ElementProp);
		if (!ReadValue(Element, SetProperty->ElementProp, Value.Get(), Context))
		{
			return Fail(Context, SetProperty, TEXT("an element does not convert"));
		}
		// Added only after it was read in full: an element's place in the set depends on its
		// content, so it could not be filled in afterwards.
		SetProperty->Ops.Add(OutValue, Value.Get());
	}
	return true;
}

bool ReadArray(const TSharedPtr<FJsonValue>& JsonValue, FArrayProperty* ArrayProperty, void* OutValue, const FReadContext& Context)
{
	const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
	if (JsonValue->Type != EJson::Array || !JsonValue->TryGetArray(Array) || !Array)
	{
		return Fail(Context, ArrayProperty, TEXT("an array needs an array"));
	}
	FScriptArrayHelper Helper(ArrayProperty, OutValue);
	// Resizing keeps the first elements; they are replaced so the result is only what the JSON holds.
	Helper.EmptyValues();
	// Sized once before reading, so the element pointers taken in the loop are not moved by
	// growth.
	Helper.Resize(Array->Num());
	for (int32 Index = 0; Index < Array->Num(); ++Index)
	{
		const TSharedPtr<FJsonValue>& Element = (*Array)[Index];
		// A null element is skipped but keeps its place: [1, null, 3] gives three elements, the
		// middle one as Resize left it. Sets and maps drop nulls instead.
		if (Element.IsValid() && !Element->IsNull() && !ReadValue(Element, ArrayProperty->Inner, Helper.GetRawPtr(Index), Context))
		{
			return Fail(Context, ArrayProperty, TEXT("an element does not convert"));
		}
	}
	return true;
}

bool ReadScalar(const TSharedPtr<FJsonValue>& JsonValue, FProperty* Property, void* OutValue, const FReadContext& Context)
{
	// The callback goes first and can take over any type. Returning true means that it has dealt
	// with OutValue itself; returning false lets the built-in conversion run on the same memory.
	if (Context.ImportCb && Context.ImportCb->IsBound() && Context.ImportCb->Execute(JsonValue, Property, OutValue))
	{
		return true;
	}

	if (FEnumProperty* EnumProperty = CastField<FEnumProperty>(Property))
	{
		return ReadEnumValue(JsonValue, EnumProperty->GetEnum(), EnumProperty->GetUnderlyingProperty(), OutValue, Context, Property);
	}
	if (FNumericProperty* NumericProperty = CastField<FNumericProperty>(Property))
	{
		return ReadNumeric(JsonValue, NumericProperty, OutValue, Context);
	}
	if (FBoolProperty* BoolProperty = CastField<FBoolProperty>(Property))
	{
		bool bValue = false;
		// Arrays and objects are ruled out before TryGetBool is asked; what other kinds convert is
		// left to the JSON value.
		if (JsonValue->Type == EJson::Array || JsonValue->Type == EJson::Object || !JsonValue->TryGetBool(bValue))
		{
			return Fail(Context, Property, TEXT("not a boolean"));
		}
		BoolProperty->SetPropertyValue(OutValue, bValue);
		return true;
	}
	if (FStrProperty* StrProperty = CastField<FStrProperty>(Property))
	{
		FString Text;
		if (!ReadText(JsonValue, Text))
		{
			return Fail(Context, Property, TEXT("not a string"));
		}
		StrProperty->SetPropertyValue(OutValue, Text);
		return true;
	}
	if (FNameProperty* NameProperty = CastField<FNameProperty>(Property))
	{
		FString Text;
		if (!ReadText(JsonValue, Text))
		{
			return Fail(Context, Property, TEXT("not a name"));
		}
		NameProperty->SetPropertyValue(OutValue, FName(Text));
		return true;
	}
	if (FTextProperty* TextProperty = CastField<FTextProperty>(Property))
	{
		// An object is taken as a set of translations keyed by culture name, from which
		// GetTextFromObject picks one. Other kinds become a text made from a plain string.
		if (JsonValue->Type == EJson::Object)
		{
			const TSharedPtr<FJsonObject>* Object = nullptr;
			FText Text;
			if (!JsonValue->TryGetObject(Object) || !Object || !Object->IsValid() || !FJsonObjectConverter::GetTextFromObject(Object->ToSharedRef(), Text))
			{
				return Fail(Context, Property, TEXT("no text for the current culture"));
			}
			TextProperty->SetPropertyValue(OutValue, Text);
			return true;
		}
		FString Text;
		if (!ReadText(JsonValue, Text))
		{
			return Fail(Context, Property, TEXT("not a text"));
		}
		TextProperty->SetPropertyValue(OutValue, FText::FromString(Text));
		return true;
	}
	if (FArrayProperty* ArrayProperty = CastField<FArrayProperty>(Property))
	{
		return ReadArray(JsonValue, ArrayProperty, OutValue, Context);
	}
	if (FSetProperty* SetProperty = CastField<FSetProperty>(Property))
	{
		return ReadSet(JsonValue, SetProperty, OutValue, Context);
	}
	if (FMapProperty* MapProperty = CastField<FMapProperty>(Property))
	{
		return ReadMap(JsonValue, MapProperty, OutValue, Context);
	}
	if (FStructProperty* StructProperty = CastField<FStructProperty>(Property))
	{
		return ReadStructValue(JsonValue, StructProperty, OutValue, Context);
	}
	if (IsDelegate(Property))
	{
		return Fail(Context, Property, TEXT("delegates are not read from JSON"));
	}
	// Object references of every kind and anything else: the engine's text form.
	if (JsonValue->Type != EJson::String)
	{
		return Fail(Context, Property, TEXT("needs a string"));
	}
	FString Text;
	JsonValue->TryGetString(Text);
	if (Property->ImportText_Direct(*Text, OutValue, nullptr, PPF_None) == nullptr)
	{
		return Fail(Context, Property, TEXT("the text does not name a value of the type"));
	}
	return true;
}

// Handles fixed-size arrays and leaves single values to ReadScalar. It does not skip a JSON null:
// ReadStruct and the container readers do that before calling.
bool ReadValue(const TSharedPtr<FJsonValue>& JsonValue, FProperty* Property, void* OutValue, const FReadContext& Context)
{
	if (!JsonValue.IsValid() || !Property || !OutValue)
	{
		return Fail(Context, Property, TEXT("no value"));
	}
	// For these two types the JSON array is the value itself and must reach ReadArray or ReadSet
	// whole, not be spread over ArrayDim elements.
	const bool bContainer = Property->IsA<FArrayProperty>() || Property->IsA<FSetProperty>();
	// A lone value into a fixed-size array fills its first element, as the engine reads it.
	if (JsonValue->Type != EJson::Array || bContainer || Property->ArrayDim <= 1)
	{
		return ReadScalar(JsonValue, Property, OutValue, Context);
	}
	const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
	JsonValue->TryGetArray(Array);
	// Surplus JSON elements are ignored and missing ones leave the old content: for int32
	// Slots[3], [7, 8] sets the first two and keeps the third, while a fourth element would not be
	// read.
	const int32 Count = Array ? FMath::Min(Array->Num(), Property->ArrayDim) : 0;
	for (int32 Index = 0; Index < Count; ++Index)
	{
		const TSharedPtr<FJsonValue>& Element = (*Array)[Index];
		if (Element.IsValid() && !Element->IsNull() && !ReadScalar(Element, Property, static_cast<uint8*>(OutValue) + Index * Property->ElementSize, Context))
		{
			return false;
		}
	}
	return true;
}

// Driven by the struct's properties, not by the JSON, so JSON members that match no property are
// ignored, even in strict mode. Stops at the first failure; properties set before it keep their
// new values.
bool ReadStruct(const TMap<FString, TSharedPtr<FJsonValue>>& JsonAttributes, const UStruct* Struct, void* OutStruct, const FReadContext& Context)
{
	if (!Struct || !OutStruct)
	{
		return false;
	}
	for (TFieldIterator<FProperty> It(Struct); It; ++It)
	{
		FProperty* Property = *It;
		if (!IsSelected(Property, Context.CheckFlags, Context.SkipFlags))
		{
			continue;
		}
		// TMap compares FString keys without regard to case, so "playerId" as written by
		// StandardizeCase finds the property PlayerID.
		const TSharedPtr<FJsonValue>* JsonValue = JsonAttributes.Find(Property->GetName());
		if (!JsonValue)
		{
			if (Context.bStrictMode)
			{
				return Fail(Context, Property, TEXT("missing from the JSON object"));
			}
			continue;
		}
		// Null means "leave as it is": the property keeps its current value, and strict mode does
		// not object.
		if (!JsonValue->IsValid() || (*JsonValue)->IsNull())
		{
			continue;
		}
		FBoolProperty* BoolProperty = CastField<FBoolProperty>(Property);
		if (BoolProperty && !BoolProperty->IsNativeBool())
		{
			// A one-bit field has no address of its own: read into a bool and store it through the accessor.
			bool bValue = BoolProperty->GetPropertyValue_InContainer(OutStruct);
			// bValue starts with the field's current state, so an import callback that returns
			// true without writing leaves the field unchanged.
			if (!ReadValue(*JsonValue, Property, &bValue, Context))
			{
				return false;
			}
			BoolProperty->SetPropertyValue_InContainer(OutStruct, bValue);
			continue;
		}
		if (!ReadValue(*JsonValue, Property, Property->ContainerPtrToValuePtr<void>(OutStruct), Context))
		{
			return false;
		}
	}
	return true;
}
} // namespace

// Lowers the first character, then turns each "ID" into "Id": "PlayerID" becomes "playerID" and
// then "playerId". The replacement is case-sensitive, so an "Id" already in that form stays. An
// empty name returns early because there is no first character to change.
FString FJsonObjectConverter::StandardizeCase(const FString& StringIn)
{
	FString FixedString = StringIn;
	if (FixedString.IsEmpty())
	{
		return FixedString;
	}
	FixedString[0] = FChar::ToLower(FixedString[0]);
	FixedString.ReplaceInline(TEXT("ID"), TEXT("Id"), ESearchCase::CaseSensitive);
	return FixedString;
}

// Tries the current culture, then its language alone, then English, and takes the first one the
// object has. TextOut is untouched when none matches.
bool FJsonObjectConverter::GetTextFromObject(const TSharedRef<FJsonObject>& Obj, FText& TextOut)
{
	TArray<FString> CultureNames;
	const FString CurrentName = FInternationalization::Get().GetCurrentCulture()->GetName();
	CultureNames.Add(CurrentName);
	int32 Separator = INDEX_NONE;
	// Cuts at the first separator, so "de-AT" gives the order "de-AT", "de", "en" and "zh-Hans-CN"
	// falls back to "zh". The underscore is looked for only when there is no hyphen.
	if (CurrentName.FindChar(TEXT('-'), Separator) || CurrentName.FindChar(TEXT('_'), Separator))
	{
		CultureNames.Add(CurrentName.Left(Separator));
	}
	CultureNames.Add(TEXT("en"));
	for (const FString& CultureName : CultureNames)
	{
		FString Text;
		if (Obj->TryGetStringField(CultureName, Text))
		{
			TextOut = FText::FromString(Text);
			return true;
		}
	}
	return false;
}

bool FJsonObjectConverter::UStructToJsonObject(const UStruct* StructDefinition, const void* Struct, TSharedRef<FJsonObject> OutJsonObject, int64 CheckFlags, int64 SkipFlags, const CustomExportCallback* ExportCb, EJsonObjectConversionFlags ConversionFlags)
{
	return UStructToJsonAttributes(StructDefinition, Struct, OutJsonObject->Values, CheckFlags, SkipFlags, ExportCb, ConversionFlags);
}

// Does the struct walk for all writing, nested structs included. On failure the attributes added
// so far stay in OutJsonAttributes, so callers should use the map only when the result is true.
bool FJsonObjectConverter::UStructToJsonAttributes(const UStruct* StructDefinition, const void* Struct, TMap<FString, TSharedPtr<FJsonValue>>& OutJsonAttributes, int64 CheckFlags, int64 SkipFlags, const CustomExportCallback* ExportCb, EJsonObjectConversionFlags ConversionFlags)
{
	if (!StructDefinition || !Struct)
	{
		return false;
	}
	// Zero stands for the default set, not for "skip nothing"; to include transient or deprecated
	// properties a caller has to pass some other nonzero flag. The replaced value is also what
	// nested structs receive.
	if (SkipFlags == 0)
	{
		SkipFlags = CPF_Deprecated | CPF_Transient;
	}
	for (TFieldIterator<FProperty> It(StructDefinition); It; ++It)
	{
		FProperty* Property = *It;
		if (!IsSelected(Property, CheckFlags, SkipFlags))
		{
			continue;
		}
		const FString MemberName = StandardizeMemberName(GetMemberName(Property), ConversionFlags);
		TSharedPtr<FJsonValue> JsonValue;
		FBoolProperty* BoolProperty = CastField<FBoolProperty>(Property);
		if (BoolProperty && !BoolProperty->IsNativeBool())
		{
			// A packed bit cannot be pointed at, so its state is copied into a local bool. An
			// export callback then sees the address of that copy and not one inside the struct.
			const bool bValue = BoolProperty->GetPropertyValue_InContainer(Struct);
			JsonValue = PropertyToJsonValue(Property, &bValue, CheckFlags, SkipFlags, ExportCb, nullptr, ConversionFlags);
		}
		else
		{
			JsonValue = PropertyToJsonValue(Property, Property->ContainerPtrToValuePtr<void>(Struct), CheckFlags, SkipFlags, ExportCb, nullptr, ConversionFlags);
		}
		if (!JsonValue.IsValid())
		{
			UE_LOG(LogJsonUtilities, Error, TEXT("Member %s (%s) has no JSON form"), *Property->GetName(), Property->GetClass()->GetName());
			return false;
		}
		OutJsonAttributes.Add(MemberName, JsonValue);
	}
	return true;
}

// Passes SkipFlags on as given. The zero default is filled in only when a struct is walked, so it
// still applies to structs nested inside this value.
TSharedPtr<FJsonValue> FJsonObjectConverter::UPropertyToJsonValue(FProperty* Property, const void* Value, int64 CheckFlags, int64 SkipFlags, const CustomExportCallback* ExportCb, FProperty* OuterProperty, EJsonObjectConversionFlags ConversionFlags)
{
	return PropertyToJsonValue(Property, Value, CheckFlags, SkipFlags, ExportCb, OuterProperty, ConversionFlags);
}

// Builds the whole JSON tree first and prints it afterwards, so a struct that cannot be converted
// leaves OutJsonString untouched. The writer appends, so text already in the string stays in front
// of the JSON.
bool FJsonObjectConverter::UStructToJsonObjectString(const UStruct* StructDefinition, const void* Struct, FString& OutJsonString, int64 CheckFlags, int64 SkipFlags, int32 Indent, const CustomExportCallback* ExportCb, bool bPrettyPrint)
{
	TSharedRef<FJsonObject> JsonObject = MakeShared<FJsonObject>();
	if (!UStructToJsonObject(StructDefinition, Struct, JsonObject, CheckFlags, SkipFlags, ExportCb))
	{
		return false;
	}
	bool bSuccess = false;
	if (bPrettyPrint)
	{
		// Indent is the level the writer starts from. With 1, the opening brace is written where
		// the string ends, members are indented at level 2 and the closing brace at level 1.
		// Serialize closes the writer by default, so the result also covers whether the text is
		// complete.
		bSuccess = FJsonSerializer::Serialize(JsonObject, TJsonWriterFactory<>::Create(&OutJsonString, Indent));
	}
	else
	{
		bSuccess = FJsonSerializer::Serialize(JsonObject, TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>::Create(&OutJsonString, Indent));
	}
	if (!bSuccess)
	{
		UE_LOG(LogJsonUtilities, Warning, TEXT("A struct's JSON could not be written as text"));
	}
	return bSuccess;
}

bool FJsonObjectConverter::JsonObjectToUStruct(const TSharedRef<FJsonObject>& JsonObject, const UStruct* StructDefinition, void* OutStruct, int64 CheckFlags, int64 SkipFlags, const bool bStrictMode, FText* OutFailReason, const CustomImportCallback* ImportCb)
{
	return JsonAttributesToUStruct(JsonObject->Values, StructDefinition, OutStruct, CheckFlags, SkipFlags, bStrictMode, OutFailReason, ImportCb);
}

// Packs the arguments into the context that the whole recursion shares. Unlike writing, SkipFlags
// of 0 stays 0 here, so transient and deprecated properties are read when present, and strict mode
// requires them too.
bool FJsonObjectConverter::JsonAttributesToUStruct(const TMap<FString, TSharedPtr<FJsonValue>>& JsonAttributes, const UStruct* StructDefinition, void* OutStruct, int64 CheckFlags, int64 SkipFlags, const bool bStrictMode, FText* OutFailReason, const CustomImportCallback* ImportCb)
{
	const FReadContext Context{CheckFlags, SkipFlags, bStrictMode, OutFailReason, ImportCb};
	return ReadStruct(JsonAttributes, StructDefinition, OutStruct, Context);
}

// Reads one value with no surrounding struct. OutValue must point at the value itself, not at the
// object that contains it, and strict mode matters only for structs nested inside the value.
bool FJsonObjectConverter::JsonValueToUProperty(const TSharedPtr<FJsonValue>& JsonValue, FProperty* Property, void* OutValue, int64 CheckFlags, int64 SkipFlags, const bool bStrictMode, FText* OutFailReason, const CustomImportCallback* ImportCb)
{
	const FReadContext Context{CheckFlags, SkipFlags, bStrictMode, OutFailReason, ImportCb};
	return ReadValue(JsonValue, Property, OutValue, Context);
}

// Parses the complete text before touching OutStruct, so malformed JSON or a root that is not an
// object leaves the struct unchanged. Errors found later, during conversion, can leave it partly
// updated.
bool FJsonObjectConverter::JsonObjectStringToUStruct(const FString& JsonString, const UStruct* StructDefinition, void* OutStruct, int64 CheckFlags, int64 SkipFlags, const bool bStrictMode, FText* OutFailReason, const CustomImportCallback* ImportCb)
{
	TSharedPtr<FJsonObject> JsonObject;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(JsonString), JsonObject) || !JsonObject.IsValid())
	{
		// The text itself stays out of the log: replies can carry tokens.
		UE_LOG(LogJsonUtilities, Warning, TEXT("Text to convert into a struct is not one JSON object"));
		// A parse failure replaces whatever text the caller passed in, whereas Fail keeps a reason
		// that is already there.
		if (OutFailReason)
		{
			*OutFailReason = FText::FromString(TEXT("The text is not one JSON object"));
		}
		return false;
	}
	return JsonObjectToUStruct(JsonObject.ToSharedRef(), StructDefinition, OutStruct, CheckFlags, SkipFlags, bStrictMode, OutFailReason, ImportCb);
}
