#pragma once

#include "CoreMinimal.h"
#include "Containers/Array.h"
#include "Containers/ArrayView.h"
#include "UObject/ObjectMacros.h"

/**
 * The save-game file format: an object's reflected properties as self-describing tags, so that files written
 * by older and newer builds still load.
 *
 * Layout (every number little-endian):
 *   uint32 Magic ('H' 'V' 'S' 'G'), uint32 Version, string ClassPath ("/Script/Halvorin.HVLevelSaveGame"),
 *   from version 2 uint32 PayloadBytes and uint32 Checksum (the size and CRC-32 of every byte after them), then
 *   the object's property list.
 * Version 1 files, which carry no checksum, still load; a version 2 file whose bytes do not match its checksum
 * is refused, since most single-byte changes would otherwise still load as different data.
 * A property list is uint32 Count followed by Count tags; a tag is
 *   string Name, uint32 ArrayIndex, type, uint32 Size, Size bytes of value.
 * A type is one code byte, followed for enums and structs by the type's path and for containers by the element
 * types (maps: key then value). Values: numbers raw, bool one byte, strings as uint32 UTF-16 unit count and the
 * units, names as strings, enums by the enumerator's name (so renumbering keeps data), texts as a kind byte
 * (plain, culture invariant, localizable with namespace and key, string table with table id and key) and the
 * display string, structs as a nested property list (so a struct gaining or losing a field still loads), date
 * times and timespans as their int64 ticks, instanced structs as the struct's path (empty when unset) and a
 * property list, arrays and sets as uint32 Count and the elements, maps as Count and key/value pairs, object
 * references and soft paths as the path string (empty for none). Delegates are not stored.
 *
 * Loading takes defaults for tags the file lacks and skips tags the type no longer has or whose type changed
 * (numbers convert between numeric kinds). An unknown enumerator keeps the default.
 *
 * Object references: the path is written; on load the reference is set only when an object with that path is
 * already in memory and fits the property's class, else it reads as null. Nothing is loaded by a save file.
 *
 * Use for save games: SaveGameToMemory is SaveObjectToBytes(SaveGame, Bytes) and LoadGameFromMemory is
 * LoadObjectFromBytes(Bytes, USaveGame::StaticClass()); a caller that wants one save-game class passes that
 * class, so any other class's file is refused before an object is made.
 *
 * Untrusted input (files from the web service): every length and count is checked against the bytes left and
 * the caps below; only registered classes and structs are accepted; the class in the header must be the
 * expected class or a child of it; an instanced struct must hold a registered struct that is a child of the
 * property's meta=(BaseStruct=...) when it declares one. Anything else refuses the whole file with a logged
 * reason: no exceptions, no aborts, no reads past the data, no allocation the data does not pay for.
 */
namespace SaveGameFormat
{
constexpr uint32 Magic = 0x47535648; // "HVSG" in file order
constexpr uint32 Version = 2;
/** The first version whose header carries the payload's checksum. */
constexpr uint32 FirstChecksummedVersion = 2;

/** Files larger than this are refused before parsing. */
constexpr int64 MaxFileBytes = int64(1) << 30;
/** Elements of one array, set or map, and tags of one property list. */
constexpr int64 MaxElements = 16 * 1024 * 1024;
/** Structs, instanced structs and containers inside one another. */
constexpr int32 MaxDepth = 64;
/** Characters of a property name, type path, enumerator, text key or object path. */
constexpr int64 MaxNameChars = 512 * 1024; // 1 MiB of UTF-16
/** Characters of one string value. */
constexpr int64 MaxStringChars = 128 * 1024 * 1024;

/** The checksum a version 2 header carries for the payload: CRC-32 (as zlib computes it). */
uint32 ComputeChecksum(TArrayView<const uint8> Payload);
} // namespace SaveGameFormat

/** Why a load failed; Success when it did not. */
enum class ESaveGameLoadResult : uint8
{
	Success,
	/** Empty, too short for a header, or cut off inside the data. */
	Truncated,
	/** Not a save file (wrong magic). */
	NotASaveGame,
	/** Written by a newer format version. */
	UnsupportedVersion,
	/** The header names a class that is not registered. */
	UnknownClass,
	/** The header's class is not the expected class or a child of it, or cannot be instantiated. */
	WrongClass,
	/** A length, count, nesting level, type or value does not make sense. */
	Corrupt,
	/** The file or one of its counts is beyond the caps. */
	TooLarge,
	/** The data after the header does not match the header's checksum: the file was damaged. */
	ChecksumMismatch,
};

const TCHAR* LexToString(ESaveGameLoadResult Result);

/** What a writer stores. */
struct FSaveGameWriteOptions
{
	/** Only SaveGame-flagged properties, at every level (the engine's ArIsSaveGame), as actor records use. */
	bool bSaveGameFlaggedOnly = false;
};

/**
 * Writes objects and struct values in the save-game format. Every reflected property except Transient ones
 * is written at the object's level; inside structs every field is (with bSaveGameFlaggedOnly, only flagged
 * ones everywhere).
 */
class FSaveGameWriter
{
public:
	/** The header naming Object's class, then its properties. False (and nothing) for a null object. */
	static bool WriteObject(const UObject* Object, TArray<uint8>& OutBytes, const FSaveGameWriteOptions& Options = FSaveGameWriteOptions());
	/** A bare property list of a struct value (no header), for records kept outside an object. */
	static bool WriteStruct(const UScriptStruct* Struct, const void* Value, TArray<uint8>& OutBytes, const FSaveGameWriteOptions& Options = FSaveGameWriteOptions());
};

/** Reads what FSaveGameWriter wrote, defensively. */
class FSaveGameReader
{
public:
	/**
	 * A new object of the header's class (ExpectedClass or a child of it; a null ExpectedClass accepts nothing)
	 * in Outer (the transient package when null), its properties read from the file over its defaults. Null, with the reason logged and in
	 * OutResult, when the file is refused; a half-read object is never returned.
	 */
	static UObject* ReadObject(TArrayView<const uint8> Bytes, const UClass* ExpectedClass, UObject* Outer = nullptr, ESaveGameLoadResult* OutResult = nullptr);
	/** Reads the file's properties into an existing object, whose class must be the header's class or a base of it. */
	static ESaveGameLoadResult ReadIntoObject(TArrayView<const uint8> Bytes, UObject* Object);
	/** Reads a property list written by WriteStruct into Value (of type Struct). On failure Value is reset to defaults. */
	static ESaveGameLoadResult ReadStruct(TArrayView<const uint8> Bytes, const UScriptStruct* Struct, void* Value);
	/** The class path in the header, checking only the header. */
	static ESaveGameLoadResult PeekClassPath(TArrayView<const uint8> Bytes, FString& OutClassPath);
};

/** FSaveGameWriter::WriteObject under the engine layer's plain name. */
inline bool SaveObjectToBytes(const UObject* Object, TArray<uint8>& OutBytes, const FSaveGameWriteOptions& Options = FSaveGameWriteOptions())
{
	return FSaveGameWriter::WriteObject(Object, OutBytes, Options);
}

/** FSaveGameReader::ReadObject under the engine layer's plain name. */
inline UObject* LoadObjectFromBytes(TArrayView<const uint8> Bytes, const UClass* ExpectedClass, UObject* Outer = nullptr, ESaveGameLoadResult* OutResult = nullptr)
{
	return FSaveGameReader::ReadObject(Bytes, ExpectedClass, Outer, OutResult);
}
