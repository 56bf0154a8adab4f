#pragma once
// Runs the event loop until `done` answers true (the pages under measure
// finish their work in queued steps).
#include <functional>

#include <QCoreApplication>

namespace brelo::bench {

inline void spinUntil(const std::function<bool()>& done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace brelo::bench
