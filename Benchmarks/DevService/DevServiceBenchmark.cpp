// The local web service under 32 clients on kept-alive connections, as many application windows and test runs
// would load it: sign-ins (each one a password hash by design) against the same hash run by the library itself on
// every core, alternating in the same run; and catalog searches, whose figure is requests per second.
#include "DevService.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
using FClock = std::chrono::steady_clock;
// RunClients starts one thread with one FClient for each; the names of both benchmarks repeat the
// number.
constexpr int Clients = 32;

// Written only in main, before the benchmarks run; PhaseTime reads it at the start of every phase.
bool bSmoke = false;

std::chrono::milliseconds PhaseTime()
{
	return std::chrono::milliseconds(bSmoke ? 200 : 2500);
}

// Takes its own copy, so sorting leaves the caller's order alone. An even count gives the upper of
// the two middle values: 1, 2, 3, 4 gives 3.
double Median(std::vector<double> Values)
{
	if (Values.empty())
	{
		return 0.0;
	}
	std::sort(Values.begin(), Values.end());
	return Values[Values.size() / 2];
}

double Percentile(std::vector<double> Values, double Fraction)
{
	if (Values.empty())
	{
		return 0.0;
	}
	std::sort(Values.begin(), Values.end());
	// 150 values at 0.99 give index 148, the second largest. The clamp keeps a Fraction of 1 on
	// the last value instead of one past the end.
	return Values[std::min(Values.size() - 1, static_cast<size_t>(Fraction * static_cast<double>(Values.size())))];
}

// The write callback of curl, which may run several times for one reply and therefore appends.
// Returning any other count than the one received would make curl abort the transfer.
size_t Collect(char* Data, size_t Size, size_t Count, void* Target)
{
	static_cast<std::string*>(Target)->append(Data, Size * Count);
	return Size * Count;
}

/** One client: one curl handle, so its connection is kept alive from request to request. */
class FClient
{
public:
	explicit FClient(std::string InRoot)
		: Root(std::move(InRoot)), Curl(curl_easy_init()) {}
	~FClient()
	{
		curl_slist_free_all(Headers);
		curl_easy_cleanup(Curl);
	}
	// The client owns the curl handle and the header list and frees both, so a copy would free
	// them twice.
	FClient(const FClient&) = delete;
	FClient& operator=(const FClient&) = delete;

	// Replaces the whole header list. The curl handle keeps a pointer to the old one until the
	// next Post sets it again, so nothing may be sent in between.
	void SetToken(const std::string& Token)
	{
		curl_slist_free_all(Headers);
		Headers = curl_slist_append(nullptr, "Content-Type: application/json");
		if (!Token.empty())
		{
			Headers = curl_slist_append(Headers, ("Authorization: Bearer " + Token).c_str());
		}
	}

	long Post(const std::string& Path, const std::string& Body, std::string& OutReply)
	{
		OutReply.clear();
		// A client that was never given a token still needs the JSON content type.
		if (!Headers)
		{
			SetToken(std::string());
		}
		const std::string Url = Root + Path;
		curl_easy_setopt(Curl, CURLOPT_URL, Url.c_str());
		curl_easy_setopt(Curl, CURLOPT_HTTPHEADER, Headers);
		// curl keeps only the pointer to the body, which is enough because Body outlives the
		// perform call below.
		curl_easy_setopt(Curl, CURLOPT_POSTFIELDS, Body.c_str());
		curl_easy_setopt(Curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(Body.size()));
		curl_easy_setopt(Curl, CURLOPT_WRITEFUNCTION, &Collect);
		curl_easy_setopt(Curl, CURLOPT_WRITEDATA, &OutReply);
		curl_easy_setopt(Curl, CURLOPT_TIMEOUT, 60L);
		if (curl_easy_perform(Curl) != CURLE_OK)
		{
			// 0 stands for a request without a complete answer, so callers comparing with 200
			// count it as failed.
			return 0;
		}
		long Status = 0;
		curl_easy_getinfo(Curl, CURLINFO_RESPONSE_CODE, &Status);
		return Status;
	}

private:
	std::string Root;
	CURL* Curl;
	curl_slist* Headers = nullptr;
};

/** The service on a free loopback port with its own data folder, started once for all benchmarks. */
FDevService& GetService()
{
	static std::unique_ptr<FDevService> Service;
	if (!Service)
	{
		std::string Folder = (std::filesystem::temp_directory_path() / "halvorin-devservice-bench-XXXXXX").string();
		// mkdtemp writes the final name into Folder's own buffer, so DataDir can only be set after
		// this call.
		if (!mkdtemp(Folder.data()))
		{
			std::abort();
		}
		FDevServiceConfig Config;
		Config.DataDir = Folder;
		Config.bLogRequests = false;
		Service = std::make_unique<FDevService>(Config);
		std::string Error;
		if (!Service->Start(Error))
		{
			std::fprintf(stderr, "The service does not start: %s\n", Error.c_str());
			std::abort();
		}
		// Registered after the static pointer was set up, so it runs before that pointer's
		// destructor, which then finds it empty.
		std::atexit([]
					{
			// Copied first, because the configuration goes away with the service, and the folder
			// is removed only after the service has stopped.
			const std::string Folder = Service->GetConfig().DataDir;
			Service->Stop();
			Service.reset();
			std::error_code Ignored;
			std::filesystem::remove_all(Folder, Ignored); });
	}
	return *Service;
}

std::string SignInBody(FDevService& Service)
{
	return "{\"email\":\"" + Service.GetConfig().DemoEmail + "\",\"password\":\"" + Service.GetConfig().DemoPassword + "\",\"two_factor_code\":\"" + Service.GetDemoCode() + "\"}";
}

/** Clients threads each run Request back to back for the phase; returns requests per second and the latencies. */
template <typename RequestType>
double RunClients(int Count, RequestType&& Request, std::vector<double>& OutLatencies, std::atomic<int>& OutFailures)
{
	std::mutex LatencyMutex;
	std::atomic<int64_t> Done{0};
	// The deadline is fixed before the threads start, so creating threads and clients uses up part
	// of the phase.
	const FClock::time_point End = FClock::now() + PhaseTime();
	const FClock::time_point Start = FClock::now();
	std::vector<std::thread> Threads;
	for (int Index = 0; Index < Count; ++Index)
	{
		Threads.emplace_back([&, Index]
							 {
			// Latencies are gathered per thread and merged once under the lock, so the clients
			// don't contend for it between requests.
			std::vector<double> Mine;
			// Made inside the thread, since a curl handle must not be used by two threads at once.
			auto State = Request.MakeClient(Index);
			while (FClock::now() < End)
			{
				const FClock::time_point Sent = FClock::now();
				if (!Request(State))
				{
					++OutFailures;
				}
				// A failed request adds its latency and counts as done too, so the rate has to be
				// read together with the failures.
				Mine.push_back(std::chrono::duration<double, std::milli>(FClock::now() - Sent).count());
				++Done;
			}
			std::lock_guard<std::mutex> Lock(LatencyMutex);
			// Appends without clearing, so the caller's percentile covers all rounds of the
			// benchmark.
			OutLatencies.insert(OutLatencies.end(), Mine.begin(), Mine.end()); });
	}
	for (std::thread& Thread : Threads)
	{
		Thread.join();
	}
	// Measured after the joins: a request under way at the deadline is still finished and counted,
	// so the real time divides the count, not the nominal phase. 1,000 requests in 2.5 s give 400.
	const double Seconds = std::chrono::duration<double>(FClock::now() - Start).count();
	return static_cast<double>(Done.load()) / Seconds;
}

// One const object is shared by all client threads; whatever changes lives in the FClient that
// MakeClient gives each of them.
struct FSignIn
{
	std::string Root;
	std::string Body;

	std::unique_ptr<FClient> MakeClient(int) const { return std::make_unique<FClient>(Root); }
	bool operator()(std::unique_ptr<FClient>& Client) const
	{
		std::string Reply;
		return Client->Post("/api/v1/auth/token", Body, Reply) == 200;
	}
};

/** The library's PBKDF2 with the service's parameters, on every core: what sign-ins are bounded by. */
double HashesPerSecondOnAllCores(int Iterations)
{
	// hardware_concurrency may return 0 when the count is unknown; at least one thread must run.
	const int Cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
	std::atomic<int64_t> Done{0};
	const FClock::time_point Start = FClock::now();
	const FClock::time_point End = Start + PhaseTime();
	std::vector<std::thread> Threads;
	for (int Index = 0; Index < Cores; ++Index)
	{
		Threads.emplace_back([&]
							 {
			const char Password[] = "demo1234";
			const unsigned char Salt[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
			// 32 bytes is one SHA-256 output, so PBKDF2 computes a single block; a longer key
			// would multiply the work per hash.
			unsigned char Key[32];
			while (FClock::now() < End)
			{
				PKCS5_PBKDF2_HMAC(Password, static_cast<int>(std::strlen(Password)), Salt, sizeof(Salt), Iterations, EVP_sha256(), sizeof(Key), Key);
				benchmark::DoNotOptimize(Key);
				++Done;
			} });
	}
	for (std::thread& Thread : Threads)
	{
		Thread.join();
	}
	return static_cast<double>(Done.load()) / std::chrono::duration<double>(FClock::now() - Start).count();
}

void BM_SignInsOf32Clients(benchmark::State& State)
{
	FDevService& Service = GetService();
	// The body is built once, so every client sends the same sign-in in all rounds.
	const FSignIn SignIn{Service.GetRoot(), SignInBody(Service)};
	std::vector<double> Rates;
	std::vector<double> References;
	std::vector<double> Ratios;
	std::vector<double> Latencies;
	std::atomic<int> Failures{0};
	for (auto _ : State)
	{
		// Hash and sign-in phases take turns, never overlapping, so each has the machine's cores
		// to itself and every ratio compares neighbours in time.
		const double Reference = HashesPerSecondOnAllCores(Service.GetConfig().PasswordIterations);
		const double Rate = RunClients(Clients, SignIn, Latencies, Failures);
		Rates.push_back(Rate);
		References.push_back(Reference);
		// 1,200 hashes against 1,000 sign-ins per second give 1.2; the 0 only avoids a division by
		// zero.
		Ratios.push_back(Rate > 0.0 ? Reference / Rate : 0.0);
	}
	// Per second, so the ratio is the hash's rate over the sign-ins': 1 when nothing but the hash holds them back.
	State.counters["Figure"] = Median(Rates);
	State.counters["Reference"] = Median(References);
	State.counters["Ratio"] = Median(Ratios);
	State.counters["P99Ms"] = Percentile(Latencies, 0.99);
	State.counters["Failures"] = Failures.load();
}
// Five rounds of two phases take about 25 s, or 2 s in smoke mode. Real time is used because the
// work happens on other threads than the one being timed.
BENCHMARK(BM_SignInsOf32Clients)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The token is set once per client, so the same header list serves all its searches.
struct FCatalogSearch
{
	std::string Root;
	std::string Token;

	std::unique_ptr<FClient> MakeClient(int) const
	{
		auto Client = std::make_unique<FClient>(Root);
		Client->SetToken(Token);
		return Client;
	}
	bool operator()(std::unique_ptr<FClient>& Client) const
	{
		std::string Reply;
		return Client->Post("/api/v1/catalog/search", "{\"asset_type\":\"model\",\"page\":1,\"per_page\":14}", Reply) == 200;
	}
};

void BM_CatalogSearchesOf32Clients(benchmark::State& State)
{
	FDevService& Service = GetService();
	std::string Reply;
	FClient Setup(Service.GetRoot());
	if (Setup.Post("/api/v1/auth/token", SignInBody(Service), Reply) != 200)
	{
		State.SkipWithError("the demo account does not sign in");
		return;
	}
	// The marker is 16 characters long, which is the offset added below. It matches only JSON
	// without a space after the colon.
	const size_t At = Reply.find("\"access_token\":\"");
	// Without the marker the token stays empty, and SetToken then leaves out the Authorization
	// header.
	const std::string Token = At == std::string::npos ? std::string() : Reply.substr(At + 16, 64);
	const FCatalogSearch Search{Service.GetRoot(), Token};
	std::vector<double> Rates;
	std::vector<double> Latencies;
	std::atomic<int> Failures{0};
	for (auto _ : State)
	{
		Rates.push_back(RunClients(Clients, Search, Latencies, Failures));
	}
	State.counters["Figure"] = Median(Rates);
	State.counters["P99Ms"] = Percentile(Latencies, 0.99);
	State.counters["Failures"] = Failures.load();
}
BENCHMARK(BM_CatalogSearchesOf32Clients)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int Argc, char** Argv)
{
	// "--smoke" shortens every phase, for the test that only checks that the program runs.
	std::vector<char*> Arguments;
	for (int Index = 0; Index < Argc; ++Index)
	{
		if (std::strcmp(Argv[Index], "--smoke") == 0)
		{
			bSmoke = true;
			// Left out of the list, so the benchmark library sees only the remaining arguments.
			continue;
		}
		Arguments.push_back(Argv[Index]);
	}
	int Count = static_cast<int>(Arguments.size());
	// Has to come before the first client and its threads; the matching cleanup runs once all
	// clients are gone.
	curl_global_init(CURL_GLOBAL_DEFAULT);
	benchmark::Initialize(&Count, Arguments.data());
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	curl_global_cleanup();
	return 0;
}
