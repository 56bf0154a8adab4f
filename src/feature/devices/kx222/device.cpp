#include "feature/devices/kx222/device.h"

#include <QDateTime>
#include <QPointer>

#include "common/address_markers.h"
#include "common/async/precise_timer.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx222/parser.h"
#include "feature/devices/local_model/local_model.h"
#include "feature/devices/local_model/sx_matrix_names.h"
#include "services/shared_http_service.h"

namespace brelo::kx222 {

Json defaultSettings() {
  Json video = Json::object();
  for (int n = 1; n <= kPortCount; ++n) video["o" + std::to_string(n)] = std::to_string(n);
  video["group"] = "0";
  video["account"] = "admin";
  video["gui"] = "V1.0.3";
  video["mcu"] = "1V0";
  Json s = Json::object();
  s[paths::kVideo] = std::move(video);
  s[paths::kAudio] = Json{{"dec", "0"}};
  return s;
}

Json defaultPorts() { return sxDefaultPorts(kPortCount); }

Device::Device() : SxSentCookieLoginDriver(QStringLiteral("222"), SxLoginParams{QStringLiteral("0"), false, QStringLiteral("1")}) {
  inputCount = kPortCount;
  outputCount = kPortCount;
  presetCount = kPresetCount;
  settings() = defaultSettings();
  ports() = defaultPorts();
}

bool Device::isDemo() const { return item.ipaddr == QLatin1String(kDemoAddress); }

QCoro::Task<void> Device::getAllSettings(DeviceDriver&) {
  QPointer<Device> self(this);
  Json all = Json::object();
  for (const char* endpoint : {paths::kVideo, paths::kAudio}) {
    if (endpoint != std::string_view(paths::kVideo)) co_await preciseSleep(audioGap);
    if (!self) co_return;
    const QString name = QLatin1String(endpoint);
    all[endpoint] = co_await getSettings(name);
    if (!self) co_return;
  }
  debugLog(jsonEncode(all));
  settings() = std::move(all);
}

QCoro::Task<Json> Device::getSettings(QString endpoint) {
  const std::string key = endpoint.toStdString();
  const Json& s = settings();
  // Settings kept without this endpoint fall back to its default map.
  const Json fallback = s.is_object() && s.contains(key) && s[key].is_object() ? s[key] : defaultSettings()[key];
  if (isDemo()) co_return fallback;
  QString error;
  std::optional<Json> read;
  std::optional<int> refused;
  try {
    const QString url = QStringLiteral("http://") + item.ipaddr + QLatin1Char('/') + endpoint;
    const HttpResponse response = co_await SharedHttpService::get(url);
    if (response.statusCode >= 500) throw std::runtime_error("status " + std::to_string(response.statusCode));
    if (response.statusCode == 200)
      read = endpoint == QLatin1String(paths::kVideo) ? parseVideoReply(response.text) : parseAudioReply(response.text);
    else refused = response.statusCode;
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  if (read) co_return *read;
  if (refused) debugLog(QStringLiteral("Failed to get settings with status: %1").arg(*refused));
  else debugLog(QStringLiteral("Error during getSettings: ") + error);
  co_return fallback;
}

Json Device::parsePorts(const Json& s) {
  Json& p = ports();
  for (const char* kind : {"outputs", "inputs"})
    if (!p.contains(kind) || !p[kind].is_object()) p[kind] = Json::object();
  const Json video = s.is_object() && s.contains(paths::kVideo) ? s[paths::kVideo] : Json::object();
  for (int n = 1; n <= kPortCount; ++n) {
    const std::string k = std::to_string(n);
    Json& out = p["outputs"][k];
    const std::string o = "o" + k;
    if (video.is_object() && video.contains(o)) out["in"] = video[o];
    else out.erase("in");
    out["position"] = k;
  }
  for (int n = 1; n <= kPortCount; ++n) {
    const std::string k = std::to_string(n);
    Json list = Json::array();
    for (int o = 1; o <= outputCount; ++o) {
      const Json& out = p["outputs"][std::to_string(o)];
      if (out.contains("in") && out["in"].is_string() && out["in"].get<std::string>() == k)
        list.push_back(std::to_string(o));
    }
    p["inputs"][k]["out"] = std::move(list);
  }
  return p;
}

Json Device::parseSettings() const {
  Json copy = jsonDecode(jsonEncode(settings()));
  if (!copy.contains(paths::kVideo) || !copy[paths::kVideo].is_object()) copy[paths::kVideo] = Json::object();
  const Json& p = ports();
  for (int n = 1; n <= kPortCount; ++n) {
    const std::string k = std::to_string(n);
    const bool has = p.contains("outputs") && p["outputs"].contains(k) && p["outputs"][k].contains("in");
    copy[paths::kVideo]["o" + k] = has ? p["outputs"][k]["in"] : Json();
  }
  return copy;
}

QCoro::Task<bool> Device::postSetting(QString body, QString ip) {
  debugLog(QStringLiteral("postSetting: ") + body + QStringLiteral(", ") + QLatin1String(paths::kRouting) +
           QStringLiteral(", ") + ip);
  if (ip == QLatin1String(kDemoAddress)) co_return true;
  QString error;
  std::optional<HttpResponse> response;
  try {
    const QString url = QStringLiteral("http://") + ip + QLatin1Char('/') + QLatin1String(paths::kRouting) +
                        QString::number(QDateTime::currentMSecsSinceEpoch());
    const QString form = QStringLiteral("application/x-www-form-urlencoded");
    HttpOptions options;
    options.contentType = form;
    options.headers = HttpRequestHeaders{{QStringLiteral("Content-Type"), form},
                                         {QStringLiteral("Cookie"), cookie},
                                         {QStringLiteral("Accept"), QStringLiteral("*/*")},
                                         {QStringLiteral("Accept-Language"), QStringLiteral("en-US,en;q=0.9")},
                                         {QStringLiteral("Cache-Control"), QStringLiteral("no-cache")},
                                         {QStringLiteral("Pragma"), QStringLiteral("no-cache")}};
    const HttpBody data(body);
    response = co_await SharedHttpService::post(url, data, options);
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  if (!response) {
    debugLog(QStringLiteral("Error during post: ") + error);
    co_return false;
  }
  if (response->statusCode != 200) {
    debugLog(QStringLiteral("Post failed with status: %1").arg(response->statusCode));
    co_return false;
  }
  debugLog(QStringLiteral("Post successful: ") + response->text);
  co_return true;
}

QCoro::Task<bool> Device::setAudioDecoding(QString value) {
  settings()[paths::kAudio]["dec"] = value;
  const QString body = QLatin1String(lines::kAudioIis) + value + QLatin1String(lines::kAudioSpdif) + value;
  const QString c = cookie;
  const std::optional<QString> address = item.ipaddr;
  const QString path = QLatin1String(paths::kAudioSet);
  const HttpBody data(body);
  co_return co_await postWithCookie(c, address, path, data, 1);
}

}  // namespace brelo::kx222
