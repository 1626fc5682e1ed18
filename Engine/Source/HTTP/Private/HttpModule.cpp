#include "HttpModule.h"

#include "Curl/CurlHttpRequest.h"
#include "HttpLog.h"
#include "HttpManager.h"
#include "Async/GameThreadQueue.h"

#include <curl/curl.h>

DEFINE_LOG_CATEGORY(LogHttp);

FHttpModule& FHttpModule::Get()
{
	static FHttpModule Module;
	return Module;
}

FHttpModule::FHttpModule()
{
	// Before any thread exists, as curl requires.
	curl_global_init(CURL_GLOBAL_DEFAULT);
	// Made first so that it is destroyed last: completions may be queued until the manager stops.
	FGameThreadQueue::Get();
	Manager = new FHttpManager();
}

FHttpModule::~FHttpModule()
{
	Manager->Flush(EHttpFlushReason::Shutdown);
	delete Manager;
	Manager = nullptr;
	curl_global_cleanup();
}

TSharedRef<IHttpRequest, ESPMode::ThreadSafe> FHttpModule::CreateRequest()
{
	return MakeShared<FCurlHttpRequest, ESPMode::ThreadSafe>();
}

FHttpManager& FHttpModule::GetHttpManager()
{
	return *Manager;
}
