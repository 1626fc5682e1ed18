#pragma once

#include "CoreMinimal.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Delegates/Delegate.h"
#include "Misc/Optional.h"
#include "Templates/SharedPointer.h"
#include "HttpFwd.h"
#include "Interfaces/IHttpBase.h"

namespace EHttpRequestStatus
{
enum Type
{
	NotStarted,
	Processing,
	Failed,
	Succeeded
};

inline const TCHAR* ToString(Type Status)
{
	switch (Status)
	{
	case NotStarted:
		return TEXT("NotStarted");
	case Processing:
		return TEXT("Processing");
	case Failed:
		return TEXT("Failed");
	case Succeeded:
		return TEXT("Succeeded");
	}
	return TEXT("Unknown");
}

inline bool IsFinished(Type Status)
{
	return Status == Failed || Status == Succeeded;
}
} // namespace EHttpRequestStatus

enum class EHttpFailureReason : uint8
{
	None,
	ConnectionError,
	Cancelled,
	TimedOut,
	Other
};

inline const TCHAR* LexToString(EHttpFailureReason Reason)
{
	switch (Reason)
	{
	case EHttpFailureReason::None:
		return TEXT("None");
	case EHttpFailureReason::ConnectionError:
		return TEXT("ConnectionError");
	case EHttpFailureReason::Cancelled:
		return TEXT("Cancelled");
	case EHttpFailureReason::TimedOut:
		return TEXT("TimedOut");
	case EHttpFailureReason::Other:
		return TEXT("Other");
	}
	return TEXT("Unknown");
}

// (Request, Response or null, whether a response arrived at all).
DECLARE_DELEGATE_ThreeParams(FHttpRequestCompleteDelegate, FHttpRequestPtr, FHttpResponsePtr, bool);
// (Request, bytes sent so far, bytes received so far).
DECLARE_DELEGATE_ThreeParams(FHttpRequestProgressDelegate64, FHttpRequestPtr, uint64, uint64);
// (Request, header name, header value).
DECLARE_DELEGATE_ThreeParams(FHttpRequestHeaderReceivedDelegate, FHttpRequestPtr, const FString&, const FString&);

/**
 * One HTTP exchange. Set it up, then ProcessRequest; the delegates run on the game thread when it
 * drains its queue, never on the network thread. Each processing ends in exactly one completion
 * (success, failure, refusal or cancellation); a request can be processed again after that.
 *
 * Only http and https are spoken, and plain http only to this machine (127.0.0.1, ::1, localhost);
 * anything else fails before a connection is made. Redirects are followed under the same rules, at
 * most five, without the credentials headers when they lead to another origin.
 */
class IHttpRequest : public IHttpBase, public TSharedFromThis<IHttpRequest, ESPMode::ThreadSafe>
{
public:
	virtual FString GetVerb() const = 0;
	// GET (the default), POST, PUT, PATCH, DELETE, HEAD, or another token; stored upper-cased.
	virtual void SetVerb(const FString& Verb) = 0;
	virtual void SetURL(const FString& URL) = 0;

	virtual void SetContent(const TArray<uint8>& ContentPayload) = 0;
	virtual void SetContent(TArray<uint8>&& ContentPayload) = 0;
	// Sent as UTF-8.
	virtual void SetContentAsString(const FString& ContentString) = 0;
	// Streams the file's bytes as the body; false when the file cannot be opened.
	virtual bool SetContentAsStreamedFile(const FString& Filename) = 0;

	// Names and values carrying line breaks are refused, so a header can never inject another.
	virtual void SetHeader(const FString& HeaderName, const FString& HeaderValue) = 0;
	// Adds to an existing header as "old, new".
	virtual void AppendToHeader(const FString& HeaderName, const FString& AdditionalHeaderValue) = 0;

	// The whole exchange, in seconds; without one the module's default applies.
	virtual void SetTimeout(float InTimeoutSecs) = 0;
	virtual void ClearTimeout() = 0;
	virtual TOptional<float> GetTimeout() const = 0;
	// Fails the request (TimedOut) when no byte has been sent or received for this many seconds.
	virtual void SetActivityTimeout(float InTimeoutSecs) = 0;
	// A response body larger than this fails the request (Other), as the module's limit does; the lower of the
	// two applies. 0 leaves the module's limit alone.
	virtual void SetMaxResponseBodySize(uint64 Bytes) {}

	// False, and a failed completion, for an empty or refused URL; false without a completion when
	// the request is already in progress.
	virtual bool ProcessRequest() = 0;
	// Any thread. A request in progress (or not yet started) completes once more, as Cancelled; a
	// finished request is left alone.
	virtual void CancelRequest() = 0;

	// Any HTTP status counts as success; on failure the response is null and the flag false.
	virtual FHttpRequestCompleteDelegate& OnProcessRequestComplete() = 0;
	virtual FHttpRequestProgressDelegate64& OnRequestProgress64() = 0;
	// Every response header, just before the completion.
	virtual FHttpRequestHeaderReceivedDelegate& OnHeaderReceived() = 0;

	virtual EHttpRequestStatus::Type GetStatus() const = 0;
	virtual EHttpFailureReason GetFailureReason() const = 0;
	// Null until a response has arrived.
	virtual const FHttpResponsePtr GetResponse() const = 0;
	// Seconds from ProcessRequest to the completion (or until now while in progress).
	virtual float GetElapsedTime() const = 0;
	// The body size the response has announced (Content-Length) by the latest progress report of this
	// processing; 0 before its headers have arrived and for a body sent without a length.
	virtual uint64 GetResponseContentLengthSoFar() const { return 0; }

	virtual void Tick(float DeltaSeconds) {}
};
