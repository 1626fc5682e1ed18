/*
 * Runs HTTP transfers on one background thread around a curl multi handle. AddRequest queues a
 * transfer under the mutex, starts the thread if needed and wakes it. The thread sets up an easy
 * handle for each queued transfer and lets curl call the receive, send and progress functions.
 * When curl reports an end, the thread either re-issues the transfer at a checked redirect target
 * or reports completion to the request and drops the transfer. Cancels travel through a second
 * queue. Shutdown abandons the listed requests first, then joins the thread.
 */
#include "HttpManager.h"

#include "Containers/StringConv.h"
#include "Curl/CurlHttpRequest.h"
#include "Curl/CurlTransfer.h"
#include "Curl/HttpUrlPolicy.h"
#include "HttpLog.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// Counts hops followed per transfer: the fifth redirect is still followed, the sixth fails the
// request.
constexpr int32 MaxRedirects = 5;
// Far above any real server's headers; keeps a hostile one from growing memory without bound.
constexpr uint64 MaxResponseHeaderBytes = 1024 * 1024;

// Names the headers that ApplyHeaders withholds once a redirect has left the first origin. Header
// names ignore case in HTTP, so the comparison does too.
bool IsCredentialsHeader(const FHttpHeader& Header)
{
	return Header.Name.Equals(TEXT("Authorization"), ESearchCase::IgnoreCase) || Header.Name.Equals(TEXT("Cookie"), ESearchCase::IgnoreCase) || Header.Name.Equals(TEXT("Proxy-Authorization"), ESearchCase::IgnoreCase);
}

bool HasHeader(const TArray<FHttpHeader>& Headers, const TCHAR* Name)
{
	for (const FHttpHeader& Header : Headers)
	{
		if (Header.Name.Equals(Name, ESearchCase::IgnoreCase))
		{
			return true;
		}
	}
	return false;
}

// The result is a view into the caller's buffer and lives no longer than that. Line endings are
// cut only at the back, where curl leaves them on a header line.
std::string_view TrimView(std::string_view Text)
{
	while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t'))
	{
		Text.remove_prefix(1);
	}
	while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t' || Text.back() == '\r' || Text.back() == '\n'))
	{
		Text.remove_suffix(1);
	}
	return Text;
}

bool EqualsIgnoreCase(std::string_view A, std::string_view B)
{
	// The size test comes first because std::equal is given no end for B and would read past a
	// shorter one.
	return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y)
											  { return std::tolower(static_cast<unsigned char>(X)) == std::tolower(static_cast<unsigned char>(Y)); });
}

// Takes each piece of the body from curl. Returning anything but the byte count makes curl abort
// the transfer, and the flag tells Finish why. With a limit of 1000, 900 bytes held and 200
// arriving, nothing is appended and 0 goes back.
size_t ReceiveBody(char* Data, size_t Size, size_t Count, void* UserData)
{
	FCurlTransfer& Transfer = *static_cast<FCurlTransfer*>(UserData);
	const size_t Bytes = Size * Count;
	// Added up in 64 bits so that the sum cannot wrap before it is tested. The int32 bound holds
	// whatever MaxBodySize says, since the array counts in int32.
	const uint64 NewSize = static_cast<uint64>(Transfer.ResponseBody.Num()) + Bytes;
	if (NewSize > Transfer.MaxBodySize || NewSize > static_cast<uint64>(std::numeric_limits<int32>::max()))
	{
		Transfer.bBodyTooLarge = true;
		return 0;
	}
	Transfer.ResponseBody.Append(reinterpret_cast<const uint8*>(Data), static_cast<int32>(Bytes));
	return Bytes;
}

// curl passes one complete header line per call, including the status line and the closing blank
// line. A new status line clears the headers but not the byte count, so interim responses share
// one limit with the final response.
size_t ReceiveHeader(char* Data, size_t Size, size_t Count, void* UserData)
{
	FCurlTransfer& Transfer = *static_cast<FCurlTransfer*>(UserData);
	const size_t Bytes = Size * Count;
	Transfer.ResponseHeaderBytes += Bytes;
	if (Transfer.ResponseHeaderBytes > MaxResponseHeaderBytes)
	{
		Transfer.bHeadersTooLarge = true;
		return 0;
	}
	const std::string_view Line = TrimView(std::string_view(Data, Bytes));
	if (Line.rfind("HTTP/", 0) == 0)
	{
		// A new status line: what came before was an interim (1xx) response.
		Transfer.ResponseHeaders.Reset();
		return Bytes;
	}
	const size_t Colon = Line.find(':');
	if (Line.empty() || Colon == std::string_view::npos || Colon == 0)
	{
		return Bytes;
	}
	const std::string_view Name = TrimView(Line.substr(0, Colon));
	const std::string_view Value = TrimView(Line.substr(Colon + 1));
	if (EqualsIgnoreCase(Name, "Content-Length"))
	{
		// Refuses an oversized body before any of it arrives. The copy supplies the terminator
		// that a string_view lacks; text that does not start with a number reads as 0 and leaves
		// the decision to ReceiveBody.
		const unsigned long long Announced = std::strtoull(std::string(Value).c_str(), nullptr, 10);
		if (Announced > Transfer.MaxBodySize)
		{
			Transfer.bBodyTooLarge = true;
			return 0;
		}
	}
	Transfer.ResponseHeaders.Add(FHttpHeader{UTF8ToFString(Name), UTF8ToFString(Value)});
	return Bytes;
}

size_t SendFileBody(char* Buffer, size_t Size, size_t Count, void* UserData)
{
	FCurlTransfer& Transfer = *static_cast<FCurlTransfer*>(UserData);
	return std::fread(Buffer, 1, Size * Count, Transfer.BodyFile);
}

// curl calls this regularly even while no data moves, which is how silence gets noticed; waiting
// for the first byte counts as silence too. A non-zero return aborts the transfer, and the flag
// makes ClassifyFailure report a time-out instead of an abort.
int ReportTransferProgress(void* UserData, curl_off_t DownloadTotal, curl_off_t DownloadNow, curl_off_t UploadTotal, curl_off_t UploadNow)
{
	FCurlTransfer& Transfer = *static_cast<FCurlTransfer*>(UserData);
	const uint64 Sent = static_cast<uint64>(UploadNow);
	const uint64 Received = static_cast<uint64>(DownloadNow);
	const std::chrono::steady_clock::time_point Now = std::chrono::steady_clock::now();
	if (Sent != Transfer.LastBytesSent || Received != Transfer.LastBytesReceived)
	{
		Transfer.LastBytesSent = Sent;
		Transfer.LastBytesReceived = Received;
		Transfer.LastActivity = Now;
	}
	else if (Transfer.ActivityTimeout > 0.0 && std::chrono::duration<double>(Now - Transfer.LastActivity).count() > Transfer.ActivityTimeout)
	{
		// curl's own low-speed check averages over several seconds; this is plain silence.
		Transfer.bActivityTimedOut = true;
		return 1;
	}
	// curl knows the download's total only from a Content-Length; it reports 0 until then and without one.
	const uint64 Expected = DownloadTotal > 0 ? static_cast<uint64>(DownloadTotal) : 0;
	Transfer.Request->ReportProgress(Transfer.RunId, Sent, Received, Expected);
	return 0;
}

// What is left of the total budget, counted from StartTime, so redirects do not renew it: with 30
// s allowed and 12.5 s spent, the next hop gets 17500 ms. A budget of zero or less means no limit.
long RemainingMilliseconds(const FCurlTransfer& Transfer)
{
	if (Transfer.TotalTimeout <= 0.0)
	{
		return 0;
	}
	const double Spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - Transfer.StartTime).count();
	const double Remaining = Transfer.TotalTimeout - Spent;
	// curl reads 0 as "no limit", so an exhausted budget still gets one millisecond.
	return Remaining > 0.001 ? static_cast<long>(Remaining * 1000.0) : 1;
}

// Builds the header list anew for each hop, because leaving the origin changes which headers may
// go out. The old list is freed while the handle still points at it, so the handle must not be in
// the multi handle during this call.
void ApplyHeaders(FCurlTransfer& Transfer)
{
	if (Transfer.HeaderList != nullptr)
	{
		curl_slist_free_all(Transfer.HeaderList);
		Transfer.HeaderList = nullptr;
	}
	curl_slist* List = nullptr;
	for (const FHttpHeader& Header : Transfer.Headers)
	{
		if (Transfer.bLeftOrigin && IsCredentialsHeader(Header))
		{
			continue;
		}
		// "Name;" is how curl is told to send a header with an empty value.
		const std::string Line = Header.Value.IsEmpty() ? FStringToUTF8(Header.Name) + ";" : FStringToUTF8(Header.Name) + ": " + FStringToUTF8(Header.Value);
		// curl copies the string, so Line may go out of scope; the list itself must outlive the
		// transfer and is kept in HeaderList.
		List = curl_slist_append(List, Line.c_str());
	}
	// No "Expect: 100-continue" round trip, and no content type invented for the caller's body.
	if (!HasHeader(Transfer.Headers, TEXT("Expect")))
	{
		// A name with a bare colon tells curl to leave out a header it would add by itself.
		List = curl_slist_append(List, "Expect:");
	}
	if (!HasHeader(Transfer.Headers, TEXT("Content-Type")))
	{
		List = curl_slist_append(List, "Content-Type:");
	}
	Transfer.HeaderList = List;
	curl_easy_setopt(Transfer.Easy, CURLOPT_HTTPHEADER, List);
}

// What may safely be sent twice. Every other verb is taken as one that may not.
bool IsIdempotent(const std::string& Verb)
{
	return Verb == "GET" || Verb == "HEAD" || Verb == "PUT" || Verb == "DELETE" || Verb == "OPTIONS" || Verb == "TRACE";
}

// Chooses the method and body for the next hop. The handle may still carry the previous hop's
// settings, so everything is first put back to a plain GET and then built up from Verb.
void ApplyVerbAndBody(FCurlTransfer& Transfer)
{
	static const char EmptyBody[] = "";
	CURL* Easy = Transfer.Easy;
	curl_easy_setopt(Easy, CURLOPT_CUSTOMREQUEST, nullptr);
	curl_easy_setopt(Easy, CURLOPT_NOBODY, 0L);
	curl_easy_setopt(Easy, CURLOPT_HTTPGET, 1L);

	const std::string& Verb = Transfer.Verb;
	// curl sends a request again by itself when a reused connection closes before any reply: it cannot tell a
	// request that never arrived from one the server read and died before answering. It never does so on a new
	// connection, so a request that must not happen twice always gets one; that connection is still kept for others.
	curl_easy_setopt(Easy, CURLOPT_FRESH_CONNECT, IsIdempotent(Verb) ? 0L : 1L);
	if (Verb == "GET")
	{
		return;
	}
	if (Verb == "HEAD")
	{
		curl_easy_setopt(Easy, CURLOPT_NOBODY, 1L);
		return;
	}
	// POST, PUT and PATCH take the body path even with nothing to send, so that a length of 0 is
	// announced. A DELETE without a body skips it and only changes the method word.
	const bool bHasBody = Transfer.BodyFile != nullptr || Transfer.Body.Num() > 0;
	if (Verb == "POST" || Verb == "PUT" || Verb == "PATCH" || bHasBody)
	{
		// Serves as the way to send a body for every verb here; for the others
		// CURLOPT_CUSTOMREQUEST below replaces just the word POST.
		curl_easy_setopt(Easy, CURLOPT_POST, 1L);
		if (Transfer.BodyFile != nullptr)
		{
			// A 307 or 308 redirect sends the same body again, and the previous hop may have read
			// the file to its end.
			std::fseek(Transfer.BodyFile, 0, SEEK_SET);
			// With no memory block set, curl fetches the body through the read function instead.
			curl_easy_setopt(Easy, CURLOPT_POSTFIELDS, nullptr);
			curl_easy_setopt(Easy, CURLOPT_READFUNCTION, &SendFileBody);
			curl_easy_setopt(Easy, CURLOPT_READDATA, &Transfer);
			curl_easy_setopt(Easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(Transfer.BodyFileSize));
		}
		else
		{
			curl_easy_setopt(Easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(Transfer.Body.Num()));
			// curl keeps this pointer without copying, so Body must stay unchanged until the
			// transfer ends. An empty body still needs a non-null pointer, as null would send curl
			// to the read function.
			curl_easy_setopt(Easy, CURLOPT_POSTFIELDS, Transfer.Body.Num() > 0 ? reinterpret_cast<const char*>(Transfer.Body.GetData()) : EmptyBody);
		}
	}
	if (Verb != "POST")
	{
		curl_easy_setopt(Easy, CURLOPT_CUSTOMREQUEST, Verb.c_str());
	}
}

// Runs once per hop. The byte counters restart at 0 because curl's do, and the silence clock
// starts afresh. Without a positive ConnectTimeout, curl's own default applies.
void ApplyTimeouts(FCurlTransfer& Transfer)
{
	CURL* Easy = Transfer.Easy;
	curl_easy_setopt(Easy, CURLOPT_TIMEOUT_MS, RemainingMilliseconds(Transfer));
	if (Transfer.ConnectTimeout > 0.0)
	{
		curl_easy_setopt(Easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(Transfer.ConnectTimeout * 1000.0));
	}
	Transfer.LastActivity = std::chrono::steady_clock::now();
	Transfer.LastBytesSent = 0;
	Transfer.LastBytesReceived = 0;
}

// Creates the handle and wires it to the transfer. On false there is no handle, and Start reports
// the failure. Start runs this after setting StartTime, which the time-outs are computed from.
bool SetUpEasyHandle(FCurlTransfer& Transfer)
{
	Transfer.Easy = curl_easy_init();
	if (Transfer.Easy == nullptr)
	{
		return false;
	}
	CURL* Easy = Transfer.Easy;
	// curl keeps this raw address, here and as callback data, so a transfer must not move while
	// its handle lives. Holding it through a TUniquePtr lets the vectors grow without moving it.
	curl_easy_setopt(Easy, CURLOPT_PRIVATE, &Transfer);
	curl_easy_setopt(Easy, CURLOPT_URL, Transfer.Url.c_str());
	curl_easy_setopt(Easy, CURLOPT_PROTOCOLS_STR, "http,https");
	curl_easy_setopt(Easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
	// Redirects are followed here, one checked hop at a time.
	curl_easy_setopt(Easy, CURLOPT_FOLLOWLOCATION, 0L);
	curl_easy_setopt(Easy, CURLOPT_SSL_VERIFYPEER, 1L);
	// The value 2 demands that the certificate carry the name of the host being contacted.
	curl_easy_setopt(Easy, CURLOPT_SSL_VERIFYHOST, 2L);
	// Traffic to this machine never goes through a proxy from the environment.
	curl_easy_setopt(Easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
	// Keeps curl from using signals for time-outs, which do not mix with a process that has
	// several threads.
	curl_easy_setopt(Easy, CURLOPT_NOSIGNAL, 1L);
	curl_easy_setopt(Easy, CURLOPT_ERRORBUFFER, Transfer.ErrorBuffer);
	curl_easy_setopt(Easy, CURLOPT_WRITEFUNCTION, &ReceiveBody);
	curl_easy_setopt(Easy, CURLOPT_WRITEDATA, &Transfer);
	curl_easy_setopt(Easy, CURLOPT_HEADERFUNCTION, &ReceiveHeader);
	curl_easy_setopt(Easy, CURLOPT_HEADERDATA, &Transfer);
	// Progress is off by default in curl; without this the callback would not run and silence
	// would go unnoticed.
	curl_easy_setopt(Easy, CURLOPT_NOPROGRESS, 0L);
	curl_easy_setopt(Easy, CURLOPT_XFERINFOFUNCTION, &ReportTransferProgress);
	curl_easy_setopt(Easy, CURLOPT_XFERINFODATA, &Transfer);
	if (!HasHeader(Transfer.Headers, TEXT("User-Agent")))
	{
		curl_easy_setopt(Easy, CURLOPT_USERAGENT, "Halvorin");
	}
	ApplyVerbAndBody(Transfer);
	ApplyHeaders(Transfer);
	ApplyTimeouts(Transfer);
	return true;
}

// The flags are read before the code, because an abort made by our own callbacks reaches curl as a
// write or callback error that would hide the real cause.
EHttpFailureReason ClassifyFailure(CURLcode Code, const FCurlTransfer& Transfer)
{
	if (Transfer.bActivityTimedOut)
	{
		return EHttpFailureReason::TimedOut;
	}
	if (Transfer.bBodyTooLarge || Transfer.bHeadersTooLarge)
	{
		return EHttpFailureReason::Other;
	}
	switch (Code)
	{
	case CURLE_OPERATION_TIMEDOUT:
		return EHttpFailureReason::TimedOut;
	case CURLE_COULDNT_RESOLVE_PROXY:
	case CURLE_COULDNT_RESOLVE_HOST:
	case CURLE_COULDNT_CONNECT:
	case CURLE_SSL_CONNECT_ERROR:
	case CURLE_PEER_FAILED_VERIFICATION:
	case CURLE_SEND_ERROR:
	case CURLE_RECV_ERROR:
	case CURLE_GOT_NOTHING:
	case CURLE_PARTIAL_FILE:
	case CURLE_HTTP2:
	case CURLE_HTTP2_STREAM:
		return EHttpFailureReason::ConnectionError;
	default:
		return EHttpFailureReason::Other;
	}
}

bool IsRedirectStatus(long Status)
{
	// Other 3xx codes, such as 304, are not followed and reach the caller as ordinary responses.
	return Status == 301 || Status == 302 || Status == 303 || Status == 307 || Status == 308;
}

double SecondsSince(const FCurlTransfer& Transfer)
{
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - Transfer.StartTime).count();
}
} // namespace

// The easy handle goes first because it still refers to the header list and reads from the body
// file. It must already be out of the multi handle.
FCurlTransfer::~FCurlTransfer()
{
	if (Easy != nullptr)
	{
		curl_easy_cleanup(Easy);
	}
	if (HeaderList != nullptr)
	{
		curl_slist_free_all(HeaderList);
	}
	if (BodyFile != nullptr)
	{
		std::fclose(BodyFile);
	}
}

// Splits its state in two: the queues, the counter and the request list are shared under Mutex,
// while Transfers belongs to the network thread alone. Multi is set before that thread starts and
// cleared after it is joined, so the thread uses it without the lock.
struct FHttpManager::FImpl
{
	// Guards everything below up to the network thread's own state.
	mutable std::mutex Mutex;
	std::condition_variable TransfersChanged;
	// Shared references keep a listed request alive until RemoveRequest or shutdown takes it out.
	std::vector<TSharedPtr<FCurlHttpRequest, ESPMode::ThreadSafe>> ActiveRequests;
	std::vector<TUniquePtr<FCurlTransfer>> PendingAdds;
	std::vector<std::pair<const FCurlHttpRequest*, uint64>> PendingCancels;
	// Covers queued and running transfers alike, from AddRequest until ForgetOne; Flush waits for
	// it to reach zero.
	int32 NumTransfers = 0;
	bool bStopRequested = false;
	CURLM* Multi = nullptr;
	std::thread Thread;

	// Owned by the network thread.
	std::vector<TUniquePtr<FCurlTransfer>> Transfers;

	// The caller must hold Mutex. Does nothing while a thread exists. Multi has to be ready before
	// the thread starts, since Run uses it at once.
	void StartThreadLocked()
	{
		if (Thread.joinable())
		{
			return;
		}
		Multi = curl_multi_init();
		bStopRequested = false;
		Thread = std::thread([this]()
							 { Run(); });
	}

	void StopThread()
	{
		std::thread Stopping;
		{
			std::lock_guard<std::mutex> Lock(Mutex);
			if (!Thread.joinable())
			{
				return;
			}
			bStopRequested = true;
			curl_multi_wakeup(Multi);
			// Moved out so that the join below happens without Mutex. The thread takes that lock
			// on each pass, so joining while holding it would deadlock.
			Stopping = std::move(Thread);
		}
		Stopping.join();
		std::lock_guard<std::mutex> Lock(Mutex);
		curl_multi_cleanup(Multi);
		Multi = nullptr;
		PendingAdds.clear();
		PendingCancels.clear();
		NumTransfers = 0;
		TransfersChanged.notify_all();
	}

	// One pass takes the queues, starts and drops transfers, lets curl work, handles what has
	// ended and then waits. Transfers still running when a stop is seen are removed without a
	// completion.
	void Run()
	{
		for (;;)
		{
			std::vector<TUniquePtr<FCurlTransfer>> Adds;
			std::vector<std::pair<const FCurlHttpRequest*, uint64>> Cancels;
			{
				std::lock_guard<std::mutex> Lock(Mutex);
				if (bStopRequested)
				{
					break;
				}
				// Swapped out so that the work below runs unlocked; Start and Drop can reach
				// ForgetOne, which takes the same mutex.
				Adds.swap(PendingAdds);
				Cancels.swap(PendingCancels);
			}
			for (TUniquePtr<FCurlTransfer>& Transfer : Adds)
			{
				Start(MoveTemp(Transfer));
			}
			// Cancels come after adds, so a request added and cancelled between two passes is
			// already in Transfers and can be found.
			for (const std::pair<const FCurlHttpRequest*, uint64>& Cancel : Cancels)
			{
				Drop(Cancel.first, Cancel.second);
			}

			int Running = 0;
			curl_multi_perform(Multi, &Running);
			int Left = 0;
			while (CURLMsg* Message = curl_multi_info_read(Multi, &Left))
			{
				if (Message->msg == CURLMSG_DONE)
				{
					// Both fields are read before Finish runs, since removing the handle makes the
					// message invalid.
					Finish(Message->easy_handle, Message->data.result);
				}
			}
			// Sleeps until a socket is ready, a curl timer is due, a wakeup arrives or a second
			// has passed. A wakeup sent while the thread was busy ends the next wait at once, so
			// newly queued work is not held up.
			curl_multi_poll(Multi, nullptr, 0, 1000, nullptr);
		}

		for (TUniquePtr<FCurlTransfer>& Transfer : Transfers)
		{
			curl_multi_remove_handle(Multi, Transfer->Easy);
		}
		Transfers.clear();
	}

	void Start(TUniquePtr<FCurlTransfer> Transfer)
	{
		Transfer->StartTime = std::chrono::steady_clock::now();
		if (!SetUpEasyHandle(*Transfer) || curl_multi_add_handle(Multi, Transfer->Easy) != CURLM_OK)
		{
			// The transfer never entered Transfers, so it is reported and counted off here and
			// destroyed on return.
			Complete(*Transfer, EHttpRequestStatus::Failed, EHttpFailureReason::Other, nullptr, TEXT("could not start the transfer"));
			ForgetOne();
			return;
		}
		Transfers.push_back(MoveTemp(Transfer));
	}

	// Ends a cancelled transfer without reporting a completion. Pointer and RunId must both match,
	// so another run of the same request is left alone, and a transfer that has already ended is
	// simply not found. The pointer is compared, never dereferenced.
	void Drop(const FCurlHttpRequest* Request, uint64 RunId)
	{
		for (size_t Index = 0; Index < Transfers.size(); ++Index)
		{
			if (Transfers[Index]->Request.Get() == Request && Transfers[Index]->RunId == RunId)
			{
				UE_LOG(LogHttp, Verbose, TEXT("%s %s cancelled after %.3f s"), *UTF8ToFString(Transfers[Index]->Verb), *UE::Http::Private::UrlForLog(Transfers[Index]->Url), SecondsSince(*Transfers[Index]));
				// Out of the multi handle first: erasing destroys the transfer, and with it the
				// easy handle.
				curl_multi_remove_handle(Multi, Transfers[Index]->Easy);
				Transfers.erase(Transfers.begin() + static_cast<std::ptrdiff_t>(Index));
				ForgetOne();
				return;
			}
		}
	}

	void ForgetOne()
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		--NumTransfers;
		TransfersChanged.notify_all();
	}

	// Logs the outcome and hands it to the request under its RunId. Response must be set when
	// Status is Succeeded, as the log line reads its code. The transfer stays in place; removing
	// it is up to the caller.
	void Complete(FCurlTransfer& Transfer, EHttpRequestStatus::Type Status, EHttpFailureReason Reason, TSharedPtr<FCurlHttpResponse, ESPMode::ThreadSafe> Response, const FString& Detail)
	{
		const FString Verb = UTF8ToFString(Transfer.Verb);
		const FString Where = UE::Http::Private::UrlForLog(Transfer.Url);
		if (Status == EHttpRequestStatus::Succeeded)
		{
			UE_LOG(LogHttp, Verbose, TEXT("%s %s -> %d in %.3f s"), *Verb, *Where, Response->GetResponseCode(), SecondsSince(Transfer));
		}
		else
		{
			UE_LOG(LogHttp, Log, TEXT("%s %s failed (%s: %s) after %.3f s"), *Verb, *Where, LexToString(Reason), *Detail, SecondsSince(Transfer));
		}
		FHttpCompletion Completion;
		Completion.Status = Status;
		Completion.FailureReason = Reason;
		Completion.Response = MoveTemp(Response);
		Transfer.Request->ReportCompletion(Transfer.RunId, MoveTemp(Completion));
	}

	// Re-issues the transfer at the redirect target; false (and the reason) when it may not be followed.
	bool FollowRedirect(FCurlTransfer& Transfer, long Status, const char* Location, FString& OutReason)
	{
		if (Transfer.Redirects >= MaxRedirects)
		{
			OutReason = TEXT("too many redirects");
			return false;
		}
		// Each hop passes the same test as any URL, so a redirect from https to plain http on
		// another machine is refused. Location is copied here, before the handle that owns it is
		// changed.
		const UE::Http::Private::FCheckedUrl Target = UE::Http::Private::CheckUrl(Location);
		if (!Target.bAllowed)
		{
			OutReason = FString(TEXT("redirect refused: ")) + Target.Reason;
			return false;
		}
		++Transfer.Redirects;
		// The handle has to leave the multi handle before its options change; adding it again
		// below starts the next hop.
		curl_multi_remove_handle(Multi, Transfer.Easy);

		Transfer.Url = Target.Url;
		// Stays true once set: going from A to B and back to A, the credentials are still withheld
		// on the last hop, because Origin keeps its first value.
		Transfer.bLeftOrigin = Transfer.bLeftOrigin || Target.Origin != Transfer.Origin;
		// As browsers do: 303 always, and 301/302 after a POST, continue as GET without the body.
		if (Transfer.Verb != "HEAD" && (Status == 303 || ((Status == 301 || Status == 302) && Transfer.Verb == "POST")))
		{
			Transfer.Verb = "GET";
			// The handle still points at this memory until ApplyVerbAndBody resets it below,
			// before the transfer restarts.
			Transfer.Body.Empty();
			if (Transfer.BodyFile != nullptr)
			{
				std::fclose(Transfer.BodyFile);
				Transfer.BodyFile = nullptr;
			}
		}
		// Otherwise the redirect's own body and headers would be put in front of the final
		// response and count against its limits.
		Transfer.ResponseBody.Reset();
		Transfer.ResponseHeaders.Reset();
		Transfer.ResponseHeaderBytes = 0;

		curl_easy_setopt(Transfer.Easy, CURLOPT_URL, Transfer.Url.c_str());
		ApplyVerbAndBody(Transfer);
		ApplyHeaders(Transfer);
		ApplyTimeouts(Transfer);
		if (curl_multi_add_handle(Multi, Transfer.Easy) != CURLM_OK)
		{
			OutReason = TEXT("could not restart the transfer");
			return false;
		}
		return true;
	}

	// Handles the end of one hop: follow a redirect, deliver the response or report the failure.
	// Apart from a followed redirect, a known transfer is completed once, then removed and counted
	// off.
	void Finish(CURL* Easy, CURLcode Code)
	{
		const auto Found = std::find_if(Transfers.begin(), Transfers.end(), [Easy](const TUniquePtr<FCurlTransfer>& Transfer)
										{ return Transfer->Easy == Easy; });
		if (Found == Transfers.end())
		{
			curl_multi_remove_handle(Multi, Easy);
			return;
		}
		FCurlTransfer& Transfer = **Found;
		long Status = 0;
		curl_easy_getinfo(Easy, CURLINFO_RESPONSE_CODE, &Status);

		bool bDone = true;
		if (Code == CURLE_OK && IsRedirectStatus(Status))
		{
			char* Location = nullptr;
			curl_easy_getinfo(Easy, CURLINFO_REDIRECT_URL, &Location);
			// A redirect status without a target falls through and is delivered as a normal
			// response.
			if (Location != nullptr)
			{
				FString Reason;
				if (FollowRedirect(Transfer, Status, Location, Reason))
				{
					// The same transfer is running again, so it keeps its place in Transfers and
					// in the count.
					return;
				}
				Complete(Transfer, EHttpRequestStatus::Failed, EHttpFailureReason::Other, nullptr, Reason);
				// The failure has been reported already; this skips a second completion while the
				// removal below still happens.
				bDone = false;
			}
		}

		if (bDone)
		{
			if (Code == CURLE_OK)
			{
				TSharedPtr<FCurlHttpResponse, ESPMode::ThreadSafe> Response = MakeShared<FCurlHttpResponse, ESPMode::ThreadSafe>(
					UTF8ToFString(Transfer.Url), static_cast<int32>(Status), MoveTemp(Transfer.ResponseHeaders), MoveTemp(Transfer.ResponseBody));
				Complete(Transfer, EHttpRequestStatus::Succeeded, EHttpFailureReason::None, MoveTemp(Response), FString());
			}
			else
			{
				// Our own limits are named first, since curl's text would only speak of a failed
				// write or an aborted callback.
				const FString Detail = Transfer.bBodyTooLarge		? FString(TEXT("response larger than the limit"))
									   : Transfer.bHeadersTooLarge	? FString(TEXT("response headers too large"))
									   : Transfer.bActivityTimedOut ? FString(TEXT("no activity within the time-out"))
																	: UTF8ToFString(curl_easy_strerror(Code));
				Complete(Transfer, EHttpRequestStatus::Failed, ClassifyFailure(Code, Transfer), nullptr, Detail);
			}
		}

		curl_multi_remove_handle(Multi, Easy);
		Transfers.erase(Found);
		// Comes after Complete, so when Flush sees the count at zero, the completions have been
		// handed over.
		ForgetOne();
	}
};

FHttpManager::FHttpManager()
	: Impl(MakeUnique<FImpl>())
{
}

FHttpManager::~FHttpManager()
{
	// Harmless after an earlier shutdown flush: the list is then empty and no thread is left to
	// join.
	Flush(EHttpFlushReason::Shutdown);
}

void FHttpManager::AddRequest(const TSharedRef<FCurlHttpRequest, ESPMode::ThreadSafe>& Request, TUniquePtr<FCurlTransfer> Transfer)
{
	std::lock_guard<std::mutex> Lock(Impl->Mutex);
	Impl->ActiveRequests.push_back(Request);
	// Must come before the wakeup, which needs the Multi created here. The thread cannot see the
	// half-filled state, as it takes Mutex before looking at the queues.
	Impl->StartThreadLocked();
	Impl->PendingAdds.push_back(MoveTemp(Transfer));
	++Impl->NumTransfers;
	curl_multi_wakeup(Impl->Multi);
}

// Lists a request that has no transfer. NumTransfers stays as it is, so a timed Flush does not
// wait for it.
void FHttpManager::TrackRequest(const TSharedRef<FCurlHttpRequest, ESPMode::ThreadSafe>& Request)
{
	std::lock_guard<std::mutex> Lock(Impl->Mutex);
	Impl->ActiveRequests.push_back(Request);
}

// Only queues the cancel; the network thread acts on it in its next pass, and a completion may
// still be reported before that. Without a multi handle there is nothing to cancel.
void FHttpManager::CancelTransfer(const FCurlHttpRequest* Request, uint64 RunId)
{
	std::lock_guard<std::mutex> Lock(Impl->Mutex);
	if (Impl->Multi != nullptr)
	{
		Impl->PendingCancels.emplace_back(Request, RunId);
		curl_multi_wakeup(Impl->Multi);
	}
}

void FHttpManager::RemoveRequest(const FCurlHttpRequest* Request)
{
	// Declared before the lock so that it is destroyed after it: if this was the last reference,
	// the request's destructor runs without Mutex held.
	TSharedPtr<FCurlHttpRequest, ESPMode::ThreadSafe> Removed;
	std::lock_guard<std::mutex> Lock(Impl->Mutex);
	auto& Active = Impl->ActiveRequests;
	const auto Found = std::find_if(Active.begin(), Active.end(), [Request](const TSharedPtr<FCurlHttpRequest, ESPMode::ThreadSafe>& Entry)
									{ return Entry.Get() == Request; });
	if (Found != Active.end())
	{
		Removed = MoveTemp(*Found);
		Active.erase(Found);
	}
}

int32 FHttpManager::GetNumActiveRequests() const
{
	std::lock_guard<std::mutex> Lock(Impl->Mutex);
	return static_cast<int32>(Impl->ActiveRequests.size());
}

// Compares addresses without touching the object, so a pointer to a destroyed request may be
// passed. The cast makes both sides addresses of the same base type.
bool FHttpManager::IsValidRequest(const IHttpRequest* RequestPtr) const
{
	std::lock_guard<std::mutex> Lock(Impl->Mutex);
	return std::any_of(Impl->ActiveRequests.begin(), Impl->ActiveRequests.end(), [RequestPtr](const TSharedPtr<FCurlHttpRequest, ESPMode::ThreadSafe>& Entry)
					   { return static_cast<const IHttpRequest*>(Entry.Get()) == RequestPtr; });
}

void FHttpManager::Flush(EHttpFlushReason FlushReason)
{
	if (FlushReason == EHttpFlushReason::Shutdown)
	{
		std::vector<TSharedPtr<FCurlHttpRequest, ESPMode::ThreadSafe>> Abandoned;
		{
			std::lock_guard<std::mutex> Lock(Impl->Mutex);
			// Taken out under the lock but abandoned outside it, so a call back into the manager
			// from there can take Mutex.
			Abandoned.swap(Impl->ActiveRequests);
		}
		for (const TSharedPtr<FCurlHttpRequest, ESPMode::ThreadSafe>& Request : Abandoned)
		{
			Request->AbandonForShutdown();
		}
		Impl->StopThread();
		return;
	}

	// A timed flush waits without cancelling anything: 60 seconds for a full flush, 5 for the
	// other reasons. Transfers that are still running afterwards carry on.
	const std::chrono::seconds Limit(FlushReason == EHttpFlushReason::FullFlush ? 60 : 5);
	std::unique_lock<std::mutex> Lock(Impl->Mutex);
	Impl->TransfersChanged.wait_for(Lock, Limit, [this]()
									{ return Impl->NumTransfers <= 0; });
}
