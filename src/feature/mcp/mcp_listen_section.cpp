#include "feature/mcp/mcp_listen_section.h"

#include <algorithm>

#include <QPointer>
#include <QTimer>

#include "common/error_text.h"
#include "data/app_data.h"
#include "feature/mcp/mcp_app_context_app.h"
#include "feature/mcp/mcp_compose.h"
#include "feature/mcp/mcp_starter_io.h"

namespace brelo {

namespace {

constexpr const char* kEnabledKey = "mcp_enabled";

std::optional<int> parsePort(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  if (!ok || value < 1 || value > 65535) return std::nullopt;
  return value;
}

QCoro::Task<void> storeEnabled(bool value) {
  const QString key = QString::fromLatin1(kEnabledKey);
  co_await AppData::setBool(key, value);
}

// Steps that must not fail a clean-up: their own errors are dropped.
QCoro::Task<void> storeDisabledQuietly() {
  try {
    co_await storeEnabled(false);
  } catch (...) {
  }
}

QCoro::Task<void> stopQuietly(McpListenerControl& control) {
  try {
    co_await control.stop();
  } catch (...) {
  }
}

class AppListenerControl final : public McpListenerControl {
 public:
  QCoro::Task<std::optional<int>> start(McpListenConfig config) override {
    // Every start gets a server of its own.
    McpServer* server = buildAppMcpServer();
    co_return co_await mcp_starter_io::start(server, config);
  }
  QCoro::Task<void> stop() override { co_await mcp_starter_io::stop(); }
  bool isListening() const override { return mcp_starter_io::isListening(); }
  std::optional<int> listeningPort() const override { return mcp_starter_io::listeningPort(); }
  QStringList lastBindFailures() const override { return mcp_starter_io::lastMcpBindFailures(); }
  QCoro::Task<QStringList> candidateAddresses() override { co_return co_await mcp_starter_io::listBindCandidateAddresses(); }
  QCoro::Task<void> releaseOwnedResources() override { co_await AppMcpAppContext::instance().releaseMcpOwnedResources(); }

};

}  // namespace

McpListenerControl& McpListenerControl::app() {
  static AppListenerControl control;
  return control;
}

McpListenSection::McpListenSection(McpListenerControl& control, QObject* parent)
    : QObject(parent), m_control(control) {
  user = QString::fromLatin1(McpListenSettings::kDefaultUser);
}

void McpListenSection::fillFields() {
  portText = QString::number(port);
  userText = user;
  passwordText = oneTimePassword.value_or(QString());
  // A password on the screen is the one to store; otherwise the stored one stays.
  keepPassword = !oneTimePassword;
  Q_EMIT fieldsReset();
}

QCoro::Task<void> McpListenSection::load() {
  QPointer<McpListenSection> self(this);
  const McpListenSettings settings = co_await McpListenSettings::load();
  const QStringList found = co_await m_control.candidateAddresses();
  if (!self) co_return;
  std::optional<QString> note;
  if (settings.enabled && !m_control.isListening()) {
    const McpListenConfig config = settings.listenConfig();
    const std::optional<int> bound = co_await m_control.start(config);
    if (!self) co_return;
    if (!bound) {
      note = QString::fromUtf8(mcp_section_text::kLoadBindFailedPrefix) + QString::number(settings.port) + QString::fromUtf8(mcp_section_text::kLoadBindFailedSuffix);
    } else if (const QStringList failed = m_control.lastBindFailures(); !failed.isEmpty()) {
      note = QString::fromUtf8(mcp_section_text::kLoadPartial) + failed.join(QStringLiteral(", "));
    }
  }
  enabled = settings.enabled;
  port = settings.port;
  user = settings.user;
  passwordHash = settings.passwordHash;
  oneTimePassword = settings.oneTimePassword;
  // On the screen now: never again.
  if (oneTimePassword) McpListenSettings::forgetOneTimePassword();
  bindAll = settings.bindHosts.isEmpty();
  selectedHosts = settings.bindHosts;
  candidates = found;
  loading = false;
  fillFields();
  Q_EMIT changed();
  if (note) {
    // After the first frame of the loaded section.
    QTimer::singleShot(0, this, [this, text = *note] { Q_EMIT message(text); });
  }
}

QString McpListenSection::switchSubtitle() const {
  if (loading) return QString::fromUtf8(mcp_section_text::kLoading);
  if (!m_control.isListening())
    return QString::fromUtf8(enabled ? mcp_section_text::kEnabledNotListening : mcp_section_text::kOffSubtitle);
  const int shown = m_control.listeningPort().value_or(port);
  return QString::fromUtf8(mcp_section_text::kListeningPrefix) + QString::number(shown) + QString::fromUtf8(mcp_section_text::kListeningSuffix);
}

QString McpListenSection::urlHints() const {
  const int shownPort = parsePort(portText).value_or(port);
  const QString portPart = QStringLiteral(":") + QString::number(shownPort);
  if (bindAll) {
    QString host = QString::fromLatin1(mcp_section_text::kLanPlaceholder);
    const auto other = std::find_if(candidates.begin(), candidates.end(),
                                    [](const QString& c) { return c != QLatin1String("127.0.0.1"); });
    if (other != candidates.end()) host = *other;
    else if (!candidates.isEmpty()) host = candidates.first();
    return QStringLiteral("http://") + host + portPart + QString::fromUtf8(mcp_section_text::kAllInterfacesHint);
  }
  if (selectedHosts.isEmpty()) return QString::fromLatin1(mcp_section_text::kSelectOne);
  QStringList lines;
  QStringList gone;
  for (const QString& host : selectedHosts) {
    lines.push_back(QStringLiteral("http://") + host + portPart + QStringLiteral("/mcp"));
    if (!onThisMachine(host)) gone.push_back(host);
  }
  if (!gone.isEmpty()) lines.push_back(QString::fromUtf8(mcp_section_text::kNotOnDevice) + gone.join(QStringLiteral(", ")));
  return lines.join(QLatin1Char('\n'));
}

QStringList McpListenSection::chipHosts() const {
  QStringList hosts;
  for (const QString& h : candidates + selectedHosts)
    if (!hosts.contains(h)) hosts.push_back(h);
  std::sort(hosts.begin(), hosts.end());
  return hosts;
}

bool McpListenSection::onThisMachine(const QString& host) const {
  // Loopback is always there to listen on; the machine's address list leaves it out.
  return candidates.contains(host) || host == QLatin1String(McpListenSettings::kDefaultBindHost);
}

bool McpListenSection::chipSelected(const QString& host) const { return !bindAll && selectedHosts.contains(host); }

QString McpListenSection::chipLabel(const QString& host) const {
  return onThisMachine(host) ? host : host + QString::fromUtf8(mcp_section_text::kGoneSuffix);
}

std::optional<QString> McpListenSection::bindFailureNote() const {
  const QStringList failed = m_control.lastBindFailures();
  if (failed.isEmpty()) return std::nullopt;
  return QString::fromUtf8(mcp_section_text::kCouldNotBind) + failed.join(QStringLiteral(", "));
}

McpListenConfig McpListenSection::formConfig() const {
  return {port, user, passwordHash, bindAll ? QStringList() : selectedHosts};
}

QString McpListenSection::passwordHint() const {
  return QString::fromUtf8(oneTimePassword ? mcp_section_text::kPasswordOnceHint : mcp_section_text::kPasswordKeptHint);
}

void McpListenSection::setKeepPassword(bool on) {
  keepPassword = on;
  if (on && !passwordText.isEmpty()) {
    passwordText.clear();
    Q_EMIT fieldsReset();
  }
  Q_EMIT changed();
}

void McpListenSection::editPassword(const QString& text) {
  passwordText = text;
  if (!text.isEmpty() && keepPassword) {
    keepPassword = false;
    Q_EMIT changed();
  }
}

void McpListenSection::selectAllInterfaces() {
  bindAll = true;
  selectedHosts.clear();
  Q_EMIT changed();
}

void McpListenSection::toggleHost(const QString& host, bool on) {
  bindAll = false;
  QStringList hosts = selectedHosts;
  if (on && !hosts.contains(host)) hosts.push_back(host);
  if (!on) hosts.removeAll(host);
  selectedHosts = hosts;
  if (selectedHosts.isEmpty()) bindAll = true;
  Q_EMIT changed();
}

QCoro::Task<std::optional<QString>> McpListenSection::persistFormFields() {
  const std::optional<int> newPort = parsePort(portText);
  const QString newUser = userText.trimmed();
  const QString newPassword = passwordText;
  if (!newPort) co_return QString::fromLatin1(mcp_section_text::kPortInvalid);
  const bool keep = keepPassword && !passwordHash.isEmpty();
  if (newUser.isEmpty() || (!keep && newPassword.isEmpty()))
    co_return QString::fromLatin1(mcp_section_text::kCredentialsEmpty);
  if (newUser.contains(QLatin1Char(':'))) co_return QString::fromLatin1(mcp_section_text::kUserColon);
  if (!bindAll && selectedHosts.isEmpty()) co_return QString::fromLatin1(mcp_section_text::kSelectAllOrOne);
  port = *newPort;
  user = newUser;
  if (!keep) {
    passwordHash = McpListenSettings::hashPassword(newPassword);
    oneTimePassword.reset();
  }
  const QStringList hosts = bindAll ? QStringList() : selectedHosts;
  co_await McpListenSettings::savePort(port);
  co_await McpListenSettings::restoreCredentials(user, passwordHash);
  co_await McpListenSettings::saveBindHosts(hosts);
  co_return std::nullopt;
}

QCoro::Task<std::optional<int>> McpListenSection::restartWithCurrentConfig() {
  co_await m_control.stop();
  const McpListenConfig config = formConfig();
  co_return co_await m_control.start(config);
}

McpListenSection::Snapshot McpListenSection::remember() const { return {port, user, passwordHash, bindAll, selectedHosts}; }

QCoro::Task<void> McpListenSection::restore(Snapshot previous) {
  port = previous.port;
  user = previous.user;
  passwordHash = previous.passwordHash;
  bindAll = previous.bindAll;
  selectedHosts = previous.selectedHosts;
  fillFields();
  co_await McpListenSettings::savePort(previous.port);
  co_await McpListenSettings::restoreCredentials(previous.user, previous.passwordHash);
  const QStringList hosts = previous.bindAll ? QStringList() : previous.selectedHosts;
  co_await McpListenSettings::saveBindHosts(hosts);
}

QCoro::Task<void> McpListenSection::onSwitchChanged(bool value) {
  if (busy || loading) co_return;
  QPointer<McpListenSection> self(this);
  busy = true;
  enabled = value;
  Q_EMIT changed();
  std::optional<QString> note;
  std::exception_ptr failure;
  try {
    if (value) {
      const Snapshot previous = remember();
      const std::optional<QString> invalid = co_await persistFormFields();
      if (invalid) {
        note = invalid;
        co_await storeEnabled(false);
      } else {
        co_await storeEnabled(true);
        const std::optional<int> bound = co_await restartWithCurrentConfig();
        if (!bound) {
          note = QString::fromUtf8(mcp_section_text::kSwitchBindFailedPrefix) + QString::number(port) + QString::fromUtf8(mcp_section_text::kSwitchBindFailedSuffix);
          co_await storeEnabled(false);
          co_await restore(previous);
        } else if (const std::optional<QString> partial = bindFailureNote(); partial && self) {
          Q_EMIT message(*partial);
        }
      }
    } else {
      co_await storeEnabled(false);
      co_await m_control.stop();
      co_await m_control.releaseOwnedResources();
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    note = QString::fromUtf8(mcp_section_text::kToggleFailed) + exceptionMessage(failure);
    co_await storeDisabledQuietly();
    co_await stopQuietly(m_control);
  }
  if (!self) co_return;
  busy = false;
  if (note) enabled = false;
  Q_EMIT changed();
  if (note) Q_EMIT message(*note);
}

QCoro::Task<void> McpListenSection::apply() {
  if (busy || loading) co_return;
  QPointer<McpListenSection> self(this);
  busy = true;
  Q_EMIT changed();
  const Snapshot previous = remember();
  std::exception_ptr failure;
  std::optional<QString> shown;
  try {
    const std::optional<QString> invalid = co_await persistFormFields();
    if (invalid) {
      shown = invalid;
    } else if (!enabled) {
      shown = QString::fromLatin1(mcp_section_text::kSavedOff);
    } else {
      const std::optional<int> bound = co_await restartWithCurrentConfig();
      if (!self) co_return;
      if (bound) {
        QString text = QString::fromUtf8(mcp_section_text::kRestartedPrefix) + QString::number(*bound) + QStringLiteral(".");
        if (const std::optional<QString> partial = bindFailureNote()) text += QStringLiteral(" ") + *partial;
        shown = text;
      } else {
        co_await restore(previous);
        const std::optional<int> again = co_await restartWithCurrentConfig();
        if (!again) {
          co_await storeEnabled(false);
          if (self) enabled = false;
          shown = QString::fromUtf8(mcp_section_text::kBothFailed);
        } else {
          shown = QString::fromUtf8(mcp_section_text::kKeptPrevious);
        }
      }
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    shown = QString::fromUtf8(mcp_section_text::kSaveFailed) + exceptionMessage(failure);
    if (self) co_await settleAfterFailure(self);
  }
  if (self) finishAction(shown);
}

QCoro::Task<void> McpListenSection::resetCredentials() {
  if (busy || loading) co_return;
  QPointer<McpListenSection> self(this);
  busy = true;
  Q_EMIT changed();
  std::exception_ptr failure;
  std::optional<QString> shown;
  try {
    const McpListenSettings::NewPassword fresh = co_await McpListenSettings::resetCredentialsToDefault();
    if (!self) co_return;
    user = QString::fromLatin1(McpListenSettings::kDefaultUser);
    // Shown in the field until the page closes; the store keeps the hash.
    passwordHash = fresh.hash;
    oneTimePassword = fresh.password;
    McpListenSettings::forgetOneTimePassword();
    userText = user;
    passwordText = fresh.password;
    keepPassword = false;
    Q_EMIT fieldsReset();
    bool failedBind = false;
    if (enabled) {
      const std::optional<int> bound = co_await restartWithCurrentConfig();
      if (!bound) {
        failedBind = true;
        co_await storeEnabled(false);
        if (self) enabled = false;
        shown = QString::fromUtf8(mcp_section_text::kResetBindFailed);
      }
    }
    if (!failedBind) shown = QString::fromUtf8(mcp_section_text::kResetDonePrefix) + QLatin1String(McpListenSettings::kDefaultUser) + QStringLiteral(".");
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    shown = QString::fromUtf8(mcp_section_text::kResetFailed) + exceptionMessage(failure);
    if (self) co_await settleAfterFailure(self);
  }
  if (self) finishAction(shown);
}

QCoro::Task<void> McpListenSection::settleAfterFailure(QPointer<McpListenSection> self) {
  // Nothing runs after the failure: the stored intention goes off too.
  if (!enabled || m_control.isListening()) co_return;
  co_await storeDisabledQuietly();
  if (self) enabled = false;
}

void McpListenSection::finishAction(const std::optional<QString>& shown) {
  busy = false;
  Q_EMIT changed();
  if (shown) Q_EMIT message(*shown);
}

}  // namespace brelo
