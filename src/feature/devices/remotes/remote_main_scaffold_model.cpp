#include "feature/devices/remotes/remote_main_scaffold_model.h"

#include "common/address_markers.h"

#include "common/async/start_detached.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/remote_pad_settings.h"
#include "feature/devices/remotes/remote_scaffold_texts.h"

namespace brelo {

namespace t = remote_text;
using State = RemoteConnectionState;

RemoteChipView remoteConnectionChip(State state) {
  switch (state) {
    case State::connecting: return {QString::fromLatin1(t::kChipConnecting), RemoteTone::primary};
    case State::awaitingTvApproval: return {QString::fromLatin1(t::kChipPairing), RemoteTone::tertiary};
    case State::ready: return {QString::fromLatin1(t::kChipConnected), RemoteTone::secondary};
    case State::failed: return {QString::fromLatin1(t::kChipOffline), RemoteTone::error};
    case State::idle: break;
  }
  return {QString::fromLatin1(t::kChipIdle), RemoteTone::neutral};
}

RemoteBannerView remoteStatusBanner(State state, const std::optional<QString>& statusText, bool retry) {
  RemoteBannerView v;
  if (state == State::ready && statusText.value_or(QString()).isEmpty()) return v;
  v.shown = true;
  v.retry = retry;
  v.spinner = state == State::connecting || state == State::awaitingTvApproval;
  const char* fallback = t::kBannerIdle;
  switch (state) {
    case State::idle: v.tone = RemoteTone::neutral; fallback = t::kBannerIdle; break;
    case State::connecting: v.tone = RemoteTone::primary; fallback = t::kBannerConnecting; break;
    case State::awaitingTvApproval: v.tone = RemoteTone::tertiary; fallback = t::kBannerAwaiting; break;
    case State::ready: v.tone = RemoteTone::secondary; fallback = t::kBannerReady; break;
    case State::failed: v.tone = RemoteTone::error; fallback = t::kBannerFailed; break;
  }
  // A status text wins, even an empty one.
  v.text = statusText ? *statusText : QString::fromUtf8(fallback);
  return v;
}

RemoteMainScaffoldModel::RemoteMainScaffoldModel(std::unique_ptr<RemoteController> controller,
                                                 RemoteScaffoldConfig config, std::optional<DeviceItem> item,
                                                 QObject* parent)
    : QObject(parent), m_controller(std::move(controller)), m_config(std::move(config)), m_item(std::move(item)) {
  connect(m_controller.get(), &RemoteController::connectionStateChanged, this, &RemoteMainScaffoldModel::changed);
  connect(m_controller.get(), &RemoteController::statusTextChanged, this, &RemoteMainScaffoldModel::changed);
  connect(&RemotePadSettings::revision(), &RemotePadRevision::changed, this, &RemoteMainScaffoldModel::changed);
}

RemoteMainScaffoldModel::~RemoteMainScaffoldModel() { close(); }

QString RemoteMainScaffoldModel::titleLine() const {
  if (m_item && !m_item->tag.isEmpty()) return m_item->tag;
  return m_config.title;
}

std::optional<QString> RemoteMainScaffoldModel::addressLine() const {
  if (m_item && !m_item->ipaddr.isEmpty()) return m_item->ipaddr;
  return std::nullopt;
}

QString RemoteMainScaffoldModel::tvLabel() const { return m_config.tvLabel.value_or(m_config.title); }

bool RemoteMainScaffoldModel::showsCoach() const {
  const State s = state();
  return m_config.supportsPairing && (s == State::awaitingTvApproval || s == State::failed);
}

RemoteChipView RemoteMainScaffoldModel::chip() const {
  if (isDemo()) return {QString::fromLatin1(t::kChipDemo), RemoteTone::tertiary};
  return remoteConnectionChip(state());
}

bool RemoteMainScaffoldModel::padEnabled() const {
  // A demo page works as a real device's would; each key is answered with
  // the demo note instead of being sent.
  if (isDemo()) return true;
  const State s = state();
  return !showsCoach() && (s == State::ready || s == State::failed);
}

RemoteBannerView RemoteMainScaffoldModel::banner() const {
  const State s = state();
  const std::optional<QString> text = statusText();
  if (!(text && !text->isEmpty()) && s != State::connecting) return {};
  return remoteStatusBanner(s, text, s == State::failed);
}

QList<RemoteMenuEntry> RemoteMainScaffoldModel::menuEntries() const {
  const RemotePadZoom zoom = RemotePadSettings::zoom;
  const RemotePadLayout layout = RemotePadSettings::layout;
  QList<RemoteMenuEntry> out = {
      {QString::fromLatin1(t::kZoomFit), QString::fromLatin1(t::kValueZoomFit), zoom == RemotePadZoom::fit},
      {QString::fromLatin1(t::kZoomFull), QString::fromLatin1(t::kValueZoomFull), zoom == RemotePadZoom::full},
      {QString::fromLatin1(t::kZoomCompact), QString::fromLatin1(t::kValueZoomCompact), zoom == RemotePadZoom::compact},
      {},
  };
  if (m_config.layoutMenuItems) {
    out << m_config.layoutMenuItems();
  } else {
    out << RemoteMenuEntry{QString::fromLatin1(t::kLayoutGraphic), QString::fromLatin1(t::kValueLayoutGraphic),
                           layout == RemotePadLayout::graphic}
        << RemoteMenuEntry{QString::fromLatin1(t::kLayoutGrid), QString::fromLatin1(t::kValueLayoutGrid),
                           layout == RemotePadLayout::grid};
  }
  if (!m_config.extras.isEmpty())
    out << RemoteMenuEntry{} << RemoteMenuEntry{QString::fromUtf8(t::kShortcutsEntry), QString::fromLatin1(t::kValueShortcuts)};
  const State s = state();
  if (m_config.supportsPairing && (s == State::ready || s == State::failed))
    out << RemoteMenuEntry{} << RemoteMenuEntry{QString::fromLatin1(t::kRePairEntry), QString::fromLatin1(t::kValueRePair)};
  return out;
}

bool RemoteMainScaffoldModel::isDemo() const { return m_item && m_item->ipaddr == QLatin1String(net::kDemoAddress); }

void RemoteMainScaffoldModel::open() {
  if (m_opened || m_closed) return;
  m_opened = true;
  if (isDemo()) return;
  startDetached(m_controller->ensureReady(), QStringLiteral("RemoteMainScaffold: connect"));
}

void RemoteMainScaffoldModel::retry() {
  if (!m_closed && !isDemo()) startDetached(m_controller->ensureReady(), QStringLiteral("RemoteMainScaffold: retry"));
}

void RemoteMainScaffoldModel::rePair() {
  if (!m_closed) startDetached(m_controller->rePair(), QStringLiteral("RemoteMainScaffold: re-pair"));
}

QCoro::Task<void> RemoteMainScaffoldModel::onSend(RemoteKey key) {
  if (m_closed) co_return;
  if (isDemo()) {
    Q_EMIT message(QString::fromUtf8(t::kDemoNotSent));
    co_return;
  }
  QPointer<RemoteMainScaffoldModel> self(this);
  const QString brand = m_config.title;
  RemoteController* controller = m_controller.get();
  std::exception_ptr error;
  try {
    co_await controller->send(key);
  } catch (...) {
    error = std::current_exception();
  }
  if (error && self && !self->m_closed) Q_EMIT self->message(friendlyRemoteError(error, brand));
}

QCoro::Task<void> RemoteMainScaffoldModel::onExtra(RemotePadAction action) {
  if (m_closed || !action.run) co_return;
  if (isDemo()) {
    Q_EMIT message(QString::fromUtf8(t::kDemoNotSent));
    co_return;
  }
  QPointer<RemoteMainScaffoldModel> self(this);
  const QString brand = m_config.title;
  std::exception_ptr error;
  try {
    co_await action.run();
  } catch (...) {
    error = std::current_exception();
  }
  if (error && self && !self->m_closed) Q_EMIT self->message(friendlyRemoteError(error, brand));
}

QCoro::Task<void> RemoteMainScaffoldModel::onMenu(QString value) {
  if (value.startsWith(QLatin1String(t::kValueLayoutPrefix)) && m_config.onLayoutMenu) {
    co_await m_config.onLayoutMenu(value);
    co_return;
  }
  if (value == QLatin1String(t::kValueZoomFit)) co_await RemotePadSettings::setZoom(RemotePadZoom::fit);
  else if (value == QLatin1String(t::kValueZoomFull)) co_await RemotePadSettings::setZoom(RemotePadZoom::full);
  else if (value == QLatin1String(t::kValueZoomCompact)) co_await RemotePadSettings::setZoom(RemotePadZoom::compact);
  else if (value == QLatin1String(t::kValueLayoutGraphic)) co_await RemotePadSettings::setLayout(RemotePadLayout::graphic);
  else if (value == QLatin1String(t::kValueLayoutGrid)) co_await RemotePadSettings::setLayout(RemotePadLayout::grid);
  else if (value == QLatin1String(t::kValueShortcuts)) {
    if (!m_closed && !m_config.extras.isEmpty()) Q_EMIT shortcutsRequested();
  } else if (value == QLatin1String(t::kValueRePair)) {
    if (!m_closed) co_await m_controller->rePair();
  }
}

void RemoteMainScaffoldModel::close() {
  if (m_closed) return;
  m_closed = true;
  disconnect(m_controller.get(), nullptr, this, nullptr);
  // The controller lives until its dispose has finished.
  RemoteController* controller = m_controller.release();
  controller->setParent(nullptr);
  auto disposing = [](RemoteController* c) -> QCoro::Task<void> {
    QPointer<RemoteController> guard(c);
    co_await c->dispose();
    // Later, so a send still unwinding inside it finds it alive.
    if (guard) guard->deleteLater();
  };
  startDetached(disposing(controller), QStringLiteral("RemoteMainScaffold: dispose"));
}

}  // namespace brelo
