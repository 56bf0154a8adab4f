#pragma once
// Toggle and slider controls over the recording queue of the button tests,
// plus a queue that holds every command until the test lets it answer.
#include <memory>

#include <QList>
#include <QTimer>

#include <qcoro/qcorosignal.h>

#include "feature/devices/kx7/components/button/control_rig.h"

namespace brelo::kx7::control_test {

// A queue whose commands answer "OK" only once `release` is called (on the
// next turn of the event loop).
class HeldQueue {
 public:
  HeldQueue() { m_gate.setSingleShot(true); }
  QueueCommandFn fn() {
    return [this](LayoutCommandPtr command, std::optional<QString>, std::optional<qint64>) -> QCoro::Task<QString> {
      held.append(command);
      QTimer* gate = &m_gate;
      co_await qCoro(gate, &QTimer::timeout);
      ++answered;
      co_return QStringLiteral("OK");
    };
  }
  void release() { m_gate.start(0); }
  QList<LayoutCommandPtr> held;
  int answered = 0;

 private:
  QTimer m_gate;
};

template <typename T>
std::shared_ptr<const T> componentAs(const ControlRig& rig, const QString& id) {
  return std::dynamic_pointer_cast<const T>(rig.component(id));
}

inline QStringList payloadsOf(const ControlRig& rig) {
  QStringList out;
  for (const auto& q : rig.queued) out << q.command->payloadString.value_or(q.command->payload);
  return out;
}

}  // namespace brelo::kx7::control_test
