#include "feature/devices/kx-7/connections/endpoint_credential_store.h"

#include <QDir>
#include <QFile>

#include "common/app_paths.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "common/secret_store.h"
#include "feature/devices/kx-7/connections/owner_only_file.h"

namespace brelo::kx7 {

namespace credential_store_detail {

constexpr const char* kCredentialLogPrefix = "EndpointCredentialStore: ";

QString storePath() { return QDir(AppPaths::supportDir()).filePath(QLatin1String(FileEndpointCredentialStore::kFileName)); }

// The stored object (name -> sealed value); empty when there is no file. A
// damaged file is logged and read as empty, so the next write replaces it.
Json readAll() {
  QFile f(storePath());
  if (!f.exists()) return Json::object();
  if (!f.open(QIODevice::ReadOnly)) {
    debugLog(QLatin1String(kCredentialLogPrefix) + QStringLiteral("cannot read ") + f.fileName());
    return Json::object();
  }
  try {
    Json all = jsonParseStrict(f.readAll().toStdString());
    if (all.is_object()) return all;
  } catch (const std::exception& e) {
    debugLog(QLatin1String(kCredentialLogPrefix) + QStringLiteral("damaged store: ") + QString::fromUtf8(e.what()));
  }
  return Json::object();
}

void writeAll(const Json& all) {
  ensureOwnerOnlyFolder(AppPaths::supportDir());
  writeOwnerOnlyFile(storePath(), QByteArray::fromStdString(jsonEncodeUtf8(all)));
}

}  // namespace credential_store_detail

using namespace credential_store_detail;

std::optional<QString> FileEndpointCredentialStore::read(const QString& name) {
  const Json all = readAll();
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
