#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"

#include <string>
#include <string_view>

// UTF-8 <-> UTF-16. Malformed input (stray continuation bytes, overlong forms, encoded surrogates,
// truncated sequences, lone surrogates) becomes U+FFFD; nothing is read past the given length.
namespace StringConv
{
void AppendUTF8AsUTF16(std::u16string& Out, const ANSICHAR* Source, SIZE_T Count);
void AppendUTF16AsUTF8(std::string& Out, const TCHAR* Source, SIZE_T Count);
} // namespace StringConv

// The plain helpers for library edges.
FString UTF8ToFString(std::string_view Source);
std::string FStringToUTF8(const FString& Source);
std::string TCHARToUTF8String(const TCHAR* Source);

/** Converts for the lifetime of the object; TCHAR_TO_UTF8 makes a temporary that lives to the end of the full expression. */
class FTCHARToUTF8
{
public:
	explicit FTCHARToUTF8(const TCHAR* Source);
	FTCHARToUTF8(const TCHAR* Source, int32 SourceLength);
	explicit FTCHARToUTF8(const FString& Source);

	const ANSICHAR* Get() const { return Buffer.c_str(); }
	// In bytes, without the terminator.
	int32 Length() const { return static_cast<int32>(Buffer.size()); }

private:
	std::string Buffer;
};

class FUTF8ToTCHAR
{
public:
	explicit FUTF8ToTCHAR(const ANSICHAR* Source);
	explicit FUTF8ToTCHAR(const UTF8CHAR* Source);
	FUTF8ToTCHAR(const ANSICHAR* Source, int32 SourceLength);
	explicit FUTF8ToTCHAR(std::string_view Source);

	const TCHAR* Get() const { return Buffer.c_str(); }
	// In UTF-16 code units, without the terminator.
	int32 Length() const { return static_cast<int32>(Buffer.size()); }

private:
	std::u16string Buffer;
};

#define TCHAR_TO_UTF8(Str) ((ANSICHAR*)FTCHARToUTF8((const TCHAR*)(Str)).Get())
#define UTF8_TO_TCHAR(Str) ((TCHAR*)FUTF8ToTCHAR((const ANSICHAR*)(Str)).Get())
// Narrow text is UTF-8 everywhere in this code base.
#define TCHAR_TO_ANSI(Str) TCHAR_TO_UTF8(Str)
#define ANSI_TO_TCHAR(Str) UTF8_TO_TCHAR(Str)
