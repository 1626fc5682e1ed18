#pragma once

#include "CoreMinimal.h"
#include "Containers/UnrealString.h"
#include "Misc/Optional.h"

struct FGenericPlatformHttp
{
	// Keeps A-Z a-z 0-9 - . _ ~ and writes every other UTF-8 byte as %XX (upper-case hex).
	static FString UrlEncode(const FString& UnencodedString);
	// %XX as UTF-8 bytes and %uXXXX as a UTF-16 code unit (pairs combine); "+" stays "+", as the
	// engine does. Malformed escapes are kept as they are.
	static FString UrlDecode(const FString& EncodedString);
	// The host of an absolute or scheme-less URL, without user information, port or IPv6 brackets.
	static FString GetUrlDomain(const FString& Url);
	// The path after the host ("/a/b"), "" when there is none; query and fragment on request.
	static FString GetUrlPath(const FString& Url, bool bIncludeQueryString = false, bool bIncludeFragment = false);
	// True for https and wss, false for http and ws, unset for anything else or no scheme.
	static TOptional<bool> IsSecureProtocol(const FString& Url);
};
