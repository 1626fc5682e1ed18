#pragma once

#include "CoreMinimal.h"
#include "Containers/Array.h"
#include "Containers/ArrayView.h"
#include "Containers/UnrealString.h"
#include "HAL/FileManager.h"

/** Whole-file reads and writes. Saves are atomic unless appending: a failed save leaves the old file as it was. */
struct FFileHelper
{
	enum class EHashOptions
	{
		None = 0,
		EnableVerify = 1 << 0,
		ErrorMissingHash = 1 << 1,
	};

	enum class EEncodingOptions
	{
		// Plain bytes when every character is below 128, else UTF-16 LE with a byte order mark.
		AutoDetect,
		// One byte per character; characters above 255 become "?".
		ForceAnsi,
		// UTF-16 LE with a byte order mark.
		ForceUnicode,
		// UTF-8 with a byte order mark.
		ForceUTF8,
		ForceUTF8WithoutBOM,
	};

	static bool LoadFileToArray(TArray<uint8>& Result, const TCHAR* Filename, uint32 Flags = 0);
	/** UTF-8 or UTF-16 (LE or BE) by byte order mark, else UTF-8; malformed bytes become U+FFFD. */
	static bool LoadFileToString(FString& Result, const TCHAR* Filename, EHashOptions VerifyFlags = EHashOptions::None, uint32 ReadFlags = 0);
	// The non-empty lines of the file.
	static bool LoadFileToStringArray(TArray<FString>& Result, const TCHAR* Filename);
	// The decoding LoadFileToString applies to file contents.
	static void BufferToString(FString& Result, const uint8* Buffer, int32 Size);

	static bool SaveArrayToFile(TArrayView<const uint8> Array, const TCHAR* Filename, IFileManager* FileManager = &IFileManager::Get(), uint32 WriteFlags = 0);
	static bool SaveStringToFile(const FString& String, const TCHAR* Filename, EEncodingOptions EncodingOptions = EEncodingOptions::AutoDetect, IFileManager* FileManager = &IFileManager::Get(), uint32 WriteFlags = 0);
	// Each line followed by LINE_TERMINATOR.
	static bool SaveStringArrayToFile(const TArray<FString>& Lines, const TCHAR* Filename, EEncodingOptions EncodingOptions = EEncodingOptions::AutoDetect, IFileManager* FileManager = &IFileManager::Get(), uint32 WriteFlags = 0);
	// The bytes SaveStringToFile writes for the text and options.
	static TArray<uint8> EncodeString(const FString& String, EEncodingOptions EncodingOptions);
};
