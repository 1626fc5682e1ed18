#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Logging/LogVerbosity.h"
#include "UObject/NameTypes.h"

namespace ELogTimes
{
enum Type
{
	None,
	UTC,
	SinceGStartTime,
	Local,
};
}

/** Where log lines go: the console, a file, a test's buffer. */
class FOutputDevice
{
public:
	FOutputDevice() = default;
	FOutputDevice(const FOutputDevice&) = default;
	FOutputDevice& operator=(const FOutputDevice&) = default;
	virtual ~FOutputDevice() = default;

	/** One line without its terminator. */
	virtual void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) = 0;

	virtual void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category, const double Time)
	{
		Serialize(V, Verbosity, Category);
	}

	virtual void Flush()
	{
	}

	/** Flushes and closes; nothing is written afterwards. */
	virtual void TearDown()
	{
	}

	virtual bool CanBeUsedOnAnyThread() const
	{
		return false;
	}

	virtual bool CanBeUsedOnMultipleThreads() const
	{
		return false;
	}

	virtual bool IsMemoryOnly() const
	{
		return false;
	}

	/** Leaves out the "Category: Verbosity: " part of formatted lines. */
	void SetSuppressEventTag(bool bInSuppressEventTag)
	{
		bSuppressEventTag = bInSuppressEventTag;
	}

	bool GetSuppressEventTag() const
	{
		return bSuppressEventTag;
	}

	void SetAutoEmitLineTerminator(bool bInAutoEmitLineTerminator)
	{
		bAutoEmitLineTerminator = bInAutoEmitLineTerminator;
	}

	bool GetAutoEmitLineTerminator() const
	{
		return bAutoEmitLineTerminator;
	}

	void Log(const TCHAR* S);
	void Log(ELogVerbosity::Type Verbosity, const TCHAR* S);
	void Log(const FName& Category, ELogVerbosity::Type Verbosity, const TCHAR* Str);
	void Log(const FString& S);
	void Log(ELogVerbosity::Type Verbosity, const FString& S);
	void Log(const FName& Category, ELogVerbosity::Type Verbosity, const FString& S);

	template <typename... ArgTypes>
	void Logf(const TCHAR* Format, const ArgTypes&... Args)
	{
		Log(FString::Printf(Format, Args...));
	}

	template <typename... ArgTypes>
	void Logf(ELogVerbosity::Type Verbosity, const TCHAR* Format, const ArgTypes&... Args)
	{
		Log(Verbosity, FString::Printf(Format, Args...));
	}

	template <typename... ArgTypes>
	void CategorizedLogf(const FName& Category, ELogVerbosity::Type Verbosity, const TCHAR* Format, const ArgTypes&... Args)
	{
		Log(Category, Verbosity, FString::Printf(Format, Args...));
	}

protected:
	bool bSuppressEventTag = false;
	bool bAutoEmitLineTerminator = true;
};

struct FOutputDeviceHelper
{
	/**
	 * "[2026.12.21-14.00.30:123][  0]LogTemp: Warning: text": time stamp and frame counter (modulo 1000) when
	 * LogTime is not None, then the category unless it is None, then the verbosity unless it is Log.
	 */
	static FString FormatLogLine(ELogVerbosity::Type Verbosity, const FName& Category, const TCHAR* Message = nullptr,
								 ELogTimes::Type LogTime = ELogTimes::None, double Time = -1.0);
};
