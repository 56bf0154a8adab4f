#pragma once
// Layout persistence as the application shell sees it: whether layout writes
// are pending, and flushing them when the application leaves the foreground.
#include <QCoroTask>

namespace brelo {

class LayoutStorage {
 public:
  static bool hasPendingSaves();
  static QCoro::Task<void> flushAll();
};

}  // namespace brelo
