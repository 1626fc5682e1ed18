/*
 * Turns a failed condition into a call to a reporting function, passing the condition's own text
 * with the file and line of the use. The fatal macros that take a condition all expand to check(),
 * and the recoverable ones to ensure(), which is an expression and can stand inside an if. Nothing
 * here switches the macros off, so their conditions are evaluated wherever they are used.
 */
#pragma once

#include "HAL/Platform.h"

// check() guards invariants whose failure would corrupt data: it reports where and stops the process.
// ensure() reports once per call site and lets the caller recover.
namespace AssertionMacrosPrivate
{
	// Because this never returns, the compiler may take the condition as true after a check(), and
	// a function with a result may end in checkNoEntry().
	[[noreturn]] void CheckFailed(const char* Expression, const char* File, int Line, const char* Message);
	bool EnsureFailed(const char* Expression, const char* File, int Line, const char* Message);
	void FormatMessage(char* Buffer, int BufferSize, const char* Format, ...) __attribute__((format(printf, 3, 4)));
}

// The do/while makes the expansion a single statement, so it fits between an unbraced if and its
// else.
#define check(expr)                                                                             \
	do                                                                                          \
	{                                                                                           \
		if (UNLIKELY(!(expr)))                                                                  \
		{                                                                                       \
			::AssertionMacrosPrivate::CheckFailed(#expr, __FILE__, __LINE__, nullptr);          \
		}                                                                                       \
	} while (false)

// The message and its arguments are discarded unevaluated, so they must not carry side effects.
#define checkf(expr, ...) check(expr)
#define checkSlow(expr) check(expr)
#define checkNoEntry() ::AssertionMacrosPrivate::CheckFailed("unreachable code", __FILE__, __LINE__, nullptr)
#define unimplemented() ::AssertionMacrosPrivate::CheckFailed("not implemented", __FILE__, __LINE__, nullptr)
#define verify(expr) check(expr)
#define verifyf(expr, ...) check(expr)

// Each expansion has its own lambda and so its own bReported. The || skips the lambda when the
// condition holds; otherwise the result is false, reported or not.
#define ensure(expr)                                                                                 \
	(LIKELY(!!(expr)) || [](const char* File, int Line) {                                            \
		static bool bReported = false;                                                               \
		if (!bReported)                                                                              \
		{                                                                                            \
			bReported = true;                                                                        \
			::AssertionMacrosPrivate::EnsureFailed(#expr, File, Line, nullptr);                      \
		}                                                                                            \
		return false;                                                                                \
	}(__FILE__, __LINE__))

#define ensureMsgf(expr, ...) ensure(expr)
#define ensureAlways(expr) ensure(expr)
