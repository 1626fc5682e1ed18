#pragma once

#include "CoreMinimal.h"
#include "Dom/JsonObject.h"
#include "HttpFwd.h"

/**
 * The conventions every web-service call shares: addresses under the service root, percent-encoded path
 * segments and query values, the 200 to 206 success rule, JSON bodies and replies.
 */
namespace HVWeb
{
	/** The service root, "/" and the path; a leading "/" on Path is not doubled. */
	FString MakeServiceUrl(const FString& Path);

	/** A text id or slug as one path segment: everything outside A-Z a-z 0-9 - . _ ~ percent-encoded. */
	FString EncodePathSegment(const FString& Segment);
	/** A value after "name=" in a query, encoded the same way, so "&", "=" and "#" cannot start new parts. */
	FString EncodeQueryValue(const FString& Value);

	/**
	 * Whether a request to Url may carry the user's token: an https address, or http to this machine only (the
	 * local web service); anything else, or an address with a user part, is refused.
	 */
	bool MayCarryToken(const FString& Url);

	/** 200 to 206 inclusive. */
	bool IsSuccessStatus(int32 StatusCode);
	/** Connected, a response present and its status a success. */
	bool IsSuccess(const FHttpResponsePtr& Response, bool bConnectedSuccessfully);
	/** The status code, or 0 when no response arrived. */
	int32 GetStatusCode(const FHttpResponsePtr& Response);

	/** False, with OutObject null, for text that is not exactly one JSON object. */
	bool ParseJsonObject(const FString& Text, TSharedPtr<FJsonObject>& OutObject);
	/** The object as compact JSON text. */
	FString WriteJsonObject(const TSharedRef<FJsonObject>& Object);
}
