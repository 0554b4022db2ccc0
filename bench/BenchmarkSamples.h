// The figures of a benchmark that runs through the host: every repetition of
// every figure, written as JSON for scripts/run-benchmarks, which makes the
// records and the ratios from them.
#ifndef BENCHMARK_SAMPLES_H
#define BENCHMARK_SAMPLES_H

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include <SupportDefs.h>

struct BenchmarkOptions
{
	// Where the samples go; standard output when empty.
	std::string samplesPath;
	int repetitions = 100;
	// Names the host platform in the figures' names.
	std::string label = "offscreen";
	// The display's scale in the run, which the runner sets for the host:
	// the benchmarks ask for their windows' sizes in device pixels.
	double scale = 1;
};

// --samples=<path>, --repetitions=<n>, --label=<name>, --scale=<s>; exits
// on anything else.
BenchmarkOptions ParseBenchmarkOptions(int argc, char** argv);

// The logical pixels that make about the device pixels at the run's scale,
// and the device pixels that they make.
int32 LogicalPixels(const BenchmarkOptions& options, int32 devicePixels);
int32 DevicePixels(const BenchmarkOptions& options, int32 logicalPixels);

class BenchmarkSamples
{
public:
	void Add(const std::string& name, double value, const std::string& unit);
	void AddMicroseconds(const std::string& name,
	                     std::chrono::steady_clock::duration duration);
	// {"samples": [{"name", "unit", "values"}, ...]}
	void Write(const std::string& path) const;

private:
	struct Series
	{
		std::string unit;
		std::vector<double> values;
	};

	std::map<std::string, Series> fSeries;
};

#endif // BENCHMARK_SAMPLES_H
