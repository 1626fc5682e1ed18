#pragma once

#include "CoreMinimal.h"

enum class EDeepLinkParseResult : uint8
{
	Ok = 0,
	Empty = 1,
	WrongScheme = 2,
	NoAction = 3,
};

/** What a link's handler made of it. */
enum class EDeepLinkActionResult : uint8
{
	Handled = 0,
	/** Not yet possible (no profile, a project loading): the link waits and is tried again later. */
	Deferred = 1,
	Invalid = 2,
};

/** A link of the application's own scheme, taken apart. */
struct FParsedDeepLink
{
	/** Lower case; none when the link names no action. */
	FName Action;
	/** Keys lower case, values as decoded. */
	TMap<FString, FString> Params;
	/** The text as received. */
	FString RawUrl;

	/** The value under the lower-cased key, or empty. */
	FString GetParam(const FString& Key) const
	{
		const FString* Value = Params.Find(Key.ToLower());
		return Value ? *Value : FString();
	}
};
