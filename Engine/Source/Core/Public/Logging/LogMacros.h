/*
 * Declares log categories and turns log statements into a filter test followed by a formatted
 * line. A category is a global or static object of its own generated struct type, which carries
 * the compile-time verbosity as a constant. UE_LOG and UE_CLOG check that constant and the
 * category's current verbosity first, then go through FMsg::Logf, which formats, to
 * FMsg::LogString, which sends. A category declared extern or inside a class needs one matching
 * definition in a source file.
 */
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Logging/LogCategory.h"
#include "Logging/LogVerbosity.h"
#include "UObject/NameTypes.h"

// Nothing more verbose than this is compiled in anywhere.
#ifndef COMPILED_IN_MINIMUM_VERBOSITY
#define COMPILED_IN_MINIMUM_VERBOSITY VeryVerbose
#endif

// Does no filtering of its own: a direct call is sent on whatever the category's verbosity, since
// the test sits in the macros.
struct FMsg
{
	/** Sends one line to GLog; a Fatal line is flushed and then the process stops. */
	static void LogString(const ANSICHAR* File, int32 Line, const FName& Category, ELogVerbosity::Type Verbosity, const FString& Message);

	template <typename... ArgTypes>
	static void Logf(const ANSICHAR* File, int32 Line, const FName& Category, ELogVerbosity::Type Verbosity, const TCHAR* Format, const ArgTypes&... Args)
	{
		// The message is complete from here on, so a percent sign that came from an argument is
		// not read as a format again.
		LogString(File, Line, Category, Verbosity, FString::Printf(Format, Args...));
	}
};

// The struct is defined in full here, not just named, so every file that sees the declaration can
// read CompileTimeVerbosity as a constant. For LogTemp it makes the type FLogCategoryLogTemp,
// whose constructor passes the text "LogTemp" as the category's name. The object itself is only
// declared.
#define DECLARE_LOG_CATEGORY_EXTERN(CategoryName, DefaultVerbosity, CompileTimeVerbosity)                                                \
	extern struct FLogCategory##CategoryName : public FLogCategory<ELogVerbosity::DefaultVerbosity, ELogVerbosity::CompileTimeVerbosity> \
	{                                                                                                                                    \
		FLogCategory##CategoryName()                                                                                                     \
			: FLogCategory(TEXT(#CategoryName))                                                                                          \
		{                                                                                                                                \
		}                                                                                                                                \
	} CategoryName;

// Creates the object, so it belongs in exactly one source file, after the matching
// DECLARE_LOG_CATEGORY_EXTERN, which supplies the struct type.
#define DEFINE_LOG_CATEGORY(CategoryName) FLogCategory##CategoryName CategoryName;

// Type and object in one step. At file scope, static gives each source file its own object, so use
// it in a source file rather than a shared header; in a class body the same text declares a static
// member instead.
#define DEFINE_LOG_CATEGORY_STATIC(CategoryName, DefaultVerbosity, CompileTimeVerbosity)                                                 \
	static struct FLogCategory##CategoryName : public FLogCategory<ELogVerbosity::DefaultVerbosity, ELogVerbosity::CompileTimeVerbosity> \
	{                                                                                                                                    \
		FLogCategory##CategoryName()                                                                                                     \
			: FLogCategory(TEXT(#CategoryName))                                                                                          \
		{                                                                                                                                \
		}                                                                                                                                \
	} CategoryName;

// Inside a class body; the class's source file then says DEFINE_LOG_CATEGORY_CLASS(ClassName, CategoryName).
#define DECLARE_LOG_CATEGORY_CLASS(CategoryName, DefaultVerbosity, CompileTimeVerbosity) DEFINE_LOG_CATEGORY_STATIC(CategoryName, DefaultVerbosity, CompileTimeVerbosity)
// Both the type and the object are qualified with the class, because the struct was declared
// nested inside it.
#define DEFINE_LOG_CATEGORY_CLASS(Class, CategoryName) Class::FLogCategory##CategoryName Class::CategoryName;

// Verbosity must be a bare enumerator name, since it is pasted after ELogVerbosity::, so a
// variable does not work. The first two tests are constants, which lets the compiler drop a
// statement that fails them; raising the category's verbosity at run time cannot bring it back.
// With a compile-time level of Warning, a Log line fails the second test. Only the last test reads
// the current verbosity.
#define UE_LOG_ACTIVE(CategoryName, Verbosity)                                                                                  \
	((ELogVerbosity::Verbosity & ELogVerbosity::VerbosityMask) <= ELogVerbosity::COMPILED_IN_MINIMUM_VERBOSITY &&               \
	 (ELogVerbosity::Verbosity & ELogVerbosity::VerbosityMask) <= std::decay_t<decltype(CategoryName)>::CompileTimeVerbosity && \
	 !CategoryName.IsSuppressed(ELogVerbosity::Verbosity))

/** UE_LOG(LogFoo, Warning, TEXT("Format %s"), *Text): formats with FString::Printf, only when the category prints it. */
#define UE_LOG(CategoryName, Verbosity, Format, ...)                                                                           \
	do                                                                                                                         \
	{                                                                                                                          \
		if (UE_LOG_ACTIVE(CategoryName, Verbosity))                                                                            \
		{                                                                                                                      \
			::FMsg::Logf(__FILE__, __LINE__, CategoryName.GetCategoryName(), ELogVerbosity::Verbosity, Format, ##__VA_ARGS__); \
		}                                                                                                                      \
	} while (false)

// Condition is tested first, so it is evaluated even when the category is suppressed, while the
// format arguments are evaluated only if the line is sent. Its parentheses keep a condition such
// as A || B whole before the &&. The do/while wrapper makes the macro one statement, so it fits an
// unbraced if with an else.
#define UE_CLOG(Condition, CategoryName, Verbosity, Format, ...)                                                               \
	do                                                                                                                         \
	{                                                                                                                          \
		if ((Condition) && UE_LOG_ACTIVE(CategoryName, Verbosity))                                                             \
		{                                                                                                                      \
			::FMsg::Logf(__FILE__, __LINE__, CategoryName.GetCategoryName(), ELogVerbosity::Verbosity, Format, ##__VA_ARGS__); \
		}                                                                                                                      \
	} while (false)

// Starts at Log with everything more verbose compiled in, so Verbose lines stay hidden until the
// category's verbosity is raised at run time.
DECLARE_LOG_CATEGORY_EXTERN(LogTemp, Log, All);
DECLARE_LOG_CATEGORY_EXTERN(LogCore, Log, All);
