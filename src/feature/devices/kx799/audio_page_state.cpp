#include "feature/devices/kx799/audio_page_state.h"

#include <utility>

#include "common/app_shell.h"
#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"
#include "common/json.h"
#include "common/user_lock.h"
#include "feature/devices/kx799/device.h"

namespace brelo::kx799 {

namespace audio_detail {

const char* switchList(AudioSwitch which) {
  switch (which) {
    case AudioSwitch::hdmi: return "audio_hdmi_onoff";
    case AudioSwitch::dec: return "audio_dec_onoff";
    case AudioSwitch::arc: return "audio_arc_onoff";
  }
  return "";
}

const char* switchWord(AudioSwitch which) {
  switch (which) {
    case AudioSwitch::hdmi: return "hdmi";
    case AudioSwitch::dec: return "dec";
    case AudioSwitch::arc: return "arc";
  }
  return "";
}

Json eight(int value) {
  Json list = Json::array();
  for (int i = 0; i < kPortCount; ++i) list.push_back(value);
  return list;
}

}  // namespace audio_detail
using namespace audio_detail;

int listInt(const Json& list, int i, int fallback) {
  if (!list.is_array() || i < 0 || i >= static_cast<int>(list.size())) return fallback;
  const Json& v = list[static_cast<size_t>(i)];
  if (v.is_number_integer()) return v.get<int>();
  if (v.is_string()) {
    bool ok = false;
    const int n = QString::fromStdString(v.get<std::string>()).trimmed().toInt(&ok);
    if (ok) return n;
  }
  return fallback;
}

void setListAt(Json& list, int i, int value) {
  if (list.is_array() && i >= 0 && i < static_cast<int>(list.size())) list[static_cast<size_t>(i)] = value;
}

int coerceSourceValue(int v) {
  if ((v >= 0 && v < kPortCount) || v == audio::kRoutedHdmiValue || v == audio::kRoutedAnalogValue) return v;
  return std::clamp(v, 0, kPortCount - 1);
}

QString inputLabel(const Device& device, int i) {
  const Json& inputs = device.ports().value("inputs", Json::object());
  const std::string k = std::to_string(i + 1);
  if (inputs.is_object() && inputs.contains(k) && inputs[k].is_object()) {
    const Json& name = inputs[k].value("name", Json());
    if (name.is_string()) return QString::fromStdString(name.get<std::string>());
  }
  return QStringLiteral("Input%1").arg(i + 1);
}

QList<SourceChoice> sourceChoices(const Device& device) {
  QList<SourceChoice> out;
  for (int i = 0; i < kPortCount; ++i) out << SourceChoice{inputLabel(device, i), i};
  out << SourceChoice{QLatin1String(audio::kRoutedHdmi), audio::kRoutedHdmiValue}
      << SourceChoice{QLatin1String(audio::kRoutedAnalog), audio::kRoutedAnalogValue};
  return out;
}

AudioPageState::AudioPageState(DevicePtr device, QPointer<PageContext> context, QObject* parent)
    : QObject(parent), m_device(std::move(device)), m_context(std::move(context)) {}

int AudioPageState::rowSource(const char* listKey, int i) const {
  const Json& s = m_device->settings();
  return coerceSourceValue(listInt(s.is_object() ? s.value(listKey, Json()) : Json(), i, i));
}

bool AudioPageState::rowSwitch(AudioSwitch which, int i) const {
  const Json& s = m_device->settings();
  return listInt(s.is_object() ? s.value(switchList(which), Json()) : Json(), i, 0) != 0;
}

bool AudioPageState::guardRoute() {
  if (checkUserLock(m_device->item, QLatin1String(audio::kLockKey))) return true;
  showNSnackbar(m_context.data(), QLatin1String(audio::kLockedText));
  // The control already shows the refused choice: redraw the stored values.
  Q_EMIT changed();
  return false;
}

void AudioPageState::schedulePauseReset(const DevicePtr& device, std::chrono::milliseconds delay) {
  std::weak_ptr<Device> weak = device;
  // On the driver, so a reset still runs after the tab has gone.
  preciseSingleShot(delay, device.get(), [weak] {
    if (auto d = weak.lock()) d->pauseTimer = false;
  });
}

void AudioPageState::chooseSource(const char* field, const char* listKey, int i, int value) {
  if (!guardRoute()) return;
  m_device->pauseTimer = true;
  Json& s = m_device->settings();
  if (i == audio::kAllOutputs) s[listKey] = eight(value);
  else setListAt(s[listKey], i, value);
  Q_EMIT changed();
  const QString line = QStringLiteral("#audio_d out%1 %2=%3").arg(i).arg(QLatin1String(field)).arg(value);
  startDetached(m_device->postCommand(line, QLatin1String(audio::kPath)), QStringLiteral("KX799 audio source"));
  schedulePauseReset(m_device, pauseReset);
}

QCoro::Task<void> AudioPageState::setSwitch(AudioSwitch which, int i, bool on) {
  if (!guardRoute()) co_return;
  const DevicePtr device = m_device;
  const auto delay = pauseReset;
  device->pauseTimer = true;
  const int v = on ? 1 : 0;
  Json& s = device->settings();
  if (i == audio::kAllOutputs) s[switchList(which)] = eight(v);
  else setListAt(s[switchList(which)], i, v);
  m_queue.clear();
  m_queue << QStringLiteral("#audio_d out%1 %2=%3").arg(i).arg(QLatin1String(switchWord(which))).arg(v);
  Q_EMIT changed();
  co_await flushPosts();
  // Also when the tab has gone meanwhile: the reset belongs to the driver.
  schedulePauseReset(device, delay);
}

QCoro::Task<void> AudioPageState::flushPosts() {
  // The flush takes its lines out before its first send: a change that
  // comes while it sends queues (and flushes) its own line, and no line is
  // sent twice or dropped by a flush that is still running.
  const QStringList lines = std::exchange(m_queue, QStringList());
  const DevicePtr device = m_device;
  const QString path = QLatin1String(audio::kPath);
  for (const QString& line : lines) co_await device->postCommand(line, path);
}

}  // namespace brelo::kx799
