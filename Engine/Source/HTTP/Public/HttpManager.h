#pragma once

#include "CoreMinimal.h"
#include "Templates/UniquePtr.h"

class FCurlHttpRequest;
class IHttpRequest;
struct FCurlTransfer;

enum class EHttpFlushReason : uint8
{
	Default,
	Background,
	Shutdown,
	FullFlush
};

/**
 * Owns the network thread that runs every transfer, and the requests in progress.
 */
class FHttpManager
{
public:
	FHttpManager();
	~FHttpManager();
	FHttpManager(const FHttpManager&) = delete;
	FHttpManager& operator=(const FHttpManager&) = delete;

	/**
	 * Shutdown: every request in progress is abandoned with its delegates unbound (nothing is called
	 * back any more), and the network thread stops; a later request starts it again.
	 * Otherwise waits, up to a few seconds (a minute for FullFlush), until the transfers in progress
	 * have finished on the network side; their completions still arrive through the game-thread queue.
	 */
	void Flush(EHttpFlushReason FlushReason);

	// Completions arrive through the game-thread queue; nothing needs ticking.
	bool Tick(float DeltaSeconds) { return true; }

	// Requests between ProcessRequest and the delivery of their completion.
	int32 GetNumActiveRequests() const;
	bool IsValidRequest(const IHttpRequest* RequestPtr) const;

	// Used by the requests themselves.
	void AddRequest(const TSharedRef<FCurlHttpRequest, ESPMode::ThreadSafe>& Request, TUniquePtr<FCurlTransfer> Transfer);
	void CancelTransfer(const FCurlHttpRequest* Request, uint64 RunId);
	void RemoveRequest(const FCurlHttpRequest* Request);
	void TrackRequest(const TSharedRef<FCurlHttpRequest, ESPMode::ThreadSafe>& Request);

private:
	struct FImpl;
	TUniquePtr<FImpl> Impl;
};
