#include "feature/devices/kx551/page_logic.h"

#include <QPointer>

#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx551/constants.h"
#include "feature/devices/kx551/device.h"

namespace brelo::kx551 {

namespace page_logic_detail {

// received["<n>"]["<prefix><n>"], created when missing.
Json& entry(Json& settings, const char* prefix, int n) {
  const std::string k = std::to_string(n);
  Json& received = settings["received"];
  if (!received.is_object()) received = Json::object();
  Json& group = received[k];
  if (!group.is_object()) group = Json::object();
  Json& e = group[prefix + k];
  if (!e.is_object()) e = Json::object();
  return e;
}

const Json* findEntry(const Json& settings, const char* prefix, int n, const char* key) {
  const std::string k = std::to_string(n);
  if (!settings.is_object() || !settings.contains("received")) return nullptr;
  const Json& received = settings["received"];
  if (!received.is_object() || !received.contains(k) || !received[k].is_object()) return nullptr;
  const Json& group = received[k];
  const std::string name = prefix + k;
  if (!group.contains(name) || !group[name].is_object() || !group[name].contains(key)) return nullptr;
  return &group[name][key];
}

std::optional<int> intOf(const Json* v) {
  if (!v) return std::nullopt;
  if (v->is_number_integer()) return v->get<int>();
  if (v->is_string()) {
    bool ok = false;
    const int n = QString::fromStdString(v->get<std::string>()).toInt(&ok);
    if (ok) return n;
  }
  return std::nullopt;
}

constexpr const char* kOutputKeys[] = {"iis", "spdif"};

}  // namespace page_logic_detail
using namespace page_logic_detail;

std::optional<int> routedInput(const Json& settings, int output) { return intOf(findEntry(settings, "VO:", output, "IN")); }

int audioInputMode(const Json& settings, int input) {
  const std::optional<int> m = intOf(findEntry(settings, "AI:", input, "M"));
  return m && *m >= 0 && *m <= 2 ? *m : -1;
}

bool audioOutputOn(const Json& settings, int output, int button) {
  if (button < 0 || button > 1) return false;
  const std::optional<int> v = intOf(findEntry(settings, "AO:", output, kOutputKeys[button]));
  return v && *v == 1;
}

QString portName(const Json& ports, const char* kind, int n) {
  const std::string k = std::to_string(n);
  if (!ports.is_object() || !ports.contains(kind) || !ports[kind].is_object()) return {};
  const Json& group = ports[kind];
  if (!group.contains(k) || !group[k].is_object() || !group[k].contains("name")) return {};
  return jsonValueText(group[k]["name"]);
}

QStringList inputNames(const Json& ports) {
  QStringList out;
  if (!ports.is_object() || !ports.contains("inputs") || !ports["inputs"].is_object()) return out;
  for (const auto& [key, value] : ports["inputs"].items())
    out << (value.is_object() && value.contains("name") ? jsonValueText(value["name"]) : QString());
  return out;
}

TabActions::TabActions(DevicePtr device, QObject* parent) : QObject(parent), m_device(std::move(device)) {}

QCoro::Task<bool> TabActions::send(QString path, QString line, bool redrawAfter) {
  QPointer<TabActions> self(this);
  const DevicePtr device = m_device;
  m_lastCommand = line;
  const bool ok = co_await device->sendCommand(path, line);
  if (redrawAfter) device->refresh.increment();
  device->pauseTimer = false;
  if (self) Q_EMIT self->commandAnswered(line, ok);
  co_return ok;
}

QCoro::Task<bool> TabActions::chooseInput(int output, int input) {
  m_device->pauseTimer = true;
  entry(m_device->settings(), "VO:", output)["IN"] = input;
  debugLog(QString::number(input));
  const QString line = QStringLiteral("#video_d out%1 matrix=%2").arg(output).arg(input);
  const QString path = QLatin1String(paths::kVideo);
  co_return co_await send(path, line, true);
}

QCoro::Task<bool> TabActions::pressAudioInput(int input, int k) {
  m_device->pauseTimer = true;
  entry(m_device->settings(), "AI:", input)["M"] = k;
  m_device->refresh.increment();
  const QString line = QStringLiteral("#audio_d in%1 enc=%2").arg(input).arg(k);
  const QString path = QLatin1String(paths::kAudio);
  co_return co_await send(path, line, false);
}

QCoro::Task<bool> TabActions::pressAudioOutput(int output, int k) {
  if (k < 0 || k > 1) co_return false;
  m_lastCommand.clear();
  m_device->pauseTimer = true;
  const int value = audioOutputOn(m_device->settings(), output, k) ? 0 : 1;
  entry(m_device->settings(), "AO:", output)[kOutputKeys[k]] = value;
  m_device->refresh.increment();
  const QString line = QStringLiteral("#audio_d out%1 %2=%3").arg(output).arg(QLatin1String(kOutputKeys[k])).arg(value);
  const QString path = QLatin1String(paths::kAudio);
  co_return co_await send(path, line, false);
}

QCoro::Task<bool> TabActions::pressCec(int row, bool on) {
  if (row < 0 || row > 1) co_return false;
  m_device->pauseTimer = true;
  const QString line = QStringLiteral("#cec ") + QLatin1String(pageTexts::kCecTargets[row]) +
                       QLatin1String(on ? " onoff=1" : " onoff=0");
  const QString path = QLatin1String(paths::kCec);
  co_return co_await send(path, line, true);
}

}  // namespace brelo::kx551
