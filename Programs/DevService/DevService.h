#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct FDevServiceConfig
{
	// Folder of the database and the generated files; created when missing.
	std::string DataDir;
	// 0 picks a free port.
	int32_t Port = 0;
	// Scripted replies, the request log and the clock; loopback only, never on by default.
	bool bTestHooks = false;
	bool bLogRequests = true;

	std::string DemoEmail = "demo@example.com";
	std::string DemoPassword = "demo1234";
	std::string DemoName = "Demo User";
	// Base32 TOTP secret of the demo account (the well-known RFC test secret by default, not a secret).
	std::string TotpSecret = "JBSWY3DPEHPK3PXP";
	bool bDemoTwoFactor = true;

	int32_t TokenLifetimeSeconds = 3600;
	int32_t PasswordIterations = 120000;
	// Bodies that carry files (project saves, image uploads); every other body is JSON and capped at MaxJsonBodyBytes.
	size_t MaxBodyBytes = 64u * 1024u * 1024u;
	size_t MaxJsonBodyBytes = 4u * 1024u * 1024u;
	// Headers and body of one request must arrive within this, however slowly they trickle in.
	int32_t RequestReceiveSeconds = 10;
	// Workers serving connections; a slow or idle client holds one until its time-outs end.
	int32_t WorkerThreads = 64;
	// Addresses whose failed sign-ins are remembered; beyond it the oldest that are not locked out are forgotten.
	size_t MaxTrackedSignInAddresses = 10000;
	// Status polls a generation answers before it reports its model.
	int32_t GenerationPolls = 3;
	std::string LatestVersion = "1.0.0";
	std::string UpdateText = "A newer version is available.";
};

// The local web service: a loopback HTTP server that speaks the application's service API with seeded demo data.
class FDevService
{
public:
	explicit FDevService(FDevServiceConfig InConfig);
	~FDevService();
	FDevService(const FDevService&) = delete;
	FDevService& operator=(const FDevService&) = delete;

	// Prepares the data folder, binds the port and starts serving on a thread of its own.
	bool Start(std::string& OutError);
	void Stop();

	int32_t GetPort() const;
	// "http://127.0.0.1:PORT", without a trailing "/".
	std::string GetRoot() const;
	// The two-factor code this run accepts for the demo account besides its TOTP codes.
	std::string GetDemoCode() const;
	const FDevServiceConfig& GetConfig() const;

	// Moves the service's clock, which token and code lifetimes are measured against.
	void AdvanceClock(int64_t Seconds);
	// Stops the clock at the present moment, so that lifetimes tested to the second do not depend on how long
	// the requests in between took; only AdvanceClock moves it afterwards.
	void FreezeClock();

private:
	struct FImpl;
	std::unique_ptr<FImpl> Impl;
};
