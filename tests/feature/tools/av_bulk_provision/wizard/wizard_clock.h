#pragma once
// A fake clock for the wizard controller: every wait returns on the next turn
// of the event loop and moves both clocks on by its length, so poll loops,
// countdowns and settles run at once in the order they were asked for, and a
// test reads back which waits were made.
#include <chrono>
#include <vector>

#include <QCoroTask>
#include <QCoroTimer>
#include <QDateTime>
#include <QTimer>

#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"

namespace brelo::avbp::test {

struct WizardClock {
  QDateTime wall = QDateTime(QDate(2026, 3, 14), QTime(9, 30));
  std::chrono::steady_clock::time_point steady{std::chrono::hours(1)};
  std::vector<std::chrono::milliseconds> waits;

  void advance(std::chrono::milliseconds d) {
    wall = wall.addMSecs(d.count());
    steady += d;
  }

  // Puts this clock into the options (the other seams stay as given).
  AvBulkProvisionControllerOptions apply(AvBulkProvisionControllerOptions options = {}) {
    options.now = [this] { return wall; };
    options.steadyNow = [this] { return steady; };
    options.delay = [this](std::chrono::milliseconds d) -> QCoro::Task<void> {
      waits.push_back(d);
      advance(d);
      QTimer yield;
      yield.setSingleShot(true);
      yield.start(0);
      co_await yield;
    };
    return options;
  }
};

}  // namespace brelo::avbp::test
