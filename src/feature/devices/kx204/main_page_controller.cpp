#include "feature/devices/kx204/main_page_controller.h"

#include <exception>

#include <QPointer>
#include <QUrl>

#include "common/debug_log.h"
#include "common/user_lock.h"
#include "feature/devices/kx204/vi794_channel_input.h"
#include "feature/devices/kx204/vi794_scene_persistence.h"

namespace brelo::kx204 {

namespace {

using P = Vi794ScenePersistence;

std::optional<PageMessage> result(const Vi794OpsResult& r) {
  return PageMessage{r.message, r.ok ? MessageKind::success : MessageKind::failure};
}

bool sameLayoutKind(const DesiredScene& want, const LastAppliedScene& last) {
  return want.templateId == last.templateId && want.isFreeform() == (last.cells && !last.cells->isEmpty());
}

}  // namespace

QString vi794ShortRtsp(const QString& url) {
  const QString t = url.trimmed();
  if (t.isEmpty()) return {};
  const QUrl parsed(t);
  if (!parsed.isValid() || parsed.host().isEmpty()) return t.size() > 40 ? t.left(38) + QStringLiteral("…") : t;
  const QString path = parsed.path();
  if (!path.isEmpty() && path != QLatin1String("/"))
    return parsed.host() + (path.size() > 24 ? path.left(22) + QStringLiteral("…") : path);
  return parsed.host();
}

QString vi794SourceSubtitle(const Vi794Source& source) {
  if (source.kind == Vi794SourceKind::stream) return vi794ShortRtsp(source.rtspUrl);
  return source.encoderIp.isEmpty() ? source.encoderChannel : source.encoderIp;
}

QString vi794ChannelLabel(const QString& channel) {
  if (channel.isEmpty()) return QStringLiteral("—");
  if (channel.size() >= 24) return channel.left(11) + QStringLiteral("…") + channel.right(8);
  return channel;
}

MainPageController::MainPageController(QObject* parent) : QObject(parent) {}

void MainPageController::start(DriverPtr device, std::optional<DeviceItem> record) {
  m_device = std::dynamic_pointer_cast<Device>(device);
  if (!m_device) {
    m_device = std::make_shared<Device>();
    if (record) {
      m_device->item = *record;
    } else {
      DeviceItem placeholder;
      placeholder.id = -1;
      placeholder.tag = placeholder.displayName = QString::fromLatin1(kPlaceholderName);
      placeholder.kxId = QString::fromLatin1(kKxId);
      placeholder.ipaddr = QStringLiteral("127.0.0.1");
      m_device->item = placeholder;
    }
    m_device->resetController();
  }
  m_presets = P::loadPresets(m_device->item);
  if (P::isVirginDesired(m_device->item)) {
    std::optional<Vi794ScenePreset> chosen;
    for (const Vi794ScenePreset& p : m_presets)
      if (p.id == QLatin1String("builtin_1x1")) chosen = p;
    if (!chosen && !m_presets.isEmpty()) chosen = m_presets.first();
    if (chosen) {
      m_device->controller().setDesiredFromPreset(*chosen);
      m_selectedPresetId = chosen->id;
    } else {
      P::setDesired(m_device->item, DesiredScene::empty(Vi794Canvas::p4k));
    }
  } else {
    const DesiredScene want = P::desiredOf(m_device->item);
    const bool has1x1 = std::any_of(m_presets.begin(), m_presets.end(),
                                    [](const Vi794ScenePreset& p) { return p.id == QLatin1String("builtin_1x1"); });
    if (has1x1 && want.templateId == QLatin1String("full") && !want.isFreeform() && want.canvas == Vi794Canvas(Vi794Canvas::p4k))
      m_selectedPresetId = QStringLiteral("builtin_1x1");
  }
  QPointer<MainPageController> self(this);
  connect(&m_device->refresh, &IntNotifier::changed, this, [self] {
    if (!self) return;
    self->reloadPresets();
  });
  Q_EMIT changed();
}

void MainPageController::reloadPresets() {
  if (!m_device) return;
  m_presets = P::loadPresets(m_device->item);
  if (m_selectedPresetId &&
      std::none_of(m_presets.begin(), m_presets.end(), [&](const Vi794ScenePreset& p) { return p.id == *m_selectedPresetId; }))
    m_selectedPresetId.reset();
  Q_EMIT changed();
}

bool MainPageController::allows(const char* lockKey) const {
  return m_device && checkUserLock(m_device->item, QString::fromLatin1(lockKey));
}

QString MainPageController::title() const {
  const QString name = m_device ? m_device->item.displayName.trimmed() : QString();
  return name.isEmpty() ? QString::fromLatin1(kPlaceholderName) : name;
}

std::optional<QString> MainPageController::warning(bool compact) const {
  if (!m_device || !P::decoderChannelOf(m_device->item).isEmpty()) return std::nullopt;
  return QString::fromUtf8(compact ? page_text::kWarnCompact : page_text::kWarnWide);
}

QList<PresetEntry> MainPageController::presetEntries() const {
  QList<PresetEntry> out;
  for (const Vi794ScenePreset& p : m_presets)
    out << PresetEntry{p.id, p.label + (p.isFreeform() ? QString::fromUtf8(page_text::kCustomSuffix) : QString())};
  return out;
}

QString MainPageController::presetHint() const {
  if (m_presets.isEmpty())
    return QString::fromUtf8(allows("managePresets") ? page_text::kNoPresetsManage : page_text::kNoPresets);
  return QString::fromUtf8(page_text::kSelectPreset);
}

QList<PaneView> MainPageController::panes() const {
  QList<PaneView> out;
  if (!m_device) return out;
  const DesiredScene want = P::desiredOf(m_device->item);
  const std::optional<LastAppliedScene> last = P::lastAppliedOf(m_device->item);
  const QList<Vi794Source> library = P::sourcesOfConst(m_device->item);
  const bool shapeChanged = last && (!sameLayoutKind(want, *last) || !(want.canvas == last->canvas));
  for (const LayoutCell& cell : want.layout().cells) {
    PaneView v;
    v.index = cell.index;
    v.frac = cell.frac;
    const std::optional<QString> sid = want.paneSlots.value(cell.index);
    if (sid && !sid->isEmpty()) {
      v.label = *sid;
      for (const Vi794Source& s : library)
        if (s.id == *sid) v.label = s.label;
    }
    v.selected = cell.index == m_selectedPane;
    if (!last) v.changed = sid && !sid->isEmpty();
    else v.changed = shapeChanged || sid != last->paneSlots.value(cell.index);
    out << v;
  }
  return out;
}

double MainPageController::aspect() const {
  return m_device ? P::desiredOf(m_device->item).canvas.aspect() : 16.0 / 9.0;
}

QList<ChipView> MainPageController::chips() const {
  QList<ChipView> out;
  if (!m_device) return out;
  const DesiredScene want = P::desiredOf(m_device->item);
  const std::optional<QString> selected = want.paneSlots.value(m_selectedPane);
  for (const Vi794Source& s : P::sourcesOfConst(m_device->item))
    if (s.visible) out << ChipView{s.id, s.label, vi794SourceSubtitle(s), selected && *selected == s.id};
  return out;
}

bool MainPageController::libraryEmpty() const { return !m_device || P::sourcesOfConst(m_device->item).isEmpty(); }

QString MainPageController::emptyLibraryText(bool compact) const {
  if (allows("editSources")) return QString::fromUtf8(compact ? page_text::kEmptyEditCompact : page_text::kEmptyEditWide);
  return QString::fromUtf8(compact ? page_text::kEmptyLockedCompact : page_text::kEmptyLockedWide);
}

int MainPageController::pendingCount() const {
  if (!m_device) return 0;
  return P::desiredOf(m_device->item).pendingChangeCount(P::lastAppliedOf(m_device->item));
}

QString MainPageController::ipInfo() const {
  const QString ip = m_device ? m_device->item.ipaddr.trimmed() : QString();
  return QStringLiteral("IP ") + (ip.isEmpty() ? QStringLiteral("—") : ip);
}

QString MainPageController::macInfo() const {
  return QStringLiteral("MAC ") + vi794ChannelLabel(m_device ? P::decoderChannelOf(m_device->item) : QString());
}

void MainPageController::selectPane(int index) {
  m_selectedPane = index;
  Q_EMIT changed();
}

void MainPageController::setBusy(bool on) {
  m_busy = on;
  Q_EMIT changed();
}

std::optional<PageMessage> MainPageController::savedOr(bool saved, std::optional<PageMessage> message) {
  if (saved) return message;
  const QString text = QString::fromUtf8(text::kSaveFailed);
  if (!message || message->text.isEmpty()) return PageMessage{text, MessageKind::failure};
  return PageMessage{message->text + QStringLiteral(" · ") + text, MessageKind::failure};
}

QCoro::Task<std::optional<PageMessage>> MainPageController::run(Op op) {
  if (m_busy || !m_device) co_return std::nullopt;
  QPointer<MainPageController> self(this);
  // The device outlives the page while the operation runs.
  std::shared_ptr<Device> keep = m_device;
  setBusy(true);
  std::optional<PageMessage> message;
  try {
    QCoro::Task<std::optional<PageMessage>> task = op();
    message = co_await std::move(task);
  } catch (const std::exception& e) {
    message = PageMessage{QString::fromUtf8(e.what()), MessageKind::failure};
  }
  if (self) self->setBusy(false);
  co_return message;
}

QCoro::Task<std::optional<PageMessage>> MainPageController::apply(bool longPress) {
  const bool force = longPress || pendingCount() == 0;
  std::shared_ptr<Device> d = m_device;
  Op op = [d, force]() -> QCoro::Task<std::optional<PageMessage>> {
    const Vi794OpsResult r = co_await d->apply(force);
    co_return result(r);
  };
  QCoro::Task<std::optional<PageMessage>> task = run(std::move(op));
  const std::optional<PageMessage> m = co_await std::move(task);
  co_return m;
}

QCoro::Task<std::optional<PageMessage>> MainPageController::discard() {
  std::shared_ptr<Device> d = m_device;
  QPointer<MainPageController> self(this);
  Op op = [d, self]() -> QCoro::Task<std::optional<PageMessage>> {
    const bool saved = co_await d->discardDesiredToLastApplied();
    if (self) self->m_selectedPresetId.reset();
    co_return savedOr(saved, PageMessage{QString::fromUtf8(page_text::kChangesDiscarded), MessageKind::neutral});
  };
  QCoro::Task<std::optional<PageMessage>> task = run(std::move(op));
  const std::optional<PageMessage> m = co_await std::move(task);
  co_return m;
}

QCoro::Task<std::optional<PageMessage>> MainPageController::clear() {
  std::shared_ptr<Device> d = m_device;
  Op op = [d]() -> QCoro::Task<std::optional<PageMessage>> {
    const Vi794OpsResult r = co_await d->clear();
    co_return result(r);
  };
  QCoro::Task<std::optional<PageMessage>> task = run(std::move(op));
  const std::optional<PageMessage> m = co_await std::move(task);
  co_return m;
}

QCoro::Task<std::optional<PageMessage>> MainPageController::probe() {
  std::shared_ptr<Device> d = m_device;
  Op op = [d]() -> QCoro::Task<std::optional<PageMessage>> {
    const Vi794LiveStatusResult r = co_await d->controller().refreshFromGlass();
    co_return PageMessage{r.message, r.kind == Vi794LiveStatusKind::unsupported ? MessageKind::failure : MessageKind::success};
  };
  QCoro::Task<std::optional<PageMessage>> task = run(std::move(op));
  const std::optional<PageMessage> m = co_await std::move(task);
  co_return m;
}

QCoro::Task<std::optional<PageMessage>> MainPageController::selectPreset(QString id) {
  std::optional<Vi794ScenePreset> preset;
  for (const Vi794ScenePreset& p : m_presets)
    if (p.id == id) preset = p;
  if (!preset) co_return std::nullopt;
  std::shared_ptr<Device> d = m_device;
  QPointer<MainPageController> self(this);
  const Vi794ScenePreset chosen = *preset;
  Op op = [d, self, chosen]() -> QCoro::Task<std::optional<PageMessage>> {
    const bool saved = co_await d->setDesiredFromPreset(chosen);
    if (self) self->m_selectedPresetId = chosen.id;
    co_return savedOr(saved, std::nullopt);
  };
  QCoro::Task<std::optional<PageMessage>> task = run(std::move(op));
  const std::optional<PageMessage> m = co_await std::move(task);
  co_return m;
}

QCoro::Task<std::optional<PageMessage>> MainPageController::tapChip(QString id) {
  if (m_busy || !m_device) co_return std::nullopt;
  const QList<LayoutCell> cells = P::desiredOf(m_device->item).layout().cells;
  int pane = 1;
  if (std::any_of(cells.begin(), cells.end(), [&](const LayoutCell& c) { return c.index == m_selectedPane; }))
    pane = m_selectedPane;
  else if (!cells.isEmpty())
    pane = cells.first().index;
  std::shared_ptr<Device> d = m_device;
  QPointer<MainPageController> self(this);
  m_selectedPane = pane;
  bool saved = true;
  try {
    saved = co_await d->assignSlot(pane, id);
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("kx204 page: assign failed: ") + QString::fromUtf8(e.what()));
    saved = false;
  }
  if (self) Q_EMIT self->changed();
  co_return savedOr(saved, std::nullopt);
}

QCoro::Task<std::optional<PageMessage>> MainPageController::saveSources(QList<Vi794Source> list) {
  if (!m_device) co_return std::nullopt;
  std::shared_ptr<Device> d = m_device;
  bool saved = false;
  std::optional<QString> error;
  try {
    saved = co_await d->saveSources(list);
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  if (error) co_return PageMessage{*error, MessageKind::failure};
  co_return savedOr(saved, std::nullopt);
}

QCoro::Task<std::optional<PageMessage>> MainPageController::applyVisibility(QMap<QString, bool> visible) {
  if (!m_device) co_return std::nullopt;
  QList<Vi794Source> list = P::sourcesOfConst(m_device->item);
  for (Vi794Source& s : list)
    if (visible.contains(s.id)) s.visible = visible.value(s.id);
  QCoro::Task<std::optional<PageMessage>> task = saveSources(list);
  const std::optional<PageMessage> m = co_await std::move(task);
  co_return m;
}

QCoro::Task<std::optional<PageMessage>> MainPageController::setChannel(QString typed) {
  if (!m_device) co_return std::nullopt;
  std::shared_ptr<Device> d = m_device;
  const QString channel = Vi794ChannelInput::commitChannel(typed);
  bool saved = false;
  std::optional<QString> error;
  try {
    saved = co_await d->setDecoderChannel(channel);
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  if (error) co_return PageMessage{*error, MessageKind::failure};
  co_return savedOr(saved, std::nullopt);
}

}  // namespace brelo::kx204
