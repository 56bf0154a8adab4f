#include "services/sync_types.h"

#include <chrono>
#include <climits>

#include "common/json.h"
#include "common/json_read.h"

namespace brelo {

QString wireValue(SyncReceiveOperation operation) {
  switch (operation) {
    case SyncReceiveOperation::replaceAll:
      return QString::fromLatin1(sync_text::kReplaceAll);
    case SyncReceiveOperation::insertOnly:
      return QString::fromLatin1(sync_text::kInsertOnly);
    case SyncReceiveOperation::upsertKeepOthers:
      break;
  }
  return QString::fromLatin1(sync_text::kUpsertKeepOthers);
}

SyncRequestPayload::SyncRequestPayload() = default;
SyncRequestPayload::SyncRequestPayload(const SyncRequestPayload&) = default;
SyncRequestPayload::SyncRequestPayload(SyncRequestPayload&&) noexcept = default;
SyncRequestPayload& SyncRequestPayload::operator=(const SyncRequestPayload&) = default;
SyncRequestPayload& SyncRequestPayload::operator=(SyncRequestPayload&&) noexcept = default;
SyncRequestPayload::~SyncRequestPayload() = default;

Json SyncRequestPayload::devicesArray() const {
  Json list = Json::array();
  for (const Json& d : devices) list.push_back(d);
  return list;
}

Json SyncRequestPayload::toMap() const {
  Json map = Json::object();
  map["version"] = version;
  map["operation"] = wireValue(operation);
  map["devices"] = devicesArray();
  if (senderName) map["senderName"] = *senderName;
  if (sentAt) map["sentAt"] = *sentAt;
  map["deviceCount"] = devices.size();
  return map;
}

namespace {

std::vector<Json> objectsOf(const Json& list) {
  std::vector<Json> out;
  out.reserve(list.size());
  for (const Json& e : list)
    if (e.is_object()) out.push_back(e);
  return out;
}

// A member that must be a string, null or absent.
std::optional<QString> optionalText(const Json& map, const char* key) {
  auto it = map.find(key);
  if (it == map.end() || it->is_null()) return std::nullopt;
  if (!it->is_string())
    throw SyncPayloadTypeError(std::string("Invalid sync payload: `") + key + "` must be a string, got " +
                               it->type_name() + ".");
  return jsonString(*it);
}

}  // namespace

SyncRequestPayload SyncRequestPayload::fromUnknownJson(const Json& value) {
  SyncRequestPayload p;
  if (value.is_array()) {
    p.devices = objectsOf(value);
    p.operation = SyncReceiveOperation::replaceAll;
    return p;
  }
  if (!value.is_object()) throw SyncPayloadFormatError(sync_text::kExpectedMapOrList);
  auto devices = value.find("devices");
  if (devices == value.end() || !devices->is_array()) throw SyncPayloadFormatError(sync_text::kDevicesMustBeList);
  // Any integer is taken; anything else (a fraction, a text, none) reads as 1.
  int v = 1;
  if (auto version = value.find("version"); version != value.end()) {
    const std::optional<std::int64_t> n = jsonInt64(*version);
    if (n && *n >= INT_MIN && *n <= INT_MAX) v = int(*n);
  }
  const std::optional<QString> op = optionalText(value, "operation");
  std::optional<QString> sender = optionalText(value, "senderName");
  std::optional<QString> sentAt = optionalText(value, "sentAt");
  p.version = v;
  p.operation = op ? syncReceiveOperationFromText(*op) : SyncReceiveOperation::upsertKeepOthers;
  p.senderName = std::move(sender);
  p.sentAt = std::move(sentAt);
  p.devices = objectsOf(*devices);
  return p;
}

QString syncSentAtText(const QDateTime& local, int microsecondsInMillisecond) {
  QString text = local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
  if (microsecondsInMillisecond > 0) text += QStringLiteral("%1").arg(microsecondsInMillisecond % 1000, 3, 10, QLatin1Char('0'));
  return text;
}

QString syncSentAtNow() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const qint64 micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
  const QDateTime local = QDateTime::fromMSecsSinceEpoch(micros / 1000);
  return syncSentAtText(local, int(micros % 1000));
}

}  // namespace brelo
