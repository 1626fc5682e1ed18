/*
 * Turns the reflected properties of an object or struct into bytes and back. Writing runs through
 * FWriter: a header, the payload's size and checksum, then a tagged list in which each entry
 * carries a name, array index, type and byte size. Reading runs through FReader, which checks
 * lengths and counts before using them and keeps its first failure, after which further reads
 * consume nothing. Entries are matched by name and type, so a class can gain, lose, reorder or
 * retype members between saving and loading. DescribeProperty and GetStructEncoding are shared by
 * both directions; a change to how a kind is written needs the matching change in the reader.
 */
#include "Serialization/SaveGameArchive.h"

#include "Internationalization/StringTableRegistry.h"
#include "Misc/DateTime.h"
#include "Misc/Timespan.h"
#include "StructUtils/InstancedStruct.h"
#include "UObject/Class.h"
#include "UObject/Object.h"
#include "UObject/ScriptInterface.h"
#include "UObject/SoftObjectPath.h"
#include "UObject/SoftObjectPtr.h"
#include "UObject/UnrealType.h"
#include "UObject/WeakObjectPtr.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

DEFINE_LOG_CATEGORY_STATIC(LogSaveGame, Log, All);

// The switch has no default label, so a compiler that checks enum switches can point out a new
// result without a name. A value outside the enum reaches the last return.
const TCHAR* LexToString(ESaveGameLoadResult Result)
{
	switch (Result)
	{
	case ESaveGameLoadResult::Success:
		return TEXT("Success");
	case ESaveGameLoadResult::Truncated:
		return TEXT("Truncated");
	case ESaveGameLoadResult::NotASaveGame:
		return TEXT("NotASaveGame");
	case ESaveGameLoadResult::UnsupportedVersion:
		return TEXT("UnsupportedVersion");
	case ESaveGameLoadResult::UnknownClass:
		return TEXT("UnknownClass");
	case ESaveGameLoadResult::WrongClass:
		return TEXT("WrongClass");
	case ESaveGameLoadResult::Corrupt:
		return TEXT("Corrupt");
	case ESaveGameLoadResult::TooLarge:
		return TEXT("TooLarge");
	case ESaveGameLoadResult::ChecksumMismatch:
		return TEXT("ChecksumMismatch");
	}
	return TEXT("Unknown");
}

namespace
{
// Stored in files: never renumber.
enum class ETypeCode : uint8
{
	// Counting starts at 1, which leaves a zero byte invalid; FReader::Type refuses it.
	Bool = 1,
	// Int8 (2) to Double (11) form one block that IsNumericCode tests as a range. A numeric code
	// appended at the end would need its own test there.
	Int8,
	Int16,
	Int32,
	Int64,
	UInt8,
	UInt16,
	UInt32,
	UInt64,
	Float,
	Double,
	String,
	Name,
	Text,
	Enum,
	Struct,
	InstancedStruct,
	Array,
	Set,
	Map,
	Object,
	SoftObject,
	// Upper bound for FReader::Type. It must move with each appended code, or files using that
	// code are refused as corrupt.
	Last = SoftObject,
};

// Tells which strings follow in a stored text. The number goes into files, so existing entries
// must keep their order; StringTable, as the last one, is also the reader's upper bound.
enum class ETextKind : uint8
{
	Plain,
	CultureInvariant,
	Localizable,
	StringTable,
};

/** Text from a file as a log may show it: short, one line, no control characters. */
FString ForLog(const FString& Text)
{
	FString Result;
	// A text of 250 characters gives its first 200 plus the three dots.
	const int32 Shown = FMath::Min(Text.Len(), 200);
	for (int32 Index = 0; Index < Shown; ++Index)
	{
		// A line break inside a saved name would otherwise split the log entry.
		Result.AppendChar(Text[Index] < 0x20 || Text[Index] == 0x7F ? TEXT('?') : Text[Index]);
	}
	if (Shown < Text.Len())
	{
		Result += TEXT("...");
	}
	return Result;
}

// Bool and Enum lie outside the range, so a member that changes between one of them and a number
// is skipped on load, not converted.
bool IsNumericCode(ETypeCode Code)
{
	return Code >= ETypeCode::Int8 && Code <= ETypeCode::Double;
}

// A type as a tree: an array or set has one inner type, a map has two, key first. A map from FName
// to an array of int32 is Map with the children Name and Array, the latter with the child Int32.
// Object kinds carry no class, so a pointer whose declared class changed still matches and its
// object is checked against the current class.
struct FTypeDesc
{
	ETypeCode Code = ETypeCode::Bool;
	FString Path;
	// A vector of the still incomplete type is allowed by the standard since C++17.
	std::vector<FTypeDesc> Inner;

	// Paths compare with case, and an enum or struct that was moved or renamed has another path.
	// Its saved values then count as a different type and are skipped.
	bool operator==(const FTypeDesc& Other) const
	{
		if (Code != Other.Code || !Path.Equals(Other.Path, ESearchCase::CaseSensitive) || Inner.size() != Other.Inner.size())
		{
			return false;
		}
		for (size_t Index = 0; Index < Inner.size(); ++Index)
		{
			if (!(Inner[Index] == Other.Inner[Index]))
			{
				return false;
			}
		}
		return true;
	}
};

/** How a struct's value is stored. */
enum class EStructEncoding : uint8
{
	// The encoding is not written to the file; it is worked out again from the struct on load. A
	// struct has to keep its encoding for older values to read correctly.
	Tagged,
	Ticks,
	Path,
	Text,
};

EStructEncoding GetStructEncoding(const UScriptStruct* Struct)
{
	// These named types are tested before the general rule, so their form does not depend on their
	// reflected members.
	if (Struct == TBaseStructure<FDateTime>::Get() || Struct == TBaseStructure<FTimespan>::Get())
	{
		return EStructEncoding::Ticks;
	}
	if (Struct == TBaseStructure<FSoftObjectPath>::Get() || Struct == TBaseStructure<FSoftClassPath>::Get())
	{
		return EStructEncoding::Path;
	}
	const FScriptStructOps& Ops = Struct->GetCppStructOps();
	// Without reflected properties a tagged list would be empty and lose the value, so the
	// struct's own text form is used. Both directions must exist, since text that can be written
	// but not read back is no use. Giving such a struct its first reflected property switches it
	// to Tagged.
	if (Struct->GetPropertyLink().Num() == 0 && Ops.ExportText && Ops.ImportText)
	{
		return EStructEncoding::Text;
	}
	return EStructEncoding::Tagged;
}

bool IsDelegate(const FProperty* Property)
{
	return Property->IsA<FDelegateProperty>();
}

/** The type as files describe it; false for kinds that are not stored. */
bool DescribeProperty(const FProperty* Property, FTypeDesc& Out)
{
	// Clearing first lets a caller reuse a description. After a false return it may be partly
	// filled, for example with Array and a useless inner type, and must not be used.
	Out = FTypeDesc();
	if (!Property || IsDelegate(Property))
	{
		return false;
	}
	if (Property->IsA<FBoolProperty>())
	{
		Out.Code = ETypeCode::Bool;
	}
	else if (const FByteProperty* Byte = CastField<FByteProperty>(Property))
	{
		// Gives the same description as an FEnumProperty of the same enum, and both store the same
		// layout, so a member can change from one form to the other and still load.
		if (Byte->Enum)
		{
			Out.Code = ETypeCode::Enum;
			Out.Path = Byte->Enum->GetPathName();
		}
		else
		{
			Out.Code = ETypeCode::UInt8;
		}
	}
	else if (Property->IsA<FInt8Property>())
	{
		Out.Code = ETypeCode::Int8;
	}
	else if (Property->IsA<FInt16Property>())
	{
		Out.Code = ETypeCode::Int16;
	}
	else if (Property->IsA<FIntProperty>())
	{
		Out.Code = ETypeCode::Int32;
	}
	else if (Property->IsA<FInt64Property>())
	{
		Out.Code = ETypeCode::Int64;
	}
	else if (Property->IsA<FUInt16Property>())
	{
		Out.Code = ETypeCode::UInt16;
	}
	else if (Property->IsA<FUInt32Property>())
	{
		Out.Code = ETypeCode::UInt32;
	}
	else if (Property->IsA<FUInt64Property>())
	{
		Out.Code = ETypeCode::UInt64;
	}
	else if (Property->IsA<FFloatProperty>())
	{
		Out.Code = ETypeCode::Float;
	}
	else if (Property->IsA<FDoubleProperty>())
	{
		Out.Code = ETypeCode::Double;
	}
	else if (Property->IsA<FStrProperty>())
	{
		Out.Code = ETypeCode::String;
	}
	else if (Property->IsA<FNameProperty>())
	{
		Out.Code = ETypeCode::Name;
	}
	else if (Property->IsA<FTextProperty>())
	{
		Out.Code = ETypeCode::Text;
	}
	else if (const FEnumProperty* Enum = CastField<FEnumProperty>(Property))
	{
		// Both parts are used without a null check when values are written and read.
		if (!Enum->GetEnum() || !Enum->GetUnderlyingProperty())
		{
			return false;
		}
		Out.Code = ETypeCode::Enum;
		Out.Path = Enum->GetEnum()->GetPathName();
	}
	else if (const FStructProperty* Struct = CastField<FStructProperty>(Property))
	{
		if (!Struct->Struct)
		{
			return false;
		}
		// The concrete type differs from value to value, so it is stored with each value and the
		// description has no path.
		if (Struct->Struct == FInstancedStruct::StaticStruct())
		{
			Out.Code = ETypeCode::InstancedStruct;
		}
		else
		{
			Out.Code = ETypeCode::Struct;
			Out.Path = Struct->Struct->GetPathName();
		}
	}
	else if (const FArrayProperty* Array = CastField<FArrayProperty>(Property))
	{
		Out.Code = ETypeCode::Array;
		Out.Inner.resize(1);
		// An element kind that is not stored makes the whole container not stored, so an array of
		// delegates gives false.
		return DescribeProperty(Array->Inner, Out.Inner[0]);
	}
	else if (const FSetProperty* Set = CastField<FSetProperty>(Property))
	{
		Out.Code = ETypeCode::Set;
		Out.Inner.resize(1);
		return DescribeProperty(Set->ElementProp, Out.Inner[0]);
	}
	else if (const FMapProperty* Map = CastField<FMapProperty>(Property))
	{
		Out.Code = ETypeCode::Map;
		Out.Inner.resize(2);
		return DescribeProperty(Map->KeyProp, Out.Inner[0]) && DescribeProperty(Map->ValueProp, Out.Inner[1]);
	}
	else if (Property->IsA<FObjectProperty>() || Property->IsA<FWeakObjectProperty>() || Property->IsA<FInterfaceProperty>())
	{
		// All three are stored as an object path, so a member can change between a strong pointer,
		// a weak pointer and an interface and keep its saved reference.
		Out.Code = ETypeCode::Object;
	}
	else if (Property->IsA<FSoftObjectProperty>())
	{
		Out.Code = ETypeCode::SoftObject;
	}
	else
	{
		return false;
	}
	return true;
}

/** The fewest bytes a value of the type takes in a file, for checking counts against what is left. */
int64 MinEncodedBytes(const FTypeDesc& Desc)
{
	switch (Desc.Code)
	{
	case ETypeCode::Bool:
	case ETypeCode::Int8:
	case ETypeCode::UInt8:
		return 1;
	case ETypeCode::Int16:
	case ETypeCode::UInt16:
		return 2;
	case ETypeCode::Int64:
	case ETypeCode::UInt64:
	case ETypeCode::Double:
		return 8;
	case ETypeCode::Text:
		// One byte for the kind and four for the length of an empty display string.
		return 5;
	case ETypeCode::Enum:
		// Four bytes for the length of an empty name and eight for the raw number.
		return 12;
	case ETypeCode::Map:
		return MinEncodedBytes(Desc.Inner[0]) + MinEncodedBytes(Desc.Inner[1]);
	default:
		// Covers the 4-byte numbers and the kinds that begin with a 4-byte length or count, such
		// as strings, paths, arrays and tagged structs. A date takes 8 bytes, for which 4 is still
		// a valid lower bound.
		return 4;
	}
}

// FReader and ReadIntoObject call this with default options, so what they accept follows the
// defaults of FSaveGameWriteOptions, not the options a file was written with.
bool ShouldStore(const FProperty* Property, const FSaveGameWriteOptions& Options)
{
	if (Property->HasAnyPropertyFlags(CPF_Transient | CPF_SkipSerialization) || IsDelegate(Property))
	{
		return false;
	}
	return !Options.bSaveGameFlaggedOnly || Property->HasAnyPropertyFlags(CPF_SaveGame);
}

// ---------------------------------------------------------------------------------------------------------
// Writing

class FWriter
{
public:
	// Keeps references to both arguments, so they must outlive the writer. Output is appended; the
	// callers reset the array first.
	FWriter(TArray<uint8>& InOut, const FSaveGameWriteOptions& InOptions)
		: Out(InOut), Options(InOptions)
	{
	}

	void Bytes(const void* Data, int64 Num)
	{
		const int32 Start = Out.Num();
		Out.AddUninitialized(static_cast<int32>(Num));
		if (Num > 0)
		{
			// GetData is called after the array has grown, because growing can move the buffer.
			// Start is an offset and stays valid.
			std::memcpy(Out.GetData() + Start, Data, static_cast<size_t>(Num));
		}
	}
	// Copies the bits into an unsigned integer of the same size and writes the low byte first, so
	// files do not depend on the machine's byte order. The uint32 0x01020304 becomes 04 03 02 01.
	// Floating-point values keep their exact bits, NaN included.
	template <class T>
	void Number(T Value)
	{
		using FBits = std::conditional_t<sizeof(T) == 1, uint8, std::conditional_t<sizeof(T) == 2, uint16, std::conditional_t<sizeof(T) == 4, uint32, uint64>>>;
		FBits Bits;
		std::memcpy(&Bits, &Value, sizeof(T));
		uint8 Buffer[sizeof(T)];
		for (size_t Index = 0; Index < sizeof(T); ++Index)
		{
			Buffer[Index] = static_cast<uint8>(Bits >> (8 * Index));
		}
		Bytes(Buffer, sizeof(T));
	}
	// Stores the length in characters, then 16 bits for each, without a terminator. The text AB
	// takes 4 + 2 * 2 = 8 bytes, an empty one 4.
	void String(const FString& Value)
	{
		const int32 Len = Value.Len();
		Number<uint32>(static_cast<uint32>(Len));
		const TCHAR* Chars = *Value;
		for (int32 Index = 0; Index < Len; ++Index)
		{
			Number<uint16>(static_cast<uint16>(Chars[Index]));
		}
	}

	// Writes the tree parent first. The number of inner types follows from the code and is not
	// stored: an array of int32 is just the two bytes 18 and 4.
	void Type(const FTypeDesc& Desc)
	{
		Number<uint8>(static_cast<uint8>(Desc.Code));
		if (Desc.Code == ETypeCode::Enum || Desc.Code == ETypeCode::Struct)
		{
			String(Desc.Path);
		}
		for (const FTypeDesc& Inner : Desc.Inner)
		{
			Type(Inner);
		}
	}

	// Entries are collected before anything is written because their count comes first. Both
	// passes must agree on the number, since the reader takes exactly that many tags.
	void PropertyList(const UStruct* Struct, const void* Container)
	{
		struct FEntry
		{
			const FProperty* Property;
			FTypeDesc Desc;
		};
		std::vector<FEntry> Entries;
		uint32 Count = 0;
		for (const FProperty* Property : Struct->GetPropertyLink())
		{
			FEntry Entry{Property, {}};
			if (ShouldStore(Property, Options) && DescribeProperty(Property, Entry.Desc))
			{
				// Each element of a fixed-size array gets its own entry: a member declared with
				// [3] adds three, with indexes 0 to 2.
				Count += static_cast<uint32>(FMath::Max(Property->ArrayDim, 1));
				Entries.push_back(std::move(Entry));
			}
		}
		Number<uint32>(Count);
		for (const FEntry& Entry : Entries)
		{
			for (int32 Index = 0; Index < FMath::Max(Entry.Property->ArrayDim, 1); ++Index)
			{
				String(Entry.Property->GetName());
				Number<uint32>(static_cast<uint32>(Index));
				Type(Entry.Desc);
				// The size is known only once the value is written, so a zero holds its place. The
				// place is remembered as an offset because Out may be reallocated meanwhile.
				const int32 SizeAt = Out.Num();
				Number<uint32>(0);
				const int32 ValueAt = Out.Num();
				if (const FBoolProperty* Bool = CastField<FBoolProperty>(Entry.Property))
				{
					// A bool member can be a bit in a shared byte, which a value pointer cannot
					// address, so it is read through the property and its container.
					Number<uint8>(Bool->GetPropertyValue_InContainer(Container, Index) ? 1 : 0);
				}
				else
				{
					Value(Entry.Property, Entry.Property->ContainerPtrToValuePtr<void>(Container, Index));
				}
				const uint32 Size = static_cast<uint32>(Out.Num() - ValueAt);
				// Fills in the size low byte first, as Number does. It counts the value alone,
				// without the tag: 4 for an int32. The reader uses it to step over values it
				// cannot use.
				for (int32 Byte = 0; Byte < 4; ++Byte)
				{
					Out[SizeAt + Byte] = static_cast<uint8>(Size >> (8 * Byte));
				}
			}
		}
	}

	// WriteStruct calls this directly, so a bare struct is stored without any tag or header of its
	// own.
	void StructValue(const UScriptStruct* Struct, const void* Value)
	{
		switch (GetStructEncoding(Struct))
		{
		case EStructEncoding::Ticks:
			Number<int64>(Struct == TBaseStructure<FDateTime>::Get() ? static_cast<const FDateTime*>(Value)->GetTicks() : static_cast<const FTimespan*>(Value)->GetTicks());
			break;
		case EStructEncoding::Path:
			// FSoftClassPath derives from FSoftObjectPath, so this cast serves both.
			String(static_cast<const FSoftObjectPath*>(Value)->ToString());
			break;
		case EStructEncoding::Text:
		{
			FString Text;
			Struct->GetCppStructOps().ExportText(Text, Value);
			String(Text);
			break;
		}
		case EStructEncoding::Tagged:
			// Nested members go through the same options, so with bSaveGameFlaggedOnly they need
			// the SaveGame flag themselves.
			PropertyList(Struct, Value);
			break;
		}
	}

	// Stores a reference, not the object's contents. Null becomes an empty string, which the
	// reader turns back into null.
	void ObjectPath(const UObject* Object)
	{
		String(Object ? Object->GetPathName() : FString());
	}

	// Writes one value without a tag and calls itself for container elements. Every kind
	// DescribeProperty accepts needs a branch here and in FReader::Value; a kind without one would
	// write nothing.
	void Value(const FProperty* Property, const void* Value)
	{
		if (Property->IsA<FBoolProperty>())
		{
			// Bools that reach this point are container elements, which are whole bools and can be
			// read directly.
			Number<uint8>(*static_cast<const bool*>(Value) ? 1 : 0);
		}
		else if (const FByteProperty* Byte = CastField<FByteProperty>(Property); Byte && Byte->Enum)
		{
			// Must come before the plain byte branch further down, which would match too and store
			// just the number.
			EnumValue(Byte->Enum, *static_cast<const uint8*>(Value));
		}
		else if (const FEnumProperty* Enum = CastField<FEnumProperty>(Property))
		{
			EnumValue(Enum->GetEnum(), Enum->GetUnderlyingProperty()->GetSignedIntPropertyValue(Value));
		}
		else if (Property->IsA<FInt8Property>())
		{
			Number(*static_cast<const int8*>(Value));
		}
		else if (Property->IsA<FInt16Property>())
		{
			Number(*static_cast<const int16*>(Value));
		}
		else if (Property->IsA<FIntProperty>())
		{
			Number(*static_cast<const int32*>(Value));
		}
		else if (Property->IsA<FInt64Property>())
		{
			Number(*static_cast<const int64*>(Value));
		}
		else if (Property->IsA<FByteProperty>())
		{
			Number(*static_cast<const uint8*>(Value));
		}
		else if (Property->IsA<FUInt16Property>())
		{
			Number(*static_cast<const uint16*>(Value));
		}
		else if (Property->IsA<FUInt32Property>())
		{
			Number(*static_cast<const uint32*>(Value));
		}
		else if (Property->IsA<FUInt64Property>())
		{
			Number(*static_cast<const uint64*>(Value));
		}
		else if (Property->IsA<FFloatProperty>())
		{
			Number(*static_cast<const float*>(Value));
		}
		else if (Property->IsA<FDoubleProperty>())
		{
			Number(*static_cast<const double*>(Value));
		}
		else if (Property->IsA<FStrProperty>())
		{
			String(*static_cast<const FString*>(Value));
		}
		else if (Property->IsA<FNameProperty>())
		{
			String(static_cast<const FName*>(Value)->ToString());
		}
		else if (Property->IsA<FTextProperty>())
		{
			TextValue(*static_cast<const FText*>(Value));
		}
		else if (const FStructProperty* StructProperty = CastField<FStructProperty>(Property))
		{
			if (StructProperty->Struct == FInstancedStruct::StaticStruct())
			{
				const FInstancedStruct& Instanced = *static_cast<const FInstancedStruct*>(Value);
				if (Instanced.IsValid())
				{
					// The type goes ahead of the value so that the reader can build the right
					// struct before filling it. An empty path marks an unset instance.
					String(Instanced.GetScriptStruct()->GetPathName());
					StructValue(Instanced.GetScriptStruct(), Instanced.GetMemory());
				}
				else
				{
					String(FString());
				}
			}
			else
			{
				StructValue(StructProperty->Struct, Value);
			}
		}
		else if (const FArrayProperty* Array = CastField<FArrayProperty>(Property))
		{
			// The cast is there for the accessor's signature; elements are only read through it.
			void* Mutable = const_cast<void*>(Value);
			const int32 Num = Array->Num(Value);
			Number<uint32>(static_cast<uint32>(Num));
			for (int32 Index = 0; Index < Num; ++Index)
			{
				// The parameter Value hides the method of the same name, hence the explicit this.
				this->Value(Array->Inner, Array->Ops.GetElement(Mutable, Index));
			}
		}
		else if (const FSetProperty* Set = CastField<FSetProperty>(Property))
		{
			Number<uint32>(static_cast<uint32>(Set->Num(Value)));
			Set->Ops.ForEach(const_cast<void*>(Value), [&](void* Element, void*)
							 { this->Value(Set->ElementProp, Element); });
		}
		else if (const FMapProperty* Map = CastField<FMapProperty>(Property))
		{
			Number<uint32>(static_cast<uint32>(Map->Num(Value)));
			Map->Ops.ForEach(const_cast<void*>(Value), [&](void* Key, void* MapValue)
							 {
					// Each key is followed directly by its value; the reader needs the finished
					// key to make room for the value.
					this->Value(Map->KeyProp, Key);
					this->Value(Map->ValueProp, MapValue); });
		}
		else if (Property->IsA<FObjectProperty>())
		{
			ObjectPath(FObjectProperty::GetObjectPropertyValue(Value));
		}
		else if (const FWeakObjectProperty* Weak = CastField<FWeakObjectProperty>(Property))
		{
			ObjectPath(Weak->GetObjectPropertyValue(Value));
		}
		else if (Property->IsA<FInterfaceProperty>())
		{
			// Only the object is stored. The interface address is looked up again on load, since
			// it means nothing in another process.
			ObjectPath(static_cast<const FScriptInterface*>(Value)->GetObject());
		}
		else if (Property->IsA<FSoftObjectProperty>())
		{
			String(static_cast<const FSoftObjectPtr*>(Value)->ToString());
		}
	}

	void EnumValue(const UEnum* Enum, int64 Raw)
	{
		// The name carries the meaning; the number is only used when the value had no name (flag combinations).
		String(Enum->IsValidEnumValue(Raw) ? Enum->GetNameStringByValue(Raw) : FString());
		// Written even when there is a name, so the layout is the same in both cases. If 1 and 2
		// have names but their combination 3 has none, 3 is stored as an empty name and the number
		// 3.
		Number<int64>(Raw);
	}

	// The order of the tests decides the kind: a string table reference wins over a namespace and
	// key, and the culture-invariant flag matters only when there is neither.
	void TextValue(const FText& Text)
	{
		FName TableId;
		FString Key;
		FString Namespace;
		if (FStringTableRegistry::Get().FindTableIdAndKey(Text, TableId, Key))
		{
			Number<uint8>(static_cast<uint8>(ETextKind::StringTable));
			String(TableId.ToString());
			String(Key);
		}
		else if (Text.GetNamespaceAndKey(Namespace, Key))
		{
			Number<uint8>(static_cast<uint8>(ETextKind::Localizable));
			String(Namespace);
			String(Key);
		}
		else
		{
			Number<uint8>(static_cast<uint8>(Text.IsCultureInvariant() ? ETextKind::CultureInvariant : ETextKind::Plain));
		}
		// The last field for every kind. For string table text the reader consumes it but takes
		// the text from the table.
		String(Text.ToString());
	}

private:
	TArray<uint8>& Out;
	const FSaveGameWriteOptions& Options;
};

// CRC-32 as zlib and PNG compute it (reflected, polynomial 0xEDB88320): it catches every change of up to 32
// consecutive bits, so any single damaged byte.
uint32 Crc32(const uint8* Bytes, int64 Num)
{
	// Built on the first call; the language makes this initialization thread-safe. An entry is its
	// index after eight shift steps: 128 shifts down to 1 in seven steps and the eighth gives
	// 0xEDB88320.
	static const std::array<uint32, 256> Table = []
	{
		std::array<uint32, 256> Result{};
		for (uint32 Index = 0; Index < 256; ++Index)
		{
			uint32 Value = Index;
			for (int32 Bit = 0; Bit < 8; ++Bit)
			{
				Value = (Value & 1u) ? (Value >> 1) ^ 0xEDB88320u : Value >> 1;
			}
			Result[Index] = Value;
		}
		return Result;
	}();
	// Starting from all ones makes leading zero bytes change the result. With no input the start
	// value meets the final inversion and the checksum is 0.
	uint32 Crc = 0xFFFFFFFFu;
	for (int64 Index = 0; Index < Num; ++Index)
	{
		Crc = Table[(Crc ^ Bytes[Index]) & 0xFFu] ^ (Crc >> 8);
	}
	return Crc ^ 0xFFFFFFFFu;
}

// FReader::Header expects this order. The checksum starts after these fields and does not cover
// them.
void WriteHeader(FWriter& Writer, const UClass* Class)
{
	Writer.Number<uint32>(SaveGameFormat::Magic);
	Writer.Number<uint32>(SaveGameFormat::Version);
	Writer.String(Class->GetPathName());
}

/** Fills the payload size and checksum left at Offset for everything after them. */
void SealPayload(TArray<uint8>& Bytes, int32 Offset)
{
	// Skips the two 4-byte fields themselves: with Offset 40, size is at 40, checksum at 44 and
	// the payload starts at 48. Call this last, since bytes added later would not be counted.
	const int32 Start = Offset + 8;
	const uint32 Size = static_cast<uint32>(Bytes.Num() - Start);
	const uint32 Crc = Crc32(Bytes.GetData() + Start, Bytes.Num() - Start);
	for (int32 Byte = 0; Byte < 4; ++Byte)
	{
		Bytes[Offset + Byte] = static_cast<uint8>(Size >> (8 * Byte));
		Bytes[Offset + 4 + Byte] = static_cast<uint8>(Crc >> (8 * Byte));
	}
}

// ---------------------------------------------------------------------------------------------------------
// Reading

/** Fresh storage for one value of the property's type (set elements and map keys being read). */
class FTemporaryValue
{
public:
	// Allocates in units of max_align_t so that the start is suitably aligned. The size is rounded
	// up and one unit is added, so the storage is not empty even for size 0: with 16-byte units,
	// 20 bytes give 35 / 16 + 1 = 3 units.
	explicit FTemporaryValue(const FProperty* InProperty)
		: Property(InProperty), Storage((InProperty->ElementSize + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t) + 1)
	{
		Property->InitializeValue(Storage.data());
	}
	// The vector sees only raw units, so strings or arrays inside the value must be released here,
	// before the storage goes.
	~FTemporaryValue() { Property->DestroyValue(Storage.data()); }
	void* Get() { return Storage.data(); }

private:
	const FProperty* Property;
	std::vector<std::max_align_t> Storage;
};

// Walks over bytes it does not own, which must outlive it. Pos does not pass Limit, and the first
// failure stays recorded, so callers can ignore single results and ask Failed at the end.
class FReader
{
public:
	FReader(const uint8* InData, int64 InSize)
		: Data(InData), Limit(InSize)
	{
	}

	bool Failed() const { return Result != ESaveGameLoadResult::Success; }
	ESaveGameLoadResult GetResult() const { return Result; }
	const FString& GetReason() const { return Reason; }
	int64 Tell() const { return Pos; }
	// Measured to Limit, which PropertyList narrows to the current property, so a value cannot
	// read into the next tag.
	int64 Remaining() const { return Limit - Pos; }

	// Later failures usually follow from the first, so only the first is kept. The result is false
	// in either case, which lets callers return the call directly.
	bool Fail(ESaveGameLoadResult InResult, const FString& InReason)
	{
		if (!Failed())
		{
			Result = InResult;
			Reason = FString::Printf(TEXT("%s at byte %d"), *InReason, Pos);
		}
		return false;
	}

	bool Bytes(void* Out, int64 Num)
	{
		if (Failed())
		{
			return false;
		}
		// Comparing with what is left, not Pos + Num with Limit, avoids an overflow for huge
		// counts. On failure Pos stays where it was.
		if (Num < 0 || Num > Remaining())
		{
			return Fail(ESaveGameLoadResult::Truncated, TEXT("data ends early"));
		}
		if (Num > 0)
		{
			std::memcpy(Out, Data + Pos, static_cast<size_t>(Num));
		}
		Pos += Num;
		return true;
	}

	// The reverse of FWriter::Number: 04 03 02 01 gives 0x01020304. On failure Out becomes zero,
	// so a caller that ignores the result still has a defined value.
	template <class T>
	bool Number(T& Out)
	{
		uint8 Buffer[sizeof(T)];
		if (!Bytes(Buffer, sizeof(T)))
		{
			Out = T();
			return false;
		}
		using FBits = std::conditional_t<sizeof(T) == 1, uint8, std::conditional_t<sizeof(T) == 2, uint16, std::conditional_t<sizeof(T) == 4, uint32, uint64>>>;
		FBits Bits = 0;
		for (size_t Index = 0; Index < sizeof(T); ++Index)
		{
			// The byte is widened before the shift; as a plain int it could not be shifted by the
			// 32 to 56 bits that 8-byte numbers need.
			Bits |= static_cast<FBits>(static_cast<FBits>(Buffer[Index]) << (8 * Index));
		}
		std::memcpy(&Out, &Bits, sizeof(T));
		return true;
	}

	bool String(FString& Out, int64 MaxChars)
	{
		uint32 Len = 0;
		if (!Number(Len))
		{
			return false;
		}
		// Both checks come before the allocation, so a damaged length cannot cause a huge one.
		if (static_cast<int64>(Len) > MaxChars)
		{
			return Fail(ESaveGameLoadResult::TooLarge, FString::Printf(TEXT("a string of %u characters"), Len));
		}
		// Doubling in 64 bits matters: 0x80000000 characters times two would wrap to 0 in 32 bits
		// and pass.
		if (static_cast<int64>(Len) * 2 > Remaining())
		{
			return Fail(ESaveGameLoadResult::Truncated, FString::Printf(TEXT("a string of %u characters does not fit"), Len));
		}
		std::u16string Chars(Len, u'\0');
		for (uint32 Index = 0; Index < Len; ++Index)
		{
			// Reads Data directly, without Bytes, because the check above already covers all 2 *
			// Len bytes.
			Chars[Index] = static_cast<char16_t>(Data[Pos] | (Data[Pos + 1] << 8));
			Pos += 2;
		}
		Out = FString(std::u16string_view(Chars));
		return true;
	}

	/** A count of elements that each take at least MinBytes; checked against the caps and the bytes left. */
	bool Count(uint32& Out, int64 MinBytes, const TCHAR* What)
	{
		if (!Number(Out))
		{
			return false;
		}
		if (static_cast<int64>(Out) > SaveGameFormat::MaxElements)
		{
			return Fail(ESaveGameLoadResult::TooLarge, FString::Printf(TEXT("%s with %u elements"), What, Out));
		}
		// A minimum of zero is raised to one, so the bytes left limit the count in any case. With
		// 4-byte elements, a count of 1000 needs 4000 bytes left.
		if (static_cast<int64>(Out) * FMath::Max<int64>(MinBytes, 1) > Remaining())
		{
			return Fail(ESaveGameLoadResult::Truncated, FString::Printf(TEXT("%s with %u elements does not fit"), What, Out));
		}
		return true;
	}

	bool Type(FTypeDesc& Out, int32 Depth)
	{
		// Each array code in the data opens another level, so a run of such bytes would otherwise
		// recurse until the stack is exhausted.
		if (Depth > SaveGameFormat::MaxDepth)
		{
			return Fail(ESaveGameLoadResult::Corrupt, TEXT("type nested too deeply"));
		}
		uint8 Code = 0;
		if (!Number(Code))
		{
			return false;
		}
		if (Code < static_cast<uint8>(ETypeCode::Bool) || Code > static_cast<uint8>(ETypeCode::Last))
		{
			return Fail(ESaveGameLoadResult::Corrupt, FString::Printf(TEXT("unknown type code %u"), Code));
		}
		Out.Code = static_cast<ETypeCode>(Code);
		if (Out.Code == ETypeCode::Enum || Out.Code == ETypeCode::Struct)
		{
			if (!String(Out.Path, SaveGameFormat::MaxNameChars))
			{
				return false;
			}
		}
		// Must give the same numbers as the Inner sizes in DescribeProperty, because the file does
		// not state them.
		const int32 NumInner = Out.Code == ETypeCode::Map ? 2 : (Out.Code == ETypeCode::Array || Out.Code == ETypeCode::Set ? 1 : 0);
		Out.Inner.resize(NumInner);
		for (FTypeDesc& Inner : Out.Inner)
		{
			if (!Type(Inner, Depth + 1))
			{
				return false;
			}
		}
		return true;
	}

	// Goes through the tags in file order and finds each member by name. A number whose type
	// changed is converted; any other mismatch is stepped over by its size. Members the file does
	// not mention keep the value they had before the call.
	bool PropertyList(const UStruct* Struct, void* Container, int32 Depth)
	{
		if (Depth > SaveGameFormat::MaxDepth)
		{
			return Fail(ESaveGameLoadResult::Corrupt, TEXT("structs nested too deeply"));
		}
		// Name length, array index, type code and size: a tag takes at least 13 bytes.
		uint32 NumTags = 0;
		if (!Count(NumTags, 13, TEXT("a property list")))
		{
			return false;
		}
		for (uint32 Tag = 0; Tag < NumTags; ++Tag)
		{
			FString Name;
			uint32 ArrayIndex = 0;
			FTypeDesc Saved;
			uint32 Size = 0;
			// The order of the operands is the order in the file, and the first failed read stops
			// the rest.
			if (!String(Name, SaveGameFormat::MaxNameChars) || !Number(ArrayIndex) || !Type(Saved, Depth) || !Number(Size))
			{
				return false;
			}
			if (static_cast<int64>(Size) > Remaining())
			{
				return Fail(ESaveGameLoadResult::Truncated, FString::Printf(TEXT("property %s of %u bytes does not fit"), *ForLog(Name), Size));
			}
			const int64 End = Pos + Size;
			const int64 OuterLimit = Limit;
			// Reads of this value now end at its own size. The check above ensures that End does
			// not pass the outer limit.
			Limit = End;
			// FNAME_Find looks the name up without adding it, so unknown names from files do not
			// fill the name table. A name that is not there cannot belong to a property.
			const FName PropertyName(*Name, FNAME_Find);
			const FProperty* Property = PropertyName.IsNone() ? nullptr : Struct->FindPropertyByName(PropertyName);
			FTypeDesc Current;
			// The index is compared as unsigned, before the casts to int32 below. If a fixed-size
			// array shrank from 5 to 3 elements, saved indexes 3 and 4 fail here and are skipped.
			const bool bKnown = Property && ShouldStore(Property, FSaveGameWriteOptions()) && DescribeProperty(Property, Current) && ArrayIndex < static_cast<uint32>(FMath::Max(Property->ArrayDim, 1));
			if (bKnown && Current == Saved)
			{
				if (const FBoolProperty* Bool = CastField<FBoolProperty>(Property))
				{
					bool bValue = false;
					if (BoolValue(bValue))
					{
						Bool->SetPropertyValue_InContainer(Container, bValue, static_cast<int32>(ArrayIndex));
					}
				}
				else
				{
					// The property is passed a second time as the owner of the metadata that
					// applies to values nested in it.
					Value(Property, Property->ContainerPtrToValuePtr<void>(Container, static_cast<int32>(ArrayIndex)), Property, Depth + 1);
				}
				// A value that leaves part of its stated size unread was not laid out as its type
				// says, so the file is refused.
				if (!Failed() && Pos != End)
				{
					Fail(ESaveGameLoadResult::Corrupt, FString::Printf(TEXT("property %s has %d bytes it does not use"), *ForLog(Name), End - Pos));
				}
			}
			else if (bKnown && IsNumericCode(Saved.Code) && IsNumericCode(Current.Code))
			{
				// The numeric codes are given to plain numeric properties alone; enums have their
				// own code. The cast therefore yields a property.
				ConvertNumber(Saved.Code, CastField<FNumericProperty>(Property), Property->ContainerPtrToValuePtr<void>(Container, static_cast<int32>(ArrayIndex)));
				if (!Failed() && Pos != End)
				{
					Fail(ESaveGameLoadResult::Corrupt, FString::Printf(TEXT("property %s has a number of the wrong size"), *ForLog(Name)));
				}
			}
			else
			{
				UE_LOG(LogSaveGame, Verbose, TEXT("Skipping saved property %s of %s: %s"), *ForLog(Name), *Struct->GetName(), bKnown ? TEXT("its type changed") : TEXT("not a stored property"));
				// The size from the tag is enough to get past the value, even if its type no
				// longer exists.
				Pos = End;
			}
			// Restored before the failure test, so the outer bound is back on both paths.
			Limit = OuterLimit;
			if (Failed())
			{
				return false;
			}
		}
		return true;
	}

	bool BoolValue(bool& Out)
	{
		uint8 Byte = 0;
		if (!Number(Byte))
		{
			return false;
		}
		// FWriter stores 0 or 1, so another byte counts as damage and not as true.
		if (Byte > 1)
		{
			return Fail(ESaveGameLoadResult::Corrupt, FString::Printf(TEXT("a bool stored as %u"), Byte));
		}
		Out = Byte != 0;
		return true;
	}

	/** A number stored as T into a numeric property of another kind (a member whose type changed). */
	template <class T>
	void ConvertFrom(const FNumericProperty* Property, void* Value)
	{
		T Read = T();
		if (!Number(Read))
		{
			return;
		}
		if (Property->IsFloatingPoint())
		{
			// Integers beyond 2^53 can lose their last digits here: 9007199254740993 becomes
			// 9007199254740992.
			Property->SetFloatingPointPropertyValue(Value, static_cast<double>(Read));
		}
		else if constexpr (std::is_floating_point_v<T>)
		{
			// NaN and values no integer holds keep the default instead of converting undefinedly.
			if (Read == Read && Read > -9.2e18 && Read < 9.2e18)
			{
				// The cast cuts toward zero: 3.9 becomes 3 and -3.9 becomes -3.
				Property->SetIntPropertyValue(Value, static_cast<int64>(Read));
			}
		}
		else if constexpr (std::is_signed_v<T>)
		{
			Property->SetIntPropertyValue(Value, static_cast<int64>(Read));
		}
		else
		{
			// Goes in as unsigned, so a value above the int64 maximum is not turned negative on
			// the way.
			Property->SetIntPropertyValue(Value, static_cast<uint64>(Read));
		}
	}

	// Chooses by the saved code, since that decides how many bytes are in the file: an Int16 saved
	// for what is now an int64 member takes 2 bytes. The default case is not reached, because the
	// caller tests IsNumericCode first.
	void ConvertNumber(ETypeCode Code, const FNumericProperty* Property, void* Value)
	{
		switch (Code)
		{
		case ETypeCode::Int8:
			return ConvertFrom<int8>(Property, Value);
		case ETypeCode::Int16:
			return ConvertFrom<int16>(Property, Value);
		case ETypeCode::Int32:
			return ConvertFrom<int32>(Property, Value);
		case ETypeCode::Int64:
			return ConvertFrom<int64>(Property, Value);
		case ETypeCode::UInt8:
			return ConvertFrom<uint8>(Property, Value);
		case ETypeCode::UInt16:
			return ConvertFrom<uint16>(Property, Value);
		case ETypeCode::UInt32:
			return ConvertFrom<uint32>(Property, Value);
		case ETypeCode::UInt64:
			return ConvertFrom<uint64>(Property, Value);
		case ETypeCode::Float:
			return ConvertFrom<float>(Property, Value);
		case ETypeCode::Double:
			return ConvertFrom<double>(Property, Value);
		default:
			return;
		}
	}

	// Underlying is null for a byte property with an enum, whose value is a single uint8. An empty
	// name means the number itself is the value.
	bool EnumValue(const UEnum* Enum, const FNumericProperty* Underlying, void* Value)
	{
		FString Name;
		int64 Raw = 0;
		if (!String(Name, SaveGameFormat::MaxNameChars) || !Number(Raw))
		{
			return false;
		}
		if (Name.IsEmpty())
		{
			if (Underlying)
			{
				Underlying->SetIntPropertyValue(Value, Raw);
			}
			else
			{
				*static_cast<uint8*>(Value) = static_cast<uint8>(Raw);
			}
			return true;
		}
		// The last entry is the generated _MAX.
		for (int32 Index = 0; Index + 1 < Enum->NumEnums(); ++Index)
		{
			if (Enum->GetNameStringByIndex(Index).Equals(Name, ESearchCase::CaseSensitive))
			{
				// Takes the enumerator's current number and ignores the saved one, so renumbering
				// an enum does no harm: a name saved with 2 that now has 5 loads as 5.
				const int64 Found = Enum->GetValueByIndex(Index);
				if (Underlying)
				{
					Underlying->SetIntPropertyValue(Value, Found);
				}
				else
				{
					*static_cast<uint8*>(Value) = static_cast<uint8>(Found);
				}
				return true;
			}
		}
		// Not a failure: name and number are already consumed, so reading goes on with the next
		// value.
		UE_LOG(LogSaveGame, Log, TEXT("Enumerator %s is no longer in %s; the default is kept"), *ForLog(Name), *Enum->GetName());
		return true;
	}

	bool TextValue(FText& Out)
	{
		uint8 Kind = 0;
		if (!Number(Kind))
		{
			return false;
		}
		if (Kind > static_cast<uint8>(ETextKind::StringTable))
		{
			return Fail(ESaveGameLoadResult::Corrupt, FString::Printf(TEXT("unknown text kind %u"), Kind));
		}
		FString First;
		FString Key;
		FString Display;
		// These two strings exist for these kinds alone and come before the display string, as
		// FWriter::TextValue wrote them.
		if (Kind == static_cast<uint8>(ETextKind::StringTable) || Kind == static_cast<uint8>(ETextKind::Localizable))
		{
			if (!String(First, SaveGameFormat::MaxNameChars) || !String(Key, SaveGameFormat::MaxNameChars))
			{
				return false;
			}
		}
		if (!String(Display, SaveGameFormat::MaxStringChars))
		{
			return false;
		}
		switch (static_cast<ETextKind>(Kind))
		{
		case ETextKind::Plain:
			Out = FText::FromString(MoveTemp(Display));
			break;
		case ETextKind::CultureInvariant:
			Out = FText::AsCultureInvariant(MoveTemp(Display));
			break;
		case ETextKind::Localizable:
			Out = FText::AsLocalizable_Advanced(*First, *Key, *Display);
			break;
		case ETextKind::StringTable:
			// Display had to be read to get past it, but the text comes from the table.
			Out = FText::FromStringTable(FName(*First), Key);
			break;
		}
		return true;
	}

	// Gives null both when there is no restriction and when the named struct cannot be found.
	// InstancedValue therefore tests for the metadata itself before it calls this.
	const UScriptStruct* FindBaseStruct(const FProperty* MetaOwner)
	{
		if (!MetaOwner || !MetaOwner->HasMetaData(TEXT("BaseStruct")))
		{
			return nullptr;
		}
		const FString& Base = MetaOwner->GetMetaData(TEXT("BaseStruct"));
		if (Base.StartsWith(TEXT("/")))
		{
			return FindObject<UScriptStruct>(nullptr, *Base);
		}
		// Reflected struct names lack the F of their C++ names, so FItemData is looked up as
		// ItemData. The full name is tried second, for a struct such as Fruit, which would be cut
		// to ruit.
		const FString Short = (Base.Len() > 1 && Base[0] == TEXT('F')) ? Base.Mid(1) : Base;
		if (const UScriptStruct* Found = FindFirstObject<UScriptStruct>(*Short))
		{
			return Found;
		}
		return FindFirstObject<UScriptStruct>(*Base);
	}

	bool InstancedValue(FInstancedStruct& Instanced, const FProperty* MetaOwner, int32 Depth)
	{
		FString Path;
		if (!String(Path, SaveGameFormat::MaxNameChars))
		{
			return false;
		}
		if (Path.IsEmpty())
		{
			Instanced.Reset();
			return true;
		}
		// Finds struct types that are already registered and loads nothing. A name without a
		// leading slash is not looked up.
		const UScriptStruct* Type = Path.StartsWith(TEXT("/")) ? FindObject<UScriptStruct>(nullptr, *Path) : nullptr;
		if (!Type || Type == FInstancedStruct::StaticStruct())
		{
			return Fail(ESaveGameLoadResult::Corrupt, FString::Printf(TEXT("an instanced struct of unregistered type %s"), *ForLog(Path)));
		}
		if (MetaOwner && MetaOwner->HasMetaData(TEXT("BaseStruct")))
		{
			const UScriptStruct* Base = FindBaseStruct(MetaOwner);
			// A restriction that cannot be resolved cannot be checked either, so the value is
			// refused, not let through.
			if (!Base)
			{
				return Fail(ESaveGameLoadResult::Corrupt, FString::Printf(TEXT("property %s names an unknown base struct %s"), *MetaOwner->GetName(), *MetaOwner->GetMetaData(TEXT("BaseStruct"))));
			}
			if (!Type->IsChildOf(Base))
			{
				return Fail(ESaveGameLoadResult::Corrupt, FString::Printf(TEXT("an instanced struct of type %s where %s expects %s"), *ForLog(Path), *MetaOwner->GetName(), *Base->GetName()));
			}
		}
		// Starts the instance with the defaults of its type, which stay in place for members the
		// file does not mention.
		Instanced.InitializeAs(Type);
		return StructValue(Type, Instanced.GetMutableMemory(), Depth + 1);
	}

	// Must read exactly the form FWriter::StructValue chose. The encoding is worked out from the
	// struct again, as the file does not name it.
	bool StructValue(const UScriptStruct* Struct, void* Value, int32 Depth)
	{
		switch (GetStructEncoding(Struct))
		{
		case EStructEncoding::Ticks:
		{
			int64 Ticks = 0;
			if (!Number(Ticks))
			{
				return false;
			}
			if (Struct == TBaseStructure<FDateTime>::Get())
			{
				*static_cast<FDateTime*>(Value) = FDateTime(Ticks);
			}
			else
			{
				*static_cast<FTimespan*>(Value) = FTimespan(Ticks);
			}
			return true;
		}
		case EStructEncoding::Path:
		{
			FString Path;
			if (!String(Path, SaveGameFormat::MaxNameChars))
			{
				return false;
			}
			static_cast<FSoftObjectPath*>(Value)->SetPath(Path);
			return true;
		}
		case EStructEncoding::Text:
		{
			FString Text;
			if (!String(Text, SaveGameFormat::MaxNameChars))
			{
				return false;
			}
			if (!Struct->GetCppStructOps().ImportText(*Text, Value))
			{
				// The whole string is already consumed, so text that does not parse affects this
				// value alone and the rest of the file still loads.
				UE_LOG(LogSaveGame, Log, TEXT("Saved %s value \"%s\" does not read; the default is kept"), *Struct->GetName(), *ForLog(Text));
			}
			return true;
		}
		case EStructEncoding::Tagged:
			return PropertyList(Struct, Value, Depth);
		}
		return true;
	}

	UObject* ObjectValue(const UClass* Class)
	{
		FString Path;
		// Null stands for a failed read, an empty path and a path without a leading slash alike. A
		// failed read is also recorded in the reader, so callers can assign the null and leave the
		// rest to Failed.
		if (!String(Path, SaveGameFormat::MaxNameChars) || Path.IsEmpty() || !Path.StartsWith(TEXT("/")))
		{
			return nullptr;
		}
		// Searches objects already in memory and loads none, so a reference to an object that is
		// not loaded becomes null.
		return StaticFindObject(Class, nullptr, *Path);
	}

	/** Reads one value of a stored property kind; MetaOwner is the member whose metadata applies (containers pass theirs down). */
	bool Value(const FProperty* Property, void* Value, const FProperty* MetaOwner, int32 Depth)
	{
		if (Depth > SaveGameFormat::MaxDepth)
		{
			return Fail(ESaveGameLoadResult::Corrupt, TEXT("values nested too deeply"));
		}
		if (Property->IsA<FBoolProperty>())
		{
			bool bValue = false;
			if (BoolValue(bValue))
			{
				*static_cast<bool*>(Value) = bValue;
			}
		}
		else if (const FByteProperty* Byte = CastField<FByteProperty>(Property); Byte && Byte->Enum)
		{
			EnumValue(Byte->Enum, nullptr, Value);
		}
		else if (const FEnumProperty* Enum = CastField<FEnumProperty>(Property))
		{
			EnumValue(Enum->GetEnum(), Enum->GetUnderlyingProperty(), Value);
		}
		else if (Property->IsA<FInt8Property>())
		{
			Number(*static_cast<int8*>(Value));
		}
		else if (Property->IsA<FInt16Property>())
		{
			Number(*static_cast<int16*>(Value));
		}
		else if (Property->IsA<FIntProperty>())
		{
			Number(*static_cast<int32*>(Value));
		}
		else if (Property->IsA<FInt64Property>())
		{
			Number(*static_cast<int64*>(Value));
		}
		else if (Property->IsA<FByteProperty>())
		{
			Number(*static_cast<uint8*>(Value));
		}
		else if (Property->IsA<FUInt16Property>())
		{
			Number(*static_cast<uint16*>(Value));
		}
		else if (Property->IsA<FUInt32Property>())
		{
			Number(*static_cast<uint32*>(Value));
		}
		else if (Property->IsA<FUInt64Property>())
		{
			Number(*static_cast<uint64*>(Value));
		}
		else if (Property->IsA<FFloatProperty>())
		{
			Number(*static_cast<float*>(Value));
		}
		else if (Property->IsA<FDoubleProperty>())
		{
			Number(*static_cast<double*>(Value));
		}
		else if (Property->IsA<FStrProperty>())
		{
			String(*static_cast<FString*>(Value), SaveGameFormat::MaxStringChars);
		}
		else if (Property->IsA<FNameProperty>())
		{
			FString Name;
			if (String(Name, SaveGameFormat::MaxNameChars))
			{
				*static_cast<FName*>(Value) = FName(*Name);
			}
		}
		else if (Property->IsA<FTextProperty>())
		{
			TextValue(*static_cast<FText*>(Value));
		}
		else if (const FStructProperty* StructProperty = CastField<FStructProperty>(Property))
		{
			if (StructProperty->Struct == FInstancedStruct::StaticStruct())
			{
				// Passes MetaOwner, not Property: for an array of instanced structs, the
				// BaseStruct metadata sits on the array member and not on its element.
				InstancedValue(*static_cast<FInstancedStruct*>(Value), MetaOwner, Depth);
			}
			else
			{
				StructValue(StructProperty->Struct, Value, Depth);
			}
		}
		else if (const FArrayProperty* Array = CastField<FArrayProperty>(Property))
		{
			FTypeDesc Inner;
			// Needed for the size estimate alone. The result can be ignored because the container
			// was described, element type included, before its value is read.
			DescribeProperty(Array->Inner, Inner);
			uint32 Num = 0;
			if (!Count(Num, MinEncodedBytes(Inner), TEXT("an array")))
			{
				return false;
			}
			Array->Ops.Empty(Value);
			// Grows with what was read, so a large count the data does not back allocates nothing.
			int32 Allocated = 0;
			for (int32 Index = 0; Index < static_cast<int32>(Num) && !Failed(); ++Index)
			{
				if (Index >= Allocated)
				{
					// For 100 elements the steps are 16, 32, 64 and 100. The cap at Num makes the
					// final size exact, so a complete array has no spare elements.
					Allocated = FMath::Min<int32>(static_cast<int32>(Num), FMath::Max(16, Allocated * 2));
					Array->Ops.Resize(Value, Allocated);
				}
				// The element is looked up again each time, because Resize can move the storage.
				this->Value(Array->Inner, Array->Ops.GetElement(Value, Index), MetaOwner, Depth + 1);
			}
			// The array may have been resized past the last element read, so it is emptied rather
			// than left with unread entries.
			if (Failed())
			{
				Array->Ops.Empty(Value);
			}
		}
		else if (const FSetProperty* Set = CastField<FSetProperty>(Property))
		{
			FTypeDesc Inner;
			DescribeProperty(Set->ElementProp, Inner);
			uint32 Num = 0;
			if (!Count(Num, MinEncodedBytes(Inner), TEXT("a set")))
			{
				return false;
			}
			Set->Ops.Empty(Value);
			for (uint32 Index = 0; Index < Num && !Failed(); ++Index)
			{
				// An element's hash depends on its value, so it must be complete before it goes
				// into the set. A new temporary each round keeps one element's data out of the
				// next.
				FTemporaryValue Element(Set->ElementProp);
				if (this->Value(Set->ElementProp, Element.Get(), MetaOwner, Depth + 1))
				{
					Set->Ops.Add(Value, Element.Get());
				}
			}
		}
		else if (const FMapProperty* Map = CastField<FMapProperty>(Property))
		{
			FTypeDesc Key;
			FTypeDesc MapValue;
			DescribeProperty(Map->KeyProp, Key);
			DescribeProperty(Map->ValueProp, MapValue);
			uint32 Num = 0;
			if (!Count(Num, MinEncodedBytes(Key) + MinEncodedBytes(MapValue), TEXT("a map")))
			{
				return false;
			}
			Map->Ops.Empty(Value);
			for (uint32 Index = 0; Index < Num && !Failed(); ++Index)
			{
				FTemporaryValue KeyValue(Map->KeyProp);
				if (this->Value(Map->KeyProp, KeyValue.Get(), MetaOwner, Depth + 1))
				{
					// The value is read straight into the slot made for its key. If that fails,
					// the key is already in the map, but the public readers then discard or reset
					// the whole result.
					this->Value(Map->ValueProp, Map->Ops.Add(Value, KeyValue.Get()), MetaOwner, Depth + 1);
				}
			}
		}
		else if (const FObjectProperty* ObjectProperty = CastField<FObjectProperty>(Property))
		{
			UObject* Object = ObjectValue(ObjectProperty->PropertyClass);
			// An object that is missing or not accepted gives null, not a failed load.
			ObjectProperty->SetObjectPropertyValue(Value, Object && ObjectProperty->AcceptsObject(Object) ? Object : nullptr);
		}
		else if (const FWeakObjectProperty* Weak = CastField<FWeakObjectProperty>(Property))
		{
			Weak->SetObjectPropertyValue(Value, ObjectValue(Weak->PropertyClass));
		}
		else if (const FInterfaceProperty* Interface = CastField<FInterfaceProperty>(Property))
		{
			// Searches without a class because unrelated classes can implement the same interface.
			// The address lookup decides whether the object fits.
			UObject* Object = ObjectValue(nullptr);
			void* Address = Object ? Object->GetInterfaceAddress(Interface->InterfaceClass) : nullptr;
			*static_cast<FScriptInterface*>(Value) = Address ? FScriptInterface(Object, Address) : FScriptInterface();
		}
		else if (Property->IsA<FSoftObjectProperty>())
		{
			FString Path;
			if (String(Path, SaveGameFormat::MaxNameChars))
			{
				*static_cast<FSoftObjectPtr*>(Value) = FSoftObjectPtr(FSoftObjectPath(Path));
			}
		}
		// The branches above ignore their own results; a failure in one of them is still recorded
		// and shows up here.
		return !Failed();
	}

	/** Magic, version and class path. */
	bool Header(FString& OutClassPath)
	{
		uint32 FileMagic = 0;
		uint32 FileVersion = 0;
		if (Limit > SaveGameFormat::MaxFileBytes)
		{
			return Fail(ESaveGameLoadResult::TooLarge, FString::Printf(TEXT("a file of %d bytes"), Limit));
		}
		// Makes sure the magic can be read, so the result of the next call needs no check.
		if (Limit < 4)
		{
			return Fail(ESaveGameLoadResult::Truncated, TEXT("too short for a save game"));
		}
		Number(FileMagic);
		if (FileMagic != SaveGameFormat::Magic)
		{
			return Fail(ESaveGameLoadResult::NotASaveGame, TEXT("not a save game"));
		}
		if (!Number(FileVersion))
		{
			return false;
		}
		// Version 0 is not valid, and a newer version may have a layout this code does not know.
		// Older versions pass.
		if (FileVersion == 0 || FileVersion > SaveGameFormat::Version)
		{
			return Fail(ESaveGameLoadResult::UnsupportedVersion, FString::Printf(TEXT("format version %u"), FileVersion));
		}
		if (!String(OutClassPath, SaveGameFormat::MaxNameChars))
		{
			return false;
		}
		// In these files the property list follows the class path directly, without size and
		// checksum.
		if (FileVersion < SaveGameFormat::FirstChecksummedVersion)
		{
			return true;
		}
		uint32 PayloadBytes = 0;
		uint32 Stored = 0;
		if (!Number(PayloadBytes) || !Number(Stored))
		{
			return false;
		}
		// The size first, so that a cut-off file is still reported as one.
		if (int64(PayloadBytes) > Remaining())
		{
			return Fail(ESaveGameLoadResult::Truncated, FString::Printf(TEXT("a payload of %u bytes where %lld remain"), PayloadBytes, Remaining()));
		}
		if (int64(PayloadBytes) < Remaining())
		{
			return Fail(ESaveGameLoadResult::Corrupt, FString::Printf(TEXT("%lld bytes after a payload of %u"), Remaining() - PayloadBytes, PayloadBytes));
		}
		// The two checks above leave only a payload that reaches exactly to the end, so everything
		// from Pos on is covered.
		const uint32 Computed = Crc32(Data + Pos, Limit - Pos);
		if (Stored != Computed)
		{
			return Fail(ESaveGameLoadResult::ChecksumMismatch, FString::Printf(TEXT("the data does not match its checksum (%08x stored, %08x computed)"), Stored, Computed));
		}
		return true;
	}

	// Call after the last value. It finds leftover bytes that the values did not use, which
	// matters most for bare structs and older versions, where no payload size was compared.
	bool ExpectEnd()
	{
		if (!Failed() && Pos != Limit)
		{
			return Fail(ESaveGameLoadResult::Corrupt, FString::Printf(TEXT("%d bytes after the data"), Limit - Pos));
		}
		return !Failed();
	}

private:
	const uint8* Data;
	int64 Limit;
	int64 Pos = 0;
	ESaveGameLoadResult Result = ESaveGameLoadResult::Success;
	FString Reason;
};

void LogRefusal(const FReader& Reader, const TCHAR* What)
{
	UE_LOG(LogSaveGame, Warning, TEXT("Refused %s: %s (%s)"), What, *Reader.GetReason(), LexToString(Reader.GetResult()));
}

// Finds classes already in memory and gives null for a short name; the callers report null as
// UnknownClass.
const UClass* FindHeaderClass(const FString& Path)
{
	return Path.StartsWith(TEXT("/")) ? FindObject<UClass>(nullptr, *Path) : nullptr;
}
} // namespace

// The output is cleared before the checks, so after a false result it is empty and holds nothing
// from an earlier call.
bool FSaveGameWriter::WriteObject(const UObject* Object, TArray<uint8>& OutBytes, const FSaveGameWriteOptions& Options)
{
	OutBytes.Reset();
	if (!Object || !Object->GetClass())
	{
		return false;
	}
	FWriter Writer(OutBytes, Options);
	WriteHeader(Writer, Object->GetClass());
	// Taken between header and payload. The two zeros hold the place that SealPayload fills once
	// the property list is complete.
	const int32 SealOffset = OutBytes.Num();
	Writer.Number<uint32>(0);
	Writer.Number<uint32>(0);
	Writer.PropertyList(Object->GetClass(), Object);
	SealPayload(OutBytes, SealOffset);
	return true;
}

// Writes no class path, version or checksum, so whoever reads the bytes must already know the
// struct type and pass it to ReadStruct.
bool FSaveGameWriter::WriteStruct(const UScriptStruct* Struct, const void* Value, TArray<uint8>& OutBytes, const FSaveGameWriteOptions& Options)
{
	OutBytes.Reset();
	if (!Struct || !Value)
	{
		return false;
	}
	FWriter Writer(OutBytes, Options);
	Writer.StructValue(Struct, Value);
	return true;
}

// Gives the same number SealPayload stores when Payload is the bytes after the size and checksum
// fields.
uint32 SaveGameFormat::ComputeChecksum(TArrayView<const uint8> Payload)
{
	return Crc32(Payload.GetData(), Payload.Num());
}

// Goes through the whole header check, which for versions with a checksum includes a pass over the
// payload. The class itself is not looked up, so success does not mean that it exists.
ESaveGameLoadResult FSaveGameReader::PeekClassPath(TArrayView<const uint8> Bytes, FString& OutClassPath)
{
	OutClassPath.Empty();
	FReader Reader(Bytes.GetData(), Bytes.Num());
	Reader.Header(OutClassPath);
	// The path may already be filled in when a later check, such as the checksum, fails.
	if (Reader.Failed())
	{
		OutClassPath.Empty();
	}
	return Reader.GetResult();
}

// Header, class lookup and class checks all come before construction, so a file refused by them
// creates no object. Each failure returns null, and the reason goes to OutResult if it is given.
UObject* FSaveGameReader::ReadObject(TArrayView<const uint8> Bytes, const UClass* ExpectedClass, UObject* Outer, ESaveGameLoadResult* OutResult)
{
	auto Finish = [OutResult](ESaveGameLoadResult Result, UObject* Object)
	{
		if (OutResult)
		{
			*OutResult = Result;
		}
		return Object;
	};
	FReader Reader(Bytes.GetData(), Bytes.Num());
	FString ClassPath;
	if (!Reader.Header(ClassPath))
	{
		LogRefusal(Reader, TEXT("a save game"));
		return Finish(Reader.GetResult(), nullptr);
	}
	const UClass* Class = FindHeaderClass(ClassPath);
	if (!Class)
	{
		UE_LOG(LogSaveGame, Warning, TEXT("Refused a save game of unknown class %s"), *ForLog(ClassPath));
		return Finish(ESaveGameLoadResult::UnknownClass, nullptr);
	}
	// The file names the class to construct, so without an expected class nothing would limit the
	// choice. Null is refused instead of meaning any class.
	if (!ExpectedClass)
	{
		UE_LOG(LogSaveGame, Warning, TEXT("Refused a save game of class %s: no expected class was given"), *ForLog(ClassPath));
		return Finish(ESaveGameLoadResult::WrongClass, nullptr);
	}
	const UClass* Expected = ExpectedClass;
	if (!Class->IsChildOf(Expected) || Class->HasAnyClassFlags(CLASS_Abstract | CLASS_Interface))
	{
		UE_LOG(LogSaveGame, Warning, TEXT("Refused a save game of class %s where %s was expected"), *ForLog(ClassPath), *Expected->GetPathName());
		return Finish(ESaveGameLoadResult::WrongClass, nullptr);
	}
	// The new object starts with the class defaults, which stay for members the file does not
	// mention.
	UObject* Object = StaticConstructObject_Internal(Class, Outer, NAME_None, RF_NoFlags);
	if (!Object)
	{
		return Finish(ESaveGameLoadResult::WrongClass, nullptr);
	}
	if (!Reader.PropertyList(Class, Object, 0) || !Reader.ExpectEnd())
	{
		LogRefusal(Reader, *FString::Printf(TEXT("a save game of class %s"), *ForLog(ClassPath)));
		// The object may be partly filled, so it is discarded and not returned.
		Object->ConditionalBeginDestroy();
		return Finish(Reader.GetResult(), nullptr);
	}
	return Finish(ESaveGameLoadResult::Success, Object);
}

ESaveGameLoadResult FSaveGameReader::ReadIntoObject(TArrayView<const uint8> Bytes, UObject* Object)
{
	if (!Object)
	{
		return ESaveGameLoadResult::WrongClass;
	}
	FReader Reader(Bytes.GetData(), Bytes.Num());
	FString ClassPath;
	if (!Reader.Header(ClassPath))
	{
		LogRefusal(Reader, TEXT("a save game"));
		return Reader.GetResult();
	}
	const UClass* Class = FindHeaderClass(ClassPath);
	if (!Class)
	{
		UE_LOG(LogSaveGame, Warning, TEXT("Refused a save game of unknown class %s"), *ForLog(ClassPath));
		return ESaveGameLoadResult::UnknownClass;
	}
	// The file may hold a class derived from the object's. Reading then uses the object's own
	// class, and saved members it lacks are skipped.
	if (!Class->IsChildOf(Object->GetClass()))
	{
		UE_LOG(LogSaveGame, Warning, TEXT("Refused a save game of class %s for an object of class %s"), *ForLog(ClassPath), *Object->GetClass()->GetPathName());
		return ESaveGameLoadResult::WrongClass;
	}
	// Read into a scratch object so that a refused file leaves the target untouched.
	UObject* Scratch = StaticDuplicateObject(Object, nullptr);
	if (!Scratch)
	{
		return ESaveGameLoadResult::WrongClass;
	}
	// The scratch object starts as a copy of the target, so members missing from the file keep the
	// target's values and not the class defaults.
	if (!Reader.PropertyList(Object->GetClass(), Scratch, 0) || !Reader.ExpectEnd())
	{
		LogRefusal(Reader, *FString::Printf(TEXT("a save game of class %s"), *ForLog(ClassPath)));
		Scratch->ConditionalBeginDestroy();
		return Reader.GetResult();
	}
	for (TFieldIterator<FProperty> It(Object->GetClass()); It; ++It)
	{
		// Uses the same test as PropertyList, so members that are not stored, such as transient
		// ones, keep what the target holds.
		if (ShouldStore(*It, FSaveGameWriteOptions()))
		{
			// Copies the complete value, which for a fixed-size array means all its elements.
			It->CopyCompleteValue_InContainer(Object, Scratch);
		}
	}
	Scratch->ConditionalBeginDestroy();
	return ESaveGameLoadResult::Success;
}

// Value must point to an initialized struct. Members the file does not mention keep their values
// on success; on failure the struct is reset to its defaults.
ESaveGameLoadResult FSaveGameReader::ReadStruct(TArrayView<const uint8> Bytes, const UScriptStruct* Struct, void* Value)
{
	if (!Struct || !Value)
	{
		return ESaveGameLoadResult::Corrupt;
	}
	FReader Reader(Bytes.GetData(), Bytes.Num());
	// Header makes this check for whole save games, but a bare struct has no header.
	if (Bytes.Num() > SaveGameFormat::MaxFileBytes)
	{
		Reader.Fail(ESaveGameLoadResult::TooLarge, TEXT("too large"));
	}
	else
	{
		// The result can be ignored because ExpectEnd adds no second failure and Failed is tested
		// below.
		Reader.StructValue(Struct, Value, 0);
		Reader.ExpectEnd();
	}
	if (Reader.Failed())
	{
		LogRefusal(Reader, *FString::Printf(TEXT("a saved %s"), *Struct->GetName()));
		// Destroying first releases strings and arrays that were already read; initializing over
		// them would leak their memory.
		Struct->DestroyStruct(Value);
		Struct->InitializeStruct(Value);
	}
	return Reader.GetResult();
}
