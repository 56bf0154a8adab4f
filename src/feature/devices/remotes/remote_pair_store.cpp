#include "feature/devices/remotes/remote_pair_store.h"

#include <cmath>
#include <limits>

#include "common/json.h"

namespace brelo {

namespace remote_pair_store_detail {

using namespace RemotePairKeys;

// Data that is empty, not JSON or not an object reads as an empty object.
// Parsed without the shared reader, whose failure log would quote the text
// (and so a secret) into the debug log.
Json readObject(const DeviceItem& item) {
  const QString text = item.data.trimmed();
  if (text.isEmpty()) return Json::object();
  Json parsed = Json::parse(text.toStdString(), nullptr, false);
  return parsed.is_object() ? parsed : Json::object();
}

void writeObject(DeviceItem& item, const Json& object) { item.data = jsonEncode(object); }

// Empty when the object is empty, else its JSON text.
void writeObjectOrEmpty(DeviceItem& item, const Json& object) {
  item.data = object.empty() ? QString() : jsonEncode(object);
}

std::optional<QString> nonEmptyText(const DeviceItem& item, const char* key) {
  const Json object = readObject(item);
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  const QString value = jsonString(*it);
  if (value.isEmpty()) return std::nullopt;
  return value;
}

bool isTrue(const DeviceItem& item, const char* key) {
  const Json object = readObject(item);
  auto it = object.find(key);
  return it != object.end() && it->is_boolean() && it->get<bool>();
}

std::optional<bool> readPower(const DeviceItem& item, const char* key) {
  const std::optional<QString> value = nonEmptyText(item, key);
  if (value == QLatin1String("on")) return true;
  if (value == QLatin1String("off")) return false;
  return std::nullopt;
}

void writePower(DeviceItem& item, const char* key, std::optional<bool> on) {
  Json object = readObject(item);
  if (!on) object.erase(key);
  else object[key] = *on ? "on" : "off";
  writeObject(item, object);
}

// A credential: set and drop the forgotten mark, or removed when empty.
void writeCredential(DeviceItem& item, const char* key, const QString& value) {
  Json object = readObject(item);
  if (value.isEmpty()) {
    object.erase(key);
  } else {
    object[key] = value;
    object.erase(kPairingForgotten);
  }
  writeObject(item, object);
}

bool isTransport(const QString& t) {
  return t == QLatin1String("lan") || t == QLatin1String("adb") || t == QLatin1String("atv");
}

// The text form of a JSON value as the ADB key entries are read.
QString textOf(const Json& value) {
  if (value.is_string()) return jsonString(value);
  return QString::fromStdString(value.dump());
}

}  // namespace remote_pair_store_detail

namespace pair_store_detail_ns = remote_pair_store_detail;

std::optional<QString> RemotePairStore::readPairToken(const DeviceItem& item) { return pair_store_detail_ns::nonEmptyText(item, RemotePairKeys::kPairToken); }
std::optional<QString> RemotePairStore::readClientKey(const DeviceItem& item) { return pair_store_detail_ns::nonEmptyText(item, RemotePairKeys::kClientKey); }
std::optional<QString> RemotePairStore::readAppleTvCredentials(const DeviceItem& item) {
  return pair_store_detail_ns::nonEmptyText(item, RemotePairKeys::kAppleTvCredentials);
}
std::optional<QString> RemotePairStore::readTclPhoneId(const DeviceItem& item) { return pair_store_detail_ns::nonEmptyText(item, RemotePairKeys::kTclPhoneId); }
std::optional<QString> RemotePairStore::readTlsCertFp(const DeviceItem& item) { return pair_store_detail_ns::nonEmptyText(item, RemotePairKeys::kTlsCertFp); }
std::optional<QString> RemotePairStore::readAtvCertPem(const DeviceItem& item) { return pair_store_detail_ns::nonEmptyText(item, RemotePairKeys::kAtvCertPem); }
std::optional<QString> RemotePairStore::readAtvKeyPem(const DeviceItem& item) { return pair_store_detail_ns::nonEmptyText(item, RemotePairKeys::kAtvKeyPem); }
std::optional<QString> RemotePairStore::readTvHwId(const DeviceItem& item) { return pair_store_detail_ns::nonEmptyText(item, RemotePairKeys::kTvHwId); }

std::optional<int> RemotePairStore::readAppleTvPort(const DeviceItem& item) {
  const Json object = pair_store_detail_ns::readObject(item);
  auto it = object.find(RemotePairKeys::kAppleTvPort);
  if (it == object.end()) return std::nullopt;
  if (it->is_number_integer()) {
    const auto v = it->get<long long>();
    if (v > 0 && v <= std::numeric_limits<int>::max()) return static_cast<int>(v);
    return std::nullopt;
  }
  if (it->is_number_float()) {
    const double v = std::trunc(it->get<double>());
    if (std::isfinite(v) && v > 0 && v <= std::numeric_limits<int>::max()) return static_cast<int>(v);
    return std::nullopt;
  }
  if (it->is_string()) {
    bool ok = false;
    const int v = jsonString(*it).trimmed().toInt(&ok, 10);
    if (ok && v > 0) return v;
  }
  return std::nullopt;
}

std::optional<QString> RemotePairStore::readTransport(const DeviceItem& item) {
  const std::optional<QString> t = pair_store_detail_ns::nonEmptyText(item, RemotePairKeys::kTransport);
  if (t && pair_store_detail_ns::isTransport(*t)) return t;
  return std::nullopt;
}

bool RemotePairStore::hasTclSession(const DeviceItem& item) { return readTransport(item).has_value(); }

std::optional<AdbKeyMap> RemotePairStore::readAdbKey(const DeviceItem& item) {
  const Json object = pair_store_detail_ns::readObject(item);
  auto it = object.find(RemotePairKeys::kAdbKey);
  if (it == object.end() || !it->is_object()) return std::nullopt;
  AdbKeyMap out;
  for (auto entry = it->begin(); entry != it->end(); ++entry) {
    if (entry->is_null()) return std::nullopt;
    const QString value = pair_store_detail_ns::textOf(*entry);
    if (value.isEmpty()) return std::nullopt;
    out.insert(QString::fromStdString(entry.key()), value);
  }
  for (const char* part : {"n", "e", "d", "p", "q"})
    if (!out.contains(QLatin1String(part))) return std::nullopt;
  return out;
}

bool RemotePairStore::readAdbKeyApproved(const DeviceItem& item) { return pair_store_detail_ns::isTrue(item, RemotePairKeys::kAdbKeyApproved); }
bool RemotePairStore::readAtvPaired(const DeviceItem& item) { return pair_store_detail_ns::isTrue(item, RemotePairKeys::kAtvPaired); }
std::optional<bool> RemotePairStore::readSamsungPowerOn(const DeviceItem& item) { return pair_store_detail_ns::readPower(item, RemotePairKeys::kSamsungPower); }
std::optional<bool> RemotePairStore::readTclPowerOn(const DeviceItem& item) { return pair_store_detail_ns::readPower(item, RemotePairKeys::kTclPower); }

std::optional<QString> RemotePairStore::readMacAddress(const DeviceItem& item) {
  if (std::optional<QString> mac = pair_store_detail_ns::nonEmptyText(item, RemotePairKeys::kMacAddress)) return mac;
  const std::optional<QString> hw = readTvHwId(item);
  if (hw && hw->startsWith(QLatin1String("mac:"))) return hw->mid(4);
  return std::nullopt;
}

bool RemotePairStore::readWolEnabled(const DeviceItem& item) {
  const Json object = pair_store_detail_ns::readObject(item);
  auto it = object.find(RemotePairKeys::kWolEnabled);
  return it != object.end() && it->is_boolean() ? it->get<bool>() : true;
}

void RemotePairStore::writePairToken(DeviceItem& item, const QString& token) { pair_store_detail_ns::writeCredential(item, RemotePairKeys::kPairToken, token); }
void RemotePairStore::writeClientKey(DeviceItem& item, const QString& key) { pair_store_detail_ns::writeCredential(item, RemotePairKeys::kClientKey, key); }
void RemotePairStore::writeAppleTvCredentials(DeviceItem& item, const QString& credentials) {
  pair_store_detail_ns::writeCredential(item, RemotePairKeys::kAppleTvCredentials, credentials);
}

void RemotePairStore::writeTclPhoneId(DeviceItem& item, const QString& id) {
  Json object = pair_store_detail_ns::readObject(item);
  if (id.isEmpty()) object.erase(RemotePairKeys::kTclPhoneId);
  else object[RemotePairKeys::kTclPhoneId] = id;
  pair_store_detail_ns::writeObject(item, object);
}

void RemotePairStore::writeTlsCertFp(DeviceItem& item, const QString& fingerprint) {
  Json object = pair_store_detail_ns::readObject(item);
  object[RemotePairKeys::kTlsCertFp] = fingerprint;
  pair_store_detail_ns::writeObject(item, object);
}

void RemotePairStore::clearTlsCertFp(DeviceItem& item) {
  Json object = pair_store_detail_ns::readObject(item);
  if (!object.contains(RemotePairKeys::kTlsCertFp)) return;
  object.erase(RemotePairKeys::kTlsCertFp);
  pair_store_detail_ns::writeObjectOrEmpty(item, object);
}

void RemotePairStore::writeAtvPaired(DeviceItem& item) {
  Json object = pair_store_detail_ns::readObject(item);
  object[RemotePairKeys::kAtvPaired] = true;
  object.erase(RemotePairKeys::kPairingForgotten);
  pair_store_detail_ns::writeObject(item, object);
}

void RemotePairStore::writeAtvIdentity(DeviceItem& item, const QString& certPem, const QString& keyPem,
                                       std::optional<bool> paired) {
  Json object = pair_store_detail_ns::readObject(item);
  object[RemotePairKeys::kAtvCertPem] = certPem;
  object[RemotePairKeys::kAtvKeyPem] = keyPem;
  if (paired == true) {
    object[RemotePairKeys::kAtvPaired] = true;
    object.erase(RemotePairKeys::kPairingForgotten);
  } else if (paired == false) {
    object.erase(RemotePairKeys::kAtvPaired);
  }
  pair_store_detail_ns::writeObject(item, object);
}

void RemotePairStore::writeTransport(DeviceItem& item, const QString& transport) {
  Json object = pair_store_detail_ns::readObject(item);
  if (pair_store_detail_ns::isTransport(transport)) {
    object[RemotePairKeys::kTransport] = transport;
    object.erase(RemotePairKeys::kPairingForgotten);
  } else {
    object.erase(RemotePairKeys::kTransport);
  }
  pair_store_detail_ns::writeObject(item, object);
}

void RemotePairStore::writeAdbKey(DeviceItem& item, const AdbKeyMap& key) {
  Json object = pair_store_detail_ns::readObject(item);
  if (key.isEmpty()) {
    object.erase(RemotePairKeys::kAdbKey);
    object.erase(RemotePairKeys::kAdbKeyApproved);
    pair_store_detail_ns::writeObject(item, object);
    return;
  }
  bool approvalSurvives = false;
  auto stored = object.find(RemotePairKeys::kAdbKey);
  if (stored != object.end() && stored->is_object()) {
    auto n = stored->find("n");
    approvalSurvives = n != stored->end() && pair_store_detail_ns::textOf(*n) == key.value(QStringLiteral("n"));
  }
  Json keyObject = Json::object();
  for (auto it = key.cbegin(); it != key.cend(); ++it) keyObject[it.key().toStdString()] = it.value();
  object[RemotePairKeys::kAdbKey] = keyObject;
  if (!approvalSurvives) object.erase(RemotePairKeys::kAdbKeyApproved);
  pair_store_detail_ns::writeObject(item, object);
}

void RemotePairStore::writeAdbKeyApproved(DeviceItem& item) {
  Json object = pair_store_detail_ns::readObject(item);
  object[RemotePairKeys::kAdbKeyApproved] = true;
  object.erase(RemotePairKeys::kPairingForgotten);
  pair_store_detail_ns::writeObject(item, object);
}

void RemotePairStore::writeSamsungPowerOn(DeviceItem& item, std::optional<bool> on) { pair_store_detail_ns::writePower(item, RemotePairKeys::kSamsungPower, on); }
void RemotePairStore::writeTclPowerOn(DeviceItem& item, std::optional<bool> on) { pair_store_detail_ns::writePower(item, RemotePairKeys::kTclPower, on); }

void RemotePairStore::writeTvHwId(DeviceItem& item, const QString& id) {
  if (id.isEmpty()) return;
  const std::optional<QString> stored = readTvHwId(item);
  if (stored && DeviceIdentity::hwIdRank(*stored) >= DeviceIdentity::hwIdRank(id)) return;
  Json object = pair_store_detail_ns::readObject(item);
  object[RemotePairKeys::kTvHwId] = id;
  pair_store_detail_ns::writeObject(item, object);
}

void RemotePairStore::writeMacAddress(DeviceItem& item, const std::optional<QString>& mac) {
  Json object = pair_store_detail_ns::readObject(item);
  const QString text = mac ? mac->trimmed().toLower() : QString();
  if (text.isEmpty()) object.erase(RemotePairKeys::kMacAddress);
  else object[RemotePairKeys::kMacAddress] = text;
  pair_store_detail_ns::writeObject(item, object);
}

void RemotePairStore::writeWolEnabled(DeviceItem& item, bool enabled) {
  Json object = pair_store_detail_ns::readObject(item);
  object[RemotePairKeys::kWolEnabled] = enabled;
  pair_store_detail_ns::writeObject(item, object);
}

void RemotePairStore::writeAppleTvPort(DeviceItem& item, std::optional<int> port) {
  Json object = pair_store_detail_ns::readObject(item);
  if (!port || *port < 1) object.erase(RemotePairKeys::kAppleTvPort);
  else object[RemotePairKeys::kAppleTvPort] = *port;
  pair_store_detail_ns::writeObject(item, object);
}

void RemotePairStore::writePairingForgotten(DeviceItem& item) {
  Json object = pair_store_detail_ns::readObject(item);
  object[RemotePairKeys::kPairingForgotten] = true;
  pair_store_detail_ns::writeObject(item, object);
}

void RemotePairStore::clearPairing(DeviceItem& item) {
  Json object = pair_store_detail_ns::readObject(item);
  for (const char* key : {RemotePairKeys::kPairToken, RemotePairKeys::kClientKey, RemotePairKeys::kTransport, RemotePairKeys::kAdbKey, RemotePairKeys::kAdbKeyApproved, RemotePairKeys::kTclPhoneId, RemotePairKeys::kTclPower,
                          RemotePairKeys::kSamsungPower, RemotePairKeys::kAtvPaired, RemotePairKeys::kAppleTvCredentials, RemotePairKeys::kPairingForgotten})
    object.erase(key);
  pair_store_detail_ns::writeObjectOrEmpty(item, object);
}

}  // namespace brelo
