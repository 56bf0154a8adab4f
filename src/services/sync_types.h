#pragma once
// The document in which device records travel between two installations on
// one LAN: the envelope (with the operation the receiver applies) or, for
// older receivers, the bare list of records. One lenient reader takes both.
#include <optional>
#include <stdexcept>
#include <vector>

#include <QDateTime>
#include <QString>

#include "common/json_fwd.h"
#include "data/device_data.h"

namespace brelo {

namespace sync_text {
inline constexpr const char* kReplaceAll = "replace_all";
inline constexpr const char* kUpsertKeepOthers = "upsert_keep_others";
inline constexpr const char* kInsertOnly = "insert_only";
inline constexpr const char* kExpectedMapOrList = "Invalid sync payload: expected JSON map/list.";
inline constexpr const char* kDevicesMustBeList = "Invalid sync payload: `devices` must be a JSON list.";
}  // namespace sync_text

// The operation's text on the wire.
QString wireValue(SyncReceiveOperation operation);

enum class SyncPayloadFormat { modern, legacyCompatible };

// A malformed payload: not a map or list, or no device list.
class SyncPayloadFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// A member of the envelope holds a value of the wrong JSON type.
class SyncPayloadTypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SyncRequestPayload {
  int version = 1;
  SyncReceiveOperation operation = SyncReceiveOperation::upsertKeepOthers;
  std::vector<Json> devices;  // record maps, copies of the store's
  std::optional<QString> senderName;
  std::optional<QString> sentAt;

  SyncRequestPayload();
  SyncRequestPayload(const SyncRequestPayload&);
  SyncRequestPayload(SyncRequestPayload&&) noexcept;
  SyncRequestPayload& operator=(const SyncRequestPayload&);
  SyncRequestPayload& operator=(SyncRequestPayload&&) noexcept;
  ~SyncRequestPayload();

  // The envelope: "version", "operation", "devices", ["senderName"],
  // ["sentAt"], "deviceCount", in this order.
  Json toMap() const;
  // The devices as one JSON array (what the device store applies).
  Json devicesArray() const;
  // Reads an already decoded value of any kind; raises SyncPayloadFormatError
  // or SyncPayloadTypeError and has no partial result.
  static SyncRequestPayload fromUnknownJson(const Json& value);
};

// The local time stamp a sender writes: 2025-03-07T14:05:09.120, with three
// more digits of microseconds when they are not zero.
QString syncSentAtText(const QDateTime& local, int microsecondsInMillisecond = 0);
QString syncSentAtNow();

// A receiver found by discovery.
struct SyncRecipient {
  QString host;
  int port = 0;
  // The address the reply datagram came from, and whether it differs from
  // the announced host (a reply announcing another machine's address).
  QString sourceAddress;
  bool sourceMismatch = false;

  QString text() const { return host + QLatin1Char(':') + QString::number(port); }
  bool operator==(const SyncRecipient& other) const { return text() == other.text(); }
};

}  // namespace brelo
