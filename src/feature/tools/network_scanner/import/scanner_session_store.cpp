#include "feature/tools/network_scanner/import/scanner_session_store.h"

#include "common/json.h"
#include "data/app_data.h"

namespace brelo::network_scanner {

namespace {

Json textArray(const QStringList& list) {
  Json out = Json::array();
  for (const QString& s : list) out.push_back(s.toStdString());
  return out;
}

// Absent counts as empty; anything but an array of texts is damage.
std::optional<QStringList> textList(const Json& map, const char* key) {
  const auto it = map.find(key);
  if (it == map.end()) return QStringList();
  if (!it->is_array()) return std::nullopt;
  QStringList out;
  for (const Json& v : *it) {
    if (!v.is_string()) return std::nullopt;
    out << jsonString(v);
  }
  return out;
}

}  // namespace

QCoro::Task<void> ScannerSessionStore::save(QStringList aliveIps, QStringList switchCandidateIps) {
  Json session = Json::object();
  session["savedAt"] = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
  session["aliveIps"] = textArray(aliveIps);
  session["switchCandidateIps"] = textArray(switchCandidateIps);
  session["breloDevices"] = Json::array();
  const QString key = QString::fromLatin1(kScannerSessionKey);
  const QString text = jsonEncode(session);
  co_await AppData::set(key, text);
}

std::optional<ScannerSessionSnapshot> ScannerSessionStore::decode(const std::optional<QString>& stored) {
  if (!stored || stored->isEmpty()) return std::nullopt;
  try {
    const QByteArray utf8 = stored->toUtf8();
    const Json map = jsonParseStrict(std::string_view(utf8.constData(), size_t(utf8.size())));
    if (!map.is_object()) return std::nullopt;
    QDateTime savedAt;
    const auto at = map.find("savedAt");
    if (at != map.end()) {
      if (!at->is_string()) return std::nullopt;
      savedAt = QDateTime::fromString(jsonString(*at), Qt::ISODateWithMs);
    }
    if (!savedAt.isValid()) savedAt = QDateTime::currentDateTime();
    if (!textList(map, "aliveIps")) return std::nullopt;
    const std::optional<QStringList> candidates = textList(map, "switchCandidateIps");
    if (!candidates) return std::nullopt;
    const auto devices = map.find("breloDevices");
    if (devices != map.end()) {
      if (!devices->is_array()) return std::nullopt;
      for (const Json& d : *devices)
        if (!d.is_object()) return std::nullopt;
    }
    return ScannerSessionSnapshot{savedAt, *candidates};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

QCoro::Task<std::optional<ScannerSessionSnapshot>> ScannerSessionStore::load() {
  const QString key = QString::fromLatin1(kScannerSessionKey);
  const std::optional<QString> stored = co_await AppData::get(key);
  co_return decode(stored);
}

}  // namespace brelo::network_scanner
