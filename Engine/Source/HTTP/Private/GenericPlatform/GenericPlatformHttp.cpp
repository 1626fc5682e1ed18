/*
 * Percent-encodes and decodes text, and picks the domain, path and security of a URL by plain text
 * search, without validating it. Encoding and decoding work on UTF-8 bytes, so a character outside
 * ASCII becomes several escapes and is put together again only when the whole byte string is
 * converted back. The domain and path functions share two boundary helpers, so the path starts
 * exactly where the authority ends.
 */
#include "GenericPlatform/GenericPlatformHttp.h"

#include "Containers/StringConv.h"

#include <string>

namespace
{
// The value of Count hex digits at Text[Index], or -1 when they are not all there.
int32 ReadHex(const std::string& Text, size_t Index, size_t Count)
{
	// Tested before any read: an escape cut off by the end of the text gives -1, just like a bad
	// digit.
	if (Index + Count > Text.size())
	{
		return -1;
	}
	int32 Value = 0;
	for (size_t Offset = 0; Offset < Count; ++Offset)
	{
		const char Ch = Text[Index + Offset];
		if (!FChar::IsHexDigit(Ch))
		{
			return -1;
		}
		Value = Value * 16 + ParseHexDigit(Ch);
	}
	return Value;
}

// A lead byte, then six bits in each following byte: 0xE9 gives 0xC0 | 3 and 0x80 | 0x29, that is
// C3 A9. UrlDecode passes no surrogates and at most 0x10FFFF, so four bytes are enough.
void AppendCodePointAsUTF8(std::string& Out, uint32 CodePoint)
{
	if (CodePoint < 0x80)
	{
		Out += static_cast<char>(CodePoint);
	}
	else if (CodePoint < 0x800)
	{
		Out += static_cast<char>(0xC0 | (CodePoint >> 6));
		Out += static_cast<char>(0x80 | (CodePoint & 0x3F));
	}
	else if (CodePoint < 0x10000)
	{
		Out += static_cast<char>(0xE0 | (CodePoint >> 12));
		Out += static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F));
		Out += static_cast<char>(0x80 | (CodePoint & 0x3F));
	}
	else
	{
		Out += static_cast<char>(0xF0 | (CodePoint >> 18));
		Out += static_cast<char>(0x80 | ((CodePoint >> 12) & 0x3F));
		Out += static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F));
		Out += static_cast<char>(0x80 | (CodePoint & 0x3F));
	}
}

// Where the host part begins (after "scheme://"), or 0 for a URL without a scheme.
int32 AuthorityStart(const FString& Url)
{
	const int32 SchemeEnd = Url.Find(TEXT("://"), ESearchCase::CaseSensitive);
	return SchemeEnd == INDEX_NONE ? 0 : SchemeEnd + 3;
}

// The index of the first of "/?#" at or after Start, or the length.
int32 AuthorityEnd(const FString& Url, int32 Start)
{
	for (int32 Index = Start; Index < Url.Len(); ++Index)
	{
		if (Url[Index] == TEXT('/') || Url[Index] == TEXT('?') || Url[Index] == TEXT('#'))
		{
			return Index;
		}
	}
	return Url.Len();
}
} // namespace

FString FGenericPlatformHttp::UrlEncode(const FString& UnencodedString)
{
	static const char HexDigits[] = "0123456789ABCDEF";
	const std::string Bytes = FStringToUTF8(UnencodedString);
	std::string Encoded;
	Encoded.reserve(Bytes.size() * 3);
	for (const char Ch : Bytes)
	{
		// Unsigned, so that the shift below yields an index from 0 to 15 for bytes above 0x7F too.
		// The bytes C3 A9 become %C3%A9.
		const unsigned char Byte = static_cast<unsigned char>(Ch);
		const bool bUnreserved = (Byte >= 'A' && Byte <= 'Z') || (Byte >= 'a' && Byte <= 'z') || (Byte >= '0' && Byte <= '9') || Byte == '-' || Byte == '.' || Byte == '_' || Byte == '~';
		if (bUnreserved)
		{
			Encoded += Ch;
		}
		else
		{
			Encoded += '%';
			Encoded += HexDigits[Byte >> 4];
			Encoded += HexDigits[Byte & 0xF];
		}
	}
	return UTF8ToFString(Encoded);
}

// Accepts %XX bytes and %uXXXX UTF-16 units. A broken escape keeps its % as plain text and
// scanning goes on with the next character, so 100%zz comes out unchanged. A plus sign stays a
// plus sign.
FString FGenericPlatformHttp::UrlDecode(const FString& EncodedString)
{
	const std::string Text = FStringToUTF8(EncodedString);
	std::string Decoded;
	Decoded.reserve(Text.size());
	size_t Index = 0;
	while (Index < Text.size())
	{
		if (Text[Index] != '%')
		{
			Decoded += Text[Index++];
			continue;
		}
		if (Index + 1 < Text.size() && (Text[Index + 1] == 'u' || Text[Index + 1] == 'U'))
		{
			const int32 Unit = ReadHex(Text, Index + 2, 4);
			if (Unit < 0)
			{
				Decoded += Text[Index++];
				continue;
			}
			uint32 CodePoint = static_cast<uint32>(Unit);
			size_t Consumed = 6;
			if (Unit >= 0xD800 && Unit <= 0xDBFF && Index + 7 < Text.size() && Text[Index + 6] == '%' && (Text[Index + 7] == 'u' || Text[Index + 7] == 'U'))
			{
				const int32 Low = ReadHex(Text, Index + 8, 4);
				if (Low >= 0xDC00 && Low <= 0xDFFF)
				{
					// Each surrogate carries ten bits: %uD83D%uDE00 gives 0x10000 + (0x3D << 10) +
					// 0x200 = 0x1F600. Both escapes, twelve characters, are then consumed; without
					// a matching low half only the first six are.
					CodePoint = 0x10000 + ((static_cast<uint32>(Unit) - 0xD800) << 10) + (static_cast<uint32>(Low) - 0xDC00);
					Consumed = 12;
				}
			}
			if (CodePoint >= 0xD800 && CodePoint <= 0xDFFF)
			{
				// A lone surrogate names no character.
				CodePoint = 0xFFFD;
			}
			AppendCodePointAsUTF8(Decoded, CodePoint);
			Index += Consumed;
			continue;
		}
		const int32 Byte = ReadHex(Text, Index + 1, 2);
		if (Byte < 0)
		{
			Decoded += Text[Index++];
			continue;
		}
		Decoded += static_cast<char>(Byte);
		Index += 3;
	}
	return UTF8ToFString(Decoded);
}

FString FGenericPlatformHttp::GetUrlDomain(const FString& Url)
{
	const int32 Start = AuthorityStart(Url);
	FString Authority = Url.Mid(Start, AuthorityEnd(Url, Start) - Start);
	int32 At = INDEX_NONE;
	// User information goes first, because a user:password pair has a colon that the port search
	// below would otherwise find.
	if (Authority.FindLastChar(TEXT('@'), At))
	{
		Authority.RightChopInline(At + 1);
	}
	// Handled before the port cut because an IPv6 address is full of colons: [::1]:8080 gives ::1.
	// Without a closing bracket the rest of the authority is returned.
	if (Authority.StartsWith(TEXT("[")))
	{
		int32 Close = INDEX_NONE;
		return Authority.FindChar(TEXT(']'), Close) ? Authority.Mid(1, Close - 1) : Authority.Mid(1);
	}
	int32 Colon = INDEX_NONE;
	if (Authority.FindChar(TEXT(':'), Colon))
	{
		Authority.LeftInline(Colon);
	}
	return Authority;
}

FString FGenericPlatformHttp::GetUrlPath(const FString& Url, bool bIncludeQueryString, bool bIncludeFragment)
{
	const int32 Start = AuthorityStart(Url);
	const FString Rest = Url.Mid(AuthorityEnd(Url, Start));
	FString Path = Rest;
	FString Fragment;
	int32 Hash = INDEX_NONE;
	// The fragment is split off first because a ? inside it does not start a query. For /a?b#c,
	// keeping the fragment but not the query gives /a#c.
	if (Path.FindChar(TEXT('#'), Hash))
	{
		Fragment = Path.Mid(Hash);
		Path.LeftInline(Hash);
	}
	int32 Question = INDEX_NONE;
	if (!bIncludeQueryString && Path.FindChar(TEXT('?'), Question))
	{
		Path.LeftInline(Question);
	}
	if (bIncludeFragment)
	{
		Path += Fragment;
	}
	return Path;
}

TOptional<bool> FGenericPlatformHttp::IsSecureProtocol(const FString& Url)
{
	if (Url.StartsWith(TEXT("https://")) || Url.StartsWith(TEXT("wss://")))
	{
		return TOptional<bool>(true);
	}
	if (Url.StartsWith(TEXT("http://")) || Url.StartsWith(TEXT("ws://")))
	{
		return TOptional<bool>(false);
	}
	// Unset means that none of the four schemes matched, which callers must tell apart from false.
	return TOptional<bool>();
}
