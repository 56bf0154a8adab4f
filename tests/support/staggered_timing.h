#pragma once
// Measures stated waits at their real length. Qt's coarse timers fire up to
// 5% early depending on where a start falls against the timer slots, so each
// case is started several times a few milliseconds apart; all cases run at
// once, and the whole check lasts about as long as the longest wait.
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "common/async/precise_timer.h"
#include "support/test_support.h"

namespace brelo::test {

struct StatedWait {
  const char* name;
  std::chrono::milliseconds stated;
  // Starts one run; the run calls `done` when the wait is over. What it
  // returns is kept alive until every run has ended.
  std::function<std::shared_ptr<void>(std::function<void()> done)> start;
};

// Runs every case `runs` times, starts `spacing` apart, and expects each run
// to end no sooner than its stated time and within `slack` after it.
inline void expectStatedWaits(const std::vector<StatedWait>& cases, int runs = 6,
                              std::chrono::milliseconds spacing = std::chrono::milliseconds(7),
                              std::chrono::milliseconds slack = std::chrono::milliseconds(1500)) {
  struct Run {
    QElapsedTimer clock;
    qint64 elapsed = -1;
  };
  std::vector<std::vector<Run>> results(cases.size(), std::vector<Run>(static_cast<size_t>(runs)));
  std::vector<std::shared_ptr<void>> keep;
  int started = 0;
  PreciseTimer ticker;
  ticker.setInterval(spacing);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    if (started == runs) {
      ticker.stop();
      return;
    }
    for (size_t c = 0; c < cases.size(); ++c) {
      Run* run = &results[c][static_cast<size_t>(started)];
      run->clock.start();
      keep.push_back(cases[c].start([run] {
        if (run->elapsed < 0) run->elapsed = run->clock.elapsed();
      }));
    }
    ++started;
  });
  ticker.start();
  std::chrono::milliseconds longest{0};
  for (const StatedWait& c : cases) longest = std::max(longest, c.stated);
  const auto allDone = [&] {
    for (const auto& row : results)
      for (const Run& r : row)
        if (r.elapsed < 0) return false;
    return started == runs;
  };
  EXPECT_TRUE(waitUntil(allDone, longest + slack + spacing * runs));
  for (size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(cases[c].name);
    for (const Run& r : results[c]) {
      EXPECT_GE(r.elapsed, cases[c].stated.count());
      EXPECT_LT(r.elapsed, (cases[c].stated + slack).count());
    }
  }
  ticker.stop();
  keep.clear();
}

}  // namespace brelo::test
