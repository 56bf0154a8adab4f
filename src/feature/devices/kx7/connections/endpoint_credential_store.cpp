#include "feature/devices/kx7/connections/endpoint_credential_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "common/app_paths.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "common/secret_store.h"
#include "feature/devices/kx7/connections/owner_only_file.h"

namespace brelo::kx7 {

namespace credential_store_detail {

constexpr const char* kCredentialLogPrefix = "EndpointCredentialStore: ";

void writeAll(const Json& all);

QString storePath() { return QDir(AppPaths::supportDir()).filePath(QLatin1String(FileEndpointCredentialStore::kFileName)); }

// Complete "name": "sealed value" pairs of a damaged file, so that one torn
// entry does not take the other endpoints' passwords with it.
Json salvage(const QByteArray& bytes) {
  static const QRegularExpression pair(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\"\\s*:\\s*\"([A-Za-z0-9+/=]+)\""));
  Json out = Json::object();
  auto it = pair.globalMatch(QString::fromUtf8(bytes));
  while (it.hasNext()) {
    const auto m = it.next();
    try {
      const Json name = jsonParseStrict(("\"" + m.captured(1) + "\"").toStdString());
      if (name.is_string()) out[name.get<std::string>()] = m.captured(2).toStdString();
    } catch (const std::exception&) {
    }
  }
  return out;
}

// A damaged file is renamed aside (kept for recovery) rather than replaced.
void quarantine(const QString& path) {
  const QString aside =
      path + QStringLiteral(".corrupt-") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddTHHmmsszzz"));
  if (QFile::rename(path, aside)) {
    debugLog(QLatin1String(kCredentialLogPrefix) + QStringLiteral("damaged store kept as ") + aside);
  } else {
    throw std::runtime_error(("cannot move the damaged credential file aside: " + path).toStdString());
  }
}

// The stored object (name -> sealed value); empty when there is no file. A
// damaged file is quarantined and its complete entries carried over. A file
// that cannot be read at all raises, so a write never replaces it blindly.
Json readAll() {
  QFile f(storePath());
  if (!f.exists()) return Json::object();
  if (!f.open(QIODevice::ReadOnly)) {
    debugLog(QLatin1String(kCredentialLogPrefix) + QStringLiteral("cannot read ") + f.fileName());
    throw std::runtime_error(("cannot read the credential file " + f.fileName()).toStdString());
  }
  const QByteArray bytes = f.readAll();
  f.close();
  try {
    Json all = jsonParseStrict(bytes.toStdString());
    if (all.is_object()) return all;
    debugLog(QLatin1String(kCredentialLogPrefix) + QStringLiteral("damaged store: not an object"));
  } catch (const std::exception& e) {
    debugLog(QLatin1String(kCredentialLogPrefix) + QStringLiteral("damaged store: ") + QString::fromUtf8(e.what()));
  }
  Json kept = salvage(bytes);
  quarantine(storePath());
  if (!kept.empty()) writeAll(kept);
  return kept;
}

void writeAll(const Json& all) {
  ensureOwnerOnlyFolder(AppPaths::supportDir());
  writeOwnerOnlyFile(storePath(), QByteArray::fromStdString(jsonEncodeUtf8(all)));
}

}  // namespace credential_store_detail

using namespace credential_store_detail;

std::optional<QString> FileEndpointCredentialStore::read(const QString& name) {
  Json all;
  try {
    all = readAll();
  } catch (const std::exception&) {
    return std::nullopt;  // logged; the file stays as it is
  }
  const auto it = all.find(name.toStdString());
  if (it == all.end() || !it->is_string()) return std::nullopt;
  const auto plain = SecretStore::decryptBytes(QByteArray::fromBase64(QByteArray::fromStdString(it->get<std::string>())));
  if (!plain) {
    // Another user's key or a damaged value: as if nothing were stored.
    debugLog(QLatin1String(kCredentialLogPrefix) + QStringLiteral("cannot unseal ") + name);
    return std::nullopt;
  }
  return QString::fromUtf8(*plain);
}

void FileEndpointCredentialStore::write(const QString& name, const QString& value) {
  Json all = readAll();
  all[name.toStdString()] = SecretStore::encryptBytes(value.toUtf8()).toBase64().toStdString();
  writeAll(all);
}

void FileEndpointCredentialStore::remove(const QString& name) {
  Json all = readAll();
  if (all.erase(name.toStdString()) == 0) return;
  writeAll(all);
}

}  // namespace brelo::kx7
