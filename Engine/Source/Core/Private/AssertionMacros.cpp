/*
 * Reports failed assertions on stderr: a failed check ends the process through abort, while a
 * failed ensure prints its line and returns false so that execution goes on.
 */
#include "Misc/AssertionMacros.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace AssertionMacrosPrivate
{
	void CheckFailed(const char* Expression, const char* File, int Line, const char* Message)
	{
		std::fprintf(stderr, "Assertion failed: %s [%s:%d]%s%s\n", Expression, File, Line, Message ? " " : "", Message ? Message : "");
		std::fflush(stderr);
		std::abort();
	}

	bool EnsureFailed(const char* Expression, const char* File, int Line, const char* Message)
	{
		std::fprintf(stderr, "Ensure condition failed: %s [%s:%d]%s%s\n", Expression, File, Line, Message ? " " : "", Message ? Message : "");
		std::fflush(stderr);
		return false;
	}

	void FormatMessage(char* Buffer, int BufferSize, const char* Format, ...)
	{
		va_list Args;
		va_start(Args, Format);
		// Text that does not fit is cut to BufferSize - 1 characters plus the terminator.
		std::vsnprintf(Buffer, BufferSize, Format, Args);
		va_end(Args);
	}
}
