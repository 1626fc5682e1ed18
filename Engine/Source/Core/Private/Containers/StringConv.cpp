/*
 * Converts text between UTF-8 and UTF-16, putting U+FFFD in place of malformed input instead of
 * failing. The two StringConv functions do the work and append to whatever the output already
 * holds. The free functions and converter constructors around them only settle the source length
 * and own the resulting buffer.
 */
#include "Containers/StringConv.h"

#include <cstring>

namespace
{
constexpr char16_t ReplacementCharacter = 0xFFFD;

// Code points from U+10000 up become a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper
// bits 0x3D give D83D and whose low ten bits 0x200 give DE00.
void AppendCodePoint(std::u16string& Out, uint32 CodePoint)
{
	if (CodePoint >= 0x10000)
	{
		CodePoint -= 0x10000;
		Out.push_back(static_cast<char16_t>(0xD800 + (CodePoint >> 10)));
		Out.push_back(static_cast<char16_t>(0xDC00 + (CodePoint & 0x3FF)));
	}
	else
	{
		Out.push_back(static_cast<char16_t>(CodePoint));
	}
}

// Writes one to four bytes, six payload bits in each continuation byte: U+20AC becomes E2 82 AC.
void AppendCodePoint(std::string& Out, uint32 CodePoint)
{
	if (CodePoint < 0x80)
	{
		Out.push_back(static_cast<char>(CodePoint));
	}
	else if (CodePoint < 0x800)
	{
		Out.push_back(static_cast<char>(0xC0 | (CodePoint >> 6)));
		Out.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
	}
	else if (CodePoint < 0x10000)
	{
		Out.push_back(static_cast<char>(0xE0 | (CodePoint >> 12)));
		Out.push_back(static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F)));
		Out.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
	}
	else
	{
		Out.push_back(static_cast<char>(0xF0 | (CodePoint >> 18)));
		Out.push_back(static_cast<char>(0x80 | ((CodePoint >> 12) & 0x3F)));
		Out.push_back(static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F)));
		Out.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
	}
}
} // namespace

namespace StringConv
{
void AppendUTF8AsUTF16(std::u16string& Out, const ANSICHAR* Source, SIZE_T Count)
{
	if (!Source)
	{
		return;
	}
	const uint8* Bytes = reinterpret_cast<const uint8*>(Source);
	// Enough for the whole result, since no UTF-8 sequence yields more UTF-16 units than it has
	// bytes; four bytes give two units.
	Out.reserve(Out.size() + Count);
	SIZE_T Index = 0;
	while (Index < Count)
	{
		const uint8 Lead = Bytes[Index];
		if (Lead < 0x80)
		{
			Out.push_back(Lead);
			++Index;
			continue;
		}

		int32 Trailing = 0;
		uint32 CodePoint = 0;
		// The allowed range of the first continuation byte rules out overlong forms, surrogates and values past U+10FFFF.
		uint8 SecondMin = 0x80;
		uint8 SecondMax = 0xBF;
		// Leads C0 and C1 could only start overlong forms, and F5 upwards would pass U+10FFFF.
		// They fall to the last branch together with stray continuation bytes, each giving one
		// U+FFFD.
		if (Lead >= 0xC2 && Lead <= 0xDF)
		{
			Trailing = 1;
			CodePoint = Lead & 0x1F;
		}
		else if (Lead >= 0xE0 && Lead <= 0xEF)
		{
			Trailing = 2;
			CodePoint = Lead & 0x0F;
			// E0 followed by less than A0 would encode a value below 0x800, and ED followed by A0
			// or more would encode a surrogate.
			SecondMin = Lead == 0xE0 ? 0xA0 : 0x80;
			SecondMax = Lead == 0xED ? 0x9F : 0xBF;
		}
		else if (Lead >= 0xF0 && Lead <= 0xF4)
		{
			Trailing = 3;
			CodePoint = Lead & 0x07;
			SecondMin = Lead == 0xF0 ? 0x90 : 0x80;
			SecondMax = Lead == 0xF4 ? 0x8F : 0xBF;
		}
		else
		{
			Out.push_back(ReplacementCharacter);
			++Index;
			continue;
		}

		// A malformed sequence becomes one U+FFFD covering its longest valid prefix.
		SIZE_T Next = Index + 1;
		bool bValid = true;
		for (int32 Position = 0; Position < Trailing; ++Position, ++Next)
		{
			if (Next >= Count)
			{
				bValid = false;
				break;
			}
			const uint8 Byte = Bytes[Next];
			const uint8 Min = Position == 0 ? SecondMin : 0x80;
			const uint8 Max = Position == 0 ? SecondMax : 0xBF;
			if (Byte < Min || Byte > Max)
			{
				bValid = false;
				break;
			}
			CodePoint = (CodePoint << 6) | (Byte & 0x3F);
		}
		if (bValid)
		{
			AppendCodePoint(Out, CodePoint);
		}
		else
		{
			Out.push_back(ReplacementCharacter);
		}
		// After a failure Next is at the byte that did not fit, which is read again as a lead: E2
		// 82 41 gives U+FFFD and then "A".
		Index = Next;
	}
}

void AppendUTF16AsUTF8(std::string& Out, const TCHAR* Source, SIZE_T Count)
{
	if (!Source)
	{
		return;
	}
	// Only a starting size: units from 0x80 up need two or three bytes, so the string may still
	// grow.
	Out.reserve(Out.size() + Count);
	for (SIZE_T Index = 0; Index < Count; ++Index)
	{
		const uint32 Unit = Source[Index];
		if (Unit >= 0xD800 && Unit <= 0xDBFF)
		{
			if (Index + 1 < Count && Source[Index + 1] >= 0xDC00 && Source[Index + 1] <= 0xDFFF)
			{
				const uint32 Low = Source[Index + 1];
				// Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
				AppendCodePoint(Out, 0x10000 + ((Unit - 0xD800) << 10) + (Low - 0xDC00));
				++Index;
			}
			else
			{
				// Only the lone high surrogate is replaced; the unit after it is handled by the
				// next pass.
				AppendCodePoint(Out, ReplacementCharacter);
			}
		}
		else if (Unit >= 0xDC00 && Unit <= 0xDFFF)
		{
			AppendCodePoint(Out, ReplacementCharacter);
		}
		else
		{
			AppendCodePoint(Out, Unit);
		}
	}
}
} // namespace StringConv

FString UTF8ToFString(std::string_view Source)
{
	std::u16string Buffer;
	StringConv::AppendUTF8AsUTF16(Buffer, Source.data(), Source.size());
	return FString(std::u16string_view(Buffer));
}

std::string FStringToUTF8(const FString& Source)
{
	std::string Result;
	StringConv::AppendUTF16AsUTF8(Result, *Source, static_cast<SIZE_T>(Source.Len()));
	return Result;
}

std::string TCHARToUTF8String(const TCHAR* Source)
{
	std::string Result;
	StringConv::AppendUTF16AsUTF8(Result, Source, static_cast<SIZE_T>(FCString::Strlen(Source)));
	return Result;
}

FTCHARToUTF8::FTCHARToUTF8(const TCHAR* Source)
	: Buffer(TCHARToUTF8String(Source))
{
}

FTCHARToUTF8::FTCHARToUTF8(const TCHAR* Source, int32 SourceLength)
{
	// A negative length would turn into a huge SIZE_T, so it leaves the buffer empty, as zero
	// does.
	if (SourceLength > 0)
	{
		StringConv::AppendUTF16AsUTF8(Buffer, Source, static_cast<SIZE_T>(SourceLength));
	}
}

FTCHARToUTF8::FTCHARToUTF8(const FString& Source)
	: Buffer(FStringToUTF8(Source))
{
}

FUTF8ToTCHAR::FUTF8ToTCHAR(const ANSICHAR* Source)
{
	if (Source)
	{
		StringConv::AppendUTF8AsUTF16(Buffer, Source, std::strlen(Source));
	}
}

FUTF8ToTCHAR::FUTF8ToTCHAR(const UTF8CHAR* Source)
	: FUTF8ToTCHAR(reinterpret_cast<const ANSICHAR*>(Source))
{
}

FUTF8ToTCHAR::FUTF8ToTCHAR(const ANSICHAR* Source, int32 SourceLength)
{
	if (SourceLength > 0)
	{
		StringConv::AppendUTF8AsUTF16(Buffer, Source, static_cast<SIZE_T>(SourceLength));
	}
}

FUTF8ToTCHAR::FUTF8ToTCHAR(std::string_view Source)
{
	StringConv::AppendUTF8AsUTF16(Buffer, Source.data(), Source.size());
}
