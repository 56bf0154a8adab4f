#pragma once
// Run settings shared by the switch poll figures and their floors. One poll
// is a handful of loopback requests whose time swings with the scheduler, so
// each repetition averages many polls (warmed up first: the fakes' pages and
// the client's connections exist before timing starts), and the repetitions'
// spread ((slowest - fastest) / median) is reported beside the median.
#include <algorithm>
#include <vector>

#include <benchmark/benchmark.h>

namespace brelo::bench {

inline double repetitionSpread(const std::vector<double>& values) {
  if (values.size() < 2) return 0.0;
  std::vector<double> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  const size_t n = sorted.size();
  const double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  return median > 0 ? (sorted.back() - sorted.front()) / median : 0.0;
}

inline void steadyPoll(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMicrosecond)
      ->MinWarmUpTime(1.0)
      ->MinTime(3.0)
      ->ComputeStatistics("spread", repetitionSpread, benchmark::StatisticUnit::kPercentage);
}

}  // namespace brelo::bench
