/*
 * Decides which root address the web requests go to. GetServiceRoot tries the command line, then
 * the environment, then the built-in root, while GetApiBaseUrl starts from the configured value
 * and falls back to GetServiceRoot. Candidates from outside the build are trimmed first and then
 * checked by IsUsableServiceRoot, which relies on SplitAuthority for the host and port. Nothing is
 * cached, so each call works the answer out again.
 */
#include "Core/TarvonelApiSettings.h"

#include "Core/HVBuildSettings.h"
#include "HAL/PlatformMisc.h"
#include "Halvorin.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"

namespace
{
FString TrimRoot(const FString& Value)
{
	FString Result = Value.TrimStartAndEnd();
	while (Result.EndsWith(TEXT("/")))
	{
		Result.LeftChopInline(1);
	}
	return Result;
}

bool IsPort(const FString& Text)
{
	// Empty text is no port, so a host followed by a bare ":" is refused.
	if (Text.IsEmpty() || Text.Len() > 5)
	{
		return false;
	}
	for (TCHAR Char : Text)
	{
		if (!FChar::IsDigit(Char))
		{
			return false;
		}
	}
	return true;
}

bool IsLoopbackHost(const FString& Host)
{
	return Host.Equals(TEXT("localhost"), ESearchCase::IgnoreCase) || Host.StartsWith(TEXT("127.")) || Host == TEXT("[::1]");
}

/** Host name, IPv4 or bracketed IPv6 literal, with an optional numeric port. */
bool SplitAuthority(const FString& Authority, FString& OutHost)
{
	FString Host = Authority;
	if (Host.StartsWith(TEXT("[")))
	{
		int32 Close = INDEX_NONE;
		// Close is at least 2 when something stands between the brackets; "[]" has it at 1 and is
		// refused.
		if (!Host.FindChar(TEXT(']'), Close) || Close < 2)
		{
			return false;
		}
		for (int32 Index = 1; Index < Close; ++Index)
		{
			if (!(FChar::IsHexDigit(Host[Index]) || Host[Index] == TEXT(':') || Host[Index] == TEXT('.')))
			{
				return false;
			}
		}
		// Taken before Host is cut. "[::1]:8080" has Close at 4, so Rest is ":8080" and Host
		// becomes "[::1]", keeping the brackets that IsLoopbackHost compares with.
		const FString Rest = Host.Mid(Close + 1);
		Host.LeftInline(Close + 1);
		if (!Rest.IsEmpty() && !(Rest.StartsWith(TEXT(":")) && IsPort(Rest.Mid(1))))
		{
			return false;
		}
		OutHost = Host;
		return true;
	}
	int32 Colon = INDEX_NONE;
	// The first colon splits host and port, so an IPv6 literal without brackets fails: "::1"
	// leaves ":1" as the port.
	if (Host.FindChar(TEXT(':'), Colon))
	{
		const FString Port = Host.Mid(Colon + 1);
		if (!IsPort(Port))
		{
			return false;
		}
		Host.LeftInline(Colon);
	}
	if (Host.IsEmpty() || Host.StartsWith(TEXT(".")) || Host.StartsWith(TEXT("-")))
	{
		return false;
	}
	for (TCHAR Char : Host)
	{
		// The upper bound keeps the host to ASCII even where IsAlnum accepts other letters.
		if (!(FChar::IsAlnum(Char) || Char == TEXT('.') || Char == TEXT('-')) || Char > 0x7F)
		{
			return false;
		}
	}
	OutHost = Host;
	return true;
}

/** A command-line or environment override, when it is a usable root. */
bool TakeOverride(const FString& Raw, const TCHAR* Source, FString& OutRoot)
{
	const FString Root = TrimRoot(Raw);
	// A blank value counts as not given and is passed over without a warning.
	if (Root.IsEmpty())
	{
		return false;
	}
	if (!IsUsableServiceRoot(Root))
	{
		// The warning names the source but not the value. OutRoot stays untouched, so the caller
		// can try the next source.
		UE_LOG(LogHalvorin, Warning, TEXT("The service root given by %s is not an https address (or http to this machine) and is ignored"), Source);
		return false;
	}
	OutRoot = Root;
	return true;
}
} // namespace

// The built-in values are the defaults; entries in the Game config replace them when the engine
// loads it.
UTarvonelApiSettings::UTarvonelApiSettings()
	: ApiBaseUrl(GetBuiltInServiceRoot()), OAuthClientId(GetBuiltInOAuthClientId())
{
}

FString UTarvonelApiSettings::GetBuiltInServiceRoot()
{
	// Trimmed like the configured root, so that GetApiBaseUrl compares two texts of the same form.
	return TrimRoot(FString(TEXT(HALVORIN_BUILTIN_SERVICE_ROOT)));
}

FString UTarvonelApiSettings::GetBuiltInOAuthClientId()
{
	return FString(TEXT(HALVORIN_BUILTIN_OAUTH_CLIENT_ID));
}

bool IsUsableServiceRoot(const FString& Url)
{
	for (TCHAR Char : Url)
	{
		if (Char <= 0x20 || Char == 0x7F)
		{
			return false;
		}
	}
	int32 Separator = Url.Find(TEXT("://"));
	// Find gives -1 without a separator and 0 when the scheme is empty; both are refused.
	if (Separator <= 0)
	{
		return false;
	}
	const FString Scheme = Url.Left(Separator);
	const bool bHttps = Scheme.Equals(TEXT("https"), ESearchCase::IgnoreCase);
	const bool bHttp = Scheme.Equals(TEXT("http"), ESearchCase::IgnoreCase);
	if (!bHttps && !bHttp)
	{
		return false;
	}
	FString Rest = Url.Mid(Separator + 3);
	int32 AuthorityEnd = Rest.Len();
	for (int32 Index = 0; Index < Rest.Len(); ++Index)
	{
		if (Rest[Index] == TEXT('/') || Rest[Index] == TEXT('?') || Rest[Index] == TEXT('#'))
		{
			AuthorityEnd = Index;
			break;
		}
	}
	const FString Authority = Rest.Left(AuthorityEnd);
	const FString Path = Rest.Mid(AuthorityEnd);
	// A query or fragment would swallow the endpoint paths appended to the root.
	if (Authority.Contains(TEXT("@")) || Path.Contains(TEXT("?")) || Path.Contains(TEXT("#")))
	{
		return false;
	}
	FString Host;
	if (!SplitAuthority(Authority, Host))
	{
		return false;
	}
	return bHttps || IsLoopbackHost(Host);
}

FString GetServiceRoot()
{
	FString Root;
	FString CommandLineValue;
	// The command line may only be read once it is initialized, so that test must stay first. A
	// refused value falls through to the environment variable.
	if (FCommandLine::IsInitialized() && FParse::Value(FCommandLine::Get(), TEXT("ServiceRoot="), CommandLineValue) && TakeOverride(CommandLineValue, TEXT("-ServiceRoot="), Root))
	{
		return Root;
	}
	if (TakeOverride(FPlatformMisc::GetEnvironmentVariable(TEXT("HALVORIN_SERVICE_ROOT")), TEXT("HALVORIN_SERVICE_ROOT"), Root))
	{
		return Root;
	}
	return UTarvonelApiSettings::GetBuiltInServiceRoot();
}

FString GetApiBaseUrl()
{
	const UTarvonelApiSettings* Settings = GetDefault<UTarvonelApiSettings>();
	const FString Configured = TrimRoot(Settings ? Settings->ApiBaseUrl : FString());
	// A root equal to the built-in one counts as not configured and lets the overrides apply. Any
	// other usable root is returned even when -ServiceRoot= is given.
	if (!IsUsableServiceRoot(Configured) || Configured.Equals(UTarvonelApiSettings::GetBuiltInServiceRoot(), ESearchCase::IgnoreCase))
	{
		return GetServiceRoot();
	}
	return Configured;
}
