/*
 * Fills {placeholders} in a pattern from arguments found by position or by name. Both Format
 * overloads share FormatWith and differ only in the lookup they pass; when a lookup returns null,
 * the placeholder stays in the output as written.
 */
#include "Containers/StringFormatArg.h"

#include "Containers/Map.h"

#include <functional>

FString FStringFormatArg::ToString() const
{
	switch (Type)
	{
	case Int:
		return LexToString(IntValue);
	case UInt:
		return LexToString(UIntValue);
	case Double:
		return LexToString(DoubleValue);
	case String:
	case StringLiteral:
		return StringValue;
	}
	return FString();
}

namespace
{
FString FormatWith(const TCHAR* Format, const std::function<const FStringFormatArg*(const FString&)>& FindArgument)
{
	const FString Pattern(Format);
	FString Out;
	Out.Reserve(Pattern.Len());
	int32 Index = 0;
	while (Index < Pattern.Len())
	{
		const TCHAR Ch = Pattern[Index];
		// A backtick escapes a brace or another backtick; before anything else it is ordinary
		// text.
		if (Ch == '`' && Index + 1 < Pattern.Len() && (Pattern[Index + 1] == '{' || Pattern[Index + 1] == '}' || Pattern[Index + 1] == '`'))
		{
			Out.AppendChar(Pattern[Index + 1]);
			Index += 2;
			continue;
		}
		if (Ch == '{')
		{
			int32 Close = Index + 1;
			// Stopping at a second '{' lets "{a{0}" keep "{a" as text and still fill {0}. Empty
			// braces are kept as well.
			while (Close < Pattern.Len() && Pattern[Close] != '}' && Pattern[Close] != '{')
			{
				++Close;
			}
			if (Close < Pattern.Len() && Pattern[Close] == '}' && Close > Index + 1)
			{
				const FStringFormatArg* Argument = FindArgument(Pattern.Mid(Index + 1, Close - Index - 1));
				if (Argument)
				{
					Out += Argument->ToString();
					Index = Close + 1;
					continue;
				}
			}
		}
		Out.AppendChar(Ch);
		++Index;
	}
	return Out;
}
} // namespace

FString FString::Format(const TCHAR* InFormatString, const FStringFormatOrderedArguments& InOrderedArguments)
{
	return FormatWith(InFormatString, [&InOrderedArguments](const FString& Name) -> const FStringFormatArg*
					  {
		int32 Index = 0;
		// Name[0] exists because FormatWith never looks up an empty name. Requiring a digit there
		// rules out a leading sign, so "{+1}" stays as text.
		if (!LexTryParseString(Index, *Name) || !FChar::IsDigit(Name[0]) || Index < 0 || Index >= InOrderedArguments.Num())
		{
			return nullptr;
		}
		return &InOrderedArguments[Index]; });
}

FString FString::Format(const TCHAR* InFormatString, const FStringFormatNamedArguments& InNamedArguments)
{
	return FormatWith(InFormatString, [&InNamedArguments](const FString& Name)
					  { return InNamedArguments.Find(Name); });
}
