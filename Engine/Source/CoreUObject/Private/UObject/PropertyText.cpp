// The text form of property values: what config files, defaults and copy/paste read and write.

#include "UObject/UnrealType.h"

#include "ObjectRegistry.h"
#include "StructUtils/InstancedStruct.h"
#include "UObject/ScriptInterface.h"
#include "UObject/SoftObjectPtr.h"

#include <charconv>
#include <string>

namespace
{
	// Newlines count as space, so a list or struct value may be spread over several lines.
	bool IsSpace(TCHAR Char)
	{
		return Char == TEXT(' ') || Char == TEXT('\t') || Char == TEXT('\r') || Char == TEXT('\n');
	}

	// Stops at the terminating zero, as that is not a space; callers can test *Cursor straight
	// away.
	const TCHAR* SkipSpace(const TCHAR* Cursor)
	{
		while (IsSpace(*Cursor))
		{
			++Cursor;
		}
		return Cursor;
	}

	// The flag is set for everything nested in a struct or container. It decides both whether
	// strings are quoted on export and where a bare value ends on import.
	bool IsDelimited(uint32 PortFlags)
	{
		return (PortFlags & PPF_Delimited) != 0;
	}

	// The counterpart of ReadQuoted. The text a"b becomes "a\"b", and newlines and tabs become \n
	// and \t so that the value stays on one line.
	void AppendQuoted(FString& Out, const FString& Value)
	{
		Out.AppendChar(TEXT('"'));
		for (int32 Index = 0; Index < Value.Len(); ++Index)
		{
			const TCHAR Char = Value[Index];
			if (Char == TEXT('"') || Char == TEXT('\\'))
			{
				Out.AppendChar(TEXT('\\'));
				Out.AppendChar(Char);
			}
			else if (Char == TEXT('\n'))
			{
				Out += TEXT("\\n");
			}
			else if (Char == TEXT('\t'))
			{
				Out += TEXT("\\t");
			}
			else
			{
				Out.AppendChar(Char);
			}
		}
		Out.AppendChar(TEXT('"'));
	}

	/** Quoted inside a struct or container, where a bare value would end at the first ',' or ')'. */
	void AppendText(FString& Out, const FString& Value, uint32 PortFlags)
	{
		if (IsDelimited(PortFlags))
		{
			AppendQuoted(Out, Value);
		}
		else
		{
			Out += Value;
		}
	}

	/** "(a,b,c)": calls ReadElement at each element; null on malformed text. */
	template<class ReadElementType>
	const TCHAR* ReadList(const TCHAR* Buffer, ReadElementType ReadElement)
	{
		const TCHAR* Cursor = SkipSpace(Buffer);
		if (*Cursor != TEXT('('))
		{
			return nullptr;
		}
		Cursor = SkipSpace(Cursor + 1);
		while (*Cursor != TEXT(')'))
		{
			// ReadElement must stop at the ',' or ')' that ends its element, or at space before
			// it, and must not consume that delimiter.
			Cursor = ReadElement(Cursor);
			if (!Cursor)
			{
				return nullptr;
			}
			Cursor = SkipSpace(Cursor);
			if (*Cursor == TEXT(','))
			{
				// The loop test comes next, so "(1,2,)" is accepted and gives two elements, and
				// "()" never calls ReadElement.
				Cursor = SkipSpace(Cursor + 1);
			}
			else if (*Cursor != TEXT(')'))
			{
				return nullptr;
			}
		}
		return Cursor + 1;
	}

	/** Cursor at the opening quote; null when the string does not end. */
	const TCHAR* ReadQuoted(const TCHAR* Cursor, FString& Out)
	{
		++Cursor;
		while (*Cursor && *Cursor != TEXT('"'))
		{
			// The test of Cursor[1] keeps a backslash at the very end of the text from stepping
			// over the terminating zero. An escape other than \n and \t yields the character
			// itself, which covers \" and \\.
			if (*Cursor == TEXT('\\') && Cursor[1])
			{
				++Cursor;
				Out.AppendChar(*Cursor == TEXT('n') ? TEXT('\n') : (*Cursor == TEXT('t') ? TEXT('\t') : *Cursor));
				++Cursor;
				continue;
			}
			// Characters are appended and Out is never cleared, so a caller that reuses a string
			// must empty it first.
			Out.AppendChar(*Cursor++);
		}
		return *Cursor == TEXT('"') ? Cursor + 1 : nullptr;
	}

	/** A bare value: to the end of the text, or inside a struct or container to the next ',' or ')'. */
	const TCHAR* ReadToken(const TCHAR* Cursor, FString& Out, uint32 PortFlags)
	{
		Cursor = SkipSpace(Cursor);
		// The delimiter itself is left for the caller. In delimited mode "12 , 3)" yields "12"
		// with the cursor on the ','; otherwise the whole rest of the text is the value.
		while (*Cursor && !(IsDelimited(PortFlags) && (*Cursor == TEXT(',') || *Cursor == TEXT(')'))))
		{
			Out.AppendChar(*Cursor++);
		}
		Out.TrimEndInline();
		return Cursor;
	}

	/** A string value, quoted or bare. */
	const TCHAR* ReadString(const TCHAR* Cursor, FString& Out, uint32 PortFlags)
	{
		Cursor = SkipSpace(Cursor);
		if (*Cursor == TEXT('"'))
		{
			return ReadQuoted(Cursor, Out);
		}
		return ReadToken(Cursor, Out, PortFlags);
	}

	/** Skips one value of any shape (for fields the struct does not have). */
	const TCHAR* SkipValue(const TCHAR* Cursor)
	{
		// Depth counts open parentheses, so only a ',' or ')' at the outer level ends the value.
		// For "(1,(2,3)),Y=4" the cursor stops at the comma before Y.
		int32 Depth = 0;
		Cursor = SkipSpace(Cursor);
		while (*Cursor)
		{
			// Quoted parts are skipped as a unit, since a comma or parenthesis inside them is
			// plain text.
			if (*Cursor == TEXT('"'))
			{
				FString Ignored;
				Cursor = ReadQuoted(Cursor, Ignored);
				if (!Cursor)
				{
					return nullptr;
				}
				continue;
			}
			if (*Cursor == TEXT('('))
			{
				++Depth;
			}
			else if (*Cursor == TEXT(')'))
			{
				if (Depth == 0)
				{
					return Cursor;
				}
				--Depth;
			}
			else if (*Cursor == TEXT(',') && Depth == 0)
			{
				return Cursor;
			}
			++Cursor;
		}
		// Text that ends inside an open parenthesis is malformed; a bare value may simply run to
		// the end.
		return Depth == 0 ? Cursor : nullptr;
	}

	// std::from_chars takes only char. Anything outside ASCII becomes '?', which is no part of a
	// number and so makes the parse fail.
	std::string Narrow(const FString& Text)
	{
		std::string Result;
		for (int32 Index = 0; Index < Text.Len(); ++Index)
		{
			const TCHAR Char = Text[Index];
			Result.push_back(Char < 128 ? static_cast<char>(Char) : '?');
		}
		return Result;
	}

	// The whole trimmed text must be a number: "12abc" fails because parsing stops before End, and
	// a value that does not fit T, such as "300" for int8, fails through the error code. The
	// format does not depend on the locale.
	template<class T>
	bool ParseNumber(const FString& Text, T& Out)
	{
		std::string Digits = Narrow(Text.TrimStartAndEnd());
		// from_chars does not accept a leading plus sign, so it is removed first.
		if (!Digits.empty() && Digits[0] == '+')
		{
			Digits.erase(0, 1);
		}
		if (Digits.empty())
		{
			return false;
		}
		const char* End = Digits.data() + Digits.size();
		if constexpr (std::is_floating_point_v<T>)
		{
			// Accepts the C++ float suffix: "1.5f" is parsed as "1.5".
			if (Digits.back() == 'f' || Digits.back() == 'F')
			{
				--End;
			}
			const auto Result = std::from_chars(Digits.data(), End, Out);
			return Result.ec == std::errc() && Result.ptr == End;
		}
		else
		{
			int Base = 10;
			const char* Begin = Digits.data();
			// from_chars does not understand the 0x prefix, so it is skipped and the base set by
			// hand: "0x1F" gives 31. A bare "0x" stays in base 10 and fails at the 'x'.
			if (Digits.size() > 2 && Digits[0] == '0' && (Digits[1] == 'x' || Digits[1] == 'X'))
			{
				Base = 16;
				Begin += 2;
			}
			const auto Result = std::from_chars(Begin, End, Out, Base);
			return Result.ec == std::errc() && Result.ptr == End;
		}
	}

	// Floating values use the shortest text that reads back as the same value. The result is not
	// zero-terminated, so the string is built from the range up to Result.ptr.
	template<class T>
	FString NumberToText(T Value)
	{
		if constexpr (std::is_floating_point_v<T>)
		{
			char Buffer[64];
			const auto Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
			std::string Text(Buffer, Result.ptr);
			// Keeps whole floating values recognisable as such: 5 becomes "5.0". Exponents are
			// left alone, and the 'n' in the search set does the same for "inf" and "nan".
			if (Text.find_first_of(".eEn") == std::string::npos)
			{
				Text += ".0";
			}
			return FString(Text.c_str());
		}
		else
		{
			return LexToString(Value);
		}
	}

	// Accepts just these eight words, in any letter case. Other text, such as "2", returns false
	// and leaves Out alone, so the importers fail instead of guessing.
	bool ParseBool(const FString& Text, bool& Out)
	{
		const FString Word = Text.TrimStartAndEnd();
		for (const TCHAR* Yes : { TEXT("True"), TEXT("Yes"), TEXT("On"), TEXT("1") })
		{
			if (Word.Equals(Yes, ESearchCase::IgnoreCase))
			{
				Out = true;
				return true;
			}
		}
		for (const TCHAR* No : { TEXT("False"), TEXT("No"), TEXT("Off"), TEXT("0") })
		{
			if (Word.Equals(No, ESearchCase::IgnoreCase))
			{
				Out = false;
				return true;
			}
		}
		return false;
	}

	// Tries the text as an enumerator name first, then as a number, which must be a value of the
	// enum. Without an enum any number will do. Out is meaningful only when this returns true.
	bool ParseEnumValue(const UEnum* Enum, const FString& Text, int64& Out)
	{
		if (!Enum)
		{
			return ParseNumber(Text, Out);
		}
		const int32 Index = Enum->GetIndexByName(FName(*Text));
		if (Index != INDEX_NONE)
		{
			Out = Enum->GetValueByIndex(Index);
			return true;
		}
		return ParseNumber(Text, Out) && Enum->IsValidEnumValue(Out);
	}

	/** "None", a path, or Class'/Path' all name an object (or none). */
	const TCHAR* ReadObjectPath(const TCHAR* Cursor, FString& Path, uint32 PortFlags)
	{
		Cursor = ReadString(Cursor, Path, PortFlags);
		int32 Quote = INDEX_NONE;
		if (Cursor && Path.FindChar(TEXT('\''), Quote))
		{
			int32 LastQuote = INDEX_NONE;
			Path.FindLastChar(TEXT('\''), LastQuote);
			// Keeps what lies between the first and last quote. For Class'/A/B' the quotes are at
			// 5 and 10, so Mid(6, 4) gives /A/B. With a single quote the path becomes empty.
			Path = LastQuote > Quote ? Path.Mid(Quote + 1, LastQuote - Quote - 1) : FString();
		}
		return Cursor;
	}
}

template<class T>
void TProperty_Numeric<T>::ExportValue(FString& Out, const void* Value, uint32 PortFlags) const
{
	Out += NumberToText(*static_cast<const T*>(Value));
}

// The number is parsed into a local first, so bad text returns null and leaves the old value in
// place.
template<class T>
const TCHAR* TProperty_Numeric<T>::ImportValue(const TCHAR* Buffer, void* Value, uint32 PortFlags) const
{
	FString Token;
	const TCHAR* End = ReadToken(Buffer, Token, PortFlags);
	T Parsed{};
	if (!ParseNumber(Token, Parsed))
	{
		return nullptr;
	}
	*static_cast<T*>(Value) = Parsed;
	return End;
}

// The template bodies live in this file, so each numeric type must be instantiated here for other
// files to link against it. A new numeric property type needs a line in this list and in the
// import list below.
template void TProperty_Numeric<int8>::ExportValue(FString&, const void*, uint32) const;
template void TProperty_Numeric<int16>::ExportValue(FString&, const void*, uint32) const;
template void TProperty_Numeric<int32>::ExportValue(FString&, const void*, uint32) const;
template void TProperty_Numeric<int64>::ExportValue(FString&, const void*, uint32) const;
template void TProperty_Numeric<uint8>::ExportValue(FString&, const void*, uint32) const;
template void TProperty_Numeric<uint16>::ExportValue(FString&, const void*, uint32) const;
template void TProperty_Numeric<uint32>::ExportValue(FString&, const void*, uint32) const;
template void TProperty_Numeric<uint64>::ExportValue(FString&, const void*, uint32) const;
template void TProperty_Numeric<float>::ExportValue(FString&, const void*, uint32) const;
template void TProperty_Numeric<double>::ExportValue(FString&, const void*, uint32) const;
template const TCHAR* TProperty_Numeric<int8>::ImportValue(const TCHAR*, void*, uint32) const;
template const TCHAR* TProperty_Numeric<int16>::ImportValue(const TCHAR*, void*, uint32) const;
template const TCHAR* TProperty_Numeric<int32>::ImportValue(const TCHAR*, void*, uint32) const;
template const TCHAR* TProperty_Numeric<int64>::ImportValue(const TCHAR*, void*, uint32) const;
template const TCHAR* TProperty_Numeric<uint8>::ImportValue(const TCHAR*, void*, uint32) const;
template const TCHAR* TProperty_Numeric<uint16>::ImportValue(const TCHAR*, void*, uint32) const;
template const TCHAR* TProperty_Numeric<uint32>::ImportValue(const TCHAR*, void*, uint32) const;
template const TCHAR* TProperty_Numeric<uint64>::ImportValue(const TCHAR*, void*, uint32) const;
template const TCHAR* TProperty_Numeric<float>::ImportValue(const TCHAR*, void*, uint32) const;
template const TCHAR* TProperty_Numeric<double>::ImportValue(const TCHAR*, void*, uint32) const;

// Writes the enumerator's name if the byte is a value of the enum; otherwise it writes the number,
// which keeps an unknown value visible.
void FByteProperty::ExportValue(FString& Out, const void* Value, uint32 PortFlags) const
{
	const uint8 Byte = *static_cast<const uint8*>(Value);
	if (Enum && Enum->IsValidEnumValue(Byte))
	{
		Out += Enum->GetNameStringByValue(Byte);
		return;
	}
	Out += LexToString(Byte);
}

const TCHAR* FByteProperty::ImportValue(const TCHAR* Buffer, void* Value, uint32 PortFlags) const
{
	FString Token;
	const TCHAR* End = ReadToken(Buffer, Token, PortFlags);
	int64 Parsed = 0;
	// ParseEnumValue works in int64, so the range is checked before narrowing: 256 is rejected
	// here, where a plain cast would store 0.
	if (!ParseEnumValue(Enum, Token, Parsed) || Parsed < 0 || Parsed > 255)
	{
		return nullptr;
	}
	*static_cast<uint8*>(Value) = static_cast<uint8>(Parsed);
	return End;
}

// Writes the first word of each list in ParseBool, so the result can always be read back.
void FBoolProperty::ExportValue(FString& Out, const void* Value, uint32 PortFlags) const
{
	Out += GetPropertyValue(Value) ? TEXT("True") : TEXT("False");
}

const TCHAR* FBoolProperty::ImportValue(const TCHAR* Buffer, void* Value, uint32 PortFlags) const
{
	FString Token;
	const TCHAR* End = ReadToken(Buffer, Token, PortFlags);
	bool bParsed = false;
	if (!ParseBool(Token, bParsed))
	{
		return nullptr;
	}
	SetPropertyValue(Value, bParsed);
	return End;
}

void FBoolProperty::ExportText_InContainer(FString& ValueStr, const void* Container, uint32 PortFlags) const
{
	ValueStr += GetPropertyValue_InContainer(Container) ? TEXT("True") : TEXT("False");
}

// Follows ImportValue but stores through the container accessor, as struct fields are passed with
// the address of their struct.
const TCHAR* FBoolProperty::ImportText_InContainer(const TCHAR* Buffer, void* Container, uint32 PortFlags) const
{
	// ReadToken dereferences its cursor at once, so null has to be caught before the call.
	if (!Buffer)
	{
		return nullptr;
	}
	FString Token;
	const TCHAR* End = ReadToken(Buffer, Token, PortFlags);
	bool bParsed = false;
	if (!ParseBool(Token, bParsed))
	{
		return nullptr;
	}
	SetPropertyValue_InContainer(Container, bParsed);
	return End;
}

void FStrProperty::ExportValue(FString& Out, const void* Value, uint32 PortFlags) const
{
	AppendText(Out, GetPropertyValue(Value), PortFlags);
}

// The value is set only if the string was read in full; an unclosed quote returns null and changes
// nothing.
const TCHAR* FStrProperty::ImportValue(const TCHAR* Buffer, void* Value, uint32 PortFlags) const
{
	FString Text;
	const TCHAR* End = ReadString(Buffer, Text, PortFlags);
	if (End)
	{
		SetPropertyValue(Value, Text);
	}
	return End;
}

// Names are quoted like strings when nested, since a name may also contain a comma or parenthesis.
void FNameProperty::ExportValue(FString& Out, const void* Value, uint32 PortFlags) const
{
	AppendText(Out, GetPropertyValue(Value).ToString(), PortFlags);
}

const TCHAR* FNameProperty::ImportValue(const TCHAR* Buffer, void* Value, uint32 PortFlags) const
{
	FString Text;
	const TCHAR* End = ReadString(Buffer, Text, PortFlags);
	if (End)
	{
		SetPropertyValue(Value, FName(*Text));
	}
	return End;
}

// Only the string is written, without namespace or key, so export never produces the macro forms
// that ImportValue accepts.
void FTextProperty::ExportValue(FString& Out, const void* Value, uint32 PortFlags) const
{
	AppendText(Out, GetPropertyValue(Value).ToString(), PortFlags);
}

const TCHAR* FTextProperty::ImportValue(const TCHAR* Buffer, void* Value, uint32 PortFlags) const
{
	const TCHAR* Cursor = SkipSpace(Buffer);
	// NSLOCTEXT("Namespace", "Key", "Source"), LOCTEXT("Key", "Source") and INVTEXT("Source"): the last string is the text.
	for (const TCHAR* Macro : { TEXT("NSLOCTEXT("), TEXT("LOCTEXT("), TEXT("INVTEXT(") })
	{
		const FString Prefix(Macro);
		// Case matters here, and the match is at the start of the text only, so "LOCTEXT(" cannot
		// match the tail of "NSLOCTEXT(".
		if (FString(Cursor).StartsWith(Prefix, ESearchCase::CaseSensitive))
		{
			Cursor += Prefix.Len();
			FString Last;
			for (;;)
			{
				Cursor = SkipSpace(Cursor);
				if (*Cursor != TEXT('"'))
				{
					return nullptr;
				}
				// ReadQuoted appends, so without this the namespace, key and source would run
				// together. After LOCTEXT("Key", "Hello") only Hello is left.
				Last.Empty();
				Cursor = ReadQuoted(Cursor, Last);
				if (!Cursor)
				{
					return nullptr;
				}
				Cursor = SkipSpace(Cursor);
				if (*Cursor == TEXT(','))
				{
					++Cursor;
					// A comma promises another string: the next pass returns null if no quote
					// follows.
					continue;
				}
				if (*Cursor != TEXT(')'))
				{
					return nullptr;
				}
				SetPropertyValue(Value, FText::FromString(Last));
				return Cursor + 1;
			}
		}
	}
	// No macro matched, so this is an ordinary quoted or bare string.
	FString Text;
	const TCHAR* End = ReadString(Cursor, Text, PortFlags);
	if (End)
	{
		SetPropertyValue(Value, FText::FromString(Text));
	}
	return End;
}

// Reads the number through the underlying property, which knows its width and sign, and falls back
// to the number when the enum has no such value.
void FEnumProperty::ExportValue(FString& Out, const void* Value, uint32 PortFlags) const
{
	const int64 Number = UnderlyingProp->GetSignedIntPropertyValue(Value);
	if (Enum && Enum->IsValidEnumValue(Number))
	{
		Out += Enum->GetNameStringByValue(Number);
		return;
	}
	Out += LexToString(Number);
}

// Accepts an enumerator name or a valid number; the underlying property then stores it at its own
// width.
const TCHAR* FEnumProperty::ImportValue(const TCHAR* Buffer, void* Value, uint32 PortFlags) const
{
	FString Token;
	const TCHAR* End = ReadToken(Buffer, Token, PortFlags);
	int64 Parsed = 0;
	if (!ParseEnumValue(Enum, Token, Parsed))
	{
		return nullptr;
	}
	UnderlyingProp->SetIntPropertyValue(Value, Parsed);
	return End;
}

void FStructProperty::ExportValue(FString& Out, const void* Value, uint32 PortFlags) const
{
	const FScriptStructOps& Ops = Struct->GetCppStructOps();
	// A struct with its own text form writes it directly and receives no port flags, so that form
	// has to suit both nested and top-level use.
	if (Ops.ExportText)
	{
		Ops.ExportText(Out, Value);
		return;
	}
	Out.AppendChar(TEXT('('));
	bool bFirst = true;
	for (FProperty* Field : Struct->GetPropertyLink())
	{
		// Delegates are left out before the comma is written, so skipping one leaves no empty
		// entry in the list.
		if (Field->IsA<FDelegateProperty>())
		{
			continue;
		}
		if (!bFirst)
		{
			Out.AppendChar(TEXT(','));
		}
		bFirst = false;
		Out += Field->GetName();
		Out.AppendChar(TEXT('='));
		// The container form is used because Value is the struct's address, not the field's.
		// Delimited mode makes nested strings quoted, giving text such as (X=1.0,Name="a,b").
		Field->ExportText_InContainer(Out, Value, PortFlags | PPF_Delimited);
	}
	Out.AppendChar(TEXT(')'));
}

const TCHAR* FStructProperty::ImportValue(const TCHAR* Buffer, void* Value, uint32 PortFlags) const
{
	const FScriptStructOps& Ops = Struct->GetCppStructOps();
	const TCHAR* Cursor = SkipSpace(Buffer);
	if (Ops.ImportText)
	{
		return Ops.ImportText(Cursor, Value);
	}
	// Fields that the text does not mention keep their present values, and a field named twice
	// ends with the later value. Fields read before an error stay changed, so a null result does
	// not mean that the struct is untouched.
	return ReadList(Cursor, [&](const TCHAR* Element) -> const TCHAR* {
		FString FieldName;
		// Stopping at ',' and ')' as well makes an entry without '=' fail here instead of taking
		// the next field's text into its name.
		while (*Element && *Element != TEXT('=') && *Element != TEXT(',') && *Element != TEXT(')'))
		{
			FieldName.AppendChar(*Element++);
		}
		// ReadList has skipped the space before the name; this removes the space after it, so "X =
		// 1" finds the field X.
		FieldName.TrimEndInline();
		if (*Element != TEXT('='))
		{
			return nullptr;
		}
		++Element;
		FProperty* Field = Struct->FindPropertyByName(FName(*FieldName));
		// A field this struct does not have (renamed or removed) is skipped, as the engine does.
		return Field ? Field->ImportText_InContainer(Element, Value, PortFlags | PPF_Delimited) : SkipValue(Element);
	});
}

void FObjectProperty::ExportValue(FString& Out, const void* Value, uint32 PortFlags) const
{
	const UObject* Object = GetObjectPropertyValue(Value);
	const FString Path = Object ? Object->GetPathName() : FString(TEXT("None"));
	// None stays bare even when nested, as it holds no delimiter; a real path is quoted.
	if (IsDelimited(PortFlags) && Object)
	{
		AppendQuoted(Out, Path);
	}
	else
	{
		Out += Path;
	}
}

// Object must not be null when a PropertyClass is set; the callers test for that first.
bool FObjectProperty::AcceptsObject(const UObject* Object) const
{
	return !PropertyClass || Object->IsA(PropertyClass);
}

// The value is itself a class, so the test is whether it derives from MetaClass, not what it is an
// instance of.
bool FClassProperty::AcceptsObject(const UObject* Object) const
{
	const UClass* Class = Cast<UClass>(const_cast<UObject*>(Object));
	return Class && (!MetaClass || Class->IsChildOf(MetaClass));
}

// An empty path or None clears the reference and succeeds. A path that cannot be resolved, or
// names an object of the wrong kind, returns null and keeps the old reference.
const TCHAR* FObjectProperty::ImportValue(const TCHAR* Buffer, void* Value, uint32 PortFlags) const
{
	FString Path;
	const TCHAR* End = ReadObjectPath(Buffer, Path, PortFlags);
	if (!End)
	{
		return nullptr;
	}
	if (Path.IsEmpty() || Path == TEXT("None"))
	{
		SetObjectPropertyValue(Value, nullptr);
		return End;
	}
	// Unlike the weak import below, this may load the object. For a class property the thing to
	// load is a UClass; AcceptsObject then checks its parent.
	UObject* Object = StaticLoadObject(IsA<FClassProperty>() ? UClass::StaticClass() : PropertyClass, nullptr, *Path);
	if (!Object || !AcceptsObject(Object))
	{
		return nullptr;
	}
	SetObjectPropertyValue(Value, Object);
	return End;
}

void FWeakObjectProperty::ExportValue(FString& Out, const void* Value, uint32 PortFlags) const
{
	const UObject* Object = GetObjectPropertyValue(Value);
	Out += Object ? Object->GetPathName() : FString(TEXT("None"));
}

const TCHAR* FWeakObjectProperty::ImportValue(const TCHAR* Buffer, void* Value, uint32 PortFlags) const
{
	FString Path;
	const TCHAR* End = ReadObjectPath(Buffer, Path, PortFlags);
	if (!End)
	{
		return nullptr;
	}
	// Only objects already in memory are found, because a weak reference would not keep a freshly
	// loaded one alive. A path that is not found gives a null reference, not an import error.
	UObject* Object = (Path.IsEmpty() || Path == TEXT("None")) ? nullptr : StaticFindObject(PropertyClass, nullptr, *Path);
	SetObjectPropertyValue(Value, Object);
	return End;
}

void FSoftObjectProperty::ExportValue(FString& Out, const void* Value, uint32 PortFlags) const
{
	const FString Path = static_cast<const FSoftObjectPtr*>(Value)->ToString();
	// When nested, even an empty path is written as a quoted string; at the top level it is
	// written as None.
	if (IsDelimited(PortFlags))
	{
		AppendQuoted(Out, Path);
	}
	else
	{
		Out += Path.IsEmpty() ? FString(TEXT("None")) : Path;
	}
}

// The path is stored without looking for the object, so a path to something not loaded imports
// without an error.
const TCHAR* FSoftObjectProperty::ImportValue(const TCHAR* Buffer, void* Value, uint32 PortFlags) const
{
	FString Path;
	const TCHAR* End = ReadObjectPath(Buffer, Path, PortFlags);
	if (End)
	{
		*static_cast<FSoftObjectPtr*>(Value) = FSoftObjectPtr(FSoftObjectPath(Path));
	}
	return End;
}

// Only the object's path is written; ImportValue finds the interface address again from the
// object.
void FInterfaceProperty::ExportValue(FString& Out, const void* Value, uint32 PortFlags) const
{
	const UObject* Object = static_cast<const FScriptInterface*>(Value)->GetObject();
	Out += Object ? Object->GetPathName() : FString(TEXT("None"));
}

const TCHAR* FInterfaceProperty::ImportValue(const TCHAR* Buffer, void* Value, uint32 PortFlags) const
{
	FString Path;
	const TCHAR* End = ReadObjectPath(Buffer, Path, PortFlags);
	if (!End)
	{
		return nullptr;
	}
	FScriptInterface& Interface = *static_cast<FScriptInterface*>(Value);
	if (Path.IsEmpty() || Path == TEXT("None"))
	{
		Interface = FScriptInterface();
		return End;
	}
	UObject* Object = StaticLoadObject(UObject::StaticClass(), nullptr, *Path);
	// Null both when the object cannot be loaded and when it does not implement the interface.
	// Either way the import fails and the old value stays.
	void* Address = Object ? Object->GetInterfaceAddress(InterfaceClass) : nullptr;
	if (!Address)
	{
		return nullptr;
	}
	Interface = FScriptInterface(Object, Address);
	return End;
}

namespace
{
	/** Reads one element into fresh storage of the property's type, then hands it over. */
	template<class UseType>
	const TCHAR* ReadTemporary(const FProperty* Property, const TCHAR* Cursor, UseType Use)
	{
		// Sized in max_align_t units for alignment, with one spare unit so that data() points at
		// real storage even for size 0.
		std::vector<std::max_align_t> Storage((Property->ElementSize + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t) + 1);
		void* Element = Storage.data();
		Property->InitializeValue(Element);
		const TCHAR* End = Property->ImportText_Direct(Cursor, Element, nullptr, PPF_Delimited);
		// Use runs only for an element that was read in full. The element is destroyed right
		// afterwards, so Use must take what it needs and not keep the pointer.
		if (End)
		{
			Use(Element);
		}
		// Runs on failure too, since InitializeValue has already built the value.
		Property->DestroyValue(Element);
		return End;
	}
}

void FArrayProperty::ExportValue(FString& Out, const void* Value, uint32 PortFlags) const
{
	Out.AppendChar(TEXT('('));
	const int32 Count = Ops.Num(Value);
	for (int32 Index = 0; Index < Count; ++Index)
	{
		if (Index > 0)
		{
			Out.AppendChar(TEXT(','));
		}
		// The delimited flag is added for the elements whatever the caller passed, so a string
		// containing a comma stays one element.
		Inner->ExportTextItem_Direct(Out, Ops.GetElement(const_cast<void*>(Value), Index), nullptr, nullptr, PortFlags | PPF_Delimited);
	}
	Out.AppendChar(TEXT(')'));
}

const TCHAR* FArrayProperty::ImportValue(const TCHAR* Buffer, void* Value, uint32 PortFlags) const
{
	// Import replaces the contents and does not append. The array is emptied before parsing, so
	// malformed text also loses the old elements.
	Ops.Empty(Value);
	return ReadList(Buffer, [&](const TCHAR* Cursor) -> const TCHAR* {
		const int32 Index = Ops.Num(Value);
		// The array grows by one and the element is parsed in place. GetElement must come after
		// Resize, which may move the storage.
		Ops.Resize(Value, Index + 1);
		return Inner->ImportText_Direct(Cursor, Ops.GetElement(Value, Index), nullptr, PortFlags | PPF_Delimited);
	});
}

void FSetProperty::ExportValue(FString& Out, const void* Value, uint32 PortFlags) const
{
	Out.AppendChar(TEXT('('));
	bool bFirst = true;
	// ForEach passes a key and a value; a set has only the first, so the second argument is
	// ignored.
	Ops.ForEach(const_cast<void*>(Value), [&](void* Element, void*) {
		if (!bFirst)
		{
			Out.AppendChar(TEXT(','));
		}
		bFirst = false;
		ElementProp->ExportTextItem_Direct(Out, Element, nullptr, nullptr, PortFlags | PPF_Delimited);
	});
	Out.AppendChar(TEXT(')'));
}

const TCHAR* FSetProperty::ImportValue(const TCHAR* Buffer, void* Value, uint32 PortFlags) const
{
	Ops.Empty(Value);
	return ReadList(Buffer, [&](const TCHAR* Cursor) -> const TCHAR* {
		// The element is parsed outside the set and added when complete, because its value decides
		// where the set keeps it.
		return ReadTemporary(ElementProp, Cursor, [&](void* Element) { Ops.Add(Value, Element); });
	});
}

void FMapProperty::ExportValue(FString& Out, const void* Value, uint32 PortFlags) const
{
	Out.AppendChar(TEXT('('));
	bool bFirst = true;
	// Each pair has its own parentheses, so a map of two entries reads ((1, "a"),(2, "b")).
	Ops.ForEach(const_cast<void*>(Value), [&](void* Key, void* MapValue) {
		if (!bFirst)
		{
			Out.AppendChar(TEXT(','));
		}
		bFirst = false;
		Out.AppendChar(TEXT('('));
		KeyProp->ExportTextItem_Direct(Out, Key, nullptr, nullptr, PortFlags | PPF_Delimited);
		Out += TEXT(", ");
		ValueProp->ExportTextItem_Direct(Out, MapValue, nullptr, nullptr, PortFlags | PPF_Delimited);
		Out.AppendChar(TEXT(')'));
	});
	Out.AppendChar(TEXT(')'));
}

const TCHAR* FMapProperty::ImportValue(const TCHAR* Buffer, void* Value, uint32 PortFlags) const
{
	Ops.Empty(Value);
	return ReadList(Buffer, [&](const TCHAR* Cursor) -> const TCHAR* {
		Cursor = SkipSpace(Cursor);
		if (*Cursor != TEXT('('))
		{
			return nullptr;
		}
		void* Slot = nullptr;
		// Add returns the place for the value inside the map. Slot carries it out of the callback,
		// as the temporary key is already gone when the value is read.
		Cursor = ReadTemporary(KeyProp, Cursor + 1, [&](void* Key) { Slot = Ops.Add(Value, Key); });
		if (!Cursor || !Slot)
		{
			return nullptr;
		}
		Cursor = SkipSpace(Cursor);
		// The key's reader stops at the comma without consuming it, so its absence means that the
		// pair has no value.
		if (*Cursor != TEXT(','))
		{
			return nullptr;
		}
		// The value is parsed directly into the map, so an entry whose value is malformed has
		// already been added when null is returned.
		Cursor = ValueProp->ImportText_Direct(Cursor + 1, Slot, nullptr, PortFlags | PPF_Delimited);
		if (!Cursor)
		{
			return nullptr;
		}
		Cursor = SkipSpace(Cursor);
		// Steps past the pair's own ')', leaving ReadList at the comma or the closing parenthesis
		// of the map.
		return *Cursor == TEXT(')') ? Cursor + 1 : nullptr;
	});
}

namespace UE::CoreUObject::Private
{
	// The text forms of core structs that are not field lists.
	void ExportPathText(FString& Out, const FString& Path)
	{
		// Never writes an empty value; None stands for it, and ImportPathText turns it back into
		// an empty path.
		Out += Path.IsEmpty() ? FString(TEXT("None")) : Path;
	}

	const TCHAR* ImportPathText(const TCHAR* Buffer, FString& OutPath)
	{
		// Always delimited, because no port flags are passed in: a bare path ends at the next ','
		// or ')'. The text is appended, so OutPath must be empty on entry.
		const TCHAR* End = ReadObjectPath(Buffer, OutPath, PPF_Delimited);
		if (End && OutPath == TEXT("None"))
		{
			OutPath.Empty();
		}
		return End;
	}

	// Reads one quoted or bare string and, like ImportPathText, stops a bare one at ',' or ')'.
	// OutToken must be empty on entry; null means that a quoted string did not end.
	const TCHAR* ImportTokenText(const TCHAR* Buffer, FString& OutToken)
	{
		return ReadString(Buffer, OutToken, PPF_Delimited);
	}
}
