#include "feature/devices/kx799/page_states.h"

#include "common/app_shell.h"
#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"
#include "common/json.h"
#include "common/user_lock.h"
#include "feature/devices/kx799/audio_page_state.h"
#include "feature/devices/kx799/device.h"

namespace brelo::kx799 {

namespace kx799_tabs_detail {

QString nameIn(const Device& device, const char* group, int i) {
  const Json& ports = device.ports();
  const std::string k = std::to_string(i + 1);
  if (!ports.is_object() || !ports.contains(group) || !ports[group].is_object()) return {};
  const Json& g = ports[group];
  if (!g.contains(k) || !g[k].is_object()) return {};
  const Json& name = g[k].value("name", Json());
  return name.is_string() ? QString::fromStdString(name.get<std::string>()) : QString();
}

Json eightOf(const Json& value) {
  Json list = Json::array();
  for (int i = 0; i < kPortCount; ++i) list.push_back(value);
  return list;
}

// On when the list is missing or too short, else when the element is not 0.
bool onOrMissing(const Json& settings, const char* key, int i) {
  if (!settings.is_object() || !settings.contains(key)) return true;
  const Json& list = settings[key];
  if (!list.is_array() || i >= static_cast<int>(list.size())) return true;
  return listInt(list, i, 0) != 0;
}

const Json* nameList(const Device& device, const char* key) {
  const Json& s = device.settings();
  if (!s.is_object() || !s.contains("name") || !s["name"].is_object()) return nullptr;
  const Json& n = s["name"];
  if (!n.contains(key) || !n[key].is_array()) return nullptr;
  return &n[key];
}

QString jsonText(const Json& v) {
  if (v.is_string()) return QString::fromStdString(v.get<std::string>());
  return QString::fromStdString(v.dump());
}

}  // namespace kx799_tabs_detail
using namespace kx799_tabs_detail;

QString outputLabel(const Device& device, int i) {
  const QString n = nameIn(device, "outputs", i);
  return n.isEmpty() ? QStringLiteral("Output%1").arg(i + 1) : n;
}

QString inputName(const Device& device, int i) {
  const QString n = nameIn(device, "inputs", i);
  return n.isEmpty() ? QStringLiteral("Input%1").arg(i + 1) : n;
}

TabState::TabState(DevicePtr device, QPointer<PageContext> context, const char* lockKey, QObject* parent)
    : QObject(parent), m_device(std::move(device)), m_context(std::move(context)), m_lockKey(lockKey) {}

bool TabState::guard() {
  if (checkUserLock(m_device->item, QLatin1String(m_lockKey))) return true;
  showNSnackbar(m_context.data(), QLatin1String(tabs::kLockedText));
  // The control already shows the refused choice (a flipped switch, a
  // picked entry): redraw the stored values over it.
  Q_EMIT changed();
  return false;
}

void TabState::schedulePauseReset() {
  std::weak_ptr<Device> weak = m_device;
  // On the driver: the reset runs also after the tab has gone.
  preciseSingleShot(pauseReset, m_device.get(), [weak] {
    if (auto d = weak.lock()) d->pauseTimer = false;
  });
}

// --- Video ---

VideoPageState::VideoPageState(DevicePtr device, QPointer<PageContext> context, QObject* parent)
    : TabState(std::move(device), std::move(context), tabs::kVideoLock, parent) {}

int VideoPageState::shownInput(int i) const {
  const Json& outputs = m_device->ports().value("outputs", Json::object());
  const std::string k = std::to_string(i + 1);
  int in = 1;
  if (outputs.is_object() && outputs.contains(k) && outputs[k].is_object()) {
    bool ok = false;
    const int v = jsonText(outputs[k].value("in", Json())).trimmed().toInt(&ok);
    if (ok) in = v;
  }
  return std::clamp(in, 1, kPortCount);
}

bool VideoPageState::hdmiOn(int i) const { return onOrMissing(m_device->settings(), "onoff_out", i); }

void VideoPageState::send(const QString& line, const char* path) {
  m_lastCommand = line;
  startDetached(m_device->postCommand(line, QLatin1String(path)), QStringLiteral("KX799 video"));
  schedulePauseReset();
}

void VideoPageState::chooseInput(int i, int k) {
  if (!guard()) return;
  m_device->pauseTimer = true;
  Json& s = m_device->settings();
  Json& outputs = m_device->ports()["outputs"];
  if (i == tabs::kAll) {
    s["source_mx"] = eightOf(k - 1);
    if (outputs.is_object())
      for (auto& [key, out] : outputs.items())
        if (out.is_object() && out.contains("in") && !out["in"].is_null()) out["in"] = std::to_string(k);
  } else {
    if (outputs.is_object()) outputs[std::to_string(i + 1)]["in"] = std::to_string(k);
    if (s.contains("source_mx")) setListAt(s["source_mx"], i, k - 1);
  }
  m_device->refresh.increment();
  send(QStringLiteral("#video_d out%1 source=%2").arg(i).arg(k - 1), tabs::kVideoPath);
}

void VideoPageState::setHdmi(int i, bool on) {
  if (!guard()) return;
  m_device->pauseTimer = true;
  Json& s = m_device->settings();
  if (i == tabs::kAll) s["onoff_out"] = eightOf(on ? 1 : 0);
  else if (s.contains("onoff_out")) setListAt(s["onoff_out"], i, on ? 1 : 0);
  Q_EMIT changed();
  send(QStringLiteral("#video_d out%1 onoff=%2").arg(i).arg(on ? 1 : 0), tabs::kOutputPath);
}

// --- Input ---

InputPageState::InputPageState(DevicePtr device, QPointer<PageContext> context, QObject* parent)
    : TabState(std::move(device), std::move(context), tabs::kInputLock, parent) {}

bool InputPageState::videoOn(int i) const { return onOrMissing(m_device->settings(), "onoff_in", i); }

QString InputPageState::currentEdid(int i) const {
  const Json* current = nameList(*m_device, "currentEdid");
  if (current && i < static_cast<int>(current->size())) return jsonText((*current)[static_cast<size_t>(i)]);
  return QStringLiteral("EDID");
}

QString InputPageState::edidMenuLabel(int v) const {
  QString kind;
  if (v < 4) kind = QStringLiteral("Default %1").arg(v + 1);
  else if (v < 8) kind = QStringLiteral("User %1").arg(v - 3);
  else kind = QStringLiteral("Output %1").arg(v - 7);
  const Json* edids = nameList(*m_device, "edids");
  const QString name = edids && v < static_cast<int>(edids->size()) ? jsonText((*edids)[static_cast<size_t>(v)])
                                                                    : QStringLiteral("EDID%1").arg(v + 1);
  return kind + QStringLiteral(":\n") + name;
}

QCoro::Task<void> InputPageState::setVideo(int i, bool on) {
  if (!guard()) co_return;
  QPointer<InputPageState> self(this);
  Json& s = m_device->settings();
  if (i == tabs::kAll) s["onoff_in"] = eightOf(on ? 1 : 0);
  else if (s.contains("onoff_in")) setListAt(s["onoff_in"], i, on ? 1 : 0);
  const DevicePtr device = m_device;
  const auto delay = pauseReset;
  device->pauseTimer = true;
  const QString line = QStringLiteral("#video_d in%1 onoff=%2").arg(i).arg(on ? 1 : 0);
  const QString path = QLatin1String(tabs::kVideoPath);
  co_await device->postCommand(line, path);
  if (self) Q_EMIT changed();
  std::weak_ptr<Device> weak = device;
  preciseSingleShot(delay, device.get(), [weak] {
    if (auto d = weak.lock()) d->pauseTimer = false;
  });
}

QCoro::Task<void> InputPageState::copyEdid(int i, int v) {
  if (!guard()) co_return;
  QPointer<InputPageState> self(this);
  Json& s = m_device->settings();
  const Json* edids = nameList(*m_device, "edids");
  if (s.is_object() && s.contains("name") && s["name"].is_object()) {
    Json& names = s["name"];
    const bool haveEdid = edids && v < static_cast<int>(edids->size());
    if (i == tabs::kAll) {
      if (haveEdid) names["currentEdid"] = eightOf(jsonText((*edids)[static_cast<size_t>(v)]).toStdString());
    } else if (haveEdid && names.contains("currentEdid") && names["currentEdid"].is_array() &&
               i < static_cast<int>(names["currentEdid"].size())) {
      names["currentEdid"][static_cast<size_t>(i)] = jsonText((*edids)[static_cast<size_t>(v)]).toStdString();
    }
  }
  const DevicePtr device = m_device;
  const QPointer<PageContext> context = m_context;
  const auto delay = pauseReset;
  device->pauseTimer = true;
  const QString line = QStringLiteral("#edid_d in%1 source=%2").arg(i).arg(v);
  const QString path = QLatin1String(tabs::kInputPath);
  const bool ok = co_await device->postCommand(line, path);
  if (self && isMounted(context)) {
    Q_EMIT changed();
    showNSnackbar(context.data(), QLatin1String(ok ? tabs::kCommandSent : tabs::kCommunicationError));
  }
  std::weak_ptr<Device> weak = device;
  preciseSingleShot(delay, device.get(), [weak] {
    if (auto d = weak.lock()) d->pauseTimer = false;
  });
}

// --- Presets ---

namespace kx799_presets_detail {

QCoro::Task<bool> presetCommand(DevicePtr device, QPointer<PageContext> context, int chooseId, int exe, const char* done) {
  const QString line = QString::fromLatin1(presets::kLine).arg(chooseId).arg(exe);
  const QString path = QLatin1String(presets::kPath);
  const bool ok = co_await device->postCommand(line, path);
  showNSnackbar(context.data(), QLatin1String(ok ? done : tabs::kCommunicationError));
  co_return ok;
}

}  // namespace kx799_presets_detail

QCoro::Task<bool> onPressedPresetClear(DevicePtr device, QPointer<PageContext> context, int chooseId) {
  co_return co_await kx799_presets_detail::presetCommand(device, context, chooseId, 0, presets::kCleared);
}

QCoro::Task<bool> onPressedPresetLoad(DevicePtr device, QPointer<PageContext> context, int chooseId) {
  co_return co_await kx799_presets_detail::presetCommand(device, context, chooseId, 2, presets::kLoaded);
}

QCoro::Task<bool> onPressedPresetSave(DevicePtr device, QPointer<PageContext> context, int chooseId) {
  co_return co_await kx799_presets_detail::presetCommand(device, context, chooseId, 1, presets::kSaved);
}

// --- CEC ---

CECPageState::CECPageState(DevicePtr device, QPointer<PageContext> context, QObject* parent)
    : TabState(std::move(device), std::move(context), tabs::kCecLock, parent) {}

QCoro::Task<void> CECPageState::sendCec(int target, bool on) {
  if (!guard()) co_return;
  QPointer<CECPageState> self(this);
  const DevicePtr device = m_device;
  device->pauseTimer = true;
  const QString line = QStringLiteral("#cec out%1 onoff=%2").arg(target).arg(on ? 1 : 0);
  const QString path = QLatin1String(tabs::kCecPath);
  co_await device->postCommand(line, path);
  if (self) Q_EMIT changed();
  // At once here, unlike the other tabs.
  device->pauseTimer = false;
}

}  // namespace brelo::kx799
