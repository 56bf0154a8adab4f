#include "feature/devices/kx965/device.h"

#include <stdexcept>

#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"
#include "common/common_func.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "data/device_item.h"
#include "services/shared_http_service.h"

namespace brelo::kx965 {

namespace kx965_detail {

Json numbered(const char* prefix, int count, const std::function<std::string(int)>& value) {
  Json out = Json::object();
  for (int n = 1; n <= count; ++n) out[prefix + std::to_string(n)] = value(n);
  return out;
}

void mergeInto(Json& target, const Json& more) {
  for (auto it = more.begin(); it != more.end(); ++it) target[it.key()] = *it;
}

}  // namespace kx965_detail

using namespace kx965_detail;

Json constructorSettings() {
  Json splicing = Json::object();
  mergeInto(splicing, numbered("s_x", 4, [](int) { return std::string("1"); }));
  mergeInto(splicing, numbered("s_y", 4, [](int) { return std::string("1"); }));
  mergeInto(splicing, numbered("s_g", 4, [](int) { return std::string("0"); }));
  splicing["in"] = "2";
  mergeInto(splicing, numbered("m", kOutputCount, [](int n) { return std::to_string(n - 1); }));
  Json mirror = numbered("m", 4, [](int) { return std::string("0"); });
  mergeInto(mirror, numbered("x", 4, [](int) { return std::string("22"); }));
  mergeInto(mirror, numbered("y", 4, [](int) { return std::string("22"); }));
  Json settings = Json::object();
  settings[pages::kSplicing] = std::move(splicing);
  settings[pages::kMirror] = std::move(mirror);
  settings[pages::kRotate] = numbered("r", kOutputCount, [](int) { return std::string("0"); });
  settings[pages::kFormat] = numbered("f", kOutputCount, [](int) { return std::string("6"); });
  settings[pages::kEdid] = numbered("e", kInputCount, [](int) { return std::string("0"); });
  settings[pages::kAudio] = Json::object();
  settings[pages::kNetwork] = Json::object();
  return settings;
}

QString loginCookie(const QString& user, const QString& password) {
  return QLatin1String(kCookieName) + base64UrlEncode(user) + QLatin1String(kCookiePassword) + base64UrlEncode(password);
}

QStringList pollPages() {
  return {QLatin1String(pages::kSplicing), QLatin1String(pages::kMirror), QLatin1String(pages::kRotate),
          QLatin1String(pages::kFormat),   QLatin1String(pages::kEdid),   QLatin1String(pages::kAudio)};
}

Device::Device() : SxLoginDriver(QStringLiteral("965"), SxLoginParams{QStringLiteral("0"), true, QStringLiteral("6")}) {
  outputCount = kOutputCount;
  inputCount = kInputCount;
  settings() = constructorSettings();
  Json outputs = Json::object();
  for (int n = 1; n <= kOutputCount; ++n)
    outputs[std::to_string(n)] = Json{{"name", "Output" + std::to_string(n)}, {"in", ""}, {"position", ""}};
  ports() = Json{{"outputs", std::move(outputs)}, {"inputs", Json{{"1", Json{{"name", "Input1"}}}}}};
  modes() = Json::object();
}

QCoro::Task<ConnResult> Device::login(DeviceItem record) {
  item = record;
  QPointer<Device> self(this);
  const ConnResult result = co_await SxLoginDriver::login(record);
  if (!self) co_return result;
  if (result == ConnResult::success) {
    cookie = record.username && record.password ? loginCookie(*record.username, *record.password) : QString();
  }
  co_return result;
}

void Device::init() {
  if (!item.portnamelist.isEmpty()) {
    try {
      Json saved = jsonDecode(item.portnamelist);
      if (!saved.is_object()) throw std::runtime_error("not a map");
      settings() = std::move(saved);
    } catch (const std::exception& e) {
      debugLog(QLatin1String(logs::kBadPortNameList) + QString::fromUtf8(e.what()));
    }
  }
  parsePorts(settings());
  startDetached(getAllSettings(), QStringLiteral("KX965 getAllSettings"));
}

bool Device::isDemo() const { return item.ipaddr == QLatin1String(kDemoAddress); }

QCoro::Task<void> Device::getAllSettings(DeviceDriver&) { return getAllSettings(); }

QCoro::Task<void> Device::getAllSettings() {
  if (isDemo()) {
    refresh.increment();
    co_return;
  }
  QPointer<Device> self(this);
  const QString host = item.ipaddr;
  for (const QString& page : pollPages()) {
    const QString url = QStringLiteral("http://") + host + QLatin1Char('/') + page;
    try {
      const HttpResponse reply = co_await SharedHttpService::get(url);
      if (!self) co_return;
      if (reply.statusCode != 200) {
        debugLog(QLatin1String(logs::kPollStopped) + page + QStringLiteral(": status %1").arg(reply.statusCode));
        break;
      }
      settings()[page.toStdString()] = extractKeyValuePairs(reply.text);
    } catch (const std::exception& e) {
      if (!self) co_return;
      debugLog(QLatin1String(logs::kPollStopped) + page + QStringLiteral(": ") + QString::fromUtf8(e.what()));
      break;
    }
    co_await preciseSleep(pageGap);
    if (!self) co_return;
  }
  parsePorts(settings());
  refresh.increment();
}

Json Device::parsePorts(const Json& source) {
  const Json splicing = source.is_object() && source.contains(pages::kSplicing) ? source[pages::kSplicing] : Json::object();
  Json& outputs = ports()["outputs"];
  if (!outputs.is_object()) outputs = Json::object();
  for (int n = 1; n <= kOutputCount; ++n) {
    Json& out = outputs[std::to_string(n)];
    if (!out.is_object()) out = Json{{"name", "Output" + std::to_string(n)}};
    const std::string m = "m" + std::to_string(n);
    out["position"] = splicing.is_object() && splicing.contains(m) ? splicing[m] : Json();
    out["in"] = splicing.is_object() && splicing.contains("in") ? splicing["in"] : Json();
  }
  return ports();
}

}  // namespace brelo::kx965
