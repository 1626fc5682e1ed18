#pragma once

// Everything a caller of the HTTP client needs, in one include.
#include "CoreMinimal.h"
#include "HttpModule.h"
#include "HttpManager.h"
#include "Interfaces/IHttpRequest.h"
#include "Interfaces/IHttpResponse.h"
#include "PlatformHttp.h"
