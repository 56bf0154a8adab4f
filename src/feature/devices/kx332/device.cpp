#include "feature/devices/kx332/device.h"

#include <QRandomGenerator>

#include "common/address_markers.h"
#include "common/app_shell.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "data/device_data.h"
#include "data/device_item.h"
#include "feature/devices/kx332/parser.h"
#include "feature/devices/local_model/local_model.h"
#include "feature/devices/local_model/sx_matrix_names.h"
#include "services/shared_http_service.h"

namespace brelo::kx332 {

namespace device_detail {

QString textAt(const Json& map, const std::string& key) {
  return map.is_object() && map.contains(key) && !map[key].is_null() ? jsonValueText(map[key]) : QString();
}

QString nameOf(const Json& ports, const char* kind, int n) {
  const std::string k = std::to_string(n);
  if (!ports.is_object() || !ports.contains(kind) || !ports[kind].contains(k)) return {};
  return textAt(ports[kind][k], "name");
}

}  // namespace device_detail
using namespace device_detail;

QString lgiQuery(const QString& user, const QString& password, int offset) {
  QString query = QString::number(offset);
  auto append = [&](const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) query += QString::number(offset + text.at(i).unicode() - i);
  };
  append(user);
  query += QLatin1Char(',');
  append(password);
  return query;
}

Json defaultSettings() { return Json{{paths::kStatusKey, defaultStatusRecord()}}; }

Json defaultPorts() { return sxDefaultPorts(kPortCount); }

Device::Device()
    : recordSaver([](DeviceItem record) -> QCoro::Task<bool> {
        co_return co_await DeviceData::updateDevice(record.id, record);
      }) {
  inputCount = kPortCount;
  outputCount = kPortCount;
  presetCount = kPresetCount;
  settings() = defaultSettings();
  ports() = defaultPorts();
}

bool Device::isDemo() const { return item.ipaddr == QLatin1String(kDemoAddress); }

// "." and "&" separate the status answer's names and fields.
QStringList Device::deniedInput() const {
  return {QStringLiteral("*"), QStringLiteral("."), QStringLiteral("&"), QStringLiteral(" "), QStringLiteral("\n")};
}

std::function<int()>& Device::offsetSource() {
  static std::function<int()> source = [] { return int(QRandomGenerator::global()->bounded(9)); };
  return source;
}

QCoro::Task<ConnResult> Device::login(DeviceItem record) {
  item = record;
  const QString url = QStringLiteral("http://") + record.ipaddr + QLatin1String(paths::kLogin) +
                      lgiQuery(record.usernameOrEmpty(), record.passwordOrEmpty(), offsetSource()());
  HttpOptions options;
  options.withCredentials = true;  // the query is the credentials: never logged
  std::optional<HttpResponse> response;
  try {
    response = co_await SharedHttpService::get(url, options);
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("exception: ") + QString::fromUtf8(e.what()));
  }
  if (!response) co_return ConnResult::exception;
  if (response->statusCode != 200) co_return ConnResult::ipError;
  co_return response->text == QLatin1String("1") ? ConnResult::success : ConnResult::nameOrPassError;
}

QCoro::Task<void> Device::getAllSettings(DeviceDriver&) {
  if (!isDemo()) {
    QPointer<Device> self(this);
    const QString key = QLatin1String(paths::kStatusKey);
    Json record = co_await getSettings(key);
    if (!self) co_return;
    try {
      shiftSources(record, 1);
      settings()[paths::kStatusKey] = std::move(record);
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("getAllSettings: ") + QString::fromUtf8(e.what()));
    }
  }
  parsePorts(settings());
}

QCoro::Task<Json> Device::getSettings(QString key) {
  const std::string k = key.toStdString();
  const Json& s = settings();
  Json previous = s.is_object() && s.contains(k) && s[k].is_object() ? s[k] : defaultStatusRecord();
  if (isDemo()) co_return previous;
  QString error;
  std::optional<Json> read;
  try {
    const QString url = QStringLiteral("http://") + item.ipaddr + QLatin1Char('/') + key;
    const HttpResponse response = co_await SharedHttpService::get(url);
    read = parseStatusAnswer(response.text);
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  if (read) co_return *read;
  debugLog(error);
  // The caller adds one to every source: the previous record comes back whole.
  try {
    shiftSources(previous, -1);
  } catch (const std::exception& e) {
    debugLog(QString::fromUtf8(e.what()));
  }
  co_return previous;
}

Json& Device::parseResponse(Json& s) {
  if (s.contains(paths::kStatusKey)) shiftSources(s[paths::kStatusKey], 1);
  return s;
}

Json Device::parsePorts(const Json& s) {
  Json& p = ports();
  if (!s.is_object() || !s.contains(paths::kStatusKey)) return p;
  const Json& r = s[paths::kStatusKey];
  for (const char* kind : {"outputs", "inputs"})
    if (!p.contains(kind) || !p[kind].is_object()) p[kind] = Json::object();
  for (int n = 1; n <= kPortCount; ++n) {
    const std::string k = std::to_string(n);
    Json& out = p["outputs"][k];
    out["in"] = textAt(r, "i" + k);
    out["position"] = k;
    out["name"] = textAt(r, "o" + k + "name");
    p["inputs"][k]["name"] = textAt(r, "i" + k + "name");
  }
  for (int n = 1; n <= kPortCount; ++n) {
    const std::string k = std::to_string(n);
    Json list = Json::array();
    for (int o = 1; o <= static_cast<int>(p["outputs"].size()); ++o) {
      const std::string ok = std::to_string(o);
      if (p["outputs"].contains(ok) && textAt(p["outputs"][ok], "in") == QString::fromStdString(k)) list.push_back(ok);
    }
    p["inputs"][k]["out"] = std::move(list);
  }
  return p;
}

Json& Device::parseSettings(const Json& p) {
  Json& r = settings()[paths::kStatusKey];
  if (!r.is_object()) r = defaultStatusRecord();
  for (int n = 1; n <= kPortCount; ++n) {
    const std::string k = std::to_string(n);
    const bool has = p.contains("outputs") && p["outputs"].contains(k) && p["outputs"][k].contains("in") &&
                     !p["outputs"][k]["in"].is_null();
    r["i" + k] = has ? p["outputs"][k]["in"] : Json(k);
    r["o" + k + "name"] = nameOf(p, "outputs", n);
  }
  for (int n = 1; n <= kPortCount; ++n) r["i" + std::to_string(n) + "name"] = nameOf(p, "inputs", n);
  return settings();
}

QCoro::Task<bool> Device::remoteSetPortNames(Json newPorts, QPointer<PageContext> context) {
  QPointer<Device> self(this);
  const QString address = item.ipaddr;
  debugLog(QStringLiteral("remoteSetPortNames, ") + address);
  debugLog(QStringLiteral("apply from ports, ") + address);
  refresh.setValue(0);
  bool any = false;
  for (int code = 1; code <= 2 * kPortCount; ++code) {
    const bool input = code <= kOutputCodeBase;
    const QString name = nameOf(newPorts, input ? "inputs" : "outputs", input ? code : code - kOutputCodeBase);
    const QString url = QStringLiteral("http://") + address + QLatin1String(paths::kRename) + QString::number(code) +
                        QLatin1Char('=') + name;
    const bool ok = co_await getGeneric(address, url);
    if (!self) co_return any || ok;
    any = any || ok;
  }
  if (isMounted(context)) {
    showNSnackbar(context.data(), QLatin1String(any ? texts::kCommandSent : texts::kCommandFailed));
    if (any) parseSettings(newPorts);
  }
  refresh.increment();
  co_return any;
}

QCoro::Task<bool> Device::route(QStringList outputs, QString input) {
  QPointer<Device> self(this);
  const QString address = item.ipaddr;
  const QString base = QStringLiteral("http://") + address;
  const int count = ports().contains("outputs") ? static_cast<int>(ports()["outputs"].size()) : kPortCount;
  if (outputs.size() == count) {
    const QString url = base + QLatin1String(paths::kRouteAll) + input + QLatin1String(paths::kRouteTail);
    co_return co_await getGeneric(address, url);
  }
  bool any = false;
  for (const QString& output : outputs) {
    const QString url =
        base + QLatin1String(paths::kRoute) + output + QLatin1Char('=') + input + QLatin1String(paths::kRouteTail);
    const bool ok = co_await getGeneric(address, url);
    if (!self) co_return any || ok;
    any = any || ok;
  }
  co_return any;
}

QCoro::Task<void> Device::saveModeOnPressed(int chooseId, QPointer<PageContext> context) {
  if (isDemo()) {
    showNSnackbar(context.data(), QLatin1String(texts::kDemoReadOnly));
    co_return;
  }
  QPointer<Device> self(this);
  const std::string n = std::to_string(chooseId + 1);
  Json& m = modes();
  if (!m.is_object()) m = Json::object();
  const Json copy = jsonDecode(jsonEncode(settings()));
  if (m.contains(n) && m[n].is_object() && m[n].contains("data") && m[n]["data"].is_object()) {
    m[n]["data"]["settings"] = copy;
  } else {
    debugLog(QStringLiteral("no saved modes found, generating"));
    m[n] = Json{{"name", "Preset " + n}, {"data", Json{{"settings", copy}}}};
  }
  const QString name = textAt(m[n], "name");
  item.modenamelist = jsonEncode(m);
  const DeviceItem record = item;
  co_await recordSaver(record);
  if (self && isMounted(context)) showNSnackbar(context.data(), QLatin1String(texts::kPresetSaved) + name);
}

QCoro::Task<void> Device::loadModeOnPressed(int chooseId, QPointer<PageContext> context) {
  if (isDemo()) {
    showNSnackbar(context.data(), QLatin1String(texts::kDemoReadOnly));
    co_return;
  }
  QPointer<Device> self(this);
  const int n = chooseId + 1;
  const std::string k = std::to_string(n);
  const Json& m = modes();
  const bool saved = m.is_object() && m.contains(k) && m[k].is_object() && m[k].contains("data") &&
                     m[k]["data"].is_object() && m[k]["data"].contains("settings") &&
                     m[k]["data"]["settings"].is_object();
  if (!saved) {
    showNSnackbar(context.data(), QLatin1String(texts::kNoPreset) + QString::number(n));
    co_return;
  }
  const Json s = m[k]["data"]["settings"];
  parsePorts(s);
  const QString address = item.ipaddr;
  debugLog(QStringLiteral("apply pressed, ") + address);
  debugLog(QStringLiteral("apply from modes, ") + address);
  refresh.setValue(0);
  const Json record = s.contains(paths::kStatusKey) ? s[paths::kStatusKey] : Json::object();
  const int count = static_cast<int>(ports()["outputs"].size());
  bool any = false;
  for (int o = 1; o <= count; ++o) {
    const QString url = QStringLiteral("http://") + address + QLatin1String(paths::kRoute) + QString::number(o) +
                        QLatin1Char('=') + textAt(record, "i" + std::to_string(o)) + QLatin1String(paths::kRouteTail);
    const bool ok = co_await getGeneric(address, url);
    if (!self) co_return;
    any = any || ok;
  }
  closeAllSnackbars();
  if (isMounted(context)) {
    showNSnackbar(context.data(), QLatin1String(any ? texts::kCommandSent : texts::kCommandFailed));
    if (any) parseSettings(ports());
  }
  refresh.increment();
}

}  // namespace brelo::kx332
