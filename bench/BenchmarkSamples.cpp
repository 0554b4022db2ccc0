// The samples, kept by name, written in the order of their names.
#include "BenchmarkSamples.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Matches each argument against the known prefixes; when an option is repeated, the last one wins.
// A repetition count that is zero, negative or not a number becomes 1, so at least one repetition
// is asked for.
BenchmarkOptions ParseBenchmarkOptions(int argc, char** argv)
{
	BenchmarkOptions options;
	for (int i = 1; i < argc; i++) {
		std::string argument = argv[i];
		// Points into argv itself, past the prefix, so the result outlives the local string. An
		// option with nothing after its "=" yields an empty string, not null, and still counts as
		// given.
		auto value = [&](const char* prefix) -> const char* {
			size_t length = strlen(prefix);
			return argument.compare(0, length, prefix) == 0 ? argv[i] + length
			                                                : nullptr;
		};
		if (const char* path = value("--samples="))
			options.samplesPath = path;
		else if (const char* count = value("--repetitions="))
			options.repetitions = std::max(1, atoi(count));
		else if (const char* label = value("--label="))
			options.label = label;
		else if (const char* scale = value("--scale="))
			options.scale = atof(scale);
		else {
			fprintf(stderr,
			        "usage: %s [--samples=<path>] [--repetitions=<n>] "
			        "[--label=<name>] [--scale=<s>]\n",
			        argv[0]);
			exit(2);
		}
	}
	return options;
}

int32 LogicalPixels(const BenchmarkOptions& options, int32 devicePixels)
{
	// Rounding makes the way back inexact: at scale 1.5, 1000 device pixels give 667 logical ones,
	// which DevicePixels turns into 1001.
	return static_cast<int32>(std::lround(devicePixels / options.scale));
}

int32 DevicePixels(const BenchmarkOptions& options, int32 logicalPixels)
{
	return static_cast<int32>(std::lround(logicalPixels * options.scale));
}

void BenchmarkSamples::Add(const std::string& name, double value,
                           const std::string& unit)
{
	// The first use of a name creates its series; later values join it in the order they were
	// added.
	Series& series = fSeries[name];
	series.unit = unit;
	series.values.push_back(value);
}

void BenchmarkSamples::AddMicroseconds(
    const std::string& name, std::chrono::steady_clock::duration duration)
{
	// Keeps fractions: 1500 ns becomes 1.5.
	Add(name, std::chrono::duration<double, std::micro>(duration).count(),
	    "us");
}

void BenchmarkSamples::Write(const std::string& path) const
{
	FILE* file = path.empty() ? stdout : fopen(path.c_str(), "w");
	if (file == nullptr) {
		perror(path.c_str());
		exit(1);
	}
	fprintf(file, "{\"samples\": [");
	// Becomes a comma after the first series, so none trails the last.
	const char* separator = "\n";
	for (const auto& [name, series] : fSeries) {
		fprintf(file, "%s  {\"name\": \"%s\", \"unit\": \"%s\", \"values\": [",
		        separator, name.c_str(), series.unit.c_str());
		// Six significant digits: 1234567.8 is written as 1.23457e+06.
		for (size_t i = 0; i < series.values.size(); i++)
			fprintf(file, "%s%.6g", i > 0 ? ", " : "", series.values[i]);
		fprintf(file, "]}");
		separator = ",\n";
	}
	fprintf(file, "\n]}\n");
	if (file != stdout)
		fclose(file);
}
