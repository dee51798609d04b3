// The median, minimum and maximum of a benchmark's runs as its counters, for figures whose
// spread matters more than their mean (a key's time to its sound).
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline void ReportSpread(benchmark::State& state, const std::vector<double>& milliseconds) {
    if (milliseconds.empty()) return;
    state.counters["median_ms"] = Median(milliseconds);
    state.counters["min_ms"] = *std::min_element(milliseconds.begin(), milliseconds.end());
    state.counters["max_ms"] = *std::max_element(milliseconds.begin(), milliseconds.end());
}
