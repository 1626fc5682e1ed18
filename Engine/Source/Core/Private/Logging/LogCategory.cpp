/*
 * Keeps a process-wide list of live log categories and applies verbosity commands to them.
 * Categories add themselves on construction and remove themselves on destruction, under the same
 * mutex that guards the commands. A command takes effect at once on matching live categories and
 * is also stored, so one constructed later picks it up. A new category starts from its default,
 * then takes the global setting, then the stored commands for its name.
 */
#include "Logging/LogCategory.h"

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace
{
// Every live category, and what -LogCmds said about names not registered yet.
struct FLogCategoryRegistry
{
	// Guards the fields below. It is not recursive and is held while verbosities are applied, so
	// code run at that point must not call back into functions that lock it.
	std::mutex Mutex;
	// Not owned; each destructor removes its own entry.
	std::vector<FLogCategoryBase*> Categories;
	// Replayed in order, so the last entry for a name wins. Entries stay after use, because
	// another category of that name may be constructed later.
	std::vector<std::pair<FName, ELogVerbosity::Type>> PendingByName;
	bool bHasGlobal = false;
	ELogVerbosity::Type GlobalVerbosity = ELogVerbosity::Log;

	static FLogCategoryRegistry& Get()
	{
		// Leaked: categories in other files are destroyed at exit in no known order.
		static FLogCategoryRegistry* Registry = new FLogCategoryRegistry();
		return *Registry;
	}
};

// Restoring a default is recorded as NumVerbosity.
void ApplyTo(FLogCategoryBase& Category, ELogVerbosity::Type Verbosity)
{
	if (Verbosity == ELogVerbosity::NumVerbosity)
	{
		Category.ResetFromDefault();
	}
	else
	{
		Category.SetVerbosity(Verbosity);
	}
}
} // namespace

FLogCategoryBase::FLogCategoryBase(const TCHAR* InCategoryName, ELogVerbosity::Type InDefaultVerbosity, ELogVerbosity::Type InCompileTimeVerbosity)
	: FLogCategoryBase(FName(InCategoryName), InDefaultVerbosity, InCompileTimeVerbosity)
{
}

FLogCategoryBase::FLogCategoryBase(const FName& InCategoryName, ELogVerbosity::Type InDefaultVerbosity, ELogVerbosity::Type InCompileTimeVerbosity)
	: CategoryName(InCategoryName), Verbosity(ELogVerbosity::All), DefaultVerbosity(InDefaultVerbosity), CompileTimeVerbosity(InCompileTimeVerbosity)
{
	// Must come before the stored commands are applied, or it would undo them.
	ResetFromDefault();
	FLogCategoryRegistry& Registry = FLogCategoryRegistry::Get();
	std::lock_guard<std::mutex> Lock(Registry.Mutex);
	Registry.Categories.push_back(this);
	if (Registry.bHasGlobal)
	{
		ApplyTo(*this, Registry.GlobalVerbosity);
	}
	for (const std::pair<FName, ELogVerbosity::Type>& Pending : Registry.PendingByName)
	{
		if (Pending.first == CategoryName)
		{
			ApplyTo(*this, Pending.second);
		}
	}
}

FLogCategoryBase::~FLogCategoryBase()
{
	FLogCategoryRegistry& Registry = FLogCategoryRegistry::Get();
	std::lock_guard<std::mutex> Lock(Registry.Mutex);
	Registry.Categories.erase(std::remove(Registry.Categories.begin(), Registry.Categories.end(), this), Registry.Categories.end());
}

void FLogCategoryBase::SetVerbosity(ELogVerbosity::Type NewVerbosity)
{
	const uint8 Requested = NewVerbosity & ELogVerbosity::VerbosityMask;
	// The lowest of the three values wins: asking for Verbose on a category compiled with Warning
	// stores Warning.
	const uint8 Clamped = std::min<uint8>(std::min<uint8>(Requested, CompileTimeVerbosity), ELogVerbosity::VeryVerbose);
	Verbosity.store(Clamped, std::memory_order_relaxed);
}

void ApplyLogCommands(const FString& Commands)
{
	TArray<FString> Clauses;
	Commands.ParseIntoArray(Clauses, TEXT(","), true);
	FLogCategoryRegistry& Registry = FLogCategoryRegistry::Get();
	std::lock_guard<std::mutex> Lock(Registry.Mutex);
	for (const FString& Clause : Clauses)
	{
		TArray<FString> Words;
		Clause.ParseIntoArrayWS(Words);
		// A bad clause is skipped on its own; the others still apply.
		if (Words.Num() == 0 || Words.Num() > 2)
		{
			continue;
		}
		// A name without a level keeps this value, which ApplyTo treats as a reset to the default.
		ELogVerbosity::Type Verbosity = ELogVerbosity::NumVerbosity;
		if (Words.Num() == 2)
		{
			Verbosity = ParseLogVerbosityFromString(Words[1]);
			// Without this check a misspelt level would be taken for a reset.
			if (Verbosity == ELogVerbosity::NumVerbosity)
			{
				continue;
			}
		}
		if (Words[0].Equals(TEXT("global"), ESearchCase::IgnoreCase))
		{
			// A bare "global" clears the flag, so categories constructed later keep their own
			// defaults.
			Registry.bHasGlobal = Verbosity != ELogVerbosity::NumVerbosity;
			Registry.GlobalVerbosity = Verbosity;
			for (FLogCategoryBase* Category : Registry.Categories)
			{
				ApplyTo(*Category, Verbosity);
			}
			continue;
		}
		const FName Name(*Words[0]);
		Registry.PendingByName.emplace_back(Name, Verbosity);
		for (FLogCategoryBase* Category : Registry.Categories)
		{
			if (Category->GetCategoryName() == Name)
			{
				ApplyTo(*Category, Verbosity);
			}
		}
	}
}

bool ApplyLogCommandsFromCommandLine(const TCHAR* CommandLine)
{
	const TCHAR* Stream = CommandLine ? CommandLine : FCommandLine::Get();
	FString Commands;
	// The final false stops the value from ending at a comma, which is what separates the clauses.
	if (!Stream || !FParse::Value(Stream, TEXT("-LogCmds="), Commands, false))
	{
		return false;
	}
	ApplyLogCommands(Commands);
	// True means the switch was found, not that any clause took effect.
	return true;
}

FLogCategoryBase* FindLogCategory(const FName& CategoryName)
{
	FLogCategoryRegistry& Registry = FLogCategoryRegistry::Get();
	std::lock_guard<std::mutex> Lock(Registry.Mutex);
	for (FLogCategoryBase* Category : Registry.Categories)
	{
		if (Category->GetCategoryName() == CategoryName)
		{
			// The first registered match is returned. The lock ends with this call, so the caller
			// must know that the category stays alive while using the pointer.
			return Category;
		}
	}
	return nullptr;
}
