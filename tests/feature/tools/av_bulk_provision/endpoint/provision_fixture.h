#pragma once
// Shared pieces of the provisioner tests: a delay seam that returns at once
// and notes what was asked, a ping seam with a scripted answer, and a Telnet
// client with every pause cut short for the loopback units.
#include <chrono>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "feature/devices/kx709/ip755_telnet_client.h"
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

inline kx709::Ip755TelnetClient quickClient() {
  using namespace std::chrono_literals;
  kx709::Ip755TelnetClient c;
  c.connectTimeout = 500ms;
  c.readWindow = 120ms;
  c.followUpDelay = 20ms;
  c.settleAfterConnect = 10ms;
  c.applyInitialWait = 20ms;
  c.applyPollInterval = 20ms;
  c.applyPollDeadline = 300ms;
  c.closePause = 10ms;
  c.applyStaticIpWait = 20ms;
  return c;
}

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
