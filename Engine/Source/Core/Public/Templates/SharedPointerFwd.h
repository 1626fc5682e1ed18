#pragma once

#include "CoreTypes.h"

// Every shared pointer counts its references atomically; the mode argument is accepted for engine-style code.
enum class ESPMode : uint8
{
	NotThreadSafe = 0,
	ThreadSafe = 1,
	Fast = ThreadSafe
};

template<class ObjectType, ESPMode Mode = ESPMode::ThreadSafe>
class TSharedRef;

template<class ObjectType, ESPMode Mode = ESPMode::ThreadSafe>
class TSharedPtr;

template<class ObjectType, ESPMode Mode = ESPMode::ThreadSafe>
class TWeakPtr;

template<class ObjectType, ESPMode Mode = ESPMode::ThreadSafe>
class TSharedFromThis;
