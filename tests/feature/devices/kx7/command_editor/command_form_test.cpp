#include <QRegularExpression>

#include "common/debug_log.h"
#include "feature/devices/kx7/commands/command_form_texts.h"
#include "feature/devices/kx7/commands/command_test_runner.h"
#include "command_form_test_support.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace command_form_test {

namespace {

using namespace cmdform_test;

class CommandFormTest : public StoredHubs {
 protected:
  std::shared_ptr<LayoutModel> layout{LayoutModel::empty()};

  std::unique_ptr<CommandForm> open(LayoutCommandPtr edited = nullptr, DeviceItem panel = panelRecord()) {
    CommandFormArgs a;
    a.command = std::move(edited);
    a.model = layout;
    a.deviceItem = std::move(panel);
    a.defaultTargetIp = QStringLiteral("192.0.2.1");
    return std::make_unique<CommandForm>(std::move(a));
  }
};

TEST_F(CommandFormTest, NewCommandDefaults) {
  auto f = open(nullptr, panelRecord(50));
  EXPECT_EQ(f->title(), QStringLiteral("New Command"));
  EXPECT_EQ(f->protocol(), Protocol::tcp);
  EXPECT_EQ(f->connectionStrategy(), ConnectionStrategy::telnetPersistent);
  EXPECT_EQ(f->text(Field::maxRedirects), QStringLiteral("5"));
  EXPECT_EQ(f->text(Field::requestTimeout), QStringLiteral("5000"));
  EXPECT_EQ(f->remoteHubId(), 50);
  EXPECT_EQ(open(nullptr, panelRecord(99))->remoteHubId(), std::nullopt);
  EXPECT_EQ(f->defaultPortHint(), QStringLiteral("Default: 23"));
}

TEST_F(CommandFormTest, LoadingShowsTheGroupTemplateOrTheHexPairs) {
  auto str = command({.id = "s", .name = "S", .payload = "old", .payloadString = "old"});
  layout->buttonGroups->append(groupSharing("g", "s", "IN\r\n{{selectedValue}}"));
  EXPECT_EQ(open(str)->text(Field::payload), QStringLiteral("IN\\r\\n{{selectedValue}}"));

  auto hex = command({.id = "h", .name = "H", .payload = "0a1b2", .payloadFormat = PayloadFormat::hex});
  layout->buttonGroups->append(groupSharing("g2", "h", "template"));
  EXPECT_EQ(open(hex)->text(Field::payload), QStringLiteral("0A 1B 2"));
}

TEST_F(CommandFormTest, PayloadTextNeverReachesTheLog) {
  DebugLog::clearRecent();
  open(command({.id = "s", .name = "S", .payload = "admin secret-pass"}));
  ASSERT_TRUE(DebugLog::contains(QString::fromUtf8(cmdform_texts::kLogDisplayText)));
  EXPECT_FALSE(DebugLog::contains(QStringLiteral("secret-pass")));
  EXPECT_FALSE(DebugLog::contains(QStringLiteral("115")));  // no code units either
}

TEST_F(CommandFormTest, HttpCommandWithoutStrategyEndsWithAnOfferedOne) {
  auto f = open(command({.id = "h", .name = "H", .protocol = Protocol::http, .payload = ""}));
  EXPECT_EQ(f->connectionStrategy(), ConnectionStrategy::telnetPersistent);
  EXPECT_EQ(f->shownStrategy(), ConnectionStrategy::httpOneshot);
  f->adoptShownStrategy();
  EXPECT_EQ(f->connectionStrategy(), ConnectionStrategy::httpOneshot);
  f->setProtocol(Protocol::udp);
  EXPECT_TRUE(f->offeredStrategies().isEmpty());
  EXPECT_FALSE(f->connectionStrategy());
}

TEST_F(CommandFormTest, ProtocolSwitchRewritesTheTargetScheme) {
  struct Case {
    Protocol from, to;
    const char* target;
    const char* expected;
  };
  for (const Case& c : {Case{Protocol::http, Protocol::udp, "http://10.0.0.5/x", "10.0.0.5/x"},
                        Case{Protocol::http, Protocol::tcp, " https://10.0.0.5", "10.0.0.5"},
                        Case{Protocol::tcp, Protocol::http, "10.0.0.5", "http://10.0.0.5"},
                        Case{Protocol::tcp, Protocol::http, "", ""},
                        Case{Protocol::tcp, Protocol::udp, "10.0.0.5", "10.0.0.5"}}) {
    auto f = open();
    f->setProtocol(c.from);
    f->setText(Field::target, QString::fromUtf8(c.target));
    f->setProtocol(c.to);
    EXPECT_EQ(f->text(Field::target), QString::fromUtf8(c.expected)) << c.target;
  }
  auto f = open();
  f->setProtocol(Protocol::http);
  EXPECT_EQ(f->httpMethod(), HttpMethod::get);
  EXPECT_EQ(f->connectionStrategy(), ConnectionStrategy::httpManaged);
}

TEST_F(CommandFormTest, PresetsWriteTheirSettings) {
  auto f = open();
  f->applyTcpPreset(TcpPreset::rawTcpLine);
  EXPECT_EQ(f->appendCrlf(), true);
  EXPECT_EQ(f->connectionStrategy(), ConnectionStrategy::tcpPersistent);
  EXPECT_EQ(f->text(Field::port), QString());
  f->applyTcpPreset(TcpPreset::telnetCli);
  EXPECT_EQ(f->text(Field::port), QStringLiteral("23"));
  EXPECT_EQ(f->appendCrlf(), true);  // Telnet CLI leaves it
  f->applyTcpPreset(TcpPreset::custom);
  EXPECT_EQ(f->appendCrlf(), std::nullopt);
  f->setText(Field::port, QStringLiteral("2323"));
  f->applyTcpPreset(TcpPreset::telnetCli);
  EXPECT_EQ(f->text(Field::port), QStringLiteral("2323"));
}

TEST_F(CommandFormTest, TestSessionSettingsRecordThePresetOnly) {
  auto f = open();
  f->setConnectionStrategy(ConnectionStrategy::tcpOneshot);
  f->setAppendCrlf(true);
  int changes = 0;
  QObject::connect(f.get(), &CommandForm::changed, [&] { ++changes; });
  TcpFormPatch patch;
  patch.tcpPreset = TcpPreset::telnetCli;
  patch.appendCrlf = std::optional<bool>();  // absent in the session: cleared
  patch.telnetReadyPatternText = QStringLiteral("login:");
  patch.reauthTriggerText = QString();
  patch.reauthCommandId = std::optional<QString>();
  patch.requestTimeoutText = QStringLiteral("5000");
  f->applyTestSessionPatch(patch);
  EXPECT_EQ(f->tcpPreset(), TcpPreset::telnetCli);
  EXPECT_EQ(f->text(Field::port), QString());  // no Telnet port written into the empty field
  EXPECT_EQ(f->connectionStrategy(), ConnectionStrategy::tcpOneshot);  // the session named none
  EXPECT_EQ(f->appendCrlf(), std::nullopt);
  EXPECT_EQ(f->text(Field::telnetReady), QStringLiteral("login:"));
  EXPECT_EQ(changes, 1);  // one rebuild

  patch.connectionStrategy = ConnectionStrategy::telnetPersistent;
  patch.advancedTcpProfile = QStringLiteral(R"({"version":1})");
  f->applyTestSessionPatch(patch);
  EXPECT_EQ(f->connectionStrategy(), ConnectionStrategy::telnetPersistent);
  EXPECT_TRUE(f->useAdvancedTcp());
  EXPECT_EQ(f->text(Field::tcpAdvanced), QStringLiteral(R"({"version":1})"));
}

TEST_F(CommandFormTest, TelnetWarningFollowsPortAndStrategy) {
  auto f = open();
  f->applyTcpPreset(TcpPreset::rawTcpText);
  EXPECT_TRUE(f->showsTelnetWarning());  // empty port counts as 23
  f->setText(Field::port, QStringLiteral("2323"));
  EXPECT_FALSE(f->showsTelnetWarning());
  f->setText(Field::port, QString());
  f->applyTcpPreset(TcpPreset::telnetCli);
  EXPECT_FALSE(f->showsTelnetWarning());
}

TEST_F(CommandFormTest, AdvancedTcpProfileRoundTrip) {
  auto loaded = open(command({.id = "t", .name = "T", .payload = "x", .tcpTransportProfile = R"({"version":1})"}));
  EXPECT_TRUE(loaded->useAdvancedTcp());
  EXPECT_EQ(loaded->tcpPreset(), TcpPreset::custom);

  auto f = open();
  f->applyTcpPreset(TcpPreset::rawTcpLine);
  f->setText(Field::telnetReady, QStringLiteral("login:"));
  f->setUseAdvancedTcp(true);
  const Json json = jsonDecode(f->text(Field::tcpAdvanced));
  EXPECT_EQ(json["preset"], "rawTcpLine");
  EXPECT_EQ(json["ready"]["pattern"], "login:");
  // Edited JSON without appendCrlfAuto clears the form's choice on the way back.
  f->setText(Field::tcpAdvanced, QStringLiteral(R"({"version":1,"connection":{"strategy":"tcpOneshot"},"ready":{"pattern":">","timeoutMs":800}})"));
  f->setUseAdvancedTcp(false);
  EXPECT_EQ(f->appendCrlf(), std::nullopt);
  EXPECT_EQ(f->connectionStrategy(), ConnectionStrategy::tcpOneshot);
  EXPECT_EQ(f->text(Field::telnetReady), QStringLiteral(">"));
  EXPECT_EQ(f->text(Field::requestTimeout), QStringLiteral("800"));

  DebugLog::clearRecent();
  f->setText(Field::tcpAdvanced, QStringLiteral("{not json"));
  f->syncTcpFieldsFromAdvancedProfile();
  EXPECT_TRUE(DebugLog::contains(QString::fromUtf8(cmdform_texts::kLogProfileSyncFailed)));
  EXPECT_EQ(f->connectionStrategy(), ConnectionStrategy::tcpOneshot);
}

TEST_F(CommandFormTest, RemoteMembersAreSanitised) {
  auto gone = command({.id = "r", .name = "R", .protocol = Protocol::remote, .payload = "",
                       .parameters = makeJsonPtr(jsonDecode(QStringLiteral(R"({"hubId":"50","memberId":99,"remoteKey":"mute","scope":"one"})")))});
  auto f = open(gone);
  EXPECT_EQ(f->remoteHubId(), 50);
  EXPECT_EQ(f->remoteMemberId(), std::nullopt);
  EXPECT_EQ(f->remoteKey(), RemoteKey::mute);
  ASSERT_EQ(f->hubMembers().size(), 2);
  f->setRemoteMemberId(62);
  f->setRemoteHubId(51);
  EXPECT_EQ(f->remoteMemberId(), std::nullopt);
}

TEST_F(CommandFormTest, SavesTheFormAsOneCommand) {
  auto f = open();
  f->setText(Field::name, QStringLiteral(" Power "));
  f->setText(Field::target, QStringLiteral("192.0.2.5"));
  f->setText(Field::payload, QStringLiteral("PWR\\r"));
  const auto saved = f->save();
  ASSERT_TRUE(saved.command);
  const LayoutCommand& c = *saved.command;
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+_\\d+$")).match(c.id).hasMatch()) << c.id.toStdString();
  EXPECT_EQ(c.name, QStringLiteral(" Power "));
  EXPECT_EQ(c.payloadString, QStringLiteral("PWR\r"));
  EXPECT_EQ(c.payload, QStringLiteral("50 57 52 0D"));
  EXPECT_EQ(c.port, 23);
  EXPECT_EQ(c.tcpPreset, QStringLiteral("telnetCli"));
  EXPECT_EQ(c.tcpEncoding, QStringLiteral("utf8"));
  EXPECT_EQ(c.type, CommandType::custom);
  EXPECT_FALSE(c.folderId);
}

TEST_F(CommandFormTest, PayloadEscapesAreResolvedOnce) {
  auto f = open();
  f->setText(Field::name, QStringLiteral("n"));
  f->setText(Field::target, QStringLiteral("h"));
  f->setText(Field::payload, QStringLiteral("a\\\\\\\\b\\\\n"));  // typed: a\\\\b\\n
  const auto c = f->save().command;
  ASSERT_TRUE(c);
  EXPECT_EQ(c->payloadString, QStringLiteral("a\\\\b\\n"));
  EXPECT_EQ(c->payload, LayoutCommand::stringToHex(*c->payloadString));
  // Reopening shows exactly what was typed.
  EXPECT_EQ(open(c)->text(Field::payload), QStringLiteral("a\\\\\\\\b\\\\n"));
}

TEST_F(CommandFormTest, EditKeepsIdFolderAndKitAndRewritesTheGroup) {
  auto edited = command({.id = "c7", .name = "Old", .payload = "x", .target = "h",
                         .parameters = makeJsonPtr(jsonDecode(QStringLiteral(R"({"tcpPreset":"rawTcpText"})")))});
  edited->folderId = QStringLiteral("f1");
  edited->layoutKitId = QStringLiteral("kit");
  edited->layoutKitTemplateId = QStringLiteral("tpl");
  edited->layoutKitFingerprint = QStringLiteral("fp");
  layout->buttonGroups->append(groupSharing("g", "c7", "x"));
  const ButtonGroupPtr before = layout->buttonGroups->first();
  auto f = open(edited);
  f->setText(Field::payload, QStringLiteral("INPUT\\t2"));
  const auto c = f->save().command;
  ASSERT_TRUE(c);
  EXPECT_EQ(c->id, QStringLiteral("c7"));
  EXPECT_EQ(c->folderId, QStringLiteral("f1"));
  EXPECT_EQ(c->layoutKitId, QStringLiteral("kit"));
  EXPECT_EQ(c->layoutKitTemplateId, QStringLiteral("tpl"));
  EXPECT_EQ(c->layoutKitFingerprint, QStringLiteral("fp"));
  EXPECT_EQ(c->parameters, nullptr);
  EXPECT_EQ(layout->buttonGroups->first()->commandTemplate, QStringLiteral("INPUT\t2"));
  EXPECT_NE(layout->buttonGroups->first(), before);

  f->setPayloadFormat(PayloadFormat::hex);
  f->save();
  EXPECT_EQ(layout->buttonGroups->first()->commandTemplate, QStringLiteral("INPUT\t2"));
}

TEST_F(CommandFormTest, SavedFieldsByProtocol) {
  auto hex = open();
  hex->setText(Field::name, QStringLiteral("n"));
  hex->setText(Field::target, QStringLiteral("h"));
  hex->setText(Field::payload, QStringLiteral("0a 0d"));
  EXPECT_FALSE(hex->setPayloadFormat(PayloadFormat::hex));
  EXPECT_EQ(hex->text(Field::payload), QStringLiteral("30 61 20 30 64"));  // the typed text became its bytes
  hex->setText(Field::payload, QStringLiteral("0a 0d"));
  auto c = hex->save().command;
  EXPECT_EQ(c->payload, QStringLiteral("0A0D"));
  EXPECT_EQ(c->payloadString, QStringLiteral("\n\r"));

  auto http = open(command({.id = "h", .name = "H", .protocol = Protocol::http, .payload = "", .target = "http://h/x"}));
  http->setText(Field::httpHeaders, QStringLiteral("X-B: 1\nCOOKIE: s=1\nAccept: a\nX-B: 2"));
  const auto parsed = http->parseHttpHeaders();
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, (CommandForm::HeaderList{{"X-B", "2"}, {"Accept", "a"}}));
  http->setText(Field::httpHeaders, QStringLiteral("cookie: a=1"));
  EXPECT_FALSE(http->parseHttpHeaders());
  EXPECT_TRUE(http->validate().contains(Field::httpHeaders));
  http->setText(Field::httpHeaders, QStringLiteral("X-B: 1\nAccept: a"));
  http->setText(Field::port, QString());
  c = http->save().command;
  ASSERT_TRUE(c);
  EXPECT_FALSE(c->httpMethod);  // never chosen, though shown as GET
  EXPECT_EQ(jsonEncode(*c->httpHeaders), QStringLiteral(R"({"X-B":"1","Accept":"a"})"));
  EXPECT_EQ(c->port, 80);

  http->setUseAdvancedHttp(true);
  http->setText(Field::httpAdvanced, QStringLiteral("fetch(\"http://h/y\", {method: \"POST\", body: \"b\"})"));
  http->setText(Field::payload, QStringLiteral("hidden"));
  c = http->save().command;
  ASSERT_TRUE(c);
  EXPECT_EQ(c->payload, QString());  // the request carries the body
  EXPECT_EQ(c->payloadString, QString());
  // Switched to TCP with the request still typed: the TCP form's Payload is what is saved.
  http->setProtocol(Protocol::tcp);
  http->setText(Field::payload, QStringLiteral("PWR"));
  c = http->save().command;
  ASSERT_TRUE(c);
  EXPECT_EQ(c->payloadString, QStringLiteral("PWR"));
  EXPECT_EQ(c->payload, QStringLiteral("50 57 52"));
  EXPECT_TRUE(c->httpAdvancedRequest);
}

TEST_F(CommandFormTest, FormatConversion) {
  auto f = open();
  f->setText(Field::payload, QStringLiteral("A\\r\\\\"));  // typed: A\r\\ (CR, one backslash)
  EXPECT_FALSE(f->setPayloadFormat(PayloadFormat::hex));
  EXPECT_EQ(f->text(Field::payload), QStringLiteral("41 0D 5C"));
  EXPECT_FALSE(f->setPayloadFormat(PayloadFormat::string));
  EXPECT_EQ(f->text(Field::payload), QStringLiteral("A\\r\\\\"));
  f->setPayloadFormat(PayloadFormat::hex);
  f->setText(Field::payload, QStringLiteral("4G"));
  const auto error = f->setPayloadFormat(PayloadFormat::string);
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->startsWith(QStringLiteral("Error converting format: ")));
  EXPECT_EQ(f->payloadFormat(), PayloadFormat::hex);
  EXPECT_EQ(f->text(Field::payload), QStringLiteral("4G"));
}

TEST_F(CommandFormTest, ValidationMessages) {
  auto f = open();
  auto errors = f->validate();
  EXPECT_EQ(errors.value(Field::name), QStringLiteral("Please enter a name"));
  EXPECT_EQ(errors.value(Field::target), QStringLiteral("Target IP or URL is required"));
  EXPECT_EQ(errors.value(Field::payload), QStringLiteral("Please enter a payload"));
  f->setText(Field::name, QStringLiteral("  "));
  f->setText(Field::target, QStringLiteral("h"));
  f->setText(Field::payload, QStringLiteral("p"));
  f->setText(Field::port, QStringLiteral("abc"));
  f->setText(Field::requestTimeout, QStringLiteral("5s"));
  errors = f->validate();
  // A port or timeout that would be dropped on saving is refused instead.
  EXPECT_EQ(errors.keys(), (QList<Field>{Field::port, Field::requestTimeout}));
  EXPECT_FALSE(f->save().command);
  f->setText(Field::requestTimeout, QStringLiteral("5000"));

  f->setProtocol(Protocol::http);
  f->setText(Field::port, QString());
  f->setText(Field::payload, QString());
  for (auto [text, ok] : {std::pair{"0", true}, {"", true}, {"-1", false}, {"x", false}}) {
    f->setText(Field::maxRedirects, QString::fromUtf8(text));
    EXPECT_EQ(!f->validate().contains(Field::maxRedirects), ok) << text;
  }
  for (auto [text, ok] : {std::pair{"0", false}, {"-5", false}, {"", true}, {"1", true}}) {
    f->setText(Field::requestTimeout, QString::fromUtf8(text));
    EXPECT_EQ(f->validate().value(Field::requestTimeout).isEmpty(), ok) << text;
  }
  // The header and cookie fields are checked by the shared validators.
  const struct {
    Field field;
    const char* text;
    const char* error;
  } fieldCases[] = {
      {Field::httpHeaders, "A: 1\n\n: x", "Line 3: Invalid format. Use \"HeaderName: value\""},
      {Field::httpHeaders, "Cookie: a=1", "Line 1: Use the Cookies field for Cookie headers"},
      {Field::httpCookies, "a=1;;b", "Cookie 3: Invalid format. Use \"name=value\""},
      {Field::httpCookies, "a=<x>", "Invalid characters. Use format: name=value; name=value"},
  };
  for (const auto& c : fieldCases) {
    f->setText(Field::httpHeaders, QString());
    f->setText(Field::httpCookies, QString());
    f->setText(c.field, QString::fromUtf8(c.text));
    EXPECT_EQ(f->validate().value(c.field), QString::fromUtf8(c.error)) << c.text;
  }
}

TEST_F(CommandFormTest, RemoteHubChoicesMustBeComplete) {
  auto f = open();
  f->setText(Field::name, QStringLiteral("Mute"));
  f->setText(Field::payload, QStringLiteral("x"));
  f->setProtocol(Protocol::remote);
  EXPECT_EQ(f->validate().value(Field::remoteHub), QStringLiteral("Remote Hub is required"));
  EXPECT_FALSE(f->validate().contains(Field::target));
  f->setRemoteHubId(51);
  EXPECT_EQ(f->save().message, QString::fromUtf8(cmdform_texts::kHubNoMembers));
  f->setRemoteScope(RemoteSendScope::all);
  auto c = f->save().command;
  ASSERT_TRUE(c);
  EXPECT_EQ(jsonEncode(*c->parameters), QStringLiteral(R"({"remoteKey":"powerOff","scope":"all","hubId":51})"));
  f->setRemoteHubId(50);
  f->setRemoteScope(RemoteSendScope::one);
  c = f->save().command;
  ASSERT_TRUE(c);
  EXPECT_EQ(jsonEncode(*c->parameters), QStringLiteral(R"({"remoteKey":"powerOff","scope":"one","hubId":50})"));
}

TEST_F(CommandFormTest, TargetSnippets) {
  auto f = open();
  f->setText(Field::target, QStringLiteral("http://h/x"));
  EXPECT_EQ(f->insertTargetSnippet(QStringLiteral("{{selectedValue}}"), 7, 8), 24);
  EXPECT_EQ(f->text(Field::target), QStringLiteral("http://{{selectedValue}}/x"));
  f->insertTargetVariable(QStringLiteral("v1"), -1, -1);
  EXPECT_EQ(f->text(Field::target), QStringLiteral("http://{{selectedValue}}/x{{var:v1}}"));
}

TEST_F(CommandFormTest, AdvancedHttpImportIsDebounced) {
  CommandFormArgs a;
  a.model = layout;
  CommandForm f(std::move(a), CommandForm::Options{.advancedHttpDebounce = std::chrono::milliseconds(20)});
  f.setProtocol(Protocol::http);
  f.setUseAdvancedHttp(true);
  EXPECT_FALSE(f.advancedHttpSyncPending());  // the export's own text does not restart it
  f.setText(Field::httpAdvanced, QStringLiteral("curl -X PUT http://192.0.2.7:8080/a -d on"));
  EXPECT_TRUE(f.advancedHttpSyncPending());
  EXPECT_EQ(f.text(Field::target), QString());
  ASSERT_TRUE(brelo::test::waitUntil([&] { return !f.text(Field::target).isEmpty(); }));
  EXPECT_EQ(f.text(Field::target), QStringLiteral("http://192.0.2.7:8080/a"));
  EXPECT_EQ(f.httpMethod(), HttpMethod::put);
  EXPECT_FALSE(f.advancedHttpSyncPending());
}

// ---- batch ----

class BatchFormTest : public CommandFormTest {
 protected:
  QList<LayoutCommandPtr> commands{
      command({.id = "a", .name = "A", .payload = "x", .target = "h1", .port = 80}),
      command({.id = "b", .name = "B", .payload = "y", .target = "h2", .port = 23}),
      command({.id = "c", .name = "C", .payload = "z", .target = "h3", .port = 80}),
  };
  std::unique_ptr<CommandForm> openBatch() {
    CommandFormArgs a;
    a.model = layout;
    a.deviceItem = panelRecord();
    a.batchCommands = commands;
    a.acceptsBatch = true;
    return std::make_unique<CommandForm>(std::move(a));
  }
};

TEST_F(BatchFormTest, OpensWithEveryFieldAtNoChange) {
  auto f = openBatch();
  EXPECT_EQ(f->title(), QStringLiteral("Batch edit (3 commands)"));
  EXPECT_EQ(f->text(Field::name), QStringLiteral("-- no change --"));
  EXPECT_EQ(f->text(Field::tcpAdvanced), QStringLiteral("-- no change --"));
  EXPECT_FALSE(f->protocol());
  EXPECT_EQ(f->prepareBatch().message, QStringLiteral("No changes to apply (all fields are no-change)."));
  EXPECT_FALSE(f->prepareBatch().patch);
}

TEST_F(BatchFormTest, ValidationAcceptsNoChangeOnly) {
  auto f = openBatch();
  f->setText(Field::name, QString());
  f->setText(Field::target, QString());
  f->setText(Field::payload, QString());
  f->setText(Field::port, QStringLiteral("abc"));
  const auto errors = f->prepareBatch().errors;
  EXPECT_EQ(errors.value(Field::name), QStringLiteral("Please enter a name"));
  EXPECT_EQ(errors.value(Field::target), QStringLiteral("Target IP or URL is required"));
  EXPECT_EQ(errors.value(Field::payload), QStringLiteral("Please enter a payload"));
  EXPECT_TRUE(errors.contains(Field::port));
}

TEST_F(BatchFormTest, ApplyCountsUnchangedCommands) {
  auto f = openBatch();
  f->setText(Field::port, QStringLiteral("80"));
  f->setProtocol(Protocol::tcp);
  f->setBatchStrategyChoice(ConnectionStrategy::tcpPersistent);
  f->setProtocol(Protocol::tcp);
  EXPECT_FALSE(f->batchStrategyChoice());  // a protocol choice resets the strategy
  f->setProtocol(std::nullopt);
  const auto prepared = f->prepareBatch();
  ASSERT_TRUE(prepared.patch);
  EXPECT_EQ(prepared.patch->summarizeLabels(), QStringList{"Port"});
  const auto applied = f->applyBatch(*prepared.patch);
  ASSERT_EQ(applied.commands.size(), 3);
  EXPECT_EQ(applied.commands[1]->port, 80);
  EXPECT_EQ(applied.message,
            QStringLiteral("Batch apply: 1 changed, 2 unchanged (no effective change for some commands)."));
  EXPECT_EQ(commands[1]->port, 23);  // the batch commands themselves are not modified

  f->setText(Field::port, QString());
  const auto cleared = f->applyBatch(*f->prepareBatch().patch);
  EXPECT_EQ(cleared.message, QStringLiteral("Updated 3 commands."));
  EXPECT_FALSE(cleared.commands[0]->port);
}

TEST_F(BatchFormTest, RefusesChangesThatWouldBeLost) {
  auto f = openBatch();
  f->setProtocol(Protocol::tcp);
  f->setBatchStrategyChoice(ConnectionStrategy::tcpOneshot);
  f->setBatchTcpPresetChoice(TcpPreset::telnetCli);
  const auto refused = f->prepareBatch();
  EXPECT_FALSE(refused.patch);
  EXPECT_EQ(refused.message, QString::fromUtf8(cmdform_texts::kStrategyAndPreset));
  f->setBatchStrategyChoice(std::nullopt);
  EXPECT_TRUE(f->prepareBatch().patch);

  // The advanced HTTP flag left on from the HTTP section does not empty a TCP payload.
  auto g = openBatch();
  g->setProtocol(Protocol::http);
  g->setUseAdvancedHttp(true);
  EXPECT_EQ(g->text(Field::httpAdvanced), QStringLiteral("-- no change --"));  // no request made up from markers
  g->setProtocol(Protocol::tcp);
  g->setText(Field::payload, QStringLiteral("PWR"));
  const auto applied = g->applyBatch(*g->prepareBatch().patch);
  EXPECT_EQ(applied.commands[0]->payloadString, QStringLiteral("PWR"));
}

TEST_F(BatchFormTest, StringPayloadRewritesSharingGroups) {
  layout->buttonGroups->append(groupSharing("g", "b", "old"));
  auto f = openBatch();
  f->setText(Field::payload, QStringLiteral("IN\\r\\n"));
  f->setText(Field::target, QStringLiteral("192.0.2.30"));
  f->applyBatch(*f->prepareBatch().patch);
  const ButtonGroup& g = *layout->buttonGroups->first();
  EXPECT_EQ(g.commandTemplate, QStringLiteral("IN\r\n"));
  EXPECT_EQ(g.target, QStringLiteral("192.0.2.30"));
  EXPECT_EQ(g.port, 23);
}

TEST_F(BatchFormTest, RemoteUpdateOnlyWhenAsked) {
  commands << command({.id = "r", .name = "R", .protocol = Protocol::remote, .payload = "",
                       .parameters = makeJsonPtr(jsonDecode(QStringLiteral(R"({"hubId":50,"remoteKey":"up","scope":"all"})")))});
  auto f = openBatch();
  EXPECT_TRUE(f->batchHasRemoteCommands());
  EXPECT_FALSE(f->showsRemoteFields());
  f->setText(Field::name, QStringLiteral("Renamed"));
  auto applied = f->applyBatch(*f->prepareBatch().patch);
  EXPECT_EQ(jsonEncode(*applied.commands[3]->parameters), QStringLiteral(R"({"hubId":50,"remoteKey":"up","scope":"all"})"));
  f->setBatchUpdateRemote(true);
  f->setRemoteKey(RemoteKey::mute);
  const auto patch = f->prepareBatch().patch;
  ASSERT_TRUE(patch);
  EXPECT_TRUE(patch->summarizeLabels().contains(QStringLiteral("Remote hub / key / scope")));
  applied = f->applyBatch(*patch);
  EXPECT_EQ(jsonEncode(*applied.commands[3]->parameters), QStringLiteral(R"({"remoteKey":"mute","scope":"all","hubId":50})"));
  EXPECT_EQ(applied.commands[0]->parameters, nullptr);
}

}  // namespace
}  // namespace command_form_test
}  // namespace brelo::kx7
