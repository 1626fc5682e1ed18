/*
 * Forward-declares the HTTP types and names their thread-safe shared pointers, so a header can
 * mention requests without including the interfaces.
 */
#pragma once

#include "CoreMinimal.h"
#include "Templates/SharedPointer.h"

class IHttpBase;
class IHttpRequest;
class IHttpResponse;
class FHttpManager;
class FHttpModule;

typedef TSharedPtr<IHttpRequest, ESPMode::ThreadSafe> FHttpRequestPtr;
typedef TSharedRef<IHttpRequest, ESPMode::ThreadSafe> FHttpRequestRef;
typedef TSharedPtr<IHttpResponse, ESPMode::ThreadSafe> FHttpResponsePtr;
