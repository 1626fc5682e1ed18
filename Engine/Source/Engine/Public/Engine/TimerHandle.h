#pragma once

#include "CoreMinimal.h"

/** Names one timer of a timer manager; invalid until SetTimer fills it, and again after ClearTimer. */
struct FTimerHandle
{
	FTimerHandle() = default;

	bool IsValid() const { return Handle != 0; }
	void Invalidate() { Handle = 0; }

	bool operator==(const FTimerHandle& Other) const { return Handle == Other.Handle; }
	bool operator!=(const FTimerHandle& Other) const { return Handle != Other.Handle; }
	friend uint32 GetTypeHash(const FTimerHandle& InHandle) { return GetTypeHash(InHandle.Handle); }

	FString ToString() const { return FString::Printf(TEXT("%llu"), (unsigned long long)Handle); }

private:
	friend class FTimerManager;
	uint64 Handle = 0;
};
