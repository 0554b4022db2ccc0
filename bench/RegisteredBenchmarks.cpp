// The main of the benchmarks registered when they run, with Google
// Benchmark's own flags.
#include "RegisteredBenchmarks.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
		return 1;
	RegisterBenchmarks();
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
