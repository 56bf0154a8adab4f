#include "feature/devices/kx7/commands/command_form.h"

#include <QRegularExpression>
#include <QTimer>

#include "common/async/precise_timer.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "common/log_redact.h"
#include "feature/devices/kx7/commands/command_form_checks.h"
#include "feature/devices/kx7/commands/command_form_texts.h"
#include "feature/devices/kx7/commands/command_library_texts.h"
#include "feature/devices/kx7/commands/command_test_runner.h"
#include "feature/devices/kx7/commands/tcp_command_helpers.h"
#include "feature/devices/kx7/commands/udp_framing.h"
#include "feature/devices/kx7/models/layout_command_ports.h"
#include "feature/devices/kx7/models/layout_errors.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"

namespace brelo::kx7 {

using Field = CommandForm::Field;

namespace {

constexpr Field kBatchTextFields[] = {
    Field::name, Field::target, Field::port, Field::httpHeaders, Field::httpCookies, Field::httpAdvanced,
    Field::reauthTrigger, Field::telnetReady, Field::maxRedirects, Field::requestTimeout, Field::payload,
    Field::tcpAdvanced,
};

constexpr const char* kRemoteMemberKxIds[] = {"-10", "-11", "-12", "-14", "-16", "-17", "-18", "-19", "-20"};

// An integer stored as a number or as decimal text; anything else is none.
std::optional<int> cfIntFrom(const Json& v) {
  if (v.is_number_integer()) return static_cast<int>(v.get<std::int64_t>());
  const QString text = jsonValueText(v).trimmed();
  bool ok = false;
  const int n = text.toInt(&ok, 10);
  return ok ? std::optional<int>(n) : std::nullopt;
}

const Json* cfParam(const LayoutCommand& c, const char* key) {
  if (!c.parameters || !c.parameters->is_object()) return nullptr;
  const auto it = c.parameters->find(key);
  return it == c.parameters->end() ? nullptr : &*it;
}

std::optional<qint64> cfDecimal(const QString& text) {
  bool ok = false;
  const qint64 v = text.toLongLong(&ok, 10);
  return ok ? std::optional<qint64>(v) : std::nullopt;
}

bool cfIsNoChange(const QString& text) { return isBatchNoChangeText(text); }

}  // namespace

CommandForm::CommandForm(CommandFormArgs args, QObject* parent) : CommandForm(std::move(args), Options{}, parent) {}

CommandForm::CommandForm(CommandFormArgs args, Options options, QObject* parent)
    : QObject(parent), m_args(std::move(args)), m_options(options) {
  m_batch = !m_args.batchCommands.isEmpty() && m_args.acceptsBatch;
  m_advancedHttpSyncTimer = PreciseTimer::singleShot(this);
  m_advancedHttpSyncTimer->setInterval(m_options.advancedHttpDebounce);
  connect(m_advancedHttpSyncTimer, &QTimer::timeout, this, &CommandForm::runDebouncedImport);
  if (m_batch) initBatch();
  else initSingle();
}

CommandForm::~CommandForm() { m_advancedHttpSyncTimer->stop(); }

QString CommandForm::title() const {
  if (m_batch)
    return QString::fromUtf8(cmdform_texts::kTitleBatchPrefix) + QString::number(m_args.batchCommands.size()) +
           QString::fromUtf8(cmdform_texts::kTitleBatchSuffix);
  return QString::fromUtf8(m_args.command ? cmdform_texts::kTitleEdit : cmdform_texts::kTitleNew);
}

// ---- loading ----

void CommandForm::initSingle() {
  m_texts[Field::maxRedirects] = QStringLiteral("5");
  m_texts[Field::requestTimeout] = QStringLiteral("5000");
  const LayoutCommandPtr& c = m_args.command;
  if (!c) {
    if (hubExists(layoutRemoteHubId())) m_remoteHubId = layoutRemoteHubId();
  } else {
    m_texts[Field::name] = c->name;
    m_texts[Field::target] = c->target.value_or(QString());
    m_texts[Field::port] = c->port ? QString::number(*c->port) : QString();
    if (c->httpHeaders && c->httpHeaders->is_object()) {
      QStringList lines;
      for (const auto& [k, v] : c->httpHeaders->items())
        lines << QString::fromStdString(k) + QStringLiteral(": ") + jsonValueText(v);
      m_texts[Field::httpHeaders] = lines.join(QLatin1Char('\n'));
    }
    m_texts[Field::httpCookies] = c->httpCookies.value_or(QString());
    m_texts[Field::httpAdvanced] = c->httpAdvancedRequest.value_or(QString());
    m_texts[Field::reauthTrigger] = c->reauthTriggerPattern.value_or(QString());
    m_texts[Field::telnetReady] = c->telnetReadyPattern.value_or(QString());
    m_texts[Field::maxRedirects] = QString::number(c->maxRedirects);
    m_texts[Field::requestTimeout] = QString::number(c->requestTimeout);

    m_protocol = c->protocol;
    m_payloadFormat = c->payloadFormat;
    m_httpMethod = c->httpMethod;
    m_connectionStrategy = c->connectionStrategy;
    m_reauthCommandId = c->reauthCommandId;
    m_followRedirects = c->followRedirects;
    m_responseType = c->responseType;
    m_useAdvancedHttp = c->httpAdvancedRequest && !c->httpAdvancedRequest->isEmpty();
    loadTcpFieldsFromCommand(*c);
    loadRemoteFieldsFromCommand(*c);

    if (c->payloadFormat == PayloadFormat::hex) {
      m_texts[Field::payload] = kx7::formatHexString(c->payload);
    } else {
      QString raw;
      ButtonGroupPtr group;
      if (m_args.model)
        for (const auto& g : *m_args.model->buttonGroups)
          if (g->sharedCommandId && *g->sharedCommandId == c->id) {
            group = g;
            break;
          }
      if (group && !group->commandTemplate.isEmpty()) raw = group->commandTemplate;
      else if (c->payloadString) raw = *c->payloadString;
      else {
        try {
          raw = LayoutCommand::hexToString(c->payload);
        } catch (const LayoutFormatError&) {
          raw.clear();
        }
      }
      const QString shown = LayoutCommand::toDisplayString(raw);
      m_texts[Field::payload] = shown;
      // Payloads carry device credentials: the log gets the sizes only.
      debugLog(QString::fromUtf8(cmdform_texts::kLogDisplayText) + QStringLiteral("\"%1\" (length %2, source %3)")
                                                            .arg(QString::fromLatin1(kRedacted))
                                                            .arg(shown.size())
                                                            .arg(bodySizeForLog(raw.toUtf8().size())));
    }
  }
  if (!m_connectionStrategy) m_connectionStrategy = ConnectionStrategy::telnetPersistent;
  if (c) {
    m_appendCrlf = c->appendCrlf;
    m_udpFrame = normalizeUdpFrame(c->udpFrame);
    m_telnetRequireReady = c->telnetRequireReady;
  }
}

void CommandForm::initBatch() {
  for (Field f : kBatchTextFields) m_texts[f] = QString::fromLatin1(batch_texts::kNoChange);
  m_protocol.reset();
  m_payloadFormat.reset();
  m_httpMethod.reset();
  m_connectionStrategy.reset();
  m_reauthCommandId.reset();
  m_followRedirects.reset();
  m_appendCrlf.reset();
  m_udpFrame.reset();
  m_batchStrategyChoice.reset();
  m_batchUdpFrameChoice.reset();
  m_batchTcpPresetChoice.reset();
  m_batchReauthChoice = QString::fromLatin1(batch_texts::kReauthNoChange);
  m_responseType = QString::fromLatin1(batch_texts::kNoChange);
  LayoutCommandPtr firstRemote;
  for (const auto& c : m_args.batchCommands)
    if (c->protocol == Protocol::remote) {
      firstRemote = c;
      break;
    }
  if (firstRemote) loadRemoteFieldsFromCommand(*firstRemote);
  else if (hubExists(layoutRemoteHubId())) m_remoteHubId = layoutRemoteHubId();
}

void CommandForm::loadTcpFieldsFromCommand(const LayoutCommand& command) {
  const std::optional<QString> json = layoutCommandTcpTransportProfileJson(command);
  m_useAdvancedTcp = json && !json->trimmed().isEmpty();
  const std::optional<TcpPreset> stored = layoutCommandTcpPreset(command);
  m_tcpPreset = stored ? *stored : inferTcpPreset(command, std::nullopt);
  m_tcpEncoding = layoutCommandTcpEncoding(command).value_or(TcpPayloadEncoding::utf8);
  m_texts[Field::tcpAdvanced] = json.value_or(QString());
  if (m_useAdvancedTcp && m_tcpPreset != TcpPreset::custom) m_tcpPreset = TcpPreset::custom;
}

std::optional<int> CommandForm::layoutRemoteHubId() const {
  return RemoteHubStore::readLayoutRemoteHubId(m_args.deviceItem);
}

bool CommandForm::hubExists(std::optional<int> id) const {
  if (!id) return false;
  for (const DeviceItem& hub : RemoteHubStore::hubs())
    if (hub.id == *id) return true;
  return false;
}

void CommandForm::loadRemoteFieldsFromCommand(const LayoutCommand& command) {
  std::optional<int> hub;
  if (const Json* v = cfParam(command, "hubId")) hub = cfIntFrom(*v);
  else hub = layoutRemoteHubId();
  m_remoteHubId = hubExists(hub) ? hub : std::nullopt;
  if (!command.parameters) return;
  const Json* key = cfParam(command, "remoteKey");
  m_remoteKey = RemoteSendService::parseRemoteKey(key ? std::optional<QString>(jsonValueText(*key)) : std::nullopt)
                    .value_or(RemoteKey::powerOff);
  const Json* scope = cfParam(command, "scope");
  m_remoteScope = scope && jsonValueText(*scope) == QLatin1String("all") ? RemoteSendScope::all : RemoteSendScope::one;
  const Json* member = cfParam(command, "memberId");
  m_remoteMemberId = member ? cfIntFrom(*member) : std::nullopt;
  sanitizeRemoteMemberSelection();
}

void CommandForm::sanitizeRemoteMemberSelection() {
  if (!m_remoteMemberId) return;
  const std::optional<DeviceItem> hub = m_remoteHubId ? RemoteHubStore::findById(*m_remoteHubId) : std::nullopt;
  if (!hub || !RemoteHubStore::memberIdsOf(*hub).contains(*m_remoteMemberId)) m_remoteMemberId.reset();
}

// ---- texts and choices ----

void CommandForm::setText(Field field, const QString& text) {
  if (m_texts.value(field) == text) return;
  m_texts[field] = text;
  if (field == Field::httpAdvanced) onAdvancedHttpChanged();
  notify();
}

void CommandForm::setTextFromCode(Field field, const QString& text) {
  if (m_texts.value(field) == text) return;
  m_texts[field] = text;
  if (field == Field::httpAdvanced) onAdvancedHttpChanged();
  Q_EMIT textChanged(field);
}

void CommandForm::setProtocol(std::optional<Protocol> protocol) {
  m_protocol = protocol;
  m_batchStrategyChoice.reset();
  if (protocol) {
    switch (*protocol) {
      case Protocol::tcp: m_connectionStrategy = ConnectionStrategy::telnetPersistent; break;
      case Protocol::http: m_connectionStrategy = ConnectionStrategy::httpManaged; break;
      case Protocol::udp:
      case Protocol::remote: m_connectionStrategy.reset(); break;
    }
    if (*protocol == Protocol::http && !m_httpMethod && !m_batch) m_httpMethod = HttpMethod::get;
    const QString target = text(Field::target);
    if (!isBatchNoChangeText(target)) {
      const QString tt = target.trimmed();
      if (*protocol != Protocol::http) {
        if (tt.startsWith(QLatin1String("http://"))) setTextFromCode(Field::target, tt.mid(7));
        else if (tt.startsWith(QLatin1String("https://"))) setTextFromCode(Field::target, tt.mid(8));
      } else if (!tt.isEmpty() && !tt.startsWith(QLatin1String("http://")) && !tt.startsWith(QLatin1String("https://"))) {
        setTextFromCode(Field::target, QStringLiteral("http://") + tt);
      }
    }
  }
  notify();
}

std::optional<QString> CommandForm::setPayloadFormat(std::optional<PayloadFormat> format) {
  if (!format) {
    m_payloadFormat.reset();
    notify();
    return std::nullopt;
  }
  const QString typed = text(Field::payload);
  if ((m_batch && cfIsNoChange(typed)) || typed.isEmpty()) {
    m_payloadFormat = format;
    notify();
    return std::nullopt;
  }
  const PayloadFormat from = m_payloadFormat.value_or(PayloadFormat::string);
  QString converted = typed;
  try {
    if (from == PayloadFormat::string && *format == PayloadFormat::hex)
      converted = kx7::formatHexString(LayoutCommand::stringToHex(LayoutCommand::parseEscapeSequences(typed)));
    else if (from == PayloadFormat::hex && *format == PayloadFormat::string)
      converted = LayoutCommand::toDisplayString(LayoutCommand::hexToString(typed));
  } catch (const std::exception& e) {
    return QString::fromUtf8(cmdform_texts::kErrorConvertingFormat) + QString::fromUtf8(e.what());
  }
  m_payloadFormat = format;
  setTextFromCode(Field::payload, converted);
  notify();
  return std::nullopt;
}

void CommandForm::setHttpMethod(std::optional<HttpMethod> method) {
  m_httpMethod = method;
  notify();
}
void CommandForm::setConnectionStrategy(std::optional<ConnectionStrategy> strategy) {
  m_connectionStrategy = strategy;
  notify();
}

void CommandForm::setUseAdvancedHttp(bool on) {
  // A batch form holds "no change" markers, not a request: converting them
  // would write a made-up request into every command.
  if (!m_batch && on && !m_useAdvancedHttp) constructAdvancedHttpRequest();
  else if (!m_batch && !on && m_useAdvancedHttp) parseAdvancedHttpRequest();
  m_useAdvancedHttp = on;
  if (!on) m_advancedHttpSyncTimer->stop();
  notify();
}

void CommandForm::setUseAdvancedTcp(bool on) {
  if (on && !m_useAdvancedTcp) constructAdvancedTcpProfile();
  else if (!on && m_useAdvancedTcp) syncTcpFieldsFromAdvancedProfile();
  m_useAdvancedTcp = on;
  notify();
}

void CommandForm::applyTcpPreset(TcpPreset preset) {
  m_tcpPreset = preset;
  const TcpTransportProfile profile = TcpTransportProfile::forPreset(preset);
  if (profile.connection.strategy) m_connectionStrategy = profile.connection.strategy;
  if (preset != TcpPreset::telnetCli || profile.send.appendCrlfAuto) m_appendCrlf = profile.send.appendCrlfAuto;
  m_tcpEncoding = profile.send.encoding;
  if (preset == TcpPreset::telnetCli && text(Field::port).trimmed().isEmpty())
    setTextFromCode(Field::port, QStringLiteral("23"));
  notify();
}

void CommandForm::applyTestSessionPatch(const TcpFormPatch& patch) {
  if (patch.tcpPreset) m_tcpPreset = *patch.tcpPreset;
  if (patch.connectionStrategy) m_connectionStrategy = patch.connectionStrategy;
  if (patch.appendCrlf) m_appendCrlf = *patch.appendCrlf;
  if (patch.tcpEncoding) m_tcpEncoding = *patch.tcpEncoding;
  if (patch.telnetReadyPatternText) setTextFromCode(Field::telnetReady, *patch.telnetReadyPatternText);
  if (patch.telnetRequireReady) m_telnetRequireReady = *patch.telnetRequireReady;
  if (patch.reauthTriggerText) setTextFromCode(Field::reauthTrigger, *patch.reauthTriggerText);
  if (patch.reauthCommandId) m_reauthCommandId = *patch.reauthCommandId;
  if (patch.requestTimeoutText) setTextFromCode(Field::requestTimeout, *patch.requestTimeoutText);
  if (patch.advancedTcpProfile) {
    m_useAdvancedTcp = true;
    setTextFromCode(Field::tcpAdvanced, *patch.advancedTcpProfile);
  }
  notify();
}

void CommandForm::setTcpEncoding(TcpPayloadEncoding encoding) {
  m_tcpEncoding = encoding;
  notify();
}
void CommandForm::setReauthCommandId(std::optional<QString> id) {
  m_reauthCommandId = std::move(id);
  notify();
}
void CommandForm::setAppendCrlf(std::optional<bool> on) {
  m_appendCrlf = on;
  notify();
}
void CommandForm::setUdpFrame(std::optional<QString> frame) {
  m_udpFrame = std::move(frame);
  notify();
}
void CommandForm::setTelnetRequireReady(bool on) {
  m_telnetRequireReady = on;
  notify();
}
void CommandForm::setFollowRedirects(std::optional<bool> on) {
  m_followRedirects = on;
  notify();
}
void CommandForm::setResponseType(const QString& type) {
  m_responseType = type;
  notify();
}
void CommandForm::setRemoteHubId(std::optional<int> id) {
  m_remoteHubId = id;
  sanitizeRemoteMemberSelection();
  notify();
}
void CommandForm::setRemoteKey(RemoteKey key) {
  m_remoteKey = key;
  notify();
}
void CommandForm::setRemoteScope(RemoteSendScope scope) {
  m_remoteScope = scope;
  notify();
}
void CommandForm::setRemoteMemberId(std::optional<int> id) {
  m_remoteMemberId = id;
  notify();
}
void CommandForm::setBatchUpdateRemote(bool on) {
  m_batchUpdateRemote = on;
  if (on && !m_remoteHubId)
    for (const auto& c : m_args.batchCommands)
      if (c->protocol == Protocol::remote) {
        loadRemoteFieldsFromCommand(*c);
        break;
      }
  notify();
}
void CommandForm::setBatchStrategyChoice(std::optional<ConnectionStrategy> choice) {
  m_batchStrategyChoice = choice;
  notify();
}
void CommandForm::setBatchTcpPresetChoice(std::optional<TcpPreset> choice) {
  m_batchTcpPresetChoice = choice;
  notify();
}
void CommandForm::setBatchUdpFrameChoice(std::optional<QString> choice) {
  m_batchUdpFrameChoice = std::move(choice);
  notify();
}
void CommandForm::setBatchReauthChoice(const QString& choice) {
  if (choice.isEmpty()) return;
  m_batchReauthChoice = choice;
  notify();
}

// ---- derived ----

bool CommandForm::showsRemoteFields() const {
  return m_protocol == Protocol::remote || (m_batch && m_batchUpdateRemote);
}

bool CommandForm::batchHasRemoteCommands() const {
  if (!m_batch) return false;
  for (const auto& c : m_args.batchCommands)
    if (c->protocol == Protocol::remote) return true;
  return false;
}

int CommandForm::defaultPort() const {
  if (!m_protocol) return 80;
  switch (*m_protocol) {
    case Protocol::tcp: return 23;
    case Protocol::http: return 80;
    case Protocol::udp: return 5000;
    case Protocol::remote: return 0;
  }
  return 80;
}

QString CommandForm::defaultPortHint() const {
  return QString::fromUtf8(cmdform_texts::kDefaultPrefix) + QString::number(defaultPort());
}

std::optional<qint64> CommandForm::port() const {
  const QString p = text(Field::port).trimmed();
  if (p.isEmpty()) return defaultPort();
  return cfDecimal(p);
}

QList<ConnectionStrategy> CommandForm::offeredStrategies() const {
  if (m_protocol == Protocol::tcp)
    return {ConnectionStrategy::telnetPersistent, ConnectionStrategy::telnetOneshot, ConnectionStrategy::tcpPersistent,
            ConnectionStrategy::tcpOneshot};
  if (m_protocol == Protocol::http) return {ConnectionStrategy::httpOneshot, ConnectionStrategy::httpManaged};
  return {};
}

std::optional<ConnectionStrategy> CommandForm::shownStrategy() const {
  const QList<ConnectionStrategy> offered = offeredStrategies();
  if (offered.isEmpty()) return std::nullopt;
  if (m_connectionStrategy && offered.contains(*m_connectionStrategy)) return m_connectionStrategy;
  return offered.first();
}

void CommandForm::adoptShownStrategy() {
  const auto shown = shownStrategy();
  if (shown && shown != m_connectionStrategy) {
    m_connectionStrategy = shown;
    notify();
  }
}

bool CommandForm::showsTelnetWarning() const {
  const LayoutCommandPtr draft =
      buildDraftTcpCommand(m_payloadFormat.value_or(PayloadFormat::string), Protocol::tcp);
  return TcpCommandHelpers::looksLikeMisconfiguredTelnet(*draft);
}

QString CommandForm::profileSummaryText() const { return summaryChipText(buildTcpProfileFromForm()); }

QList<LayoutCommandPtr> CommandForm::reauthCandidates(Protocol protocol) const {
  QList<LayoutCommandPtr> out;
  if (!m_args.model) return out;
  for (const auto& c : *m_args.model->commands) {
    if (c->protocol != protocol) continue;
    if (m_args.command && c->id == m_args.command->id) continue;
    out << c;
  }
  return out;
}

QList<LayoutCommandPtr> CommandForm::batchReauthCandidates(Protocol protocol) const {
  QList<LayoutCommandPtr> out;
  if (!m_args.model) return out;
  for (const auto& c : *m_args.model->commands)
    if (c->protocol == protocol) out << c;
  return out;
}

QList<DeviceItem> CommandForm::hubs() const { return RemoteHubStore::hubs(); }

QList<DeviceItem> CommandForm::hubMembers() const {
  QList<DeviceItem> out;
  if (!m_remoteHubId) return out;
  const auto hub = RemoteHubStore::findById(*m_remoteHubId);
  if (!hub) return out;
  for (int id : RemoteHubStore::memberIdsOf(*hub)) {
    const auto member = RemoteHubStore::findById(id);
    if (!member) continue;
    for (const char* kx : kRemoteMemberKxIds)
      if (member->kxId == QLatin1String(kx)) {
        out << *member;
        break;
      }
  }
  return out;
}

QList<LayoutVariablePtr> CommandForm::variables() const {
  return m_args.model ? *m_args.model->variables : QList<LayoutVariablePtr>{};
}

int CommandForm::insertTargetSnippet(const QString& snippet, int selectionStart, int selectionEnd) {
  QString target = text(Field::target);
  const int size = static_cast<int>(target.size());
  int start = selectionStart < 0 ? size : std::min(selectionStart, size);
  int end = selectionEnd < 0 ? size : std::min(selectionEnd, size);
  if (start > end) std::swap(start, end);
  target.replace(start, end - start, snippet);
  setTextFromCode(Field::target, target);
  notify();
  return start + static_cast<int>(snippet.size());
}

void CommandForm::insertTargetVariable(const QString& variableId, int selectionStart, int selectionEnd) {
  if (variableId.isEmpty()) return;
  insertTargetSnippet(QStringLiteral("{{var:") + variableId + QStringLiteral("}}"), selectionStart, selectionEnd);
}

void CommandForm::loadSampleHeaders() {
  setTextFromCode(Field::httpHeaders, QString::fromUtf8(cmdform_texts::kSampleHeaders));
  notify();
}

void CommandForm::onAdvancedHttpChanged() {
  if (!m_useAdvancedHttp || m_isSyncingAdvancedHttp) return;
  m_advancedHttpSyncTimer->start();
}

void CommandForm::runDebouncedImport() {
  if (text(Field::httpAdvanced).trimmed().isEmpty()) return;
  m_isSyncingAdvancedHttp = true;
  parseAdvancedHttpRequest();
  m_isSyncingAdvancedHttp = false;
}

bool CommandForm::advancedHttpSyncPending() const { return m_advancedHttpSyncTimer->isActive(); }

// ---- TCP profile ----

TcpTransportProfile CommandForm::buildTcpProfileFromForm() const {
  LayoutCommandPtr draft = buildDraftTcpCommand(m_payloadFormat.value_or(PayloadFormat::string), Protocol::tcp);
  draft->tcpPreset = tcpPresetName(m_tcpPreset);
  draft->tcpEncoding = tcpPayloadEncodingName(m_tcpEncoding);
  const QString advanced = text(Field::tcpAdvanced).trimmed();
  draft->tcpTransportProfile = m_useAdvancedTcp && !advanced.isEmpty() ? std::optional<QString>(advanced) : std::nullopt;
  return TcpTransportProfile::fromCommand(*draft, std::nullopt);
}

void CommandForm::constructAdvancedTcpProfile() {
  const Json json = buildTcpProfileFromForm().toJson();
  setTextFromCode(Field::tcpAdvanced, QString::fromStdString(json.dump(2)));
}

void CommandForm::syncTcpFieldsFromAdvancedProfile() {
  const QString advanced = text(Field::tcpAdvanced).trimmed();
  if (advanced.isEmpty()) return;
  TcpTransportProfile profile;
  try {
    const Json json = jsonDecode(advanced);
    if (!json.is_object()) return;
    profile = TcpTransportProfile::fromJson(json);
  } catch (const std::exception& e) {
    debugLog(QString::fromUtf8(cmdform_texts::kLogProfileSyncFailed) + QString::fromUtf8(e.what()));
    return;
  }
  if (profile.preset) m_tcpPreset = *profile.preset;
  if (profile.connection.strategy) m_connectionStrategy = profile.connection.strategy;
  m_appendCrlf = profile.send.appendCrlfAuto;
  m_tcpEncoding = profile.send.encoding;
  if (profile.ready.pattern) setTextFromCode(Field::telnetReady, *profile.ready.pattern);
  m_telnetRequireReady = profile.ready.require;
  if (profile.reauth.triggerPattern) setTextFromCode(Field::reauthTrigger, *profile.reauth.triggerPattern);
  if (profile.reauth.commandId) m_reauthCommandId = profile.reauth.commandId;
  if (profile.ready.timeoutMs) setTextFromCode(Field::requestTimeout, QString::number(*profile.ready.timeoutMs));
  notify();
}

// ---- headers, remote parameters ----

std::optional<CommandForm::HeaderList> CommandForm::parseHttpHeaders() const {
  const QString headers = text(Field::httpHeaders);
  if (headers.trimmed().isEmpty()) return std::nullopt;
  HeaderList list;
  for (const QString& raw : headers.split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (line.isEmpty() || colon <= 0) continue;
    const QString name = line.left(colon).trimmed();
    if (name.compare(QLatin1String("cookie"), Qt::CaseInsensitive) == 0) continue;
    const QString value = line.mid(colon + 1).trimmed();
    bool replaced = false;
    for (auto& entry : list)
      if (entry.first == name) {
        entry.second = value;
        replaced = true;
      }
    if (!replaced) list.append({name, value});
  }
  if (list.isEmpty()) return std::nullopt;
  return list;
}

JsonPtr CommandForm::headersJson(const HeaderList& headers) {
  Json map = Json::object();
  for (const auto& [name, value] : headers) map[name.toStdString()] = value.toStdString();
  return makeJsonPtr(std::move(map));
}

JsonPtr CommandForm::remoteParametersOrNull() const {
  if (!showsRemoteFields()) return nullptr;
  Json out = Json::object();
  out["remoteKey"] = remoteKeyName(m_remoteKey).toStdString();
  out["scope"] = m_remoteScope == RemoteSendScope::all ? "all" : "one";
  if (m_remoteScope == RemoteSendScope::one && m_remoteMemberId) out["memberId"] = *m_remoteMemberId;
  if (m_remoteHubId) out["hubId"] = *m_remoteHubId;
  return makeJsonPtr(std::move(out));
}

// ---- validation ----

QMap<Field, QString> CommandForm::validate() const {
  QMap<Field, QString> errors;
  auto skip = [this](Field f) { return m_batch && isBatchNoChangeText(text(f)); };
  if (!skip(Field::name) && text(Field::name).isEmpty()) errors[Field::name] = QString::fromUtf8(cmdform_texts::kEnterName);
  if (!skip(Field::target) && text(Field::target).trimmed().isEmpty() && !showsRemoteFields())
    errors[Field::target] = QString::fromUtf8(cmdform_texts::kTargetRequired);
  // The payload field is hidden under the advanced HTTP editor, and optional for HTTP.
  const bool payloadShown = !(m_protocol == Protocol::http && m_useAdvancedHttp);
  if (payloadShown && !skip(Field::payload) && text(Field::payload).trimmed().isEmpty() && m_protocol != Protocol::http)
    errors[Field::payload] = QString::fromUtf8(cmdform_texts::kEnterPayload);
  if (m_protocol == Protocol::remote && !m_remoteHubId)
    errors[Field::remoteHub] = QString::fromUtf8(cmdform_texts::kRemoteHubRequired);
  // A port that is not a number would be saved as no port at all, silently.
  if (!skip(Field::port)) {
    const QString p = text(Field::port).trimmed();
    const auto n = cfDecimal(p);
    if (!p.isEmpty() && (!n || !commandPortInRange(*n)))
      errors[Field::port] = QString::fromUtf8(cmdform_texts::kInvalidPort);
  }
  if (m_protocol == Protocol::http) {
    if (!m_useAdvancedHttp) {
      if (auto e = kx7::validateHeaders(text(Field::httpHeaders), m_batch)) errors[Field::httpHeaders] = *e;
      if (auto e = kx7::validateCookies(text(Field::httpCookies), m_batch)) errors[Field::httpCookies] = *e;
    }
    if (!skip(Field::maxRedirects)) {
      const QString v = text(Field::maxRedirects).trimmed();
      const auto n = cfDecimal(v);
      if (!v.isEmpty() && (!n || *n < 0)) errors[Field::maxRedirects] = QString::fromUtf8(cmdform_texts::kEnterPositiveNumber);
    }
  }
  // The TCP section edits the same timeout: an unreadable one would be saved as 5000 unnoticed.
  if ((m_protocol == Protocol::http || m_protocol == Protocol::tcp) && !skip(Field::requestTimeout)) {
    const QString v = text(Field::requestTimeout).trimmed();
    const auto n = cfDecimal(v);
    if (!v.isEmpty() && (!n || *n < 1)) errors[Field::requestTimeout] = QString::fromUtf8(cmdform_texts::kEnterPositiveNumber);
  }
  return errors;
}

std::optional<QString> CommandForm::remoteConfigurationError() const {
  if (!showsRemoteFields()) return std::nullopt;
  if (!m_remoteHubId) return QString::fromUtf8(cmdform_texts::kSelectRemoteHub);
  if (m_remoteScope == RemoteSendScope::one && !m_remoteMemberId) {
    const auto hub = RemoteHubStore::findById(*m_remoteHubId);
    if (!hub) return QString::fromUtf8(cmdform_texts::kHubNotFound);
    if (RemoteHubStore::memberIdsOf(*hub).isEmpty()) return QString::fromUtf8(cmdform_texts::kHubNoMembers);
    if (!RemoteHubStore::defaultMemberIdOf(*hub)) return QString::fromUtf8(cmdform_texts::kHubNoDefault);
  }
  return std::nullopt;
}

std::optional<qint64> CommandForm::parsedInt(Field field) const { return cfDecimal(text(field).trimmed()); }

// ---- single save ----

LayoutCommandPtr CommandForm::commandFromForm(const QString& id, const QString& name) const {
  const PayloadFormat format = m_payloadFormat.value_or(PayloadFormat::string);
  QString payloadText;
  std::optional<QString> payloadString;
  // The request text carries the body only for HTTP, where it hides the
  // Payload field; other protocols show and send the Payload field.
  if (m_useAdvancedHttp && m_protocol == Protocol::http && !text(Field::httpAdvanced).isEmpty()) {
    payloadString = QString();
  } else if (format == PayloadFormat::string) {
    payloadText = LayoutCommand::parseEscapeSequences(text(Field::payload));
    payloadString = payloadText;
  } else {
    payloadText = text(Field::payload);
    payloadText.remove(QLatin1Char(' '));
    payloadText = payloadText.toUpper();
    try {
      payloadString = LayoutCommand::hexToString(payloadText);
    } catch (const LayoutFormatError&) {
      payloadString.reset();
    }
  }

  LayoutCommand::CustomArgs a;
  a.id = id;
  a.name = name;
  a.protocol = m_protocol.value_or(Protocol::tcp);
  a.payloadFormat = format;
  // The factory derives the hex form from the payload string, so escapes
  // resolved here are not resolved a second time.
  a.payload = payloadText;
  a.payloadString = payloadString;
  a.target = text(Field::target).isEmpty() ? std::nullopt : std::optional<QString>(text(Field::target));
  a.port = port();
  if (const auto headers = parseHttpHeaders()) a.httpHeaders = headersJson(*headers);
  const QString cookies = text(Field::httpCookies).trimmed();
  a.httpCookies = cookies.isEmpty() ? std::nullopt : std::optional<QString>(cookies);
  a.httpAdvancedRequest = m_useAdvancedHttp ? std::optional<QString>(text(Field::httpAdvanced)) : std::nullopt;
  a.httpMethod = m_httpMethod;
  a.connectionStrategy = m_connectionStrategy;
  a.reauthCommandId = m_reauthCommandId;
  const QString trigger = text(Field::reauthTrigger).trimmed();
  a.reauthTriggerPattern = trigger.isEmpty() ? std::nullopt : std::optional<QString>(trigger);
  const QString ready = text(Field::telnetReady).trimmed();
  a.telnetReadyPattern = ready.isEmpty() ? std::nullopt : std::optional<QString>(ready);
  a.appendCrlf = m_appendCrlf;
  a.udpFrame = m_udpFrame;
  a.telnetRequireReady = m_telnetRequireReady;
  a.followRedirects = m_followRedirects.value_or(true);
  a.maxRedirects = parsedInt(Field::maxRedirects).value_or(5);
  a.responseType = m_responseType;
  a.requestTimeout = parsedInt(Field::requestTimeout).value_or(5000);
  a.tcpPreset = m_useAdvancedTcp ? QStringLiteral("custom") : tcpPresetName(m_tcpPreset);
  const QString advancedTcp = text(Field::tcpAdvanced).trimmed();
  a.tcpTransportProfile =
      m_useAdvancedTcp && !advancedTcp.isEmpty() ? std::optional<QString>(advancedTcp) : std::nullopt;
  a.tcpEncoding = tcpPayloadEncodingName(m_tcpEncoding);
  a.parameters = remoteParametersOrNull();
  return LayoutCommand::custom(a);
}

CommandForm::SaveResult CommandForm::save() {
  SaveResult result;
  result.errors = validate();
  if (!result.errors.isEmpty()) return result;
  if (auto message = remoteConfigurationError()) {
    result.message = message;
    return result;
  }
  const PayloadFormat format = m_payloadFormat.value_or(PayloadFormat::string);
  LayoutCommandPtr command = commandFromForm(m_args.command ? m_args.command->id : generateId(), text(Field::name));
  if (m_args.command) {
    // The library keeps commands in folders and kits track what they made:
    // an edit must not drop either.
    command->folderId = m_args.command->folderId;
    command->layoutKitId = m_args.command->layoutKitId;
    command->layoutKitTemplateId = m_args.command->layoutKitTemplateId;
    command->layoutKitFingerprint = m_args.command->layoutKitFingerprint;
  }

  if (m_args.command && m_args.model && format == PayloadFormat::string && command->payloadString) {
    auto& groups = *m_args.model->buttonGroups;
    for (qsizetype i = 0; i < groups.size(); ++i) {
      if (groups[i]->sharedCommandId != command->id) continue;
      ButtonGroup::Changes changes;
      changes.commandTemplate = *command->payloadString;
      groups[i] = groups[i]->copyWith(changes);
      break;
    }
  }
  result.command = command;
  return result;
}

// ---- batch ----

BatchCommandPatch CommandForm::batchCommandPatchFromForm() const {
  BatchCommandPatch p;
  auto changed = [this](Field f) { return !isBatchNoChangeText(text(f)); };
  if (changed(Field::name)) {
    p.changeName = true;
    p.name = text(Field::name).trimmed();
  }
  if (m_protocol) {
    p.changeProtocol = true;
    p.protocol = m_protocol;
  }
  if (changed(Field::target)) {
    p.changeTarget = true;
    p.target = text(Field::target).trimmed();
  }
  if (changed(Field::port)) {
    p.changePort = true;
    const QString v = text(Field::port).trimmed();
    if (v.isEmpty()) p.clearPort = true;
    else p.port = cfDecimal(v);
  }
  if (m_protocol == Protocol::http && m_httpMethod) {
    p.changeHttpMethod = true;
    p.httpMethod = m_httpMethod;
  }
  if (m_payloadFormat) {
    p.changePayloadFormat = true;
    p.payloadFormat = m_payloadFormat;
  }
  if (m_batchStrategyChoice) {
    p.changeConnectionStrategy = true;
    p.connectionStrategy = m_batchStrategyChoice;
  }
  if (m_batchTcpPresetChoice) {
    p.changeTcpPreset = true;
    p.tcpPreset = m_batchTcpPresetChoice;
  }
  if (changed(Field::httpHeaders)) {
    p.changeHttpHeaders = true;
    const auto headers = parseHttpHeaders();
    if (!headers || headers->isEmpty()) {
      p.clearHttpHeaders = true;
    } else {
      p.httpHeaders = headersJson(*headers);
    }
  }
  if (changed(Field::httpCookies)) {
    p.changeCookies = true;
    const QString v = text(Field::httpCookies).trimmed();
    if (v.isEmpty()) p.clearCookies = true;
    else p.httpCookies = v;
  }
  if (changed(Field::httpAdvanced)) {
    p.changeAdvancedHttp = true;
    p.advancedHttpMode = m_useAdvancedHttp;
    const QString v = text(Field::httpAdvanced).trimmed();
    if (v.isEmpty()) p.clearAdvancedHttp = true;
    else p.httpAdvancedRequest = v;
  }
  if (m_batchReauthChoice != QLatin1String(batch_texts::kReauthNoChange)) {
    p.changeReauthCommand = true;
    if (m_batchReauthChoice == QLatin1String(batch_texts::kReauthNone)) p.clearReauthCommand = true;
    else p.reauthCommandId = m_batchReauthChoice;
  }
  if (changed(Field::reauthTrigger)) {
    p.changeReauthTrigger = true;
    const QString v = text(Field::reauthTrigger).trimmed();
    if (v.isEmpty()) p.clearReauthTrigger = true;
    else p.reauthTriggerPattern = v;
  }
  if (changed(Field::telnetReady)) {
    p.changeTelnetReady = true;
    const QString v = text(Field::telnetReady).trimmed();
    if (v.isEmpty()) p.clearTelnetReady = true;
    else p.telnetReadyPattern = v;
  }
  if (m_followRedirects) {
    p.changeFollowRedirects = true;
    p.followRedirects = *m_followRedirects;
  }
  if (changed(Field::maxRedirects)) {
    p.changeMaxRedirects = true;
    p.maxRedirects = parsedInt(Field::maxRedirects).value_or(5);
  }
  if (m_responseType != QLatin1String(batch_texts::kNoChange)) {
    p.changeResponseType = true;
    p.responseType = m_responseType;
  }
  if (changed(Field::requestTimeout)) {
    p.changeRequestTimeout = true;
    p.requestTimeout = parsedInt(Field::requestTimeout).value_or(5000);
  }
  if (changed(Field::payload)) {
    p.changePayload = true;
    p.payload = text(Field::payload);
    // As on a single save: a payload typed outside the HTTP section is kept.
    p.advancedHttpMode = m_useAdvancedHttp && m_protocol == Protocol::http;
  }
  if (m_appendCrlf) {
    p.changeAppendCrlf = true;
    p.appendCrlf = m_appendCrlf;
  }
  if (m_batchUdpFrameChoice) {
    p.changeUdpFrame = true;
    p.udpFrame = m_batchUdpFrameChoice->isEmpty() ? std::nullopt : normalizeUdpFrame(*m_batchUdpFrameChoice);
  }
  if (showsRemoteFields() && m_remoteHubId) {
    p.changeRemote = true;
    p.remoteParameters = remoteParametersOrNull();
  }
  return p;
}

CommandForm::BatchPrepared CommandForm::prepareBatch() const {
  BatchPrepared out;
  out.errors = validate();
  if (!out.errors.isEmpty()) return out;
  if (auto message = remoteConfigurationError()) {
    out.message = message;
    return out;
  }
  BatchCommandPatch patch = batchCommandPatchFromForm();
  if (!patch.hasAnyChange()) {
    out.message = QString::fromUtf8(cmdform_texts::kNoChangesToApply);
    return out;
  }
  // A preset sets its own strategy: the chosen strategy would be listed and then lost.
  if (patch.changeConnectionStrategy && patch.changeTcpPreset && patch.tcpPreset) {
    out.message = QString::fromUtf8(cmdform_texts::kStrategyAndPreset);
    return out;
  }
  out.patch = std::move(patch);
  return out;
}

QString CommandForm::batchConfirmHeading() const {
  return QStringLiteral("Update %1 with:").arg(command_library_texts::commandCount(m_args.batchCommands.size()));
}

CommandForm::BatchApplied CommandForm::applyBatch(const BatchCommandPatch& patch) {
  BatchApplied out;
  int unchanged = 0;
  for (const auto& command : m_args.batchCommands) {
    const std::string before = command->toJson().dump();
    LayoutCommandPtr next = applyBatchPatch(*command, patch);
    if (next->toJson().dump() == before) ++unchanged;
    out.commands << next;
    if (patch.changePayload && !patch.advancedHttpMode && next->payloadFormat == PayloadFormat::string)
      syncGroupTemplateForCommand(*next, LayoutCommand::parseEscapeSequences(patch.payload));
  }
  const qsizetype n = m_args.batchCommands.size();
  if (unchanged == 0) out.message = QStringLiteral("Updated %1.").arg(command_library_texts::commandCount(n));
  else
    out.message = QStringLiteral("Batch apply: %1 changed, %2 unchanged (no effective change for some commands).")
                      .arg(n - unchanged)
                      .arg(unchanged);
  return out;
}

void CommandForm::syncGroupTemplateForCommand(const LayoutCommand& command, const QString& templateText) {
  if (!m_args.model) return;
  auto& groups = *m_args.model->buttonGroups;
  for (qsizetype i = 0; i < groups.size(); ++i) {
    const ButtonGroupPtr& g = groups[i];
    if (g->sharedCommandId != command.id) continue;
    ButtonGroup::Changes ch;
    ch.commandTemplate = command.payloadFormat == PayloadFormat::string ? templateText : g->commandTemplate;
    ch.protocol = command.protocol;
    ch.target = command.target;
    ch.port = command.port;
    ch.connectionStrategy = command.connectionStrategy;
    ch.httpMethod = command.httpMethod;
    ch.appendCrlf = command.appendCrlf;
    ch.clearAppendCrlf = !command.appendCrlf;
    ch.udpFrame = command.udpFrame;
    ch.clearUdpFrame = !command.udpFrame;
    groups[i] = g->copyWith(ch);
    return;
  }
}

}  // namespace brelo::kx7
