#include "data/app_data.h"

#include "common/json.h"
#include "data/box_store.h"
#include "data/device_data.h"

namespace brelo {

std::optional<QString> AppData::getNow(const QString& key) {
  auto box = DeviceData::prefsBox();
  if (!box || !box->isOpen()) return std::nullopt;
  auto v = box->get(key);
  if (!v || v->is_null()) return std::nullopt;
  return jsonValueText(*v);
}

void AppData::setNow(const QString& key, const QString& value) {
  auto box = DeviceData::prefsBox();
  if (!box || !box->isOpen()) return;
  box->put(key, Json(value.toStdString()));
}

std::optional<std::string> AppData::getUtf8Now(const QString& key) {
  auto box = DeviceData::prefsBox();
  if (!box || !box->isOpen()) return std::nullopt;
  auto v = box->get(key);
  if (!v || v->is_null()) return std::nullopt;
  // As getNow reads it: a text as it is, any other value as its JSON.
  if (v->is_string()) return std::move(v->get_ref<std::string&>());
  return v->dump();
}

void AppData::setUtf8Now(const QString& key, std::string value) {
  auto box = DeviceData::prefsBox();
  if (!box || !box->isOpen()) return;
  box->put(key, Json(std::move(value)));
}

QCoro::Task<std::optional<std::string>> AppData::getUtf8(const QString& key) { co_return getUtf8Now(key); }

QCoro::Task<void> AppData::setUtf8(const QString& key, std::string value) {
  setUtf8Now(key, std::move(value));
  co_return;
}

void AppData::removeNow(const QString& key) {
  auto box = DeviceData::prefsBox();
  if (!box || !box->isOpen()) return;
  box->remove(key);
}

QCoro::Task<std::optional<QString>> AppData::get(const QString& key) { co_return getNow(key); }

QCoro::Task<void> AppData::set(const QString& key, const QString& value) {
  setNow(key, value);
  co_return;
}

QCoro::Task<bool> AppData::getBool(const QString& key) {
  const auto v = getNow(key);
  co_return v && *v == QLatin1String("true");
}

QCoro::Task<void> AppData::setBool(const QString& key, bool value) {
  setNow(key, value ? QStringLiteral("true") : QStringLiteral("false"));
  co_return;
}

QCoro::Task<std::optional<qint64>> AppData::getInt(const QString& key) {
  const auto v = getNow(key);
  if (!v) co_return std::nullopt;
  bool ok = false;
  const qint64 n = v->toLongLong(&ok);
  if (!ok) co_return std::nullopt;
  co_return n;
}

QCoro::Task<void> AppData::setInt(const QString& key, qint64 value) {
  setNow(key, QString::number(value));
  co_return;
}

QCoro::Task<void> AppData::remove(const QString& key) {
  removeNow(key);
  co_return;
}

QString AppDataKeys::kx7LayoutHelperBannerDismissedKey(int deviceId) {
  return QStringLiteral("kx7_layout_helper_banner_dismissed_") + QString::number(deviceId);
}

QString AppDataKeys::remoteDiscoveryCacheKey(const QString& brand) {
  return QStringLiteral("remote_discovery_cache_") + brand;
}

}  // namespace brelo
