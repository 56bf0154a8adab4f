// The MCP listen section against fake listeners: form checks, URL hints and
// chips, and the order of storing, restarting and rolling back.
#include <deque>

#include "common/lock_password.h"
#include "feature/mcp/mcp_http_transport.h"
#include "feature/mcp/mcp_listen_section.h"
#include "settings_fixture.h"

namespace brelo::test {
namespace mcp_listen_section_test {

namespace {

class FakeListeners : public McpListenerControl {
 public:
  // What each start answers, in order; empty = bind every time.
  std::deque<std::optional<int>> answers;
  QStringList failures;
  QStringList addresses{QStringLiteral("127.0.0.1"), QStringLiteral("10.0.0.5")};
  QList<McpListenConfig> starts;
  int stops = 0;
  int releases = 0;
  bool listening = false;
  std::optional<int> port;
  bool throwOnStart = false;

  QCoro::Task<std::optional<int>> start(McpListenConfig config) override {
    starts.push_back(config);
    if (throwOnStart) throw std::runtime_error("boom");
    std::optional<int> answer = config.port;
    if (!answers.empty()) {
      answer = answers.front();
      answers.pop_front();
    }
    listening = answer.has_value();
    port = answer;
    co_return answer;
  }
  QCoro::Task<void> stop() override {
    ++stops;
    listening = false;
    port.reset();
    co_return;
  }
  bool isListening() const override { return listening; }
  std::optional<int> listeningPort() const override { return port; }
  QStringList lastBindFailures() const override { return failures; }
  QCoro::Task<QStringList> candidateAddresses() override { co_return addresses; }
  QCoro::Task<void> releaseOwnedResources() override {
    ++releases;
    co_return;
  }
};

class McpSection : public SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    // "All interfaces" chosen earlier; the loopback default has its own test.
    AppData::setNow("mcp_bind_addresses", "[]");
    QObject::connect(&section, &McpListenSection::message, [this](const QString& t) { messages.push_back(t); });
  }
  void load() {
    run(section.load());
    QCoreApplication::processEvents();
  }
  FakeListeners fake;
  McpListenSection section{fake};
  QStringList messages;
};

TEST(McpBindAddresses, StoredTextToHostsAndBack) {
  const struct {
    const char* text;
    QStringList hosts;
  } reads[] = {
      {"", {}},
      {"not json", {}},
      {"{\"a\":1}", {}},
      {"[]", {}},
      {"[\" 10.0.0.2 \", \"\", null, \"10.0.0.3\"]", {"10.0.0.2", "10.0.0.3"}},
      {"[\"10.0.0.2\", \"*\"]", {}},
      {"[7]", {"7"}},
  };
  for (const auto& r : reads) EXPECT_EQ(parseMcpBindAddressesJson(QString::fromLatin1(r.text)), r.hosts) << r.text;
  EXPECT_EQ(encodeMcpBindAddressesJson({}), QString("[]"));
  EXPECT_EQ(encodeMcpBindAddressesJson({" 10.0.0.2", "*"}), QString("[]"));
  EXPECT_EQ(encodeMcpBindAddressesJson({" 10.0.0.2 ", "", "10.0.0.3"}), QString("[\"10.0.0.2\",\"10.0.0.3\"]"));
}

TEST_F(McpSection, ANewInstallationListensOnLoopbackWithItsOwnRandomPassword) {
  AppData::removeNow("mcp_bind_addresses");
  load();
  EXPECT_FALSE(section.bindAll);
  EXPECT_EQ(section.selectedHosts, QStringList{"127.0.0.1"});
  EXPECT_EQ(section.chipLabel(QStringLiteral("127.0.0.1")), QString("127.0.0.1")) << "loopback is never gone";
  EXPECT_EQ(section.urlHints(), QString("http://127.0.0.1:16180/mcp"));
  const QString first = section.passwordText;
  EXPECT_GE(first.size(), 20);
  EXPECT_EQ(section.passwordHint(), QString::fromUtf8(mcp_section_text::kPasswordOnceHint));
  EXPECT_FALSE(pref("mcp_basic_password").contains(first)) << "stored sealed";
  const McpListenSettings stored = run(McpListenSettings::load());
  EXPECT_TRUE(lock_password::isProtected(stored.passwordHash)) << "stored as a salted hash";
  EXPECT_TRUE(lock_password::matches(stored.passwordHash, first)) << "seeded once, then kept";
  EXPECT_EQ(stored.oneTimePassword, std::nullopt) << "shown once, then forgotten";
  // The next visit of the page shows no password at all.
  EXPECT_FALSE(section.keepPassword) << "the shown password is the one to store";
  load();
  EXPECT_TRUE(section.passwordText.isEmpty());
  EXPECT_TRUE(section.keepPassword);
  EXPECT_EQ(section.passwordHint(), QString::fromUtf8(mcp_section_text::kPasswordKeptHint));
  // Another installation (a fresh store) gets another password.
  AppData::removeNow("mcp_basic_password");
  const McpListenSettings fresh = run(McpListenSettings::load());
  EXPECT_FALSE(lock_password::matches(fresh.passwordHash, first));
  ASSERT_TRUE(fresh.oneTimePassword);
  EXPECT_NE(*fresh.oneTimePassword, first);
}

TEST_F(McpSection, LoadSeedsTheDefaultsAndStartsNothingWhenOff) {
  load();
  EXPECT_FALSE(section.loading);
  EXPECT_EQ(section.port, McpListenSettings::kDefaultPort);
  EXPECT_EQ(section.userText, QString("brelo"));
  EXPECT_FALSE(section.passwordText.isEmpty());
  EXPECT_EQ(pref("mcp_basic_user"), QString("brelo"));
  EXPECT_TRUE(fake.starts.isEmpty());
  EXPECT_EQ(section.switchSubtitle(), QString::fromUtf8(mcp_section_text::kOffSubtitle));
  // The user reads it: no notes about kinds of builds.
  EXPECT_FALSE(section.switchSubtitle().contains(QStringLiteral("build"), Qt::CaseInsensitive));
  EXPECT_TRUE(section.switchSubtitle().contains(QStringLiteral("HTTP Basic auth")));
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(McpSection, LoadStartsAnEnabledServerThatIsNotListeningAndReportsAFailedBindAfterTheFrame) {
  AppData::setNow("mcp_enabled", "true");
  AppData::setNow("mcp_port", "16200");
  fake.answers = {std::nullopt};
  load();
  ASSERT_EQ(fake.starts.size(), 1);
  EXPECT_EQ(fake.starts[0].port, 16200);
  EXPECT_EQ(messages, QStringList{QStringLiteral("MCP is enabled but could not bind port 16200. Fix the port/bind settings "
                                                 "or free the port, then toggle or Save.")});
  EXPECT_EQ(pref("mcp_enabled"), QString("true")) << "the intention stays";
  EXPECT_EQ(section.switchSubtitle(), QString::fromUtf8(mcp_section_text::kEnabledNotListening));

  messages.clear();
  fake.answers.clear();
  fake.failures = {QStringLiteral("10.0.0.9")};
  load();
  EXPECT_EQ(messages, QStringList{QStringLiteral("MCP listening with partial bind failure: 10.0.0.9")});
  EXPECT_EQ(section.switchSubtitle(), QString("Listening on port 16200 with HTTP Basic auth."));
}

TEST_F(McpSection, TheFormIsCheckedBeforeAnythingIsStored) {
  load();
  const struct {
    const char* port;
    const char* user;
    const char* password;
    bool bindAll;
    const char* error;
  } cases[] = {
      {"0", "u", "p", true, mcp_section_text::kPortInvalid},
      {"65536", "u", "p", true, mcp_section_text::kPortInvalid},
      {"", "u", "p", true, mcp_section_text::kPortInvalid},
      {"12ab", "u", "p", true, mcp_section_text::kPortInvalid},
      {"8000", "  ", "p", true, mcp_section_text::kCredentialsEmpty},
      {"8000", "u", "", true, mcp_section_text::kCredentialsEmpty},
      {"8000", "a:b", "p", true, mcp_section_text::kUserColon},
      {"8000", "u", "p", false, mcp_section_text::kSelectAllOrOne},
  };
  for (const auto& c : cases) {
    section.portText = QString::fromLatin1(c.port);
    section.userText = QString::fromLatin1(c.user);
    section.passwordText = QString::fromLatin1(c.password);
    section.bindAll = c.bindAll;
    section.selectedHosts.clear();
    EXPECT_EQ(run(section.persistFormFields()), std::optional<QString>(QString::fromLatin1(c.error))) << c.port << c.user;
    EXPECT_EQ(pref("mcp_port"), QString("<absent>"));
  }
  // The hints keep the last stored port while the typed one is not a port.
  section.bindAll = true;
  section.portText = QStringLiteral("0");
  EXPECT_EQ(section.urlHints(), QString("http://10.0.0.5:16180/mcp (all interfaces)"));

  section.portText = QStringLiteral(" 8000 ");
  section.userText = QStringLiteral("  admin ");
  section.passwordText = QStringLiteral(" pass word ");
  EXPECT_EQ(run(section.persistFormFields()), std::nullopt);
  EXPECT_EQ(pref("mcp_port"), QString("8000"));
  EXPECT_EQ(pref("mcp_basic_user"), QString("admin"));
  const QString hash = run(McpListenSettings::load()).passwordHash;
  EXPECT_TRUE(lock_password::matches(hash, " pass word ")) << "the password as typed";
  EXPECT_EQ(pref("mcp_bind_addresses"), QString("[]"));
  EXPECT_EQ(section.formConfig().password, hash);

  // An empty field is refused, not read as "keep": nothing is stored.
  section.userText = QStringLiteral("other");
  section.passwordText.clear();
  ASSERT_FALSE(section.keepPassword);
  EXPECT_EQ(run(section.persistFormFields()), std::optional<QString>(QString::fromLatin1(mcp_section_text::kCredentialsEmpty)));
  EXPECT_EQ(pref("mcp_basic_user"), QString("admin"));
  // Keeping the stored password is its own choice.
  section.setKeepPassword(true);
  EXPECT_EQ(run(section.persistFormFields()), std::nullopt);
  EXPECT_EQ(pref("mcp_basic_user"), QString("other"));
  EXPECT_EQ(run(McpListenSettings::load()).passwordHash, hash);
  // Typing a password unticks it; ticking it again empties the field.
  section.editPassword(QStringLiteral("n"));
  EXPECT_FALSE(section.keepPassword);
  section.setKeepPassword(true);
  EXPECT_TRUE(section.passwordText.isEmpty());
}

TEST_F(McpSection, ChipsAndHintsFollowTheSelection) {
  load();
  section.toggleHost(QStringLiteral("10.0.0.5"), true);
  EXPECT_FALSE(section.bindAll);
  section.selectedHosts.push_back(QStringLiteral("10.9.9.9"));  // stored earlier, gone now
  EXPECT_EQ(section.chipHosts(), (QStringList{"10.0.0.5", "10.9.9.9", "127.0.0.1"}));
  EXPECT_EQ(section.chipLabel(QStringLiteral("10.9.9.9")), QString("10.9.9.9 (gone)"));
  EXPECT_EQ(section.urlHints(), QString("http://10.0.0.5:16180/mcp\nhttp://10.9.9.9:16180/mcp\n"
                                        "Not currently on this device: 10.9.9.9"));
  section.toggleHost(QStringLiteral("10.9.9.9"), false);
  section.toggleHost(QStringLiteral("10.0.0.5"), false);
  EXPECT_TRUE(section.bindAll) << "the last host off turns all interfaces back on";
  section.toggleHost(QStringLiteral("10.0.0.5"), true);
  section.selectAllInterfaces();
  EXPECT_TRUE(section.selectedHosts.isEmpty());

  fake.addresses.clear();
  load();
  EXPECT_EQ(section.urlHints(), QString("http://<device-lan-ip>:16180/mcp (all interfaces)"));
}

TEST_F(McpSection, SwitchingOnWithABusyPortRollsTheFormAndStoreBack) {
  AppData::setNow("mcp_port", "16300");
  load();
  section.portText = QStringLiteral("16301");
  section.userText = QStringLiteral("other");
  fake.answers = {std::nullopt};
  run(section.onSwitchChanged(true));
  EXPECT_FALSE(section.enabled);
  EXPECT_FALSE(section.busy);
  EXPECT_EQ(pref("mcp_enabled"), QString("false"));
  EXPECT_EQ(pref("mcp_port"), QString("16300"));
  EXPECT_EQ(pref("mcp_basic_user"), QString("brelo"));
  EXPECT_EQ(section.portText, QString("16300"));
  EXPECT_EQ(section.userText, QString("brelo"));
  EXPECT_EQ(messages.value(0), QString("Could not bind port 16301 — MCP server not started. It stays off until the port is free."));
  EXPECT_EQ(fake.starts.size(), 1) << "no further start";
}

TEST_F(McpSection, SwitchingOnAndOff) {
  load();
  fake.failures = {QStringLiteral("10.0.0.7")};
  run(section.onSwitchChanged(true));
  EXPECT_TRUE(section.enabled);
  EXPECT_EQ(pref("mcp_enabled"), QString("true"));
  EXPECT_EQ(messages, QStringList{QStringLiteral("Could not bind: 10.0.0.7")});
  run(section.onSwitchChanged(false));
  EXPECT_EQ(pref("mcp_enabled"), QString("false"));
  EXPECT_FALSE(fake.listening);
  EXPECT_EQ(fake.releases, 1);

  messages.clear();
  fake.throwOnStart = true;
  run(section.onSwitchChanged(true));
  EXPECT_FALSE(section.enabled);
  EXPECT_EQ(pref("mcp_enabled"), QString("false"));
  EXPECT_EQ(messages, QStringList{QStringLiteral("MCP toggle failed: boom")});
}

TEST_F(McpSection, SaveAndRestartKeepsThePreviousSettingsWhenTheNewOnesCannotBind) {
  load();
  run(section.apply());
  EXPECT_EQ(messages.value(0), QString("MCP settings saved (server is off)."));
  EXPECT_TRUE(fake.starts.isEmpty());

  run(section.onSwitchChanged(true));
  messages.clear();
  section.portText = QStringLiteral("16400");
  fake.answers = {std::nullopt, 16180};
  run(section.apply());
  EXPECT_EQ(messages, QStringList{QStringLiteral("Could not bind — kept previous listen settings.")});
  EXPECT_EQ(pref("mcp_port"), QString("16180"));
  EXPECT_EQ(section.portText, QString("16180"));
  EXPECT_TRUE(section.enabled);

  messages.clear();
  section.portText = QStringLiteral("16401");
  fake.answers = {std::nullopt, std::nullopt};
  run(section.apply());
  EXPECT_EQ(messages, QStringList{QStringLiteral("Could not bind new or previous settings — MCP turned off.")});
  EXPECT_FALSE(section.enabled);
  EXPECT_EQ(pref("mcp_enabled"), QString("false"));

  messages.clear();
  run(section.onSwitchChanged(true));
  section.portText = QStringLiteral("16402");
  messages.clear();
  run(section.apply());
  EXPECT_EQ(messages, QStringList{QStringLiteral("MCP restarted on port 16402.")});
}

TEST_F(McpSection, ResetCredentialsStoresTheDefaultsAndRestartsARunningServer) {
  load();
  section.userText = QStringLiteral("mine");
  section.passwordText = QStringLiteral("secret");
  ASSERT_EQ(run(section.persistFormFields()), std::nullopt);
  run(section.resetCredentials());
  EXPECT_EQ(section.userText, QString("brelo"));
  EXPECT_NE(section.passwordText, QString("secret")) << "a new random password";
  const McpListenSettings stored = run(McpListenSettings::load());
  EXPECT_TRUE(lock_password::matches(stored.passwordHash, section.passwordText));
  EXPECT_EQ(stored.oneTimePassword, std::nullopt) << "on the screen already";
  EXPECT_TRUE(McpPasswordCheck(section.formConfig().password).matches(section.passwordText));
  EXPECT_EQ(messages.value(0), QString("Credentials reset to brelo."));
  EXPECT_FALSE(messages.value(0).contains(section.passwordText));
  EXPECT_TRUE(fake.starts.isEmpty()) << "server off: only stored";

  run(section.onSwitchChanged(true));
  messages.clear();
  fake.answers = {std::nullopt};
  run(section.resetCredentials());
  EXPECT_EQ(messages, QStringList{QStringLiteral("Credentials reset, but bind failed — MCP turned off.")});
  EXPECT_FALSE(section.enabled);
  EXPECT_EQ(pref("mcp_enabled"), QString("false"));
}

}  // namespace
}  // namespace mcp_listen_section_test
}  // namespace brelo::test
