#pragma once

#include "CoreMinimal.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"

/** What requests and responses share: the address, the headers and the body. */
class IHttpBase
{
public:
	virtual ~IHttpBase() = default;

	virtual FString GetURL() const = 0;
	// The decoded value of a query parameter of the URL, or "" when absent.
	virtual FString GetURLParameter(const FString& ParameterName) const = 0;
	// Header names match ignoring case; "" when absent.
	virtual FString GetHeader(const FString& HeaderName) const = 0;
	// Each as "Name: Value".
	virtual TArray<FString> GetAllHeaders() const = 0;
	virtual FString GetContentType() const = 0;
	// The size of the body in bytes.
	virtual uint64 GetContentLength() const = 0;
	virtual const TArray<uint8>& GetContent() const = 0;
};
