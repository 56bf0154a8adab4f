#include "feature/devices/kx7/commands/command_test_runner.h"

#include <exception>

#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/error_text.h"
#include "common/json.h"
#include "feature/devices/kx7/commands/command_executor.h"
#include "feature/devices/kx7/commands/tcp_command_helpers.h"
#include "feature/devices/kx7/commands/tcp_test_config_inference.h"
#include "feature/devices/kx7/connections/connection_manager.h"
#include "feature/devices/kx7/connections/telnet_connection_manager.h"

namespace brelo::kx7 {

namespace ctrTexts = command_test_texts;

namespace {

constexpr qsizetype kCtrPreviewLimit = 200;

bool ctrBlank(const std::optional<QString>& text) { return !text || text->trimmed().isEmpty(); }

std::optional<QString> ctrTrimmedOrNone(const std::optional<QString>& text) {
  if (ctrBlank(text)) return std::nullopt;
  return text->trimmed();
}

bool ctrIsTelnetStrategy(const std::optional<ConnectionStrategy>& s) {
  return s == ConnectionStrategy::telnetOneshot || s == ConnectionStrategy::telnetPersistent;
}

QString ctrPayloadText(const LayoutCommand& c) {
  if (c.payloadFormat == PayloadFormat::string) return c.payloadString.value_or(c.payload);
  return c.payload;
}

// A port the sockets can take; remote-hub commands carry none of their own.
void ctrCheckPort(const LayoutCommand& c, qint64 port) {
  if (c.protocol == Protocol::remote || persistent_socket_io::isPort(port)) return;
  throw PersistentSocketError(QString::fromLatin1(persistent_socket_texts::kNotAPort).arg(port).toStdString());
}

// The hub parameters of a remote command: "memberId" only for scope "one".
JsonPtr ctrRemoteParameters(const JsonPtr& given) {
  auto out = std::make_shared<Json>(Json::object());
  if (given && given->is_object()) {
    const Json& p = *given;
    const std::string scope = p.contains("scope") && p["scope"].is_string() ? p["scope"].get<std::string>() : "";
    for (const char* key : {"remoteKey", "scope", "memberId", "hubId"}) {
      if (!p.contains(key) || p[key].is_null()) continue;
      if (std::string(key) == "memberId" && scope != "one") continue;
      (*out)[key] = p[key];
    }
  }
  return out;
}

}  // namespace

LayoutCommandPtr applyTcpFormPatch(const LayoutCommand& command, const TcpFormPatch& patch) {
  auto out = std::make_shared<LayoutCommand>(command);
  if (patch.tcpPreset) out->tcpPreset = tcpPresetName(*patch.tcpPreset);
  if (patch.connectionStrategy) out->connectionStrategy = patch.connectionStrategy;
  if (patch.appendCrlf) out->appendCrlf = *patch.appendCrlf;
  if (patch.tcpEncoding) out->tcpEncoding = tcpPayloadEncodingName(*patch.tcpEncoding);
  if (patch.telnetReadyPatternText) out->telnetReadyPattern = ctrTrimmedOrNone(patch.telnetReadyPatternText);
  if (patch.telnetRequireReady) out->telnetRequireReady = *patch.telnetRequireReady;
  if (patch.reauthTriggerText) out->reauthTriggerPattern = ctrTrimmedOrNone(patch.reauthTriggerText);
  if (patch.reauthCommandId) out->reauthCommandId = *patch.reauthCommandId;
  if (patch.requestTimeoutText) {
    bool ok = false;
    const qint64 ms = patch.requestTimeoutText->trimmed().toLongLong(&ok);
    out->requestTimeout = ok ? ms : 5000;
  }
  if (patch.advancedTcpProfile) out->tcpTransportProfile = patch.advancedTcpProfile;
  return out;
}

CommandTestRunner::CommandTestRunner(CommandTestEnvironment environment, QObject* parent)
    : QObject(parent), m_env(std::move(environment)), m_timeline(m_env.clock) {
  if (!m_env.clock) m_env.clock = [] { return QDateTime::currentDateTime(); };
}

CommandTestRunner::~CommandTestRunner() {
  QPointer<QTcpSocket> socket = m_persistentSocket;
  m_persistentSocket = nullptr;
  m_persistentConnected = false;
  if (socket) {
    socket->setParent(nullptr);
    startDetached(persistent_socket_io::disconnect(socket, m_env.socketTimings.closeTimeout),
                  QStringLiteral("command test socket close"));
  }
}

Protocol CommandTestRunner::currentProtocol() const {
  const LayoutCommandPtr d = draft();
  return d ? d->protocol : Protocol::tcp;
}

LayoutCommandPtr CommandTestRunner::draft() const {
  return m_env.currentCommand ? m_env.currentCommand() : nullptr;
}

void CommandTestRunner::setClearMode(bool on) {
  if (m_clearMode == on) return;
  m_clearMode = on;
  emit changed();
}

void CommandTestRunner::setVerbose(bool on) {
  if (m_verbose == on) return;
  m_verbose = on;
  emit changed();
}

void CommandTestRunner::setAdhocText(const QString& text) { m_adhocText = text; }

QString CommandTestRunner::toAsciiDisplay(const QString& text) {
  QString out = text;
  for (QChar& c : out) {
    if (c.unicode() < 0x20 || c.unicode() > 0x7E) c = QLatin1Char('.');
  }
  return out;
}

qint64 CommandTestRunner::defaultPort(Protocol protocol) {
  switch (protocol) {
    case Protocol::tcp: return 23;
    case Protocol::http: return 80;
    case Protocol::udp: return 5000;
    case Protocol::remote: return 0;
  }
  return 80;
}

QString CommandTestRunner::logTime() const { return m_env.clock().toString(QStringLiteral("HH:mm:ss")); }

void CommandTestRunner::addMessage(const QString& text) {
  const QString line = QLatin1Char('[') + logTime() + QStringLiteral("] ") + toAsciiDisplay(text);
  m_messages.append(line);
  m_responseText = m_clearMode ? line : m_messages.join(QLatin1Char('\n'));
  emit changed();
}

void CommandTestRunner::appendPaneText(QString& pane, const QString& text) {
  if (m_clearMode || pane.isEmpty()) {
    pane = text;
  } else {
    pane += QLatin1Char('\n') + text;
  }
}

void CommandTestRunner::addTcpSent(const QString& text, qint64 byteCount) {
  const QString printable = toAsciiDisplay(text);
  m_timeline.addSent(printable, byteCount);
  appendPaneText(m_sentPane, printable);
  addMessage(QString::fromLatin1(ctrTexts::kTx).arg(printable, QString::number(byteCount)));
}

void CommandTestRunner::addTcpReceived(const QString& text) {
  const QString printable = toAsciiDisplay(text);
  m_timeline.addReceived(printable, text.size());
  appendPaneText(m_receivedPane, printable);
  addMessage(QString::fromLatin1(ctrTexts::kRx) + printable);
}

void CommandTestRunner::listenTo(const QString& host, int port) {
  for (const QMetaObject::Connection& c : m_listening) disconnect(c);
  m_listening.clear();
  const auto same = [host, port](const QString& h, int p) { return p == port && h == host; };
  for (PersistentConnectionPool* pool :
       {static_cast<PersistentConnectionPool*>(&ConnectionManager::instance()),
        static_cast<PersistentConnectionPool*>(&TelnetConnectionManager::instance())}) {
    m_listening << connect(pool, &PersistentConnectionPool::received, this,
                           [this, same](const QString& h, int p, const QString& text) {
                             if (same(h, p)) addTcpReceived(text);
                           });
    m_listening << connect(pool, &PersistentConnectionPool::settling, this,
                           [this, same](const QString& h, int p, qint64 capMs) {
                             if (!same(h, p) || !m_isTesting) return;
                             m_waitStatus = QString::fromLatin1(ctrTexts::kStatusSettling)
                                                .arg(h)
                                                .arg(p)
                                                .arg(QString::number(static_cast<double>(capMs) / 1000.0, 'f', 1));
                             emit changed();
                           });
  }
}

void CommandTestRunner::showMessage(const QString& text) const {
  if (m_env.showMessage) m_env.showMessage(text);
}

void CommandTestRunner::applyToForm(const TcpFormPatch& patch) const {
  if (m_env.applyToForm) m_env.applyToForm(patch);
}

QString CommandTestRunner::fallbackHost() const {
  return m_env.defaultTargetIp.value_or(QString::fromLatin1(ctrTexts::kFallbackHost));
}

void CommandTestRunner::clearHistory() {
  m_messages.clear();
  m_responseText.clear();
  m_timeline.clear();
  m_sentPane.clear();
  m_receivedPane.clear();
  m_lastTestSnapshot.reset();
  emit changed();
}

LayoutCommandPtr CommandTestRunner::buildTestCommand(const LayoutCommand& d) {
  const bool advancedHttp = !ctrBlank(d.httpAdvancedRequest);
  const bool something = !ctrPayloadText(d).trimmed().isEmpty() || advancedHttp ||
                         (d.protocol == Protocol::http && !d.httpAdvancedRequest) || d.protocol == Protocol::remote;
  if (!something) return nullptr;
  if (d.protocol == Protocol::http && ctrBlank(d.target) && !advancedHttp) return nullptr;
  auto c = std::make_shared<LayoutCommand>(d);
  c->id = QString::fromLatin1(ctrTexts::kTestCommandId);
  c->name = QString::fromLatin1(ctrTexts::kTestCommandName);
  c->type = CommandType::custom;
  c->folderId.reset();
  c->layoutKitId.reset();
  c->layoutKitTemplateId.reset();
  c->layoutKitFingerprint.reset();
  if (c->target && c->target->isEmpty()) c->target.reset();
  if (advancedHttp) {
    c->payload.clear();
    c->payloadString = QString();
  }
  c->httpCookies = ctrTrimmedOrNone(d.httpCookies);
  c->reauthTriggerPattern = ctrTrimmedOrNone(d.reauthTriggerPattern);
  c->telnetReadyPattern = ctrTrimmedOrNone(d.telnetReadyPattern);
  if (!c->tcpPreset || c->tcpPreset->isEmpty()) c->tcpPreset = tcpPresetName(TcpPreset::telnetCli);
  c->tcpTransportProfile = ctrTrimmedOrNone(d.tcpTransportProfile);
  c->parameters = d.protocol == Protocol::remote ? ctrRemoteParameters(d.parameters) : nullptr;
  return c;
}

QCoro::Task<void> CommandTestRunner::testCommand() {
  if (m_env.batchMode || m_isTesting) co_return;
  const LayoutCommandPtr d = draft();
  LayoutCommandPtr command = d ? buildTestCommand(*d) : nullptr;
  if (!command) {
    const bool http = d && d->protocol == Protocol::http;
    showMessage(QString::fromLatin1(http && ctrBlank(d->target) ? ctrTexts::kEnterTargetUrl : ctrTexts::kEnterPayload));
    co_return;
  }
  co_await runTest(std::move(command), d);
}

QCoro::Task<void> CommandTestRunner::runTest(LayoutCommandPtr command, LayoutCommandPtr d) {
  QPointer<CommandTestRunner> self(this);
  m_isTesting = true;
  addMessage(QString::fromLatin1(ctrTexts::kTestingCommand));
  m_lastTestSnapshot = editorTcpSnapshot();
  try {
    const LayoutCommand& c = *command;
    if (m_persistentConnected && m_persistentSocket) {
      auto tcpDraft = std::make_shared<LayoutCommand>(*d);
      tcpDraft->protocol = Protocol::tcp;
      if (!tcpDraft->tcpPreset || tcpDraft->tcpPreset->isEmpty()) tcpDraft->tcpPreset = tcpPresetName(TcpPreset::telnetCli);
      tcpDraft->tcpTransportProfile = ctrTrimmedOrNone(d->tcpTransportProfile);
      const TcpTransportProfile profile = TcpTransportProfile::fromCommand(*tcpDraft, tcpDraft->port);
      const QByteArray bytes = profile.preparePayload(*tcpDraft, tcpDraft->port);
      const bool crlf = profile.shouldAppendCrlf(*tcpDraft, tcpDraft->port);
      QPointer<QTcpSocket> socket = m_persistentSocket;
      co_await persistent_socket_io::sendData(socket, bytes);
      if (!self) co_return;
      addTcpSent(QString::fromUtf8(bytes), bytes.size());
      addMessage(QString::fromLatin1(ctrTexts::kSentOnPersistent).arg(bytes.size()) +
                 (crlf ? QString::fromLatin1(ctrTexts::kCrlfApplied) : QString()) + QLatin1Char('.'));
      m_isTesting = false;
      emit changed();
      co_return;
    }
    const QString target = c.target && !c.target->isEmpty() ? *c.target : fallbackHost();
    const qint64 port = c.port.value_or(defaultPort(c.protocol));
    if (m_verbose) {
      addMessage(QString::fromLatin1(ctrTexts::kProtocol) + protocolName(c.protocol).toUpper());
      addMessage(QString::fromLatin1(ctrTexts::kTarget) + target);
      addMessage(QString::fromLatin1(ctrTexts::kPortLine) + QString::number(port));
      if (c.protocol == Protocol::tcp) {
        addMessage(QString::fromLatin1(ctrTexts::kTransport) + summaryChipText(TcpTransportProfile::fromCommand(c, c.port)));
      } else {
        addMessage(QString::fromLatin1(ctrTexts::kStrategy) + connectionStrategyName(TcpCommandHelpers::effectiveStrategy(c, c.port)));
      }
      const QString payload = c.payloadString.value_or(c.payload);
      addMessage(QString::fromLatin1(ctrTexts::kPayloadLength).arg(payload.size()));
      addMessage(QString::fromLatin1(ctrTexts::kPayloadPreview) +
                 (payload.size() > kCtrPreviewLimit ? payload.left(kCtrPreviewLimit) + QStringLiteral("...") : payload));
    }
    if (c.reauthTriggerPattern) addMessage(QString::fromLatin1(ctrTexts::kReauthTrigger) + *c.reauthTriggerPattern);
    if (c.reauthCommandId) addMessage(QString::fromLatin1(ctrTexts::kReauthCommandId) + *c.reauthCommandId);
    ctrCheckPort(c, port);
    const std::optional<QString> deviceIp = target;
    const bool tcp = c.protocol == Protocol::tcp;
    // The peer's own answer, not the queue's summary of the send, goes to
    // the Received pane; it may come after the queue is done.
    if (tcp) listenTo(target, static_cast<int>(port));
    m_waitStatus = QString::fromLatin1(ctrTexts::kStatusSending).arg(target).arg(port);
    emit changed();
    const QString reply = co_await CommandExecutor::queue(command, deviceIp, std::nullopt);
    if (!self) co_return;
    m_waitStatus.clear();
    if (tcp) {
      const TcpTransportProfile profile = TcpTransportProfile::fromCommand(c, port);
      const QByteArray bytes = profile.preparePayload(c, port);
      addTcpSent(QString::fromUtf8(bytes), bytes.size());
    }
    addMessage(QString::fromLatin1(ctrTexts::kSuccess) + reply);
  } catch (...) {
    const QString error = exceptionMessage(std::current_exception());
    if (!self) co_return;
    addMessage(QString::fromLatin1(ctrTexts::kError) + error);
    debugLog(QString::fromLatin1(ctrTexts::kDebugTestError) + error);
  }
  if (!self) co_return;
  m_isTesting = false;
  m_waitStatus.clear();
  emit changed();
}

QCoro::Task<void> CommandTestRunner::testCommandAsSaved() {
  if (m_env.batchMode || m_isTesting) co_return;
  const LayoutCommandPtr saved = m_env.savedCommand;
  if (!saved || saved->protocol != Protocol::tcp) {
    co_await testCommand();
    co_return;
  }
  QPointer<CommandTestRunner> self(this);
  m_isTesting = true;
  addMessage(QString::fromLatin1(ctrTexts::kTestingSaved));
  const std::optional<QString> deviceIp = saved->target && !saved->target->isEmpty() ? *saved->target : fallbackHost();
  try {
    ctrCheckPort(*saved, saved->port.value_or(defaultPort(saved->protocol)));
    const QString reply = co_await CommandExecutor::queue(saved, deviceIp, std::nullopt);
    if (!self) co_return;
    addMessage(QString::fromLatin1(ctrTexts::kSuccessSaved) + reply);
  } catch (...) {
    const QString error = exceptionMessage(std::current_exception());
    if (!self) co_return;
    addMessage(QString::fromLatin1(ctrTexts::kErrorSaved) + error);
  }
  if (!self) co_return;
  m_isTesting = false;
  emit changed();
}

QCoro::Task<void> CommandTestRunner::sendAdhoc() {
  const QString line = m_adhocText;
  if (line.isEmpty()) {
    showMessage(QString::fromLatin1(ctrTexts::kEnterAdhocLine));
    co_return;
  }
  const LayoutCommandPtr d = draft();
  if (!d || d->protocol != Protocol::tcp) {
    showMessage(QString::fromLatin1(ctrTexts::kAdhocTcpOnly));
    co_return;
  }
  QPointer<CommandTestRunner> self(this);
  const QString host = !ctrBlank(d->target) ? d->target->trimmed() : fallbackHost();
  const qint64 port = d->port.value_or(23);
  const QString text = LayoutCommand::parseEscapeSequences(line);
  if (m_persistentConnected && m_persistentSocket) {
    try {
      auto lineCommand = std::make_shared<LayoutCommand>(*d);
      lineCommand->protocol = Protocol::tcp;
      lineCommand->payloadFormat = PayloadFormat::string;
      lineCommand->payloadString = text;
      lineCommand->payload = LayoutCommand::stringToHex(text);
      const QByteArray bytes = TcpCommandHelpers::preparePayloadBytes(*lineCommand, port);
      QPointer<QTcpSocket> socket = m_persistentSocket;
      co_await persistent_socket_io::sendData(socket, bytes);
      if (!self) co_return;
      addTcpSent(line, bytes.size());
      if (m_clearMode) m_adhocText.clear();
      emit changed();
    } catch (...) {
      const QString error = exceptionMessage(std::current_exception());
      if (!self) co_return;
      addMessage(QString::fromLatin1(ctrTexts::kAdhocSendError) + error);
    }
    co_return;
  }
  LayoutCommand::CustomArgs args;
  args.id = QString::fromLatin1(ctrTexts::kAdhocCommandId);
  args.name = QString::fromLatin1(ctrTexts::kAdhocCommandName);
  args.payload = text;
  args.payloadString = text;
  args.payloadFormat = PayloadFormat::string;
  args.port = port;
  args.protocol = Protocol::tcp;
  args.target = host;
  args.connectionStrategy = d->connectionStrategy;
  args.appendCrlf = d->appendCrlf;
  args.udpFrame = d->udpFrame;
  args.telnetRequireReady = d->telnetRequireReady;
  args.telnetReadyPattern = ctrTrimmedOrNone(d->telnetReadyPattern);
  args.followRedirects = d->followRedirects;
  args.maxRedirects = d->maxRedirects;
  args.responseType = d->responseType;
  args.requestTimeout = d->requestTimeout;
  args.tcpPreset = d->tcpPreset && !d->tcpPreset->isEmpty() ? *d->tcpPreset : tcpPresetName(TcpPreset::telnetCli);
  args.tcpEncoding = d->tcpEncoding;
  args.tcpTransportProfile = ctrTrimmedOrNone(d->tcpTransportProfile);
  try {
    LayoutCommandPtr command = LayoutCommand::custom(args);
    // custom() turns typed escapes into characters once more; the line has them already.
    command->payloadString = text;
    command->payload = LayoutCommand::stringToHex(text);
    ctrCheckPort(*command, port);
    const std::optional<QString> deviceIp = host;
    const QString reply = co_await CommandExecutor::queue(command, deviceIp, std::nullopt);
    if (!self) co_return;
    addMessage(QString::fromLatin1(ctrTexts::kAdhocOneshot) + reply);
    if (m_clearMode) {
      m_adhocText.clear();
      emit changed();
    }
  } catch (...) {
    const QString error = exceptionMessage(std::current_exception());
    if (!self) co_return;
    addMessage(QString::fromLatin1(ctrTexts::kAdhocError) + error);
  }
}

QCoro::Task<void> CommandTestRunner::connectPersistent() {
  if (m_persistentConnecting || m_persistentSocket) co_return;
  const LayoutCommandPtr d = draft();
  if (!d) co_return;
  const QString host = !ctrBlank(d->target) ? d->target->trimmed() : fallbackHost();
  const qint64 port = d->port.value_or(23);
  if (host.isEmpty()) {
    showMessage(QString::fromLatin1(ctrTexts::kEnterTarget));
    co_return;
  }
  QPointer<CommandTestRunner> self(this);
  m_persistentConnecting = true;
  addMessage(QString::fromLatin1(ctrTexts::kConnecting).arg(host, QString::number(port)));
  const bool telnet = ctrIsTelnetStrategy(d->connectionStrategy);
  if (telnet) addMessage(QString::fromLatin1(ctrTexts::kWaitingHandshake));

  PersistentSocketCallbacks callbacks;
  callbacks.onConnected = [self, host, port, telnet] {
    if (!self) return;
    self->m_persistentConnected = true;
    self->addMessage(QString::fromLatin1(ctrTexts::kConnectedTo).arg(host, QString::number(port)) +
                     (telnet ? QString::fromLatin1(ctrTexts::kHandshakeComplete) : QString()));
  };
  callbacks.onText = [self](const QString& text) {
    if (self) self->addTcpReceived(text);
  };
  callbacks.onError = [self](const QString& error) {
    if (self) self->addMessage(QString::fromLatin1(ctrTexts::kSocketError) + error);
  };
  callbacks.onDone = [self] {
    if (!self) return;
    QPointer<QTcpSocket> gone = self->m_persistentSocket;
    self->m_persistentSocket = nullptr;
    self->m_persistentConnected = false;
    if (gone) gone->deleteLater();
    self->addMessage(QString::fromLatin1(ctrTexts::kClosedByServer));
  };
  try {
    const QString readyPattern = d->telnetReadyPattern.value_or(QString()).trimmed();
    QTcpSocket* socket = co_await persistent_socket_io::connectPersistent(
        host, port, telnet, readyPattern, d->telnetRequireReady, callbacks, m_env.socketTimings);
    if (!self) {
      // The editor closed while connecting: the connection is not kept.
      if (socket) startDetached(persistent_socket_io::disconnect(socket), QStringLiteral("command test socket close"));
      co_return;
    }
    if (socket && socket->state() == QAbstractSocket::ConnectedState) {
      socket->setParent(this);
      m_persistentSocket = socket;
    } else {
      if (socket) socket->deleteLater();
      m_persistentConnected = false;
    }
  } catch (...) {
    const QString error = exceptionMessage(std::current_exception());
    if (!self) co_return;
    addMessage(QString::fromLatin1(ctrTexts::kConnectionError) + error);
    m_persistentConnected = false;
  }
  if (!self) co_return;
  m_persistentConnecting = false;
  emit changed();
}

void CommandTestRunner::disconnectPersistent() {
  QPointer<QTcpSocket> socket = m_persistentSocket;
  m_persistentSocket = nullptr;
  m_persistentConnected = false;
  addMessage(QString::fromLatin1(ctrTexts::kDisconnected));
  if (socket) {
    socket->setParent(nullptr);
    startDetached(persistent_socket_io::disconnect(socket, m_env.socketTimings.closeTimeout),
                  QStringLiteral("command test socket close"));
  }
}

TcpTestSessionSnapshot CommandTestRunner::editorTcpSnapshot() const {
  TcpTestSessionSnapshot s;
  const LayoutCommandPtr d = draft();
  if (!d) return s;
  s.tcpPreset = tcpPresetFromText(d->tcpPreset);
  s.connectionStrategy = d->connectionStrategy;
  s.appendCrlf = d->appendCrlf;
  s.tcpEncoding = tcpPayloadEncodingFromText(d->tcpEncoding).value_or(TcpPayloadEncoding::utf8);
  s.telnetReadyPattern = ctrTrimmedOrNone(d->telnetReadyPattern);
  s.telnetRequireReady = d->telnetRequireReady;
  s.reauthTriggerPattern = ctrTrimmedOrNone(d->reauthTriggerPattern);
  s.reauthCommandId = d->reauthCommandId;
  s.requestTimeout = d->requestTimeout;
  s.tcpTransportProfile = ctrTrimmedOrNone(d->tcpTransportProfile);
  LayoutCommand tcpDraft = *d;
  tcpDraft.protocol = Protocol::tcp;
  return inferSnapshotFromTestSession(tcpDraft, s, m_receivedPane);
}

TcpFormPatch CommandTestRunner::patchFromSnapshot(const TcpTestSessionSnapshot& s) {
  TcpFormPatch p;
  p.tcpPreset = s.tcpPreset;
  p.connectionStrategy = s.connectionStrategy;
  p.appendCrlf = s.appendCrlf;
  p.tcpEncoding = s.tcpEncoding;
  p.telnetReadyPatternText = s.telnetReadyPattern.value_or(QString());
  p.telnetRequireReady = s.telnetRequireReady;
  p.reauthTriggerText = s.reauthTriggerPattern.value_or(QString());
  p.reauthCommandId = s.reauthCommandId;
  p.requestTimeoutText = QString::number(s.requestTimeout);
  if (!ctrBlank(s.tcpTransportProfile)) p.advancedTcpProfile = s.tcpTransportProfile;
  return p;
}

void CommandTestRunner::useTestSessionSettings() {
  TcpTestSessionSnapshot snapshot;
  if (m_lastTestSnapshot) {
    snapshot = *m_lastTestSnapshot;
  } else {
    const LayoutCommandPtr d = draft();
    LayoutCommand tcpDraft = d ? *d : LayoutCommand{};
    tcpDraft.protocol = Protocol::tcp;
    snapshot = inferSnapshotFromTestSession(tcpDraft, editorTcpSnapshot(), m_receivedPane);
  }
  applyToForm(patchFromSnapshot(snapshot));
  showMessage(QString::fromLatin1(ctrTexts::kAppliedSessionSettings));
}

void CommandTestRunner::setPromptFromSelection(const QString& selected) {
  if (selected.isEmpty()) {
    showMessage(QString::fromLatin1(ctrTexts::kSelectReceivedFirst));
    return;
  }
  const std::optional<QString> prompt = inferPromptFromSelection(selected);
  if (!prompt || prompt->isEmpty()) {
    showMessage(QString::fromLatin1(ctrTexts::kCouldNotInferPrompt));
    return;
  }
  TcpFormPatch p;
  p.telnetReadyPatternText = *prompt;
  const LayoutCommandPtr d = draft();
  if (!d || ctrBlank(d->reauthTriggerPattern)) p.reauthTriggerText = *prompt;
  applyToForm(p);
}

void CommandTestRunner::applyLoginPreludeFromLayout() {
  if (!m_env.layout || !m_env.layout->commands) return;
  const std::optional<QString> exclude = m_env.savedCommand ? std::optional<QString>(m_env.savedCommand->id) : std::nullopt;
  const std::optional<QString> id = suggestLoginPreludeCommandId(*m_env.layout->commands, exclude);
  if (!id) {
    showMessage(QString::fromLatin1(ctrTexts::kNoLoginCommand));
    return;
  }
  TcpFormPatch p;
  p.reauthCommandId = std::optional<QString>(*id);
  const LayoutCommandPtr d = draft();
  if (!d || ctrBlank(d->reauthTriggerPattern)) p.reauthTriggerText = QString::fromLatin1(ctrTexts::kDefaultReauthTrigger);
  applyToForm(p);
  showMessage(QString::fromLatin1(ctrTexts::kLoginPreludeApplied));
}

}  // namespace brelo::kx7
