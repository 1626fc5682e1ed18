#pragma once

#include "CoreMinimal.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"

enum class EBase64Mode : uint8
{
	// "+" and "/", padded with "=".
	Standard,
	// "-" and "_" instead; decoding also accepts the unpadded form that URLs and tokens use.
	UrlSafe,
};

/** Base64 (RFC 4648). Decoding is strict: any character outside the alphabet, a bad length or misplaced padding fails. */
struct FBase64
{
	static FString Encode(const uint8* Source, uint32 Length, EBase64Mode Mode = EBase64Mode::Standard);
	static FString Encode(const TArray<uint8>& Source, EBase64Mode Mode = EBase64Mode::Standard);
	// Encodes the UTF-8 bytes of the text.
	static FString Encode(const FString& Source, EBase64Mode Mode = EBase64Mode::Standard);

	// OutDest is emptied first and left empty on failure.
	static bool Decode(const FString& Source, TArray<uint8>& OutDest, EBase64Mode Mode = EBase64Mode::Standard);
	// The decoded bytes are read as UTF-8.
	static bool Decode(const FString& Source, FString& OutDest, EBase64Mode Mode = EBase64Mode::Standard);
	// Dest must hold GetDecodedDataSize(Source, Length, Mode) bytes.
	static bool Decode(const TCHAR* Source, uint32 Length, uint8* Dest, EBase64Mode Mode = EBase64Mode::Standard);

	static uint32 GetEncodedDataSize(uint32 NumBytes) { return ((NumBytes + 2) / 3) * 4; }
	// The size the text decodes to, assuming it is valid.
	static uint32 GetDecodedDataSize(const FString& Source, EBase64Mode Mode = EBase64Mode::Standard);
	static uint32 GetDecodedDataSize(const TCHAR* Source, uint32 Length, EBase64Mode Mode = EBase64Mode::Standard);
};
