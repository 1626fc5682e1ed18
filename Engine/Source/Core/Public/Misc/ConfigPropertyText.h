#pragma once

#include "CoreMinimal.h"

/**
 * The text form of reflected values in config files: structs "(Field=Value,Other="Text, with comma",Nested=(A=1))",
 * arrays "(1,2,3)" and maps "(("Key",Value),("Other",Value))". The parser builds a small tree without knowing
 * the types, so the object model can map it onto properties; the writer turns such a tree back into text.
 *
 * Quoted text uses the escapes \" \\ \n \r \t and \uXXXX, so any string, including quotes, brackets, commas,
 * line breaks and "=", survives a round trip without changing the structure around it.
 */
struct FConfigPropertyField;

struct FConfigPropertyValue
{
	enum class EType : uint8
	{
		// A bare token ("12", "True", "/Game/Path.Path") or a quoted string (bQuoted).
		Text,
		// "( ... )": a struct when the items are named, an array (or map entries) when they are not.
		Group,
	};

	EType Type = EType::Text;
	FString Text;
	bool bQuoted = false;
	TArray<FConfigPropertyField> Items;

	static FConfigPropertyValue MakeText(const FString& InText, bool bInQuoted = false);
	static FConfigPropertyValue MakeGroup();

	bool IsText() const { return Type == EType::Text; }
	bool IsGroup() const { return Type == EType::Group; }

	// Adds an item to a group; an empty name makes an unnamed (array) item.
	FConfigPropertyValue& Add(const FString& Name, FConfigPropertyValue Value);
	FConfigPropertyValue& Add(FConfigPropertyValue Value) { return Add(FString(), MoveTemp(Value)); }
	// The first item with this name (ASCII case ignored, as config keys are), or null.
	const FConfigPropertyValue* FindField(const FString& Name) const;
	// True when this is a group of (key, value) pairs, the map form; an empty group counts.
	bool IsMap() const;

	// Same structure and text; whether text was quoted is how it was written, not what it is.
	bool operator==(const FConfigPropertyValue& Other) const;
	bool operator!=(const FConfigPropertyValue& Other) const { return !(*this == Other); }
};

struct FConfigPropertyField
{
	FString Name;
	FConfigPropertyValue Value;

	bool operator==(const FConfigPropertyField& Other) const { return Name.Equals(Other.Name) && Value == Other.Value; }
};

namespace ConfigPropertyText
{
// Limits that keep hostile text from exhausting the stack or memory.
constexpr int32 MaxDepth = 64;
constexpr int32 MaxLength = 4 * 1024 * 1024;

/**
 * Parses the whole text as one value. Text that is neither "(" nor a quote is one bare token taken as it is
 * (trimmed). False, with the reason and the character position, for unbalanced brackets, an unterminated
 * quote, an unknown escape, text after the value, an empty unnamed item, or nesting beyond MaxDepth.
 */
bool Parse(const FString& InText, FConfigPropertyValue& OutValue, FString* OutError = nullptr);

/**
 * Writes a value; text items are quoted when they are marked quoted or would not read back as the same bare
 * token. False when a field name is not an identifier ("A", "Field_2", "Values[3]").
 */
bool Write(const FConfigPropertyValue& Value, FString& OutText);

// "\"...\"" with the escapes above; non-ASCII characters are kept as they are.
FString QuoteString(const FString& InText);
/**
 * Reads a quoted string starting at InText[Start] (which must be '"'); OutEnd is the index after the closing
 * quote. False for an unterminated string or an unknown escape.
 */
bool UnquoteString(const FString& InText, int32 Start, FString& OutText, int32& OutEnd);
// True when Name is a field name the writer accepts.
bool IsValidFieldName(const FString& Name);
} // namespace ConfigPropertyText
