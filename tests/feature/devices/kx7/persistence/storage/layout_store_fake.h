#pragma once
// A device store stand-in for the layout store: it records every write, and
// each write can be held until the test releases it, report false or throw.
// A successful write patches DeviceData::allDevices as the real store does.
#include <deque>
#include <memory>
#include <stdexcept>
#include <vector>

#include <QList>
#include <QString>
#include <QCoroTask>

#include "data/device_data.h"
#include "common/async/async_latch.h"
#include "feature/devices/kx7/persistence/layout_storage.h"

namespace brelo::test {

// Opened once by the test; every write that waits on it resumes afterwards.
using TestGate = AsyncLatch;

class LayoutStoreFake {
 public:
  enum class Outcome { ok, refuse, raise };
  struct Step {
    Outcome outcome = Outcome::ok;
    std::shared_ptr<TestGate> hold;  // none: answer at once
  };
  struct Write {
    int id;
    QString text;
  };

  LayoutStoreFake() {
    LayoutStorage::setRecordWriter([this](int id, DeviceItem& record) { return write(id, record); });
  }
  ~LayoutStoreFake() { LayoutStorage::setRecordWriter(nullptr); }

  // The next write takes this step; writes without a scripted step succeed at once.
  std::shared_ptr<TestGate> holdNext(Outcome outcome = Outcome::ok) {
    auto gate = std::make_shared<TestGate>();
    m_script.push_back(Step{outcome, gate});
    return gate;
  }
  void failNext(Outcome outcome = Outcome::refuse) { m_script.push_back(Step{outcome, nullptr}); }

  QList<Write> attempts;  // every write as it started
  QList<Write> landed;    // writes that succeeded, in completion order
  int inFlight = 0;
  int maxInFlight = 0;

  QString stored(int id) const {
    for (auto it = landed.crbegin(); it != landed.crend(); ++it)
      if (it->id == id) return it->text;
    return {};
  }

 private:
  QCoro::Task<bool> write(int id, DeviceItem& record) {
    const QString text = record.layoutData;
    attempts.push_back({id, text});
    Step step;
    if (!m_script.empty()) {
      step = m_script.front();
      m_script.pop_front();
    }
    ++inFlight;
    maxInFlight = std::max(maxInFlight, inFlight);
    if (step.hold) co_await step.hold->wait();
    --inFlight;
    if (step.outcome == Outcome::raise) throw std::runtime_error("disk unplugged");
    if (step.outcome == Outcome::refuse) co_return false;
    landed.push_back({id, text});
    bool found = false;
    for (DeviceItem& d : DeviceData::allDevices())
      if (d.id == id) {
        d.layoutData = text;
        found = true;
        break;
      }
    if (!found) {
      DeviceItem copy = record;
      copy.layoutData = text;
      DeviceData::allDevices().push_back(copy);
    }
    co_return true;
  }

  std::deque<Step> m_script;
};

}  // namespace brelo::test
