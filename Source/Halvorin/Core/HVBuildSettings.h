#pragma once

#include "CoreTypes.h"

// Values fixed when the application is built; a build for another service passes its own with -D.

#ifndef HALVORIN_BUILTIN_SERVICE_ROOT
#define HALVORIN_BUILTIN_SERVICE_ROOT "https://api.tarvonel.example"
#endif

// The public client identifier of the browser sign-in; not a secret.
#ifndef HALVORIN_BUILTIN_OAUTH_CLIENT_ID
#define HALVORIN_BUILTIN_OAUTH_CLIENT_ID "5f0c6b1e-8d2a-4c7e-9b3f-2a6d4e8c1f07"
#endif
