#pragma once
// Shared pieces of the provisioner tests: a delay seam that returns at once
// and notes what was asked, and a ping seam with a scripted answer.
#include <chrono>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "feature/tools/av_bulk_provision/endpoint/endpoint_provisioner.h"

namespace brelo::avbp::test {

struct RecordedWaits {
  std::vector<std::chrono::milliseconds> waits;
  ProvisionDelay delay() {
    return [this](std::chrono::milliseconds d) -> QCoro::Task<void> {
      waits.push_back(d);
      co_return;
    };
  }
};

struct ScriptedPing {
  // Answers false for the first `downFor` pings, then `up`.
  int downFor = 0;
  bool up = true;
  QStringList asked;
  std::function<QCoro::Task<bool>(QString)> fn() {
    return [this](QString ip) -> QCoro::Task<bool> {
      asked << ip;
      co_return asked.size() > downFor && up;
    };
  }
};

template <typename T>
QCoro::Task<QString> errorOf(QCoro::Task<T> task) {
  try {
    co_await std::move(task);
  } catch (const std::exception& e) {
    co_return QString::fromStdString(e.what());
  }
  co_return QStringLiteral("no error");
}

}  // namespace brelo::avbp::test
