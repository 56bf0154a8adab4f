#pragma once
// A driver the dispatch tests steer: counts its calls, can hang or raise.
#include <QCoroSignal>

#include "common/command_queue.h"
#include "common/device_driver.h"
#include "common/json.h"

namespace brelo::test {

class Latch : public QObject {
  Q_OBJECT
 public:
  void release() {
    m_open = true;
    Q_EMIT released();
  }
  bool isOpen() const { return m_open; }
 Q_SIGNALS:
  void released();

 private:
  bool m_open = false;
};

class FakeDriver : public DeviceDriver {
 public:
  QString kindId() const override { return QStringLiteral("fake"); }
  QCoro::Task<ConnResult> login(DeviceItem record) override {
    ++logins;
    item = record;
    if (loginThrows) throw std::runtime_error("login exploded");
    co_return loginResult;
  }
  bool hasGetAllSettings() const override { return withGetAll; }
  QCoro::Task<void> getAllSettings(DeviceDriver& device) override {
    ++polls;
    passedSelf = (&device == this);
    if (pollLatch && !pollLatch->isOpen()) co_await qCoro(pollLatch, &Latch::released);
    if (pollThrows) throw std::runtime_error("poll exploded");
    if (!nextSettings.is_null()) settings() = nextSettings;
  }
  Json parsePorts(const Json&) override {
    ++portParses;
    return ports();
  }
  bool hasParsePresets() const override { return withPresets; }
  Json parsePresets(const Json&) override {
    ++presetParses;
    return modes();
  }
  CommandQueue* commandQueue() override { return queue; }
  bool hasDelayTimer() const override { return false; }
  bool hasPauseTimer() const override { return withPause; }

  ConnResult loginResult = ConnResult::success;
  bool loginThrows = false;
  bool withGetAll = true;
  bool withPresets = true;
  bool withPause = true;
  bool pollThrows = false;
  bool passedSelf = false;
  Latch* pollLatch = nullptr;
  CommandQueue* queue = nullptr;
  Json nextSettings;
  int logins = 0;
  int polls = 0;
  int portParses = 0;
  int presetParses = 0;
};

}  // namespace brelo::test
