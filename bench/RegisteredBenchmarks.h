// The benchmarks that an executable registers when it runs, since their
// cases come from tables; the executable's main runs them.
#ifndef QUILVEX_BENCH_REGISTERED_BENCHMARKS_H
#define QUILVEX_BENCH_REGISTERED_BENCHMARKS_H

void RegisterBenchmarks();

#endif // QUILVEX_BENCH_REGISTERED_BENCHMARKS_H
