#pragma once
// Work that must end before the process does (a provisioning wizard giving
// the switch its ports back): the application lets the event loop run on
// after its window is gone until every held wait has ended. Each wait bounds
// itself.
#include <QCoroTask>
#include <QString>

namespace brelo {

class ShutdownWaits {
 public:
  // Holds an already started wait until it ends.
  static void hold(QCoro::Task<void>&& wait, QString what);
  static int pending();
  // Ends when no held wait is left.
  static QCoro::Task<void> waitAll();
};

}  // namespace brelo
