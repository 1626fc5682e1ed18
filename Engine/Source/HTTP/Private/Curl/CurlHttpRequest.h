#pragma once

#include "CoreMinimal.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Interfaces/IHttpRequest.h"
#include "Interfaces/IHttpResponse.h"
#include "Misc/Optional.h"
#include "Templates/SharedPointer.h"

#include <atomic>
#include <mutex>

struct FHttpHeader
{
	FString Name;
	FString Value;
};

/** A finished response: built on the network thread, read-only afterwards. */
class FCurlHttpResponse : public IHttpResponse
{
public:
	FCurlHttpResponse(FString InUrl, int32 InResponseCode, TArray<FHttpHeader> InHeaders, TArray<uint8> InContent);

	virtual FString GetURL() const override { return Url; }
	virtual FString GetURLParameter(const FString& ParameterName) const override;
	virtual FString GetHeader(const FString& HeaderName) const override;
	virtual TArray<FString> GetAllHeaders() const override;
	virtual FString GetContentType() const override { return GetHeader(TEXT("Content-Type")); }
	virtual uint64 GetContentLength() const override { return static_cast<uint64>(Content.Num()); }
	virtual const TArray<uint8>& GetContent() const override { return Content; }
	virtual int32 GetResponseCode() const override { return ResponseCode; }
	virtual FString GetContentAsString() const override;

	const TArray<FHttpHeader>& GetHeaderList() const { return Headers; }

private:
	FString Url;
	int32 ResponseCode = 0;
	TArray<FHttpHeader> Headers;
	TArray<uint8> Content;
};

/** How one processing of a request ended. */
struct FHttpCompletion
{
	EHttpRequestStatus::Type Status = EHttpRequestStatus::Failed;
	EHttpFailureReason FailureReason = EHttpFailureReason::Other;
	TSharedPtr<FCurlHttpResponse, ESPMode::ThreadSafe> Response;
};

/**
 * The request. Its settings and state are guarded by one lock, so any thread may set it up or
 * cancel it; the delegates are only touched on the game thread. Each processing has its own run id,
 * so news from an earlier run (a late progress report, a completion that lost against a cancel)
 * is recognised and dropped.
 */
class FCurlHttpRequest : public IHttpRequest
{
public:
	FCurlHttpRequest() = default;
	virtual ~FCurlHttpRequest() override = default;

	virtual FString GetURL() const override;
	virtual FString GetURLParameter(const FString& ParameterName) const override;
	virtual FString GetHeader(const FString& HeaderName) const override;
	virtual TArray<FString> GetAllHeaders() const override;
	virtual FString GetContentType() const override { return GetHeader(TEXT("Content-Type")); }
	virtual uint64 GetContentLength() const override;
	virtual const TArray<uint8>& GetContent() const override { return Content; }

	virtual FString GetVerb() const override;
	virtual void SetVerb(const FString& InVerb) override;
	virtual void SetURL(const FString& InURL) override;
	virtual void SetContent(const TArray<uint8>& ContentPayload) override;
	virtual void SetContent(TArray<uint8>&& ContentPayload) override;
	virtual void SetContentAsString(const FString& ContentString) override;
	virtual bool SetContentAsStreamedFile(const FString& Filename) override;
	virtual void SetHeader(const FString& HeaderName, const FString& HeaderValue) override;
	virtual void AppendToHeader(const FString& HeaderName, const FString& AdditionalHeaderValue) override;
	virtual void SetTimeout(float InTimeoutSecs) override;
	virtual void ClearTimeout() override;
	virtual TOptional<float> GetTimeout() const override;
	virtual void SetActivityTimeout(float InTimeoutSecs) override;
	virtual void SetMaxResponseBodySize(uint64 Bytes) override;

	virtual bool ProcessRequest() override;
	virtual void CancelRequest() override;

	virtual FHttpRequestCompleteDelegate& OnProcessRequestComplete() override { return CompleteDelegate; }
	virtual FHttpRequestProgressDelegate64& OnRequestProgress64() override { return ProgressDelegate; }
	virtual FHttpRequestHeaderReceivedDelegate& OnHeaderReceived() override { return HeaderDelegate; }

	virtual EHttpRequestStatus::Type GetStatus() const override;
	virtual EHttpFailureReason GetFailureReason() const override;
	virtual const FHttpResponsePtr GetResponse() const override;
	virtual float GetElapsedTime() const override;
	virtual uint64 GetResponseContentLengthSoFar() const override { return ProgressTotal.load(); }

	// Network thread: the latest byte counts; at most one report waits in the game-thread queue.
	void ReportProgress(uint64 InRunId, uint64 BytesSent, uint64 BytesReceived, uint64 ExpectedReceive = 0);
	// Network thread: the transfer of run InRunId has ended.
	void ReportCompletion(uint64 InRunId, FHttpCompletion Completion);
	// Game thread, at shutdown: unbinds every delegate and ends the run without a callback.
	void AbandonForShutdown();

private:
	TSharedRef<FCurlHttpRequest, ESPMode::ThreadSafe> SharedThis();
	void QueueCompletion(uint64 InRunId, FHttpCompletion Completion);
	void DeliverCompletion(uint64 InRunId, FHttpCompletion Completion);
	void DeliverProgress(uint64 InRunId);
	int32 FindHeader(const FString& HeaderName) const;

	mutable std::mutex Mutex;

	FString Url;
	FString Verb = TEXT("GET");
	TArray<FHttpHeader> Headers;
	TArray<uint8> Content;
	FString StreamedFile;
	TOptional<float> Timeout;
	float ActivityTimeout = 0.0f;
	uint64 MaxResponseBodySize = 0;

	EHttpRequestStatus::Type Status = EHttpRequestStatus::NotStarted;
	EHttpFailureReason FailureReason = EHttpFailureReason::None;
	FHttpResponsePtr Response;
	double StartSeconds = 0.0;
	double ElapsedSeconds = 0.0;

	uint64 RunId = 0;
	// From ProcessRequest (or a cancel before it) until the completion has been delivered.
	bool bCompletionPending = false;
	bool bCancelRequested = false;

	std::atomic<uint64> ProgressRunId{0};
	std::atomic<uint64> ProgressSent{0};
	std::atomic<uint64> ProgressReceived{0};
	std::atomic<uint64> ProgressTotal{0};
	std::atomic<bool> bProgressQueued{false};
	uint64 ReportedSent = 0;
	uint64 ReportedReceived = 0;

	FHttpRequestCompleteDelegate CompleteDelegate;
	FHttpRequestProgressDelegate64 ProgressDelegate;
	FHttpRequestHeaderReceivedDelegate HeaderDelegate;
};
