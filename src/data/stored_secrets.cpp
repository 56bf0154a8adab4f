#include "data/stored_secrets.h"

#include "common/json.h"
#include "common/json_read.h"
#include "common/debug_log.h"
#include "common/secret_store.h"
#include "data/app_data.h"
#include "data/device_item.h"

namespace brelo {

namespace stored_secrets_detail {

using namespace StoredSecretKeys;

constexpr const char* kTextSecrets[] = {kPairToken, kClientKey, kAppleTvCredentials, kAtvKeyPem};

std::optional<Json> parseObject(const QString& text) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  std::optional<Json> v = jsonTryParseStrict(text.toStdString());
  if (v && v->is_object()) return v;
  return std::nullopt;
}

// Most records hold no secret in "data": those are not parsed at all.
bool mayHoldSecret(const QString& data) {
  for (const char* key : kTextSecrets)
    if (data.contains(QLatin1String(key))) return true;
  return data.contains(QLatin1String(kUserLockPassword)) || data.contains(QLatin1String(kAdbKey));
}

// Seals one text member in place; true when the stored text changed.
bool sealMember(Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return false;
  const QString plain = jsonString(*it);
  const QString sealed = SecretStore::protect(plain);
  if (sealed == plain) return false;
  *it = sealed.toStdString();
  return true;
}

// Opens one text member in place; true when its value changed.
bool openMember(Json& object, const char* key, OpenedStoredText& out) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return false;
  QString text = jsonString(*it);
  if (!StoredSecrets::openText(text, out)) return false;
  *it = text.toStdString();
  return true;
}

Json* installerOf(Json& object) {
  auto it = object.find(kInstaller);
  return it != object.end() && it->is_object() ? &*it : nullptr;
}

}  // namespace stored_secrets_detail


bool StoredSecrets::openText(QString& text, OpenedStoredText& flags) {
  const OpenedSecret opened = SecretStore::open(text);
  switch (opened.state) {
    case SecretState::plain:
      if (!opened.value.isEmpty()) flags.hadPlain = true;
      return false;
    case SecretState::unreadable:
      flags.unreadable = true;
      return false;
    case SecretState::opened:
      text = opened.value;
      return true;
  }
  return false;
}

QString StoredSecrets::sealData(const QString& data) {
  if (!stored_secrets_detail::mayHoldSecret(data)) return data;
  std::optional<Json> object = stored_secrets_detail::parseObject(data);
  if (!object) return data;
  bool changed = false;
  for (const char* key : stored_secrets_detail::kTextSecrets) changed = stored_secrets_detail::sealMember(*object, key) || changed;
  if (Json* installer = stored_secrets_detail::installerOf(*object)) changed = stored_secrets_detail::sealMember(*installer, StoredSecretKeys::kUserLockPassword) || changed;
  auto adb = object->find(StoredSecretKeys::kAdbKey);
  if (adb != object->end()) {
    if (adb->is_object()) {
      *adb = SecretStore::protect(jsonEncode(*adb)).toStdString();
      changed = true;
    } else {
      changed = stored_secrets_detail::sealMember(*object, StoredSecretKeys::kAdbKey) || changed;
    }
  }
  return changed ? jsonEncode(*object) : data;
}

OpenedStoredText StoredSecrets::openData(const QString& stored) {
  OpenedStoredText out;
  out.text = stored;
  if (!stored_secrets_detail::mayHoldSecret(stored)) return out;
  std::optional<Json> object = stored_secrets_detail::parseObject(stored);
  if (!object) return out;
  bool changed = false;
  for (const char* key : stored_secrets_detail::kTextSecrets) changed = stored_secrets_detail::openMember(*object, key, out) || changed;
  if (Json* installer = stored_secrets_detail::installerOf(*object)) changed = stored_secrets_detail::openMember(*installer, StoredSecretKeys::kUserLockPassword, out) || changed;
  auto adb = object->find(StoredSecretKeys::kAdbKey);
  if (adb != object->end()) {
    if (adb->is_object()) {
      out.hadPlain = true;
    } else if (stored_secrets_detail::openMember(*object, StoredSecretKeys::kAdbKey, out)) {
      // The key pair was sealed as its JSON text; other texts stay as they were.
      Json& member = (*object)[StoredSecretKeys::kAdbKey];
      if (std::optional<Json> pair = stored_secrets_detail::parseObject(jsonString(member))) member = std::move(*pair);
      changed = true;
    }
  }
  if (changed) out.text = jsonEncode(*object);
  return out;
}

Json StoredSecrets::sealDeviceMap(Json map) {
  if (!map.is_object()) return map;
  auto pw = map.find(DeviceKeys::kPassword);
  if (pw != map.end() && pw->is_string()) *pw = SecretStore::protect(jsonString(*pw)).toStdString();
  auto data = map.find(DeviceKeys::kData);
  if (data != map.end() && data->is_string()) *data = sealData(jsonString(*data)).toStdString();
  return map;
}

OpenedStoredText StoredSecrets::openDeviceMap(Json& map) {
  OpenedStoredText flags;
  if (!map.is_object()) return flags;
  stored_secrets_detail::openMember(map, DeviceKeys::kPassword, flags);
  auto data = map.find(DeviceKeys::kData);
  if (data != map.end() && data->is_string()) {
    const OpenedStoredText opened = openData(jsonString(*data));
    *data = opened.text.toStdString();
    flags.hadPlain = flags.hadPlain || opened.hadPlain;
    flags.unreadable = flags.unreadable || opened.unreadable;
  }
  return flags;
}

std::optional<OpenedSecret> StoredSecrets::readPreference(const QString& key) {
  const std::optional<QString> stored = AppData::getNow(key);
  if (!stored) return std::nullopt;
  const OpenedSecret opened = SecretStore::open(*stored);
  if (opened.state == SecretState::plain && !opened.value.isEmpty()) {
    try {
      writePreference(key, opened.value);
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("StoredSecrets: sealing the preference ") + key + QStringLiteral(" failed: ") +
               QString::fromUtf8(e.what()));
    }
  }
  return opened;
}

void StoredSecrets::writePreference(const QString& key, const QString& value) {
  AppData::setNow(key, SecretStore::protect(value));
}

QString StoredSecrets::defaultDevicePassword() {
  const auto stored = readPreference(QString::fromLatin1(AppDataKeys::kDefaultDevicePassword));
  if (!stored || stored->state == SecretState::unreadable || stored->value.isEmpty())
    return QString::fromLatin1(AppDataKeys::kDefaultDevicePasswordFallback);
  return stored->value;
}

}  // namespace brelo
