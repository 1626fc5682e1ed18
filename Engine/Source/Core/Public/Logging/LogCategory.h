#pragma once

#include "CoreTypes.h"
#include "Logging/LogVerbosity.h"
#include "UObject/NameTypes.h"

#include <atomic>

/**
 * A log category: a name, the verbosity it prints at now, and the most verbose level compiled in.
 * Categories register themselves so that -LogCmds and ApplyLogCommands can find them by name.
 */
class FLogCategoryBase
{
public:
	FLogCategoryBase(const TCHAR* CategoryName, ELogVerbosity::Type DefaultVerbosity, ELogVerbosity::Type CompileTimeVerbosity);
	FLogCategoryBase(const FName& CategoryName, ELogVerbosity::Type DefaultVerbosity, ELogVerbosity::Type CompileTimeVerbosity);
	~FLogCategoryBase();

	FLogCategoryBase(const FLogCategoryBase&) = delete;
	FLogCategoryBase& operator=(const FLogCategoryBase&) = delete;

	/** Fatal is never suppressed: it must always stop the process. */
	bool IsSuppressed(ELogVerbosity::Type VerbosityLevel) const
	{
		const uint8 Level = VerbosityLevel & ELogVerbosity::VerbosityMask;
		return Level != ELogVerbosity::Fatal && Level > Verbosity.load(std::memory_order_relaxed);
	}

	const FName& GetCategoryName() const
	{
		return CategoryName;
	}

	ELogVerbosity::Type GetVerbosity() const
	{
		return static_cast<ELogVerbosity::Type>(Verbosity.load(std::memory_order_relaxed));
	}

	/** Never more verbose than compiled in. */
	void SetVerbosity(ELogVerbosity::Type NewVerbosity);

	ELogVerbosity::Type GetDefaultVerbosity() const
	{
		return DefaultVerbosity;
	}

	ELogVerbosity::Type GetCompileTimeVerbosity() const
	{
		return CompileTimeVerbosity;
	}

	void ResetFromDefault()
	{
		SetVerbosity(DefaultVerbosity);
	}

private:
	FName CategoryName;
	std::atomic<uint8> Verbosity;
	ELogVerbosity::Type DefaultVerbosity;
	ELogVerbosity::Type CompileTimeVerbosity;
};

template <ELogVerbosity::Type InDefaultVerbosity, ELogVerbosity::Type InCompileTimeVerbosity>
class FLogCategory : public FLogCategoryBase
{
public:
	static constexpr ELogVerbosity::Type CompileTimeVerbosity = InCompileTimeVerbosity;

	explicit FLogCategory(const TCHAR* InCategoryName)
		: FLogCategoryBase(InCategoryName, InDefaultVerbosity, InCompileTimeVerbosity)
	{
	}
};

/**
 * Applies the engine's -LogCmds syntax: comma-separated "CategoryName Verbosity" pairs ("LogFoo Verbose, LogBar off");
 * "global" names every category, and a name alone restores that category's default. Categories created later
 * pick up what was said about them. Unknown words are ignored.
 */
void ApplyLogCommands(const FString& Commands);

/** Applies the -LogCmds="..." value of the command line (FCommandLine's when null); false when there is none. */
bool ApplyLogCommandsFromCommandLine(const TCHAR* CommandLine = nullptr);

/** The category with this name, or null. */
FLogCategoryBase* FindLogCategory(const FName& CategoryName);
