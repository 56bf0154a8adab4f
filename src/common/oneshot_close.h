#pragma once
// The end of a one-shot send (TCP, Telnet): the failure is logged, the socket
// closed within its time-out and the close logged, all under the sender's
// log prefix.
#include <chrono>
#include <optional>

#include <QString>
#include <QCoroTask>

class QAbstractSocket;

namespace brelo::net {

// Hands back `failure`, or nothing when it is empty.
QCoro::Task<std::optional<QString>> finishOneshot(QAbstractSocket* socket, QString prefix, QString failure,
                                                  std::chrono::milliseconds closeTimeout);

}  // namespace brelo::net
