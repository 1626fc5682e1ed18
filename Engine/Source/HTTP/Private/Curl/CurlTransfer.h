#pragma once

#include "CoreMinimal.h"
#include "Containers/Array.h"
#include "Templates/SharedPointer.h"
#include "Curl/CurlHttpRequest.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <string>

/**
 * Everything one processing of a request needs on the network thread: a snapshot of the request's
 * settings taken at ProcessRequest, and the transfer's own state. Only the network thread touches it
 * once it has been handed over.
 */
struct FCurlTransfer
{
	FCurlTransfer() = default;
	~FCurlTransfer();
	FCurlTransfer(const FCurlTransfer&) = delete;
	FCurlTransfer& operator=(const FCurlTransfer&) = delete;

	TSharedPtr<FCurlHttpRequest, ESPMode::ThreadSafe> Request;
	uint64 RunId = 0;

	std::string Url;
	std::string Origin;
	std::string Verb;
	TArray<FHttpHeader> Headers;
	TArray<uint8> Body;
	std::FILE* BodyFile = nullptr;
	uint64 BodyFileSize = 0;
	double TotalTimeout = 0.0;
	double ConnectTimeout = 0.0;
	double ActivityTimeout = 0.0;
	uint64 MaxBodySize = 0;

	CURL* Easy = nullptr;
	curl_slist* HeaderList = nullptr;
	std::chrono::steady_clock::time_point StartTime;
	// When bytes last moved either way, for the activity time-out.
	std::chrono::steady_clock::time_point LastActivity;
	uint64 LastBytesSent = 0;
	uint64 LastBytesReceived = 0;
	bool bActivityTimedOut = false;
	TArray<uint8> ResponseBody;
	TArray<FHttpHeader> ResponseHeaders;
	uint64 ResponseHeaderBytes = 0;
	bool bBodyTooLarge = false;
	bool bHeadersTooLarge = false;
	bool bLeftOrigin = false;
	int32 Redirects = 0;
	char ErrorBuffer[CURL_ERROR_SIZE] = {};
};
