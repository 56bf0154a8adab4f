#include "feature/devices/kx551/device.h"

#include <algorithm>

#include <QDateTime>

#include "common/address_markers.h"
#include "common/app_shell.h"
#include "common/async/precise_timer.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "data/device_item.h"
#include "feature/devices/local_model/local_model.h"
#include "services/shared_http_service.h"

namespace brelo::kx551 {

namespace device_detail {

// Equal texts, compared in a time that does not depend on where they differ.
bool sameText(const QString& a, const QString& b) {
  const QByteArray x = a.toUtf8();
  const QByteArray y = b.toUtf8();
  const qsizetype n = std::max(x.size(), y.size());
  unsigned diff = x.size() == y.size() ? 0u : 1u;
  for (qsizetype i = 0; i < n; ++i) {
    const unsigned char cx = i < x.size() ? static_cast<unsigned char>(x[i]) : 0;
    const unsigned char cy = i < y.size() ? static_cast<unsigned char>(y[i]) : 0;
    diff |= static_cast<unsigned>(cx ^ cy);
  }
  return diff == 0;
}

QString textAt(const Json& map, const std::string& key) {
  return map.is_object() && map.contains(key) ? jsonValueText(map[key]) : QString();
}

}  // namespace device_detail
using namespace device_detail;

Json defaultSettings() {
  Json received = Json::object();
  for (int n = 1; n <= kPortCount; ++n) {
    const std::string k = std::to_string(n);
    received[k] = Json{{"VO:" + k, Json{{"IN", n}}},
                       {"E:" + k, Json{{"M", 2}, {"D", n}}},
                       {"AI:" + k, Json{{"M", 1}}},
                       {"AO:" + k, Json{{"HDMI", 1}, {"iis", 1}, {"spdif", 1}}}};
  }
  return Json{{"received", std::move(received)}};
}

Json defaultPorts() {
  Json outputs = Json::object();
  Json inputs = Json::object();
  for (int n = 1; n <= kPortCount; ++n) {
    const std::string k = std::to_string(n);
    outputs[k] = Json{{"name", "Output" + k}, {"in", std::to_string(n - 1)}};
  }
  for (int n = 1; n <= kPortCount; ++n) inputs[std::to_string(n)] = Json{{"name", "Input" + std::to_string(n)}};
  return Json{{"outputs", std::move(outputs)}, {"inputs", std::move(inputs)}};
}

Json defaultModes() {
  Json modes = Json::object();
  for (int n = 1; n <= kPortCount; ++n)
    modes[std::to_string(n)] = Json{{"val", n}, {"name", "mode" + std::to_string(n)}, {"data", Json::object()}};
  return modes;
}

Device::Device() {
  inputCount = kPortCount;
  outputCount = kPortCount;
  presetCount = kPortCount;
  settings() = defaultSettings();
  ports() = defaultPorts();
  modes() = defaultModes();
}

bool Device::isDemo() const { return item.ipaddr == QLatin1String(kDemoAddress); }

QStringList Device::deniedInput() const { return {QStringLiteral(":"), QStringLiteral(";"), QStringLiteral("#")}; }

QCoro::Task<ConnResult> Device::login(DeviceItem record) {
  item = record;
  if (record.ipaddr == QLatin1String(kDemoAddress)) co_return ConnResult::success;
  // The reply carries the matrix's accounts: it is read here and nowhere
  // logged or kept.
  QString reply;
  bool answered = false;
  try {
    const QString url = QStringLiteral("http://") + record.ipaddr + QLatin1String(paths::kAccounts);
    const HttpResponse response = co_await SharedHttpService::get(url);
    reply = response.text;
    answered = true;
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("KX551 login failed: ") + QString::fromUtf8(e.what()));
  }
  if (!answered) co_return ConnResult::failed;
  const std::optional<QList<Account>> accounts = parseAccounts(reply);
  reply.fill(QLatin1Char(' '));
  if (!accounts) co_return ConnResult::failed;
  const QString user = record.usernameOrEmpty();
  const QString password = record.passwordOrEmpty();
  // Every account is compared, whole, whatever matched before.
  bool matched = false;
  for (const Account& account : *accounts)
    matched = (sameText(account.user, user) & sameText(account.password, password)) | matched;
  co_return matched ? ConnResult::success : ConnResult::nameOrPassError;
}

QCoro::Task<void> Device::getAllSettings(DeviceDriver&) { co_await readAllSettings(); }

QCoro::Task<std::optional<Json>> Device::readAllSettings() {
  if (isDemo()) co_return Json(settings());
  QPointer<Device> self(this);
  std::optional<HttpResponse> response;
  QString failure;
  try {
    const QString url = QStringLiteral("http://") + item.ipaddr + QLatin1String(paths::kStatus) +
                        QString::number(QDateTime::currentMSecsSinceEpoch());
    response = co_await SharedHttpService::get(url);
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  if (!self) co_return std::nullopt;
  if (!failure.isEmpty()) {
    debugLog(QStringLiteral("KX551 getAllSettings: ") + failure);
    co_return Json(settings());
  }
  if (response->statusCode != 200) co_return std::nullopt;
  try {
    const std::optional<Json> received = parseStatusReply(response->text);
    if (received) {
      settings()["received"] = *received;
      settings()["names"] = namesFromReceived(*received);
      parsePorts(settings());
      parsePresets(settings());
    }
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("KX551 getAllSettings: ") + QString::fromUtf8(e.what()));
  }
  co_return Json(settings());
}

Json Device::parsePorts(const Json& s) {
  const Json r = s.is_object() && s.contains("received") ? s["received"] : Json::object();
  Json& p = ports();
  for (const char* kind : {"inputs", "outputs"})
    if (!p.contains(kind) || !p[kind].is_object()) p[kind] = Json::object();
  // A name the status does not carry (the demo, a matrix that did not answer)
  // stays the one held: the record's names are the user's. Only a port with
  // no name at all takes its default.
  auto setName = [&r](Json& port, const std::string& key, const QString& fallback) {
    if (r.contains(key)) port["name"] = textAt(r, key);
    else if (!port.is_object() || !port.contains("name") || !port["name"].is_string()) port["name"] = fallback;
  };
  for (int n = 1; n <= kPortCount; ++n) {
    const std::string k = std::to_string(n);
    setName(p["inputs"][k], "port_i" + k, QStringLiteral("Input%1").arg(n));
    setName(p["outputs"][k], "port_ohdmi" + k, QStringLiteral("Output%1").arg(n));
    if (r.contains(k) && r[k].is_object() && r[k].contains("VO:" + k) && r[k]["VO:" + k].is_object() &&
        r[k]["VO:" + k].contains("IN"))
      p["outputs"][k]["in"] = jsonValueText(r[k]["VO:" + k]["IN"]);
  }
  return p;
}

Json Device::parsePresets(const Json& s) {
  const Json r = s.is_object() && s.contains("received") ? s["received"] : Json::object();
  Json& m = modes();
  if (!m.is_object()) m = Json::object();
  const int count = static_cast<int>(m.size());
  for (int n = 1; n <= count; ++n) {
    const std::string key = "grp" + std::to_string(n);
    if (r.contains(key)) m[std::to_string(n)]["name"] = jsonValueText(r[key]);
  }
  return m;
}

QCoro::Task<bool> Device::sendCommand(QString path, QString line) {
  const HttpBody body(line);
  const QString address = item.ipaddr;
  co_return co_await postGeneric(body, address, path);
}

QCoro::Task<bool> Device::remoteSetPortNames(Json newPorts, QPointer<PageContext> context) {
  QPointer<Device> self(this);
  const QString address = item.ipaddr;
  debugLog(QStringLiteral("remoteSetPortNames, ") + address);
  auto nameOf = [&newPorts](const char* kind, int n) {
    const Json& group = newPorts.is_object() && newPorts.contains(kind) ? newPorts[kind] : Json();
    const std::string k = std::to_string(n);
    return group.is_object() && group.contains(k) ? textAt(group[k], "name") : QString();
  };
  QString body;
  for (int n = 1; n <= kPortCount; ++n) body += QStringLiteral("#port in%1 name=").arg(n) + nameOf("inputs", n);
  for (int n = 1; n <= kPortCount; ++n) body += QStringLiteral("#port hdmi%1 name=").arg(n) + nameOf("outputs", n);
  body += QLatin1Char('#');
  debugLog(QStringLiteral("apply from ports, ") + address);
  const QString path = QLatin1String(paths::kVideo);
  const bool ok = co_await sendCommand(path, body);
  if (!self) co_return ok;
  showNSnackbar(context.data(), QLatin1String(ok ? texts::kCommandSent : texts::kCommandFailed));
  refresh.increment();
  co_return ok;
}

QCoro::Task<bool> Device::remoteSetPresetNames(Json newModes, QPointer<PageContext> context) {
  QPointer<Device> self(this);
  const QString address = item.ipaddr;
  debugLog(QStringLiteral("remoteSetPresetNames, ") + address);
  debugLog(QStringLiteral("apply from modes, ") + address);
  // Before any status read the device's names are unknown: every name counts
  // as changed.
  const Json& s = settings();
  const bool known = s.is_object() && s.contains("names") && s["names"].is_object() &&
                     s["names"].contains("presets") && s["names"]["presets"].is_array();
  const Json deviceNames = known ? s["names"]["presets"] : Json::array();
  bool anySent = false;
  bool first = true;
  for (int n = 1; n <= kPortCount; ++n) {
    const std::string k = std::to_string(n);
    const QString name = newModes.is_object() && newModes.contains(k) ? textAt(newModes[k], "name") : QString();
    const bool same = known && deviceNames.size() >= static_cast<size_t>(n) &&
                      jsonValueText(deviceNames[static_cast<size_t>(n - 1)]) == name;
    if (same) continue;
    if (!first) co_await preciseSleep(presetNameGap);
    if (!self) co_return anySent;
    first = false;
    const QString path = QLatin1String(paths::kVideo);
    const QString line = QStringLiteral("#group%1 name=").arg(n) + name;
    const bool ok = co_await sendCommand(path, line);
    if (!self) co_return anySent || ok;
    anySent = anySent || ok;
  }
  showNSnackbar(context.data(), QLatin1String(anySent ? texts::kCommandSent : texts::kCommandFailed));
  refresh.increment();
  co_return anySent;
}

}  // namespace brelo::kx551
