#pragma once
// The state and operations of the command editor: one command (new or
// edited) or a batch of commands. The editor page only shows this form and
// forwards the user's edits; saving builds new command objects and never
// writes the layout's command list (the opener stores what it is handed).
#include <chrono>
#include <memory>
#include <optional>

#include <QList>
#include <QMap>
#include <QPair>
#include <QObject>
#include <QString>
#include <QStringList>

#include "data/device_item.h"
#include "feature/devices/kx7/commands/batch_command_patch.h"
#include "feature/devices/kx7/models/command.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/models/tcp_transport_profile.h"
#include "feature/devices/remotes/hub/remote_send_service.h"
#include "feature/devices/remotes/remote_key.h"

class QTimer;

namespace brelo::kx7 {

struct TcpFormPatch;

struct CommandFormArgs {
  LayoutCommandPtr command;  // none: a new command
  std::optional<QString> defaultTargetIp;
  std::shared_ptr<LayoutModel> model;
  DeviceItem deviceItem;
  QList<LayoutCommandPtr> batchCommands;
  // The opener takes a batch result; with batch commands this makes batch mode.
  bool acceptsBatch = false;
};

// Backslashes, quotes, line feeds, returns and tabs escaped for a JS string.
QString escapeForFetchString(const QString& text);

class CommandForm : public QObject {
  Q_OBJECT
 public:
  // The text fields; `remoteHub` only names the hub dropdown's validation error.
  enum class Field {
    name, target, port, payload, httpHeaders, httpCookies, httpAdvanced, reauthTrigger, telnetReady,
    maxRedirects, requestTimeout, tcpAdvanced, remoteHub,
  };
  struct Options {
    std::chrono::milliseconds advancedHttpDebounce{300};
    // Longer request pastes are not imported (logged).
    qsizetype maxRequestTextLength = 256 * 1024;
  };

  explicit CommandForm(CommandFormArgs args, QObject* parent = nullptr);
  CommandForm(CommandFormArgs args, Options options, QObject* parent = nullptr);
  ~CommandForm() override;

  const CommandFormArgs& args() const { return m_args; }
  bool isBatchMode() const { return m_batch; }
  bool isNewCommand() const { return !m_batch && !m_args.command; }
  QString title() const;

  // ---- texts ----
  QString text(Field field) const { return m_texts.value(field); }
  void setText(Field field, const QString& text);

  // ---- choices (each change emits changed) ----
  std::optional<Protocol> protocol() const { return m_protocol; }
  void setProtocol(std::optional<Protocol> protocol);
  std::optional<PayloadFormat> payloadFormat() const { return m_payloadFormat; }
  // Converts the payload text; the error text on a failed conversion (nothing changed).
  std::optional<QString> setPayloadFormat(std::optional<PayloadFormat> format);
  std::optional<HttpMethod> httpMethod() const { return m_httpMethod; }
  void setHttpMethod(std::optional<HttpMethod> method);
  std::optional<ConnectionStrategy> connectionStrategy() const { return m_connectionStrategy; }
  void setConnectionStrategy(std::optional<ConnectionStrategy> strategy);
  bool useAdvancedHttp() const { return m_useAdvancedHttp; }
  void setUseAdvancedHttp(bool on);
  bool useAdvancedTcp() const { return m_useAdvancedTcp; }
  void setUseAdvancedTcp(bool on);
  TcpPreset tcpPreset() const { return m_tcpPreset; }
  void applyTcpPreset(TcpPreset preset);
  // What a test session learnt, written into the fields as they are: the
  // preset is only recorded here (no strategy, CRLF or port of its own).
  void applyTestSessionPatch(const TcpFormPatch& patch);
  TcpPayloadEncoding tcpEncoding() const { return m_tcpEncoding; }
  void setTcpEncoding(TcpPayloadEncoding encoding);
  std::optional<QString> reauthCommandId() const { return m_reauthCommandId; }
  void setReauthCommandId(std::optional<QString> id);
  std::optional<bool> appendCrlf() const { return m_appendCrlf; }
  void setAppendCrlf(std::optional<bool> on);
  std::optional<QString> udpFrame() const { return m_udpFrame; }
  void setUdpFrame(std::optional<QString> frame);
  bool telnetRequireReady() const { return m_telnetRequireReady; }
  void setTelnetRequireReady(bool on);
  std::optional<bool> followRedirects() const { return m_followRedirects; }
  void setFollowRedirects(std::optional<bool> on);
  QString responseType() const { return m_responseType; }
  void setResponseType(const QString& type);

  std::optional<int> remoteHubId() const { return m_remoteHubId; }
  void setRemoteHubId(std::optional<int> id);
  RemoteKey remoteKey() const { return m_remoteKey; }
  void setRemoteKey(RemoteKey key);
  RemoteSendScope remoteScope() const { return m_remoteScope; }
  void setRemoteScope(RemoteSendScope scope);
  std::optional<int> remoteMemberId() const { return m_remoteMemberId; }
  void setRemoteMemberId(std::optional<int> id);

  // ---- batch choices: none is "-- no change --" ----
  bool batchUpdateRemote() const { return m_batchUpdateRemote; }
  void setBatchUpdateRemote(bool on);
  std::optional<ConnectionStrategy> batchStrategyChoice() const { return m_batchStrategyChoice; }
  void setBatchStrategyChoice(std::optional<ConnectionStrategy> choice);
  std::optional<TcpPreset> batchTcpPresetChoice() const { return m_batchTcpPresetChoice; }
  void setBatchTcpPresetChoice(std::optional<TcpPreset> choice);
  // An empty text is "None".
  std::optional<QString> batchUdpFrameChoice() const { return m_batchUdpFrameChoice; }
  void setBatchUdpFrameChoice(std::optional<QString> choice);
  QString batchReauthChoice() const { return m_batchReauthChoice; }
  void setBatchReauthChoice(const QString& choice);

  // ---- what the page shows ----
  bool showsRemoteFields() const;
  bool batchHasRemoteCommands() const;
  int defaultPort() const;
  QString defaultPortHint() const;
  // The port the save and the tests use: the default for an empty field.
  std::optional<qint64> port() const;
  QList<ConnectionStrategy> offeredStrategies() const;
  // What the strategy dropdown shows: the form's value when offered, else the first offered one.
  std::optional<ConnectionStrategy> shownStrategy() const;
  // Makes the form hold the shown strategy (after the dropdown was drawn).
  void adoptShownStrategy();
  bool showsTelnetWarning() const;
  QString profileSummaryText() const;
  // Re-login candidates of the single form: the layout's commands of that
  // protocol without the edited one. The batch lists keep every command.
  QList<LayoutCommandPtr> reauthCandidates(Protocol protocol) const;
  QList<LayoutCommandPtr> batchReauthCandidates(Protocol protocol) const;
  QList<DeviceItem> hubs() const;
  // The stored remotes of the chosen hub, in member order.
  QList<DeviceItem> hubMembers() const;
  QList<LayoutVariablePtr> variables() const;
  bool requireReadyEnabled() const { return !text(Field::telnetReady).trimmed().isEmpty(); }

  // ---- operations ----
  // Replaces [selectionStart, selectionEnd) of the Target (a negative bound
  // counts as the end) and returns the cursor position after the snippet.
  int insertTargetSnippet(const QString& snippet, int selectionStart, int selectionEnd);
  void insertTargetVariable(const QString& variableId, int selectionStart, int selectionEnd);
  void loadSampleHeaders();
  // Import of the advanced request text into the simple HTTP fields: all or nothing.
  void parseAdvancedHttpRequest();
  // Export of the simple fields as a fetch text.
  void constructAdvancedHttpRequest();
  // The editing of the advanced request field completed.
  void advancedHttpEditingFinished() { parseAdvancedHttpRequest(); }
  void constructAdvancedTcpProfile();
  void syncTcpFieldsFromAdvancedProfile();
  TcpTransportProfile buildTcpProfileFromForm() const;
  LayoutCommandPtr buildDraftTcpCommand(PayloadFormat format, Protocol protocol,
                                        const std::optional<QString>& payloadOverride = std::nullopt) const;
  // The command under edit as the test tools send it (none when there is nothing to send).
  LayoutCommandPtr buildTestCommand() const;
  // Header name and value in line order; a later equal name replaces the value.
  using HeaderList = QList<QPair<QString, QString>>;
  std::optional<HeaderList> parseHttpHeaders() const;
  static JsonPtr headersJson(const HeaderList& headers);
  JsonPtr remoteParametersOrNull() const;

  // ---- saving ----
  QMap<Field, QString> validate() const;
  std::optional<QString> remoteConfigurationError() const;
  struct SaveResult {
    LayoutCommandPtr command;      // set when saved
    QMap<Field, QString> errors;   // field messages
    std::optional<QString> message;  // message bar
  };
  // Single mode: builds the command and makes the sharing button group follow it.
  SaveResult save();
  struct BatchPrepared {
    std::optional<BatchCommandPatch> patch;  // set when the confirmation may be asked
    QMap<Field, QString> errors;
    std::optional<QString> message;
  };
  BatchPrepared prepareBatch() const;
  BatchCommandPatch batchCommandPatchFromForm() const;
  QString batchConfirmHeading() const;
  struct BatchApplied {
    QList<LayoutCommandPtr> commands;
    QString message;
  };
  BatchApplied applyBatch(const BatchCommandPatch& patch);
  void syncGroupTemplateForCommand(const LayoutCommand& command, const QString& templateText);

  // True while a debounced import waits (tests).
  bool advancedHttpSyncPending() const;

 Q_SIGNALS:
  void changed();
  // A text was set by the form itself (loading, import, conversion): fields update.
  void textChanged(CommandForm::Field field);

 private:
  void initSingle();
  void initBatch();
  void loadTcpFieldsFromCommand(const LayoutCommand& command);
  void loadRemoteFieldsFromCommand(const LayoutCommand& command);
  void sanitizeRemoteMemberSelection();
  std::optional<int> layoutRemoteHubId() const;
  bool hubExists(std::optional<int> id) const;
  void setTextFromCode(Field field, const QString& text);
  void onAdvancedHttpChanged();
  void runDebouncedImport();
  std::optional<qint64> parsedInt(Field field) const;
  // The command the form describes, as saved and as tested.
  LayoutCommandPtr commandFromForm(const QString& id, const QString& name) const;
  // The Port field for the fetch export: 80 when empty or unreadable.
  static qint64 cfDecimalPort(const QString& text);
  void notify() { Q_EMIT changed(); }

  CommandFormArgs m_args;
  Options m_options;
  bool m_batch = false;
  QMap<Field, QString> m_texts;
  std::optional<Protocol> m_protocol = Protocol::tcp;
  std::optional<PayloadFormat> m_payloadFormat = PayloadFormat::string;
  std::optional<HttpMethod> m_httpMethod;
  std::optional<ConnectionStrategy> m_connectionStrategy;
  bool m_useAdvancedHttp = false;
  bool m_useAdvancedTcp = false;
  TcpPreset m_tcpPreset = TcpPreset::telnetCli;
  TcpPayloadEncoding m_tcpEncoding = TcpPayloadEncoding::utf8;
  std::optional<QString> m_reauthCommandId;
  std::optional<bool> m_appendCrlf;
  std::optional<QString> m_udpFrame;
  bool m_telnetRequireReady = false;
  std::optional<bool> m_followRedirects = true;
  QString m_responseType = QStringLiteral("json");
  std::optional<int> m_remoteHubId;
  RemoteKey m_remoteKey = RemoteKey::powerOff;
  RemoteSendScope m_remoteScope = RemoteSendScope::one;
  std::optional<int> m_remoteMemberId;
  bool m_batchUpdateRemote = false;
  std::optional<ConnectionStrategy> m_batchStrategyChoice;
  std::optional<TcpPreset> m_batchTcpPresetChoice;
  std::optional<QString> m_batchUdpFrameChoice;
  QString m_batchReauthChoice = QString::fromLatin1(batch_texts::kReauthNoChange);
  QTimer* m_advancedHttpSyncTimer = nullptr;
  bool m_isSyncingAdvancedHttp = false;
};

}  // namespace brelo::kx7
