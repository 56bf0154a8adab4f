#include "feature/devices/kx435/device.h"

#include <tuple>

#include <QDateTime>
#include <QPointer>

#include "common/address_markers.h"
#include "common/app_shell.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/local_model/local_model.h"
#include "feature/devices/local_model/sx_binary_matrix.h"
#include "services/shared_http_service.h"

namespace brelo::kx435 {

namespace kx435_detail {

constexpr const char* kNameLine = "#name%1 str=%2";
constexpr const char* kPresetLine = "#preset:%1 exe=%2";
constexpr int kPresetNameBase = 12;
constexpr int kOutputNameBase = kInputs;

Json nameList(const char* prefix, int count) {
  Json l = Json::array();
  for (int n = 1; n <= count; ++n) l.push_back(prefix + std::to_string(n));
  return l;
}

QString textAt(const Json& list, int k) {
  if (!list.is_array() || k < 0 || static_cast<std::size_t>(k) >= list.size() || !list[k].is_string()) return QString();
  return QString::fromStdString(list[k].get<std::string>());
}

}  // namespace kx435_detail
using namespace kx435_detail;

Json defaultSettings() {
  Json sources = Json::array();
  for (int k = 0; k < kRouted; ++k) sources.push_back(k);
  Json names = Json{{"inputs", nameList("Input", kInputs)},
                    {"outputs", nameList("Output", kOutputs)},
                    {"presets", nameList("Preset", kPresets)}};
  return Json{{keys::kBinary, Json{{keys::kSources, std::move(sources)}}}, {keys::kName, std::move(names)}};
}

Device::Device() : SxLoginDriver(QStringLiteral("435"), SxLoginParams{QStringLiteral("1"), true, QStringLiteral("0")}) {
  inputCount = kInputs;
  outputCount = kOutputs;
  presetCount = kPresets;
  settings() = defaultSettings();
  parsePorts(settings());
}

bool Device::isDemo() const { return item.ipaddr == QLatin1String(kDemoAddress); }

// "#" starts the next command line on the device.
QStringList Device::deniedInput() const { return {QStringLiteral("#")}; }

QCoro::Task<ConnResult> Device::login(DeviceItem record) {
  QPointer<Device> self(this);
  const ConnResult result = co_await SxLoginDriver::login(record);
  if (self && result == ConnResult::success) self->cookie = sxLoginCookie(record, sxParams().base64Encrypt);
  co_return result;
}

QCoro::Task<void> Device::getAllSettings(DeviceDriver&) {
  parsePorts(settings());
  co_return;
}

Json Device::parsePorts(const Json& s) {
  Json& p = ports();
  if (!p.is_object()) p = Json::object();
  for (const char* kind : {"outputs", "inputs"})
    if (!p.contains(kind) || !p[kind].is_object()) p[kind] = Json::object();
  const Json names = s.is_object() && s.contains(keys::kName) ? s[keys::kName] : Json::object();
  for (int n = 1; n <= kInputs; ++n) {
    Json& in = p["inputs"][std::to_string(n)];
    const QString name = textAt(names.value("inputs", Json()), n - 1);
    if (!name.isEmpty() || !in.contains("name")) in["name"] = name.toStdString();
  }
  const Json sources = s.is_object() && s.contains(keys::kBinary) && s[keys::kBinary].contains(keys::kSources)
                           ? s[keys::kBinary][keys::kSources]
                           : Json::array();
  for (int n = 1; n <= kOutputs; ++n) {
    Json& out = p["outputs"][std::to_string(n)];
    const QString name = textAt(names.value("outputs", Json()), n - 1);
    if (!name.isEmpty() || !out.contains("name")) out["name"] = name.toStdString();
    if (n <= kRouted && sources.is_array() && static_cast<std::size_t>(n - 1) < sources.size() &&
        sources[n - 1].is_number_integer())
      out["in"] = sources[n - 1];
  }
  return p;
}

QCoro::Task<bool> Device::postSetting(QString command, QString group, QString ip) {
  debugLog(QLatin1String(texts::kPostLog) + command + QStringLiteral(", ") + group + QStringLiteral(", ") + ip);
  if (ip == QLatin1String(kDemoAddress)) co_return true;
  std::optional<HttpResponse> response;
  QString error;
  try {
    const QString url =
        QStringLiteral("http://") + ip + QLatin1Char('/') + group + QString::number(QDateTime::currentMSecsSinceEpoch());
    const QString form = QLatin1String(LocalModelTexts::kFormContentType);
    HttpOptions options;
    options.contentType = form;
    options.headers = HttpRequestHeaders{{QStringLiteral("Content-Type"), form},
                                         {QStringLiteral("Cookie"), cookie},
                                         {QStringLiteral("accept"), QStringLiteral("*/*")},
                                         {QStringLiteral("accept-language"), QStringLiteral("en-US,en;q=0.9")},
                                         {QStringLiteral("cache-control"), QStringLiteral("no-cache")},
                                         {QStringLiteral("isajax"), QStringLiteral("yes")},
                                         {QStringLiteral("pragma"), QStringLiteral("no-cache")}};
    const HttpBody data(command);
    response = co_await SharedHttpService::post(url, data, options);
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  // A refusal is a failure, whatever the device wrote back.
  const bool ok = response && response->statusCode == 200;
  if (!response) debugLog(QStringLiteral("postSetting error: ") + error);
  showRSnackbar(QLatin1String(ok ? texts::kCommandSent : texts::kChangeFailed));
  co_return ok;
}

QCoro::Task<bool> Device::remoteSetPortNames(Json edited, QPointer<PageContext> context) {
  Q_UNUSED(context);
  QPointer<Device> self(this);
  const Json names = settings().value(keys::kName, Json::object());
  QStringList lines;
  std::vector<std::pair<std::string, int>> changed;
  for (auto [kind, count, base] : {std::tuple{"inputs", kInputs, 0}, std::tuple{"outputs", kOutputs, kOutputNameBase}}) {
    for (int n = 1; n <= count; ++n) {
      const std::string key = std::to_string(n);
      if (!edited.contains(kind) || !edited[kind].contains(key) || !edited[kind][key].contains("name") ||
          !edited[kind][key]["name"].is_string())
        continue;
      const QString name = QString::fromStdString(edited[kind][key]["name"].get<std::string>());
      if (name == textAt(names.value(kind, Json()), n - 1)) continue;
      lines << QString::fromLatin1(kNameLine).arg(base + n - 1).arg(name);
      changed.emplace_back(kind, n - 1);
    }
  }
  if (lines.isEmpty()) co_return true;
  const QString body = lines.join(QString());
  const QString group = QLatin1String(paths::kInput);
  const QString ip = item.ipaddr;
  const bool ok = co_await postSetting(body, group, ip);
  if (!self) co_return false;
  if (ok)
    for (const auto& [kind, k] : changed) {
      Json& list = settings()[keys::kName][kind];
      if (list.is_array() && static_cast<std::size_t>(k) < list.size())
        list[k] = edited[kind][std::to_string(k + 1)]["name"];
    }
  refresh.increment();
  co_return ok;
}

QCoro::Task<bool> Device::remoteSetPresetNames(Json edited, QPointer<PageContext> context) {
  Q_UNUSED(context);
  QPointer<Device> self(this);
  const Json reported = settings().value(keys::kName, Json::object()).value("presets", Json::array());
  QStringList lines;
  std::vector<int> changed;
  for (int n = 1; n <= kPresets; ++n) {
    const std::string key = std::to_string(n);
    if (!edited.contains(key) || !edited[key].is_object() || !edited[key].contains("name") ||
        !edited[key]["name"].is_string())
      continue;
    const QString name = QString::fromStdString(edited[key]["name"].get<std::string>());
    if (name == textAt(reported, n - 1)) continue;
    lines << QString::fromLatin1(kNameLine).arg(kPresetNameBase + n - 1).arg(name);
    changed.push_back(n - 1);
  }
  if (lines.isEmpty()) co_return true;
  const QString body = lines.join(QString());
  const QString group = QLatin1String(paths::kInput);
  const QString ip = item.ipaddr;
  const bool ok = co_await postSetting(body, group, ip);
  if (!self || !ok) co_return false;
  for (int k : changed) {
    Json& list = settings()[keys::kName]["presets"];
    if (list.is_array() && static_cast<std::size_t>(k) < list.size()) list[k] = edited[std::to_string(k + 1)]["name"];
  }
  co_await getAllSettings(*this);
  co_return true;
}

QCoro::Task<void> Device::onPressedLoadMode(int chooseId, QString ipaddr) { co_await sendPreset(chooseId, ipaddr, false); }
QCoro::Task<void> Device::onPressedSaveMode(int chooseId, QString ipaddr) { co_await sendPreset(chooseId, ipaddr, true); }

QCoro::Task<void> Device::sendPreset(int chooseId, QString ipaddr, bool save) {
  if (ipaddr == QLatin1String(kDemoAddress)) {
    debugLog(QLatin1String(save ? "demo mode save" : "demo mode load"));
    co_return;
  }
  const QString line = QString::fromLatin1(kPresetLine).arg(chooseId + 1).arg(save ? 1 : 0);
  const QString group = QLatin1String(paths::kPreset);
  co_await postSetting(line, group, ipaddr);
}

}  // namespace brelo::kx435
