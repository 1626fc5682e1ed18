#pragma once

#include "CoreMinimal.h"
#include "Templates/SharedPointer.h"
#include "Interfaces/IHttpRequest.h"

#include <atomic>

class FHttpManager;

/** The entry point of the HTTP client and its settings. */
class FHttpModule
{
public:
	static FHttpModule& Get();

	TSharedRef<IHttpRequest, ESPMode::ThreadSafe> CreateRequest();
	FHttpManager& GetHttpManager();

	// The whole-exchange time-out of a request that sets none (180 s).
	float GetHttpTimeout() const { return HttpTimeout.load(); }
	void SetHttpTimeout(float TimeoutSeconds) { HttpTimeout.store(TimeoutSeconds); }
	// How long establishing a connection may take (30 s).
	float GetHttpConnectionTimeout() const { return HttpConnectionTimeout.load(); }
	void SetHttpConnectionTimeout(float TimeoutSeconds) { HttpConnectionTimeout.store(TimeoutSeconds); }
	// A response body larger than this fails the request with EHttpFailureReason::Other (512 MiB).
	uint64 GetMaxResponseBodySize() const { return MaxResponseBodySize.load(); }
	void SetMaxResponseBodySize(uint64 Bytes) { MaxResponseBodySize.store(Bytes); }

	~FHttpModule();

private:
	FHttpModule();

	FHttpManager* Manager = nullptr;
	std::atomic<float> HttpTimeout{180.0f};
	std::atomic<float> HttpConnectionTimeout{30.0f};
	std::atomic<uint64> MaxResponseBodySize{512ull * 1024ull * 1024ull};
};
