#pragma once

// Fixed-size types, the character type and the compiler helpers every engine header relies on.

#include <cstddef>
#include <cstdint>

#define PLATFORM_LINUX 1
#define PLATFORM_WINDOWS 0
#define PLATFORM_DESKTOP 1
#define PLATFORM_LITTLE_ENDIAN 1

typedef std::uint8_t uint8;
typedef std::uint16_t uint16;
typedef std::uint32_t uint32;
typedef std::uint64_t uint64;
typedef std::int8_t int8;
typedef std::int16_t int16;
typedef std::int32_t int32;
typedef std::int64_t int64;

typedef char ANSICHAR;
typedef char8_t UTF8CHAR;
typedef char16_t UTF16CHAR;
typedef char32_t UTF32CHAR;
// Text is UTF-16 throughout, as on the engine's desktop targets.
typedef char16_t TCHAR;
typedef char16_t WIDECHAR;

typedef std::size_t SIZE_T;
typedef std::ptrdiff_t SSIZE_T;
typedef std::intptr_t PTRINT;
typedef std::uintptr_t UPTRINT;

#define TEXT_PASTE(x) u##x
#define TEXT(x) TEXT_PASTE(x)

#define FORCEINLINE inline __attribute__((always_inline))
#define FORCENOINLINE __attribute__((noinline))
#define UE_NODISCARD [[nodiscard]]
#define LIKELY(x) __builtin_expect(!!(x), 1)
#define UNLIKELY(x) __builtin_expect(!!(x), 0)
#define PLATFORM_CACHE_LINE_SIZE 64

#define UE_ARRAY_COUNT(Array) (sizeof(Array) / sizeof((Array)[0]))

enum { INDEX_NONE = -1 };

enum class EForceInit
{
	ForceInit,
	ForceInitToZero
};
constexpr EForceInit ForceInit = EForceInit::ForceInit;
constexpr EForceInit ForceInitToZero = EForceInit::ForceInitToZero;

enum ENoInit
{
	NoInit
};

// Marks engine-layer headers that modules may include; the game never needs it.
#define HALVORIN_ENGINE_LAYER 1
