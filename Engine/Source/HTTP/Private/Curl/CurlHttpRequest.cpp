/*
 * Holds an HTTP request's settings, turns them into a transfer for the network side, and brings
 * the outcome back to the caller's delegates on the game thread. ProcessRequest checks and copies
 * the settings under the lock and hands the copy to the HTTP manager; progress and completion then
 * return through queued game-thread tasks. Each task carries the run id it was made for, and the
 * deliver step drops it when that run is over or was cancelled. Refusals and cancels use the same
 * queue, so they also end in a completion call. Mutex is not recursive, so it is released before
 * calling the manager, a delegate or a method that locks.
 */
#include "Curl/CurlHttpRequest.h"

#include "Containers/StringConv.h"
#include "Curl/CurlTransfer.h"
#include "Curl/HttpUrlPolicy.h"
#include "GenericPlatform/GenericPlatformHttp.h"
#include "HAL/PlatformTime.h"
#include "HttpLog.h"
#include "HttpManager.h"
#include "HttpModule.h"
#include "Async/Async.h"

#include <cstdio>
#include <sys/stat.h>

namespace
{
void PostToGameThread(TUniqueFunction<void()> Task)
{
	AsyncTask(ENamedThreads::GameThread, MoveTemp(Task));
}

// Header names and verbs are both RFC 9110 tokens.
bool IsValidHeaderName(const FString& Name)
{
	if (Name.IsEmpty())
	{
		return false;
	}
	static const char* const Punctuation = "!#$%&'*+-.^_`|~";
	for (const TCHAR Ch : Name)
	{
		const bool bAlphaNumeric = (Ch >= TEXT('a') && Ch <= TEXT('z')) || (Ch >= TEXT('A') && Ch <= TEXT('Z')) || (Ch >= TEXT('0') && Ch <= TEXT('9'));
		bool bPunctuation = false;
		for (const char* Mark = Punctuation; *Mark != 0 && !bPunctuation; ++Mark)
		{
			bPunctuation = Ch == static_cast<TCHAR>(*Mark);
		}
		if (!bAlphaNumeric && !bPunctuation)
		{
			return false;
		}
	}
	return true;
}

// A CR or LF would end the header line early and turn the rest into a header of its own, and a NUL
// would cut a C string short. An empty value passes.
bool IsValidHeaderValue(const FString& Value)
{
	for (const TCHAR Ch : Value)
	{
		if (Ch == TEXT('\r') || Ch == TEXT('\n') || Ch == 0)
		{
			return false;
		}
	}
	return true;
}

// Returns the decoded value of the first parameter with this name, compared with case. With
// "/p?a=1&b=x%20y#top", "b" gives "x y". A missing parameter and one without a value both give an
// empty string.
FString FindQueryParameter(const FString& Url, const FString& ParameterName)
{
	int32 QueryStart = INDEX_NONE;
	if (!Url.FindChar(TEXT('?'), QueryStart))
	{
		return FString();
	}
	FString Query = Url.Mid(QueryStart + 1);
	int32 FragmentStart = INDEX_NONE;
	if (Query.FindChar(TEXT('#'), FragmentStart))
	{
		Query.LeftInline(FragmentStart);
	}
	TArray<FString> Pairs;
	// Empty pieces are culled, so "a=1&&b=2" gives two pairs.
	Query.ParseIntoArray(Pairs, TEXT("&"), true);
	for (const FString& Pair : Pairs)
	{
		// Split leaves its outputs alone when there is no "=", so a bare "flag" keeps the whole
		// pair as its name and an empty value.
		FString Name = Pair;
		FString Value;
		Pair.Split(TEXT("="), &Name, &Value);
		// Decoding comes after the splitting, so an encoded "%26" or "%3D" inside a value is not
		// taken for a separator.
		if (FGenericPlatformHttp::UrlDecode(Name).Equals(ParameterName))
		{
			return FGenericPlatformHttp::UrlDecode(Value);
		}
	}
	return FString();
}
} // namespace

FCurlHttpResponse::FCurlHttpResponse(FString InUrl, int32 InResponseCode, TArray<FHttpHeader> InHeaders, TArray<uint8> InContent)
	: Url(MoveTemp(InUrl)), ResponseCode(InResponseCode), Headers(MoveTemp(InHeaders)), Content(MoveTemp(InContent))
{
}

FString FCurlHttpResponse::GetURLParameter(const FString& ParameterName) const
{
	return FindQueryParameter(Url, ParameterName);
}

FString FCurlHttpResponse::GetHeader(const FString& HeaderName) const
{
	// A repeated header reads as one, its values joined, as HTTP defines.
	FString Result;
	// A flag rather than a test for an empty Result, so that an empty first value still counts: ""
	// followed by "b" reads as ", b".
	bool bFound = false;
	for (const FHttpHeader& Header : Headers)
	{
		if (Header.Name.Equals(HeaderName, ESearchCase::IgnoreCase))
		{
			if (bFound)
			{
				Result += TEXT(", ");
			}
			Result += Header.Value;
			bFound = true;
		}
	}
	return Result;
}

TArray<FString> FCurlHttpResponse::GetAllHeaders() const
{
	TArray<FString> Result;
	Result.Reserve(Headers.Num());
	for (const FHttpHeader& Header : Headers)
	{
		Result.Add(Header.Name + TEXT(": ") + Header.Value);
	}
	return Result;
}

FString FCurlHttpResponse::GetContentAsString() const
{
	// The length is passed explicitly because the body is raw bytes with no terminator.
	return UTF8ToFString(std::string_view(reinterpret_cast<const char*>(Content.GetData()), static_cast<size_t>(Content.Num())));
}

// AsShared needs the request to be owned by a shared pointer already, so this cannot be used on a
// request made on the stack or from its constructor.
TSharedRef<FCurlHttpRequest, ESPMode::ThreadSafe> FCurlHttpRequest::SharedThis()
{
	return StaticCastSharedRef<FCurlHttpRequest>(AsShared());
}

FString FCurlHttpRequest::GetURL() const
{
	std::lock_guard<std::mutex> Lock(Mutex);
	return Url;
}

FString FCurlHttpRequest::GetURLParameter(const FString& ParameterName) const
{
	// GetURL copies the address under the lock, so the parsing runs without holding it.
	return FindQueryParameter(GetURL(), ParameterName);
}

// Takes no lock itself: callers hold Mutex, and the index is good only until they release it.
int32 FCurlHttpRequest::FindHeader(const FString& HeaderName) const
{
	for (int32 Index = 0; Index < Headers.Num(); ++Index)
	{
		if (Headers[Index].Name.Equals(HeaderName, ESearchCase::IgnoreCase))
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

FString FCurlHttpRequest::GetHeader(const FString& HeaderName) const
{
	std::lock_guard<std::mutex> Lock(Mutex);
	const int32 Index = FindHeader(HeaderName);
	return Index != INDEX_NONE ? Headers[Index].Value : FString();
}

TArray<FString> FCurlHttpRequest::GetAllHeaders() const
{
	std::lock_guard<std::mutex> Lock(Mutex);
	TArray<FString> Result;
	for (const FHttpHeader& Header : Headers)
	{
		Result.Add(Header.Name + TEXT(": ") + Header.Value);
	}
	return Result;
}

uint64 FCurlHttpRequest::GetContentLength() const
{
	std::lock_guard<std::mutex> Lock(Mutex);
	// Counts the in-memory body only; with a streamed file set, Content is empty and this gives 0.
	return static_cast<uint64>(Content.Num());
}

FString FCurlHttpRequest::GetVerb() const
{
	std::lock_guard<std::mutex> Lock(Mutex);
	return Verb;
}

// The verb is not checked here. ProcessRequest refuses one that is not a token and reads an empty
// one as GET.
void FCurlHttpRequest::SetVerb(const FString& InVerb)
{
	std::lock_guard<std::mutex> Lock(Mutex);
	Verb = InVerb.ToUpper();
}

void FCurlHttpRequest::SetURL(const FString& InURL)
{
	std::lock_guard<std::mutex> Lock(Mutex);
	Url = InURL;
}

void FCurlHttpRequest::SetContent(const TArray<uint8>& ContentPayload)
{
	std::lock_guard<std::mutex> Lock(Mutex);
	Content = ContentPayload;
	// A request has one body, in memory or from a file, so each setter clears the other kind and
	// the last call wins.
	StreamedFile.Empty();
}

void FCurlHttpRequest::SetContent(TArray<uint8>&& ContentPayload)
{
	std::lock_guard<std::mutex> Lock(Mutex);
	Content = MoveTemp(ContentPayload);
	StreamedFile.Empty();
}

void FCurlHttpRequest::SetContentAsString(const FString& ContentString)
{
	const std::string Utf8 = FStringToUTF8(ContentString);
	TArray<uint8> Bytes;
	Bytes.Append(reinterpret_cast<const uint8*>(Utf8.data()), static_cast<int32>(Utf8.size()));
	// The other overload takes the lock, so it must not be held here.
	SetContent(MoveTemp(Bytes));
}

// Only checks that the path names a regular file; it is opened in ProcessRequest, which can still
// fail if the file has gone by then. On false the earlier body stays in place.
bool FCurlHttpRequest::SetContentAsStreamedFile(const FString& Filename)
{
	struct stat Info;
	if (Filename.IsEmpty() || stat(FStringToUTF8(Filename).c_str(), &Info) != 0 || !S_ISREG(Info.st_mode))
	{
		return false;
	}
	std::lock_guard<std::mutex> Lock(Mutex);
	Content.Empty();
	StreamedFile = Filename;
	return true;
}

// Replaces the value of a header whose name matches in any case, keeping the spelling it was first
// added with. Together with AppendToHeader this keeps one entry per name.
void FCurlHttpRequest::SetHeader(const FString& HeaderName, const FString& HeaderValue)
{
	if (!IsValidHeaderName(HeaderName) || !IsValidHeaderValue(HeaderValue))
	{
		UE_LOG(LogHttp, Warning, TEXT("Refused a request header with a malformed name or value"));
		return;
	}
	std::lock_guard<std::mutex> Lock(Mutex);
	const int32 Index = FindHeader(HeaderName);
	if (Index != INDEX_NONE)
	{
		Headers[Index].Value = HeaderValue;
	}
	else
	{
		Headers.Add(FHttpHeader{HeaderName, HeaderValue});
	}
}

// Adds to a header's value as a comma-separated list: "a" then "b" gives "a, b".
void FCurlHttpRequest::AppendToHeader(const FString& HeaderName, const FString& AdditionalHeaderValue)
{
	if (!IsValidHeaderName(HeaderName) || !IsValidHeaderValue(AdditionalHeaderValue))
	{
		UE_LOG(LogHttp, Warning, TEXT("Refused a request header with a malformed name or value"));
		return;
	}
	std::lock_guard<std::mutex> Lock(Mutex);
	const int32 Index = FindHeader(HeaderName);
	if (Index != INDEX_NONE && !Headers[Index].Value.IsEmpty())
	{
		Headers[Index].Value += TEXT(", ");
		Headers[Index].Value += AdditionalHeaderValue;
	}
	else if (Index != INDEX_NONE)
	{
		// An empty value is overwritten, which avoids a leading comma.
		Headers[Index].Value = AdditionalHeaderValue;
	}
	else
	{
		Headers.Add(FHttpHeader{HeaderName, AdditionalHeaderValue});
	}
}

void FCurlHttpRequest::SetTimeout(float InTimeoutSecs)
{
	std::lock_guard<std::mutex> Lock(Mutex);
	Timeout = InTimeoutSecs;
}

void FCurlHttpRequest::ClearTimeout()
{
	std::lock_guard<std::mutex> Lock(Mutex);
	Timeout.Reset();
}

TOptional<float> FCurlHttpRequest::GetTimeout() const
{
	std::lock_guard<std::mutex> Lock(Mutex);
	return Timeout;
}

void FCurlHttpRequest::SetActivityTimeout(float InTimeoutSecs)
{
	std::lock_guard<std::mutex> Lock(Mutex);
	ActivityTimeout = InTimeoutSecs;
}

// Can only lower the module's limit, and 0 leaves that limit in force; ProcessRequest combines the
// two.
void FCurlHttpRequest::SetMaxResponseBodySize(uint64 Bytes)
{
	std::lock_guard<std::mutex> Lock(Mutex);
	MaxResponseBodySize = Bytes;
}

// Starts a new run, also on a request that has completed before. False has two meanings: a run is
// still pending and nothing changed, or this run was refused, in which case the completion
// delegate is still called later with a failure.
bool FCurlHttpRequest::ProcessRequest()
{
	FHttpModule& Module = FHttpModule::Get();
	TUniquePtr<FCurlTransfer> Transfer;
	uint64 ThisRun = 0;
	FString RefusalReason;
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		if (bCompletionPending)
		{
			UE_LOG(LogHttp, Warning, TEXT("ProcessRequest ignored: the request is still %s"), EHttpRequestStatus::ToString(Status));
			return false;
		}
		// Raising the id first makes every task still queued for an earlier run stale.
		ThisRun = ++RunId;
		bCompletionPending = true;
		bCancelRequested = false;
		Status = EHttpRequestStatus::Processing;
		FailureReason = EHttpFailureReason::None;
		Response.Reset();
		StartSeconds = FPlatformTime::Seconds();
		ElapsedSeconds = 0.0;
		ReportedSent = 0;
		ReportedReceived = 0;
		// ReportProgress compares against this atomic copy because it runs without the lock, where
		// RunId may not be read.
		ProgressRunId.store(ThisRun);
		ProgressSent.store(0);
		ProgressReceived.store(0);
		ProgressTotal.store(0);
		bProgressQueued.store(false);

		const UE::Http::Private::FCheckedUrl Checked = UE::Http::Private::CheckUrl(FStringToUTF8(Url));
		std::FILE* BodyFile = nullptr;
		uint64 BodyFileSize = 0;
		if (!Checked.bAllowed)
		{
			RefusalReason = Checked.Reason;
		}
		else if (!IsValidHeaderName(Verb.IsEmpty() ? FString(TEXT("GET")) : Verb))
		{
			// The verb goes onto the request line as it is, so it must be a plain token.
			RefusalReason = TEXT("malformed verb");
		}
		else if (!StreamedFile.IsEmpty())
		{
			// Opened only once the address and verb have passed, so those refusals leave no handle
			// behind. The size is read from the open handle, so it belongs to the very file that
			// will be sent.
			BodyFile = std::fopen(FStringToUTF8(StreamedFile).c_str(), "rb");
			struct stat Info;
			if (BodyFile == nullptr || fstat(fileno(BodyFile), &Info) != 0)
			{
				RefusalReason = TEXT("the body file cannot be read");
				if (BodyFile != nullptr)
				{
					// No transfer will be made to take over the handle, so it is closed here.
					std::fclose(BodyFile);
				}
				BodyFile = nullptr;
			}
			else
			{
				BodyFileSize = static_cast<uint64>(Info.st_size);
			}
		}

		if (RefusalReason.IsEmpty())
		{
			Transfer = MakeUnique<FCurlTransfer>();
			Transfer->RunId = ThisRun;
			Transfer->Url = Checked.Url;
			Transfer->Origin = Checked.Origin;
			Transfer->Verb = FStringToUTF8(Verb.IsEmpty() ? FString(TEXT("GET")) : Verb);
			Transfer->Headers = Headers;
			Transfer->Body = Content;
			Transfer->BodyFile = BodyFile;
			Transfer->BodyFileSize = BodyFileSize;
			Transfer->TotalTimeout = Timeout.IsSet() ? Timeout.GetValue() : Module.GetHttpTimeout();
			Transfer->ConnectTimeout = Module.GetHttpConnectionTimeout();
			Transfer->ActivityTimeout = ActivityTimeout;
			Transfer->MaxBodySize = Module.GetMaxResponseBodySize();
			// The smaller limit wins: with a module limit of 100, a request limit of 40 gives 40,
			// while 200 or 0 gives 100.
			if (MaxResponseBodySize > 0 && MaxResponseBodySize < Transfer->MaxBodySize)
			{
				Transfer->MaxBodySize = MaxResponseBodySize;
			}
		}
		else
		{
			// Refused before any connection: the failure is already known.
			Status = EHttpRequestStatus::Failed;
			// bCompletionPending stays true, or DeliverCompletion would drop the refusal queued
			// below.
			FailureReason = EHttpFailureReason::Other;
		}
	}

	const TSharedRef<FCurlHttpRequest, ESPMode::ThreadSafe> Self = SharedThis();
	if (!Transfer.IsValid())
	{
		// GetVerb locks Mutex, so this has to come after the block above has released it.
		UE_LOG(LogHttp, Warning, TEXT("%s request refused: %s"), *GetVerb(), *RefusalReason);
		// Registered before the completion is queued, since DeliverCompletion takes the request
		// out of the manager again.
		Module.GetHttpManager().TrackRequest(Self);
		FHttpCompletion Refused;
		Refused.Status = EHttpRequestStatus::Failed;
		Refused.FailureReason = EHttpFailureReason::Other;
		QueueCompletion(ThisRun, MoveTemp(Refused));
		return false;
	}

	// The transfer shares ownership, so the request outlives a caller that lets go of its own
	// reference.
	Transfer->Request = Self;
	Module.GetHttpManager().AddRequest(Self, MoveTemp(Transfer));
	return true;
}

// Has an effect only on a run in flight or a request never processed. A second cancel, a refused
// run waiting for its completion and a finished request are left as they are.
void FCurlHttpRequest::CancelRequest()
{
	uint64 CancelledRun = 0;
	bool bWasInFlight = false;
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		if (bCancelRequested)
		{
			return;
		}
		if (bCompletionPending)
		{
			if (Status != EHttpRequestStatus::Processing)
			{
				// Its failure is already on the way.
				return;
			}
			bWasInFlight = true;
		}
		else if (Status != EHttpRequestStatus::NotStarted)
		{
			return;
		}
		else
		{
			// Cancelled before it was ever processed: it still completes, once.
			++RunId;
			bCompletionPending = true;
			StartSeconds = FPlatformTime::Seconds();
		}
		// Copied under the lock, so the calls below name the run that was cancelled even if RunId
		// moves on.
		CancelledRun = RunId;
		bCancelRequested = true;
		Status = EHttpRequestStatus::Failed;
		FailureReason = EHttpFailureReason::Cancelled;
	}

	FHttpManager& Manager = FHttpModule::Get().GetHttpManager();
	if (bWasInFlight)
	{
		Manager.CancelTransfer(this, CancelledRun);
	}
	else
	{
		Manager.TrackRequest(SharedThis());
	}
	FHttpCompletion Cancelled;
	Cancelled.Status = EHttpRequestStatus::Failed;
	Cancelled.FailureReason = EHttpFailureReason::Cancelled;
	// Does not wait for the transfer to stop. If the transfer's own result arrives first,
	// bCancelRequested drops it; if it arrives later, bCompletionPending is already false.
	QueueCompletion(CancelledRun, MoveTemp(Cancelled));
}

EHttpRequestStatus::Type FCurlHttpRequest::GetStatus() const
{
	std::lock_guard<std::mutex> Lock(Mutex);
	return Status;
}

EHttpFailureReason FCurlHttpRequest::GetFailureReason() const
{
	std::lock_guard<std::mutex> Lock(Mutex);
	return FailureReason;
}

const FHttpResponsePtr FCurlHttpRequest::GetResponse() const
{
	std::lock_guard<std::mutex> Lock(Mutex);
	return Response;
}

// Runs live while a completion is pending, then stays at the time of delivery; 0 before the first
// run.
float FCurlHttpRequest::GetElapsedTime() const
{
	std::lock_guard<std::mutex> Lock(Mutex);
	if (bCompletionPending)
	{
		return static_cast<float>(FPlatformTime::Seconds() - StartSeconds);
	}
	return static_cast<float>(ElapsedSeconds);
}

void FCurlHttpRequest::ReportProgress(uint64 InRunId, uint64 BytesSent, uint64 BytesReceived, uint64 ExpectedReceive)
{
	if (ProgressRunId.load() != InRunId)
	{
		return;
	}
	ProgressTotal.store(ExpectedReceive);
	ProgressSent.store(BytesSent);
	ProgressReceived.store(BytesReceived);
	// exchange gives the old value, so only the report that finds the flag clear queues a task.
	// Three quick reports make one task, which reads the newest counts.
	if (!bProgressQueued.exchange(true))
	{
		TSharedRef<FCurlHttpRequest, ESPMode::ThreadSafe> Self = SharedThis();
		PostToGameThread([Self, InRunId]()
						 { Self->DeliverProgress(InRunId); });
	}
}

void FCurlHttpRequest::ReportCompletion(uint64 InRunId, FHttpCompletion Completion)
{
	QueueCompletion(InRunId, MoveTemp(Completion));
}

void FCurlHttpRequest::QueueCompletion(uint64 InRunId, FHttpCompletion Completion)
{
	TSharedRef<FCurlHttpRequest, ESPMode::ThreadSafe> Self = SharedThis();
	// The captured reference keeps the request alive until the task has run. The lambda is mutable
	// so that the completion can be moved out of it.
	PostToGameThread([Self, InRunId, Completion = MoveTemp(Completion)]() mutable
					 { Self->DeliverCompletion(InRunId, MoveTemp(Completion)); });
}

void FCurlHttpRequest::DeliverProgress(uint64 InRunId)
{
	// Cleared before the counts are read: a report arriving from here on queues a new task, where
	// clearing afterwards could lose its counts.
	bProgressQueued.store(false);
	uint64 Sent = 0;
	uint64 Received = 0;
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		if (InRunId != RunId || !bCompletionPending || bCancelRequested)
		{
			return;
		}
		Sent = ProgressSent.load();
		Received = ProgressReceived.load();
		if (Sent == ReportedSent && Received == ReportedReceived)
		{
			return;
		}
		ReportedSent = Sent;
		ReportedReceived = Received;
	}
	// A copy is called, outside the lock, so the handler may rebind the delegate or query the
	// request.
	const FHttpRequestProgressDelegate64 Delegate = ProgressDelegate;
	Delegate.ExecuteIfBound(SharedThis(), Sent, Received);
}

// Ends a run once, then calls the delegates in a fixed order: last progress, headers, completion.
// The state is settled first, so a handler already sees the final status and may call
// ProcessRequest again.
void FCurlHttpRequest::DeliverCompletion(uint64 InRunId, FHttpCompletion Completion)
{
	const bool bCancellation = Completion.FailureReason == EHttpFailureReason::Cancelled;
	bool bReportFinalProgress = false;
	uint64 FinalSent = 0;
	uint64 FinalReceived = 0;
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		if (InRunId != RunId || !bCompletionPending)
		{
			return;
		}
		// A transfer that ended just before a cancel loses against it; the cancel's own completion follows.
		if (bCancelRequested && !bCancellation)
		{
			return;
		}
		bCompletionPending = false;
		Status = Completion.Status;
		FailureReason = Completion.Status == EHttpRequestStatus::Succeeded ? EHttpFailureReason::None : Completion.FailureReason;
		Response = Completion.Response;
		ElapsedSeconds = FPlatformTime::Seconds() - StartSeconds;
		if (!bCancellation && ProgressRunId.load() == InRunId)
		{
			FinalSent = ProgressSent.load();
			FinalReceived = ProgressReceived.load();
			// Catches bytes counted after the last progress call: if 900 were reported and 1000
			// have arrived, one more call gives 1000. A progress task still in the queue then
			// finds the run ended and does nothing.
			bReportFinalProgress = FinalSent != ReportedSent || FinalReceived != ReportedReceived;
			ReportedSent = FinalSent;
			ReportedReceived = FinalReceived;
		}
	}
	FHttpModule::Get().GetHttpManager().RemoveRequest(this);

	const TSharedRef<FCurlHttpRequest, ESPMode::ThreadSafe> Self = SharedThis();
	if (bReportFinalProgress)
	{
		const FHttpRequestProgressDelegate64 Progress = ProgressDelegate;
		Progress.ExecuteIfBound(Self, FinalSent, FinalReceived);
	}
	// Headers are passed on together at the end, not as they arrive from the network.
	if (Completion.Response.IsValid() && HeaderDelegate.IsBound())
	{
		const FHttpRequestHeaderReceivedDelegate HeaderReceived = HeaderDelegate;
		for (const FHttpHeader& Header : Completion.Response->GetHeaderList())
		{
			HeaderReceived.ExecuteIfBound(Self, Header.Name, Header.Value);
		}
	}
	const FHttpRequestCompleteDelegate Complete = CompleteDelegate;
	// Uses the local completion rather than the members, because an earlier handler may have
	// restarted the request and so reset Response and Status.
	Complete.ExecuteIfBound(Self, Completion.Response, Completion.Status == EHttpRequestStatus::Succeeded);
}

void FCurlHttpRequest::AbandonForShutdown()
{
	CompleteDelegate.Unbind();
	ProgressDelegate.Unbind();
	HeaderDelegate.Unbind();
	std::lock_guard<std::mutex> Lock(Mutex);
	if (bCompletionPending)
	{
		// Completions and progress already queued carry the old id, so they are dropped when their
		// tasks run.
		++RunId;
		bCompletionPending = false;
		bCancelRequested = false;
		Status = EHttpRequestStatus::Failed;
		FailureReason = EHttpFailureReason::Cancelled;
		ElapsedSeconds = FPlatformTime::Seconds() - StartSeconds;
	}
}
