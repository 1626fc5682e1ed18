// Times a hot path beside its reference in the same run: batches of each, one after the other, so that a shared
// machine's changing load falls on both alike. The figures are medians over the batches, the ratio the median of
// the batches' own ratios.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace HalvorinBenchmark
{
inline double Median(std::vector<double> Values)
{
	if (Values.empty())
	{
		return 0.0;
	}
	std::sort(Values.begin(), Values.end());
	const size_t Middle = Values.size() / 2;
	return Values.size() % 2 ? Values[Middle] : 0.5 * (Values[Middle - 1] + Values[Middle]);
}

/**
 * One benchmark iteration is one batch of Reference then one batch of Path, each BatchSize calls. Reports, in
 * microseconds per call, "Figure" (the path) and "Reference", and "Ratio" = path / reference; the benchmark's own
 * time is the path's batch, as manual time.
 */
template <typename PathType, typename ReferenceType>
void RunAlternating(benchmark::State& State, int BatchSize, PathType&& Path, ReferenceType&& Reference)
{
	using FClock = std::chrono::steady_clock;
	std::vector<double> PathTimes;
	std::vector<double> ReferenceTimes;
	std::vector<double> Ratios;
	for (auto _ : State)
	{
		const FClock::time_point Start = FClock::now();
		for (int Call = 0; Call < BatchSize; ++Call)
		{
			Reference();
		}
		const FClock::time_point Middle = FClock::now();
		for (int Call = 0; Call < BatchSize; ++Call)
		{
			Path();
		}
		const FClock::time_point End = FClock::now();
		const double ReferenceSeconds = std::chrono::duration<double>(Middle - Start).count() / BatchSize;
		const double PathSeconds = std::chrono::duration<double>(End - Middle).count() / BatchSize;
		State.SetIterationTime(std::chrono::duration<double>(End - Middle).count());
		PathTimes.push_back(PathSeconds);
		ReferenceTimes.push_back(ReferenceSeconds);
		Ratios.push_back(ReferenceSeconds > 0.0 ? PathSeconds / ReferenceSeconds : 0.0);
	}
	State.counters["Figure"] = Median(PathTimes) * 1e6;
	State.counters["Reference"] = Median(ReferenceTimes) * 1e6;
	State.counters["Ratio"] = Median(Ratios);
}
} // namespace HalvorinBenchmark
