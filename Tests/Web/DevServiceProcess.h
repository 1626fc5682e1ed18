#pragma once

#include "CoreMinimal.h"

#include <sys/types.h>

/**
 * The local web service as a child process on a free loopback port, with its test hooks, in a data folder of its
 * own; stopped and its folder removed on destruction.
 */
class FDevServiceProcess
{
public:
	explicit FDevServiceProcess(const TArray<FString>& ExtraArguments = TArray<FString>());
	~FDevServiceProcess();
	FDevServiceProcess(const FDevServiceProcess&) = delete;
	FDevServiceProcess& operator=(const FDevServiceProcess&) = delete;

	bool IsRunning() const { return !Root.IsEmpty(); }
	/** "http://127.0.0.1:PORT". */
	const FString& GetRoot() const { return Root; }
	/** The two-factor code this run accepts for the demo account (empty without two-factor). */
	const FString& GetDemoCode() const { return DemoCode; }

	/** A loopback address on which nothing listens. */
	static FString MakeDeadRoot();

private:
	pid_t Child = -1;
	FString DataDir;
	FString Root;
	FString DemoCode;
};
