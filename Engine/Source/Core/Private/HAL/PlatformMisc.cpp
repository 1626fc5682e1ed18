/*
 * Answers questions about the host through environment variables and processor counts. The locale
 * is derived from the environment and the language from the locale, so both follow later changes
 * to those variables. Every query has a fallback, so callers get a usable locale and at least one
 * core.
 */
#include "HAL/PlatformMisc.h"
#include "Containers/StringConv.h"

#include <cstdlib>
#include <thread>
#include <unistd.h>

FString FPlatformMisc::GetEnvironmentVariable(const TCHAR* VariableName)
{
	if (!VariableName || !*VariableName)
	{
		return FString();
	}
	const char* Value = std::getenv(TCHARToUTF8String(VariableName).c_str());
	// Copied at once, since a later change to the environment may invalidate the pointer. An unset
	// variable and an empty one look the same to callers.
	return Value ? UTF8ToFString(Value) : FString();
}

void FPlatformMisc::SetEnvironmentVar(const TCHAR* VariableName, const TCHAR* Value)
{
	if (!VariableName || !*VariableName)
	{
		return;
	}
	const std::string Name = TCHARToUTF8String(VariableName);
	if (!Value || !*Value)
	{
		// A null or empty value removes the variable instead of storing an empty one.
		unsetenv(Name.c_str());
	}
	else
	{
		setenv(Name.c_str(), TCHARToUTF8String(Value).c_str(), 1);
	}
}

FString FPlatformMisc::GetDefaultLocale()
{
	FString Locale;
	for (const TCHAR* Variable : {TEXT("LC_ALL"), TEXT("LC_MESSAGES"), TEXT("LANG")})
	{
		Locale = GetEnvironmentVariable(Variable);
		if (!Locale.IsEmpty())
		{
			// The first variable that is set wins, even when it is "C": LC_ALL=C hides LANG=tr_TR
			// and gives "en-US".
			break;
		}
	}
	// "tr_TR.UTF-8@euro" -> "tr-TR".
	int32 Cut = Locale.FindCharByPredicate([](TCHAR Ch)
										   { return Ch == TEXT('.') || Ch == TEXT('@'); });
	if (Cut != INDEX_NONE)
	{
		Locale.LeftInline(Cut);
	}
	Locale.ReplaceCharInline(TEXT('_'), TEXT('-'));
	// Tested after the cut so that "C.UTF-8" is recognised as "C" too.
	if (Locale.IsEmpty() || Locale == TEXT("C") || Locale == TEXT("POSIX"))
	{
		return TEXT("en-US");
	}
	return Locale;
}

FString FPlatformMisc::GetDefaultLanguage()
{
	const FString Locale = GetDefaultLocale();
	int32 Dash = INDEX_NONE;
	return Locale.FindChar(TEXT('-'), Dash) ? Locale.Left(Dash) : Locale;
}

int32 FPlatformMisc::NumberOfCores()
{
	const unsigned Count = std::thread::hardware_concurrency();
	// The standard library may return 0 when the count is unknown.
	return Count > 0 ? static_cast<int32>(Count) : 1;
}

int32 FPlatformMisc::NumberOfCoresIncludingHyperthreads()
{
	const long Count = sysconf(_SC_NPROCESSORS_ONLN);
	return Count > 0 ? static_cast<int32>(Count) : NumberOfCores();
}
