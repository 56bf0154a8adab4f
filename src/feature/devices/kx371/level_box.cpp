#include "feature/devices/kx371/level_box.h"

#include <algorithm>

#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx371/constants.h"
#include "feature/devices/kx371/device.h"
#include "feature/devices/kx371/mixer_send.h"
#include "feature/devices/kx371/parser.h"

namespace brelo::kx371 {

std::optional<int> typedLevel(const QString& text) { return decimalInt(text); }

int clampLevel(int level) { return std::clamp(level, kLevelMin, kLevelMax); }

namespace level_box_detail {

bool inRange(int n) { return n >= kLevelMin && n <= kLevelMax; }
bool leftAlone(const QString& text) { return text.isEmpty() || text == QLatin1String("-"); }
bool isDialog(BoxKind kind) { return kind == BoxKind::dialogLandscape || kind == BoxKind::dialogPortrait; }

BoxEffect commit(const QString& text, int outOfRangeLevel) {
  const std::optional<int> n = typedLevel(text);
  if (text.isEmpty() || !n) return {};
  if (!inRange(*n)) return BoxEffect{QString::number(outOfRangeLevel), std::nullopt, false, false};
  return BoxEffect{QString::number(*n), *n, true, true};
}

BoxEffect clampAndStore(const QString& text, bool dropFocus) {
  const std::optional<int> n = typedLevel(text);
  if (text.isEmpty() || !n) return {};
  const int level = clampLevel(*n);
  return BoxEffect{QString::number(level), level, false, dropFocus};
}

}  // namespace level_box_detail
using namespace level_box_detail;

BoxEffect boxTextChanged(BoxKind kind, const QString& text, int previousValue, int storedLevel) {
  if (kind == BoxKind::dialogPortrait) {
    const std::optional<int> n = typedLevel(text);
    if (text.isEmpty() || !n) return {};
    const int level = clampLevel(*n);
    std::optional<QString> shown;
    if (text != QString::number(level)) shown = QString::number(level);
    return BoxEffect{shown, level, false, false};
  }
  if (leftAlone(text)) return {};
  const int restore = kind == BoxKind::dialogLandscape ? storedLevel : previousValue;
  const std::optional<int> n = typedLevel(text);
  if (!n) return BoxEffect{QString::number(restore), std::nullopt, false, false};
  if (!inRange(*n)) return BoxEffect{QString::number(restore), std::nullopt, false, true};
  return {};
}

BoxEffect boxEnter(BoxKind kind, const QString& text, int lastDrawnLevel, int storedLevel) {
  switch (kind) {
    case BoxKind::groupOutput:
      return commit(text, lastDrawnLevel);
    case BoxKind::inputVolume:
    case BoxKind::stripOutput:
      return commit(text, storedLevel);
    case BoxKind::dialogLandscape:
      return clampAndStore(text, true);
    case BoxKind::dialogPortrait:
      return clampAndStore(text, false);
  }
  return {};
}

BoxEffect boxTapOutside(BoxKind kind, const QString& text, int lastDrawnLevel, int storedLevel) {
  switch (kind) {
    case BoxKind::groupOutput:
      return BoxEffect{QString::number(lastDrawnLevel), std::nullopt, false, true};
    case BoxKind::inputVolume:
      return BoxEffect{QString::number(storedLevel), std::nullopt, false, true};
    case BoxKind::stripOutput:
      return commit(text, storedLevel);
    case BoxKind::dialogLandscape:
    case BoxKind::dialogPortrait:
      return BoxEffect{QString::number(storedLevel), std::nullopt, false, false};
  }
  return {};
}

LevelControl::LevelControl(std::shared_ptr<Device> device, BoxKind kind, LevelTarget target,
                           QPointer<PageContext> context, QObject* parent)
    : QObject(parent), m_device(std::move(device)), m_kind(kind), m_target(std::move(target)), m_context(std::move(context)) {
  m_debounce.setSingleShot(true);
  connect(&m_debounce, &QTimer::timeout, this, [this] { startSend(m_pendingLevel); });
  m_previousValue = storedLevel();
  m_lastDrawn = m_previousValue;
  m_text = QString::number(m_previousValue);
}

LevelControl::~LevelControl() = default;

namespace level_box_detail {

const Json* levelList(const Device& device, const LevelTarget& t) {
  const Json& ports = device.ports();
  if (!ports.is_object()) return nullptr;
  const auto kind = ports.find(t.portType.toStdString());
  if (kind == ports.end() || !kind->is_object()) return nullptr;
  const auto rec = kind->find(t.key.toStdString());
  if (rec == kind->end() || !rec->is_object()) return nullptr;
  const auto list = rec->find(t.crosspoint ? keys::kRoutingVol : keys::kVol);
  if (list == rec->end() || !list->is_array()) return nullptr;
  return &*list;
}

}  // namespace level_box_detail

bool LevelControl::hasLevel() const {
  const Json* list = levelList(*m_device, m_target);
  return list && m_target.position >= 0 && m_target.position < static_cast<int>(list->size());
}

int LevelControl::storedLevel() const {
  const Json* list = levelList(*m_device, m_target);
  if (!list || m_target.position < 0 || m_target.position >= static_cast<int>(list->size())) return 0;
  const Json& v = (*list)[static_cast<size_t>(m_target.position)];
  return v.is_number() ? v.get<int>() : 0;
}

void LevelControl::setText(const QString& text) {
  if (text == m_text) return;
  m_text = text;
  Q_EMIT textChanged(m_text);
}

void LevelControl::store(int level) {
  Json* list = const_cast<Json*>(levelList(*m_device, m_target));
  if (!list || m_target.position < 0 || m_target.position >= static_cast<int>(list->size())) return;
  (*list)[static_cast<size_t>(m_target.position)] = level;
  Q_EMIT levelStored(level);
}

void LevelControl::apply(const BoxEffect& effect) {
  if (effect.text) setText(*effect.text);
  if (effect.store) store(*effect.store);
  if (effect.commit && effect.store) {
    m_previousValue = *effect.store;
    startSend(*effect.store);
  }
  if (effect.dropFocus) {
    m_focused = false;
    Q_EMIT focusDropRequested();
  }
}

void LevelControl::setFocused(bool on) {
  if (m_kind == BoxKind::stripOutput) debugLog(QStringLiteral("Focus changed: ") + QLatin1String(on ? "true" : "false"));
  m_focused = on;
}

void LevelControl::editText(const QString& text) {
  if (text != m_text) {
    m_text = text;
    Q_EMIT textChanged(m_text);
  }
  apply(boxTextChanged(m_kind, m_text, m_previousValue, storedLevel()));
}

void LevelControl::enter() { apply(boxEnter(m_kind, m_text, m_lastDrawn, storedLevel())); }

void LevelControl::tapOutside() {
  if (!m_focused) return;
  apply(boxTapOutside(m_kind, m_text, m_lastDrawn, storedLevel()));
}

void LevelControl::sliderMoved(double value) {
  const int level = static_cast<int>(value);
  store(level);
  setText(QString::number(level));
  if (m_kind == BoxKind::dialogLandscape || m_kind == BoxKind::dialogPortrait) return;
  m_pendingLevel = level;
  m_debounce.start(static_cast<int>(debounce.count()));
}

void LevelControl::sliderReleased(double value) {
  const int level = static_cast<int>(value);
  store(level);
  if (m_kind == BoxKind::dialogLandscape || m_kind == BoxKind::dialogPortrait) return;
  m_device->refresh.increment();
  // The delayed send stays armed: the release level goes out twice.
  startSend(level);
}

void LevelControl::recordChanged() {
  const int level = storedLevel();
  m_lastDrawn = level;
  // A box not being typed in shows the stored level, as its slider does (a
  // poll, another page or the crosspoint dialog may have changed it).
  if (m_focused || QString::number(level) == m_text) return;
  setText(QString::number(level));
  // On a group page a bad entry falls back to what the box shows; the strip
  // and the input volumes fall back to the level last committed in the box.
  if (m_kind == BoxKind::groupOutput) m_previousValue = level;
}

void LevelControl::startSend(int level) { startDetached(sendVolume(level), QStringLiteral("kx371 set_volume")); }

QCoro::Task<bool> LevelControl::sendVolume(int level) {
  QPointer<LevelControl> self(this);
  const std::shared_ptr<Device> device = m_device;
  const QPointer<PageContext> context = m_context;
  const std::string table = m_target.portType.toStdString();
  const int index = m_target.position;
  const Json& list = device->ioTables.contains(table) ? device->ioTables[table] : Json::array();
  if (index < 0 || index >= static_cast<int>(list.size())) {
    debugLog(QStringLiteral("Error: Invalid index for ioTables lookup."));
    co_return false;
  }
  const QString protocolNumber = QString::fromStdString(list[static_cast<size_t>(index)].dump());
  QString command;
  bool ok = true;
  try {
    command = device->generateCommand({m_target.portType, protocolNumber, QString::number(level)},
                                      QLatin1String(cmd::kSetVolume), QLatin1String(cmd::kTcp));
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("set_volume error: ") + QString::fromUtf8(e.what()));
    ok = false;
  }
  if (ok) {
    debugLog(m_target.portType + QLatin1Char(' ') + QString::number(index) + QStringLiteral(" vol: ") + command);
    const QString ip = device->item.ipaddr;
    ok = co_await sendMixerCommand(ip, command);
    if (!ok) debugLog(QStringLiteral("set_volume: tried to send: ") + command);
  }
  if (!ok && isMounted(context)) context->showMessage(QString::fromUtf8(texts::kSetVolumeFailed));
  if (self) Q_EMIT self->sendFinished(ok);
  co_return ok;
}

}  // namespace brelo::kx371
