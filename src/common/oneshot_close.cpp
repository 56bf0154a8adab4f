#include "common/oneshot_close.h"

#include <QAbstractSocket>

#include "common/debug_log.h"
#include "common/socket_support.h"

namespace brelo::net {

QCoro::Task<std::optional<QString>> finishOneshot(QAbstractSocket* socket, QString prefix, QString failure,
                                                  std::chrono::milliseconds closeTimeout) {
  if (!failure.isEmpty()) {
    debugLog(prefix + QStringLiteral(" error: ") + failure);
    debugLog(prefix + QStringLiteral(" stackTrace: (none)"));
  }
  if (co_await closeWithin(socket, closeTimeout)) {
    debugLog(prefix + QStringLiteral(": Socket closed"));
  } else {
    debugLog(prefix + QStringLiteral(": Error closing socket: ") + socket->errorString());
  }
  if (!failure.isEmpty()) co_return failure;
  co_return std::nullopt;
}

}  // namespace brelo::net
