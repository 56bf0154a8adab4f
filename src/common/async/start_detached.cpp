#include "common/async/start_detached.h"

#include <atomic>
#include <stdexcept>

#include "common/debug_log.h"

namespace brelo {

namespace {
std::atomic<int> g_running{0};
}  // namespace

int detachedTasksRunning() { return g_running.load(); }

QString detachedFailureLine(const QString& what, const QString& reason) {
  return QStringLiteral("Detached task \"%1\" failed: %2").arg(what, reason);
}

namespace detached_detail {

void logEscaped(const QString& what, std::exception_ptr error) {
  QString reason = QStringLiteral("unknown error");
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    const QString text = QString::fromUtf8(e.what());
    if (!text.isEmpty()) reason = text;
  } catch (...) {
  }
  debugLog(detachedFailureLine(what, reason));
}

void started() { ++g_running; }
void ended() { --g_running; }

}  // namespace detached_detail

}  // namespace brelo
