/*
 * Converts between nested value text such as (X=1,Points=(2,3)) and a tree in which a value is
 * either text or a group of optionally named items. Parse runs FParser, a recursive descent with a
 * single cursor, and Write walks the tree with WriteValue. QuoteString and UnquoteString form a
 * matching pair for escaped strings, which ConfigCacheIni.cpp uses as well. Parse, Write and
 * UnquoteString leave their output value alone when they fail.
 */
#include "Misc/ConfigPropertyText.h"

FConfigPropertyValue FConfigPropertyValue::MakeText(const FString& InText, bool bInQuoted)
{
	FConfigPropertyValue Value;
	Value.Type = EType::Text;
	Value.Text = InText;
	Value.bQuoted = bInQuoted;
	return Value;
}

FConfigPropertyValue FConfigPropertyValue::MakeGroup()
{
	FConfigPropertyValue Value;
	Value.Type = EType::Group;
	return Value;
}

// Makes the value a group whatever it was before. The returned reference points into Items, so the
// next Add on the same value can invalidate it.
FConfigPropertyValue& FConfigPropertyValue::Add(const FString& Name, FConfigPropertyValue Value)
{
	Type = EType::Group;
	FConfigPropertyField& Field = Items.AddDefaulted_GetRef();
	Field.Name = Name;
	Field.Value = MoveTemp(Value);
	return Field.Value;
}

// With repeated names the first one wins.
const FConfigPropertyValue* FConfigPropertyValue::FindField(const FString& Name) const
{
	for (const FConfigPropertyField& Field : Items)
	{
		if (Field.Name == Name)
		{
			return &Field.Value;
		}
	}
	return nullptr;
}

// Recognises a group of unnamed pairs, such as ((a,1),(b,2)). An empty group counts as a map too,
// so it cannot be told from an empty list.
bool FConfigPropertyValue::IsMap() const
{
	if (!IsGroup())
	{
		return false;
	}
	for (const FConfigPropertyField& Field : Items)
	{
		if (!Field.Name.IsEmpty() || !Field.Value.IsGroup() || Field.Value.Items.Num() != 2 || !Field.Value.Items[0].Name.IsEmpty() || !Field.Value.Items[1].Name.IsEmpty())
		{
			return false;
		}
	}
	return true;
}

bool FConfigPropertyValue::operator==(const FConfigPropertyValue& Other) const
{
	if (Type != Other.Type)
	{
		return false;
	}
	if (Type == EType::Text)
	{
		// bQuoted is not compared, so abc equals "abc".
		return Text.Equals(Other.Text);
	}
	return Items == Other.Items;
}

namespace
{
bool IsFieldNameChar(TCHAR Ch)
{
	return (Ch >= 'A' && Ch <= 'Z') || (Ch >= 'a' && Ch <= 'z') || (Ch >= '0' && Ch <= '9') || Ch == '_';
}

bool IsSpace(TCHAR Ch)
{
	return Ch == ' ' || Ch == '\t' || Ch == '\r' || Ch == '\n';
}

// A bare token inside a group must not contain what the parser treats as structure.
bool NeedsQuotesInGroup(const FString& Text)
{
	// Bare empty text can be refused as an empty item, and outer spaces would be trimmed on
	// reading, so both need quotes.
	if (Text.IsEmpty() || IsSpace(Text[0]) || IsSpace(Text[Text.Len() - 1]))
	{
		return true;
	}
	for (const TCHAR Ch : Text)
	{
		if (Ch == '(' || Ch == ')' || Ch == ',' || Ch == '"' || Ch == '=' || Ch == '\\' || Ch < 0x20 || Ch == 0x7F)
		{
			return true;
		}
	}
	return false;
}

// ParseGroup, ParseValue and ParseQuoted move Pos past what they read and stop at the first error.
// The text is held by reference, so the caller's string must outlive the parser.
class FParser
{
public:
	FParser(const FString& InText, FString* InError)
		: Text(InText), Error(InError)
	{
	}

	bool ParseWhole(FConfigPropertyValue& Out)
	{
		if (Text.Len() > ConfigPropertyText::MaxLength)
		{
			return Fail(TEXT("text is too long"));
		}
		SkipSpace();
		if (Pos < Text.Len() && Text[Pos] == '(')
		{
			if (!ParseGroup(Out, 1))
			{
				return false;
			}
		}
		else if (Pos < Text.Len() && Text[Pos] == '"')
		{
			if (!ParseQuoted(Out))
			{
				return false;
			}
		}
		else
		{
			// At the top level a bare token is everything there is.
			Out = FConfigPropertyValue::MakeText(Text.TrimStartAndEnd());
			return true;
		}
		SkipSpace();
		if (Pos != Text.Len())
		{
			return Fail(TEXT("unexpected text after the value"));
		}
		return true;
	}

private:
	bool Fail(const TCHAR* Reason)
	{
		if (Error)
		{
			*Error = FString::Printf(TEXT("%s at character %d"), Reason, Pos);
		}
		return false;
	}

	void SkipSpace()
	{
		while (Pos < Text.Len() && IsSpace(Text[Pos]))
		{
			++Pos;
		}
	}

	bool ParseQuoted(FConfigPropertyValue& Out)
	{
		FString Unquoted;
		int32 End = 0;
		if (!ConfigPropertyText::UnquoteString(Text, Pos, Unquoted, End))
		{
			return Fail(TEXT("unterminated quote or unknown escape"));
		}
		Pos = End;
		Out = FConfigPropertyValue::MakeText(Unquoted, true);
		return true;
	}

	bool ParseValue(FConfigPropertyValue& Out, int32 Depth)
	{
		SkipSpace();
		if (Pos >= Text.Len())
		{
			return Fail(TEXT("missing ')'"));
		}
		if (Text[Pos] == '(')
		{
			return ParseGroup(Out, Depth + 1);
		}
		if (Text[Pos] == '"')
		{
			return ParseQuoted(Out);
		}
		const int32 Start = Pos;
		// The closing ',' or ')' is left for ParseGroup, which also reports text that ends without
		// one.
		while (Pos < Text.Len() && Text[Pos] != ',' && Text[Pos] != ')')
		{
			if (Text[Pos] == '(' || Text[Pos] == '"' || Text[Pos] == '=')
			{
				return Fail(TEXT("unexpected bracket, quote or '=' inside a bare value"));
			}
			++Pos;
		}
		Out = FConfigPropertyValue::MakeText(Text.Mid(Start, Pos - Start).TrimStartAndEnd());
		return true;
	}

	// A field name is an identifier, optionally indexed ("Values[2]"), followed by '='.
	bool TryParseName(FString& OutName)
	{
		// Pos moves just when a whole name and its '=' are found, so on failure ParseValue reads
		// the same characters as a value: (12,A=3) holds an unnamed 12 and a 3 named A.
		int32 Scan = Pos;
		while (Scan < Text.Len() && IsFieldNameChar(Text[Scan]))
		{
			++Scan;
		}
		if (Scan == Pos)
		{
			return false;
		}
		if (Scan < Text.Len() && Text[Scan] == '[')
		{
			int32 Close = Scan + 1;
			while (Close < Text.Len() && Text[Close] >= '0' && Text[Close] <= '9')
			{
				++Close;
			}
			if (Close == Scan + 1 || Close >= Text.Len() || Text[Close] != ']')
			{
				return false;
			}
			Scan = Close + 1;
		}
		const int32 NameEnd = Scan;
		while (Scan < Text.Len() && IsSpace(Text[Scan]))
		{
			++Scan;
		}
		if (Scan >= Text.Len() || Text[Scan] != '=')
		{
			return false;
		}
		OutName = Text.Mid(Pos, NameEnd - Pos);
		Pos = Scan + 1;
		return true;
	}

	// Expects Pos on the '('. Depth is 1 for the outermost group and grows with each nested one,
	// which keeps the recursion through ParseValue within MaxDepth.
	bool ParseGroup(FConfigPropertyValue& Out, int32 Depth)
	{
		if (Depth > ConfigPropertyText::MaxDepth)
		{
			return Fail(TEXT("nested too deeply"));
		}
		Out = FConfigPropertyValue::MakeGroup();
		++Pos;
		SkipSpace();
		if (Pos < Text.Len() && Text[Pos] == ')')
		{
			++Pos;
			return true;
		}
		for (;;)
		{
			SkipSpace();
			FString Name;
			const bool bNamed = TryParseName(Name);
			FConfigPropertyValue Item;
			if (!ParseValue(Item, Depth))
			{
				return false;
			}
			// (1,) and (,1) fail here, while (A=) and ("") are allowed and give empty text.
			if (!bNamed && Item.IsText() && !Item.bQuoted && Item.Text.IsEmpty())
			{
				return Fail(TEXT("empty item"));
			}
			Out.Add(Name, MoveTemp(Item));
			SkipSpace();
			if (Pos >= Text.Len())
			{
				return Fail(TEXT("missing ')'"));
			}
			if (Text[Pos] == ')')
			{
				++Pos;
				return true;
			}
			if (Text[Pos] != ',')
			{
				return Fail(TEXT("expected ',' or ')'"));
			}
			++Pos;
		}
	}

	const FString& Text;
	FString* Error;
	int32 Pos = 0;
};

// Appends to Out as it recurses, so a false result can leave it half written; Write passes a local
// string and hands it on after success.
bool WriteValue(const FConfigPropertyValue& Value, FString& Out)
{
	if (Value.IsText())
	{
		Out += (Value.bQuoted || NeedsQuotesInGroup(Value.Text)) ? ConfigPropertyText::QuoteString(Value.Text) : Value.Text;
		return true;
	}
	Out += TEXT("(");
	for (int32 Index = 0; Index < Value.Items.Num(); ++Index)
	{
		const FConfigPropertyField& Field = Value.Items[Index];
		if (Index > 0)
		{
			Out += TEXT(",");
		}
		if (!Field.Name.IsEmpty())
		{
			if (!ConfigPropertyText::IsValidFieldName(Field.Name))
			{
				return false;
			}
			Out += Field.Name;
			Out += TEXT("=");
		}
		if (!WriteValue(Field.Value, Out))
		{
			return false;
		}
	}
	Out += TEXT(")");
	return true;
}
} // namespace

namespace ConfigPropertyText
{
bool Parse(const FString& InText, FConfigPropertyValue& OutValue, FString* OutError)
{
	FParser Parser(InText, OutError);
	FConfigPropertyValue Parsed;
	if (!Parser.ParseWhole(Parsed))
	{
		return false;
	}
	OutValue = MoveTemp(Parsed);
	return true;
}

bool Write(const FConfigPropertyValue& Value, FString& OutText)
{
	FString Result;
	if (!WriteValue(Value, Result))
	{
		return false;
	}
	OutText = MoveTemp(Result);
	return true;
}

FString QuoteString(const FString& InText)
{
	FString Result;
	Result.Reserve(InText.Len() + 2);
	Result += TEXT("\"");
	for (const TCHAR Ch : InText)
	{
		switch (Ch)
		{
		case '"':
			Result += TEXT("\\\"");
			break;
		case '\\':
			Result += TEXT("\\\\");
			break;
		case '\n':
			Result += TEXT("\\n");
			break;
		case '\r':
			Result += TEXT("\\r");
			break;
		case '\t':
			Result += TEXT("\\t");
			break;
		default:
			if (Ch < 0x20 || Ch == 0x7F)
			{
				Result += FString::Printf(TEXT("\\u%04x"), static_cast<uint32>(Ch));
			}
			else
			{
				Result.AppendChar(Ch);
			}
			break;
		}
	}
	Result += TEXT("\"");
	return Result;
}

// Start has to be at the opening quote, and OutEnd becomes the position just after the closing
// one: for "ab",1 read from 0, OutText is ab and OutEnd is 4.
bool UnquoteString(const FString& InText, int32 Start, FString& OutText, int32& OutEnd)
{
	if (Start < 0 || Start >= InText.Len() || InText[Start] != '"')
	{
		return false;
	}
	FString Result;
	for (int32 Pos = Start + 1; Pos < InText.Len(); ++Pos)
	{
		const TCHAR Ch = InText[Pos];
		if (Ch == '"')
		{
			OutText = MoveTemp(Result);
			OutEnd = Pos + 1;
			return true;
		}
		if (Ch != '\\')
		{
			Result.AppendChar(Ch);
			continue;
		}
		if (++Pos >= InText.Len())
		{
			return false;
		}
		switch (InText[Pos])
		{
		case '"':
			Result.AppendChar('"');
			break;
		case '\\':
			Result.AppendChar('\\');
			break;
		case '\'':
			Result.AppendChar('\'');
			break;
		case 'n':
			Result.AppendChar('\n');
			break;
		case 'r':
			Result.AppendChar('\r');
			break;
		case 't':
			Result.AppendChar('\t');
			break;
		case 'u':
		{
			// Pos is on the 'u', so the last of its four digits, at Pos + 4, must still be inside
			// the text.
			if (Pos + 4 >= InText.Len())
			{
				return false;
			}
			uint32 Code = 0;
			for (int32 Digit = 1; Digit <= 4; ++Digit)
			{
				const TCHAR Ch = InText[Pos + Digit];
				if (!FChar::IsHexDigit(Ch))
				{
					return false;
				}
				// The digits 0041 build up as 0, 0, 4, 65, which is the letter A.
				Code = Code * 16 + ParseHexDigit(Ch);
			}
			Result.AppendChar(static_cast<TCHAR>(Code));
			// The loop's own ++Pos then moves past the last digit.
			Pos += 4;
			break;
		}
		// An unknown escape fails the whole string instead of being kept as typed.
		default:
			return false;
		}
	}
	return false;
}

// Accepts the names TryParseName can read back, so a written group parses again: Values and
// Values[2] pass, Values[] and [2] do not.
bool IsValidFieldName(const FString& Name)
{
	if (Name.IsEmpty())
	{
		return false;
	}
	int32 Pos = 0;
	while (Pos < Name.Len() && IsFieldNameChar(Name[Pos]))
	{
		++Pos;
	}
	if (Pos == 0)
	{
		return false;
	}
	if (Pos == Name.Len())
	{
		return true;
	}
	if (Name[Pos] != '[' || Name[Name.Len() - 1] != ']' || Pos + 2 >= Name.Len())
	{
		return false;
	}
	for (int32 Index = Pos + 1; Index < Name.Len() - 1; ++Index)
	{
		if (Name[Index] < '0' || Name[Index] > '9')
		{
			return false;
		}
	}
	return true;
}
} // namespace ConfigPropertyText
