#pragma once
// The LAN sync sender: posts a device list to a receiver's "/sync-receive".
#include <chrono>
#include <stdexcept>

#include <QString>
#include <QCoroTask>

#include "common/json_fwd.h"
#include "services/sync_types.h"

namespace brelo {

namespace sync_send_text {
inline constexpr const char* kPath = "/sync-receive";
inline constexpr const char* kSyncFailed = "Sync failed: ";
inline constexpr const char* kUnknownError = "Unknown error";
inline constexpr const char* kNetworkError = "Network error";
inline constexpr const char* kLogPrefix = "Sync send error: ";
// The host becomes part of the URL, so only a dotted IPv4 address is sent to.
inline constexpr const char* kInvalidHost = "Invalid recipient IP address: ";
}  // namespace sync_send_text

// A send that did not go through; what() is the message the page shows.
class SyncSendError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  SyncSendError(const std::string& what, QString receiverMessage)
      : std::runtime_error(what), m_receiverMessage(std::move(receiverMessage)) {}
  QString message() const { return QString::fromUtf8(what()); }
  // What the receiver said when it refused the sync (its reply's "message");
  // empty when it said nothing or was not reached.
  const QString& receiverMessage() const { return m_receiverMessage; }

 private:
  QString m_receiverMessage;
};

struct SyncSendOptions {
  std::chrono::milliseconds sendTimeout{120000};
  std::chrono::milliseconds receiveTimeout{120000};
};

// The body of a send: the envelope (version 1, the operation, the devices,
// the send time) or the bare device list.
QByteArray syncRequestBody(Json devices, SyncPayloadFormat format, SyncReceiveOperation operation);

// Completes on a 200 that is not an error object with the receiver's
// "message" (empty when it gave none); raises SyncSendError.
QCoro::Task<QString> sendConfigTo(QString host, int port, Json devices, SyncPayloadFormat format,
                                  SyncReceiveOperation operation, SyncSendOptions options = {});

}  // namespace brelo
