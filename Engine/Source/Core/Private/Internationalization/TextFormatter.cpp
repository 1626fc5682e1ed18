/*
 * Expands {name} placeholders in a text pattern, with an optional |plural(...) suffix that picks a
 * wording by number. Both Format overloads wrap their arguments in a source object, then
 * FormatPattern makes one left-to-right pass and asks that source for each placeholder's value.
 * When a numeric value is followed by the suffix, ParsePluralForms reads the list and moves the
 * cursor past it. Unknown or malformed parts stay in the output as typed instead of raising an
 * error. Inserted values and plural forms are not scanned again, so braces inside them come out
 * literally.
 */
#include "Internationalization/Text.h"

#include "Internationalization/Internationalization.h"

#include <cmath>

namespace
{
// Finds an argument by placeholder content; null when there is none.
class IFormatArgumentSource
{
public:
	virtual ~IFormatArgumentSource() = default;
	virtual const FFormatArgumentValue* Find(const FString& Name) const = 0;
};

class FOrderedSource : public IFormatArgumentSource
{
public:
	explicit FOrderedSource(const FFormatOrderedArguments& InArguments)
		: Arguments(InArguments)
	{
	}

	const FFormatArgumentValue* Find(const FString& Name) const override
	{
		int32 Index = 0;
		// Nine digits keep Index at or below 999,999,999, so the arithmetic below cannot overflow
		// int32. An empty name must be refused here, or it would resolve to argument 0.
		if (Name.IsEmpty() || Name.Len() > 9)
		{
			return nullptr;
		}
		for (const TCHAR Ch : Name)
		{
			if (!FChar::IsDigit(Ch))
			{
				return nullptr;
			}
			// "12" becomes 1, then 1 * 10 + 2 = 12. Leading zeros are accepted, so "007" means
			// argument 7.
			Index = Index * 10 + (Ch - '0');
		}
		return Index < Arguments.Num() ? &Arguments[Index] : nullptr;
	}

private:
	// Held by reference, so the container must outlive this object; in Format the by-value
	// parameter does.
	const FFormatOrderedArguments& Arguments;
};

class FNamedSource : public IFormatArgumentSource
{
public:
	explicit FNamedSource(const FFormatNamedArguments& InArguments)
		: Arguments(InArguments)
	{
	}

	const FFormatArgumentValue* Find(const FString& Name) const override { return Arguments.Find(Name); }

private:
	const FFormatNamedArguments& Arguments;
};

// Plural category by the culture's rule. English and Turkish both have just "one" and "other".
const TCHAR* PluralCategory(double Value, bool bIsInteger)
{
	// -1 also counts as "one", while a value flagged as non-integer gives "other" even when it
	// equals 1.
	return (bIsInteger && std::fabs(Value) == 1.0) ? TEXT("one") : TEXT("other");
}

// Reads "(one=item,other=items)" starting at the "(", with backquote escapes and optional double quotes
// around each form. Returns the chosen form, or false when the text is not a well-formed argument list.
bool ParsePluralForms(const FString& Pattern, int32& Cursor, const TCHAR* Category, bool bIsInteger, double Value, FString& OutForm)
{
	if (Cursor >= Pattern.Len() || Pattern[Cursor] != '(')
	{
		return false;
	}
	int32 Index = Cursor + 1;
	FString Other;
	FString Chosen;
	bool bFoundChosen = false;
	while (Index < Pattern.Len())
	{
		while (Index < Pattern.Len() && FChar::IsWhitespace(Pattern[Index]))
		{
			++Index;
		}
		FString Key;
		// An exact-value key ("=0") starts with its own "=".
		if (Index < Pattern.Len() && Pattern[Index] == '=')
		{
			// Consumed here so that the loop below stops at the second "=": "=0=none" yields the
			// key "=0".
			Key.AppendChar(Pattern[Index++]);
		}
		while (Index < Pattern.Len() && Pattern[Index] != '=' && Pattern[Index] != ')')
		{
			Key.AppendChar(Pattern[Index++]);
		}
		// Each key needs its "=", so an empty list "()" and a trailing comma as in "(one=a,)" both
		// fail here.
		if (Index >= Pattern.Len() || Pattern[Index] != '=')
		{
			return false;
		}
		++Index;
		Key.TrimStartAndEndInline();
		FString Form;
		const bool bQuoted = Index < Pattern.Len() && Pattern[Index] == '"';
		if (bQuoted)
		{
			++Index;
		}
		while (Index < Pattern.Len())
		{
			const TCHAR Ch = Pattern[Index];
			// Any character can be escaped inside a form, which lets an unquoted one contain a
			// comma or ")". A backquote that ends the pattern is kept as it is.
			if (Ch == '`' && Index + 1 < Pattern.Len())
			{
				Form.AppendChar(Pattern[Index + 1]);
				Index += 2;
				continue;
			}
			// Within quotes, commas and parentheses are ordinary text; without them, spaces around
			// the form are kept.
			if (bQuoted ? Ch == '"' : (Ch == ',' || Ch == ')'))
			{
				break;
			}
			Form.AppendChar(Ch);
			++Index;
		}
		if (bQuoted)
		{
			if (Index >= Pattern.Len())
			{
				return false;
			}
			++Index;
			while (Index < Pattern.Len() && FChar::IsWhitespace(Pattern[Index]))
			{
				++Index;
			}
		}
		// "=1" style exact matches win over the category.
		if (Key.StartsWith(TEXT("=")))
		{
			double Exact = 0.0;
			// An exact match replaces a category match found earlier, and blocks later ones: for
			// the value 1, "(one=item,=1=single)" gives "single". The sign matters here, so "=1"
			// does not match -1.
			if (LexTryParseString(Exact, *Key.Mid(1)) && Exact == Value && bIsInteger)
			{
				Chosen = Form;
				bFoundChosen = true;
			}
		}
		else if (!bFoundChosen && Key.Equals(Category))
		{
			Chosen = Form;
			bFoundChosen = true;
		}
		if (Key.Equals(TEXT("other")))
		{
			Other = Form;
		}
		if (Index >= Pattern.Len())
		{
			return false;
		}
		if (Pattern[Index] == ')')
		{
			// Cursor and OutForm are written only on success, so after a failed parse the caller's
			// values are unchanged. With no match and no "other" key, the form is empty.
			Cursor = Index + 1;
			OutForm = bFoundChosen ? Chosen : Other;
			return true;
		}
		if (Pattern[Index] != ',')
		{
			return false;
		}
		++Index;
	}
	return false;
}

FString FormatPattern(const FString& Pattern, const IFormatArgumentSource& Source)
{
	FString Out;
	Out.Reserve(Pattern.Len());
	int32 Index = 0;
	while (Index < Pattern.Len())
	{
		const TCHAR Ch = Pattern[Index];
		if (Ch == '`')
		{
			// A backquote escapes a brace or another backquote; otherwise it is a plain character.
			if (Index + 1 < Pattern.Len() && (Pattern[Index + 1] == '{' || Pattern[Index + 1] == '}' || Pattern[Index + 1] == '`'))
			{
				Out.AppendChar(Pattern[Index + 1]);
				Index += 2;
			}
			else
			{
				Out.AppendChar(Ch);
				++Index;
			}
			continue;
		}
		if (Ch != '{')
		{
			Out.AppendChar(Ch);
			++Index;
			continue;
		}

		int32 Close = Index + 1;
		// Stopping at a second "{" lets a stray brace precede a real placeholder: in "{a{0}" the
		// text "{a" is copied and {0} is still expanded.
		while (Close < Pattern.Len() && Pattern[Close] != '}' && Pattern[Close] != '{' && Pattern[Close] != '`')
		{
			++Close;
		}
		if (Close >= Pattern.Len() || Pattern[Close] != '}' || Close == Index + 1)
		{
			// Not a placeholder: the brace is literal.
			Out.AppendChar(Ch);
			++Index;
			continue;
		}
		const FString Name = Pattern.Mid(Index + 1, Close - Index - 1);
		const FFormatArgumentValue* Argument = Source.Find(Name);
		int32 After = Close + 1;
		if (!Argument)
		{
			// The braces are kept, so a missing argument stays visible in the result.
			Out += Pattern.Mid(Index, After - Index);
			Index = After;
			continue;
		}

		static const FString PluralModifier(TEXT("|plural"));
		double Number = 0.0;
		bool bIsInteger = false;
		// The suffix must follow the brace directly. With 3, "{0}|plural(one=item,other=items)"
		// gives just "items"; to show the count as well, the pattern needs a separate {0}.
		if (Pattern.Mid(After, PluralModifier.Len()).Equals(PluralModifier) && Argument->GetNumericValue(Number, bIsInteger))
		{
			int32 Cursor = After + PluralModifier.Len();
			FString Form;
			if (ParsePluralForms(Pattern, Cursor, PluralCategory(Number, bIsInteger), bIsInteger, Number, Form))
			{
				Out += Form;
				Index = Cursor;
				continue;
			}
		}
		// Also reached when the plural list is malformed or the argument is not numeric; the
		// suffix is then copied as ordinary text by later passes of the loop.
		Out += Argument->ToFormattedString();
		Index = After;
	}
	return Out;
}
} // namespace

FText FText::Format(FTextFormat Fmt, FFormatOrderedArguments Arguments)
{
	const FOrderedSource Source(Arguments);
	return MakeGenerated(FormatPattern(Fmt.GetSourceText().ToString(), Source), FString());
}

FText FText::Format(FTextFormat Fmt, FFormatNamedArguments Arguments)
{
	const FNamedSource Source(Arguments);
	return MakeGenerated(FormatPattern(Fmt.GetSourceText().ToString(), Source), FString());
}
