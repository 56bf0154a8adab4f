#include "common/async/start_detached.h"

#include <stdexcept>

#include "common/debug_log.h"

namespace brelo {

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

}  // namespace detached_detail

}  // namespace brelo
