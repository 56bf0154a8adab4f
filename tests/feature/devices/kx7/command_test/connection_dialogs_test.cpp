// The HTTP sessions dialog over the managed endpoints and the TCP / Telnet
// connections dialog over the two pools, driven through their widgets.
#include <QApplication>
#include <QImage>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "common/json.h"
#include "fakes/http_fake.h"
#include "fakes/http_test_run.h"
#include "fakes/tcp_line_fake.h"
#include "fakes/telnet_fake.h"
#include "feature/devices/kx7/connections/connection_manager.h"
#include "feature/devices/kx7/connections/endpoint_credential_store.h"
#include "feature/devices/kx7/connections/telnet_connection_manager.h"
#include "feature/devices/kx7/models/macro.h"
#include "feature/devices/kx7/pages/connection_manager_view.h"
#include "feature/devices/kx7/ui/connection_manager_dialog.h"
#include "feature/devices/kx7/ui/http_sessions_dialog.h"
#include "support/test_support.h"
#include "support/theme_applied.h"
#include "widgets/theme.h"

namespace brelo::kx7 {
namespace connection_dialogs_test {

namespace {

using namespace std::chrono_literals;
namespace hs = http_sessions_texts;

class MemoryStore : public EndpointCredentialStore {
 public:
  std::optional<QString> read(const QString& name) override {
    return values.contains(name) ? std::optional<QString>(values.value(name)) : std::nullopt;
  }
  void write(const QString& name, const QString& value) override { values.insert(name, value); }
  void remove(const QString& name) override { values.remove(name); }
  QHash<QString, QString> values;
};

// Labels the user can see now: earlier rebuilds are gone, collapsed parts hidden.
QList<QString> labelTexts(QWidget* root) {
  QCoreApplication::processEvents();  // widgets added to a shown layout show from the event loop
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QList<QString> out;
  for (const QLabel* l : root->findChildren<QLabel*>())
    if (l->isVisibleTo(root)) out.append(l->text());
  return out;
}

bool hasLabel(QWidget* root, const QString& text) { return labelTexts(root).contains(text); }

QPushButton* buttonIn(QWidget* root, const QString& text) {
  for (QPushButton* b : root->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

class HttpSessionsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::resetProcessWide();
    HttpConnectionManager::instance().setCredentialStore(store);
    layout = std::shared_ptr<LayoutModel>(LayoutModel::empty());
  }
  void TearDown() override {
    dialog.reset();
    test::resetProcessWide();
  }
  HttpSessionsDialog& open() {
    dialog = std::make_unique<HttpSessionsDialog>(layout, [this] { ++saves; });
    dialog->show();
    EXPECT_TRUE(brelo::test::waitUntil([&] { return !dialog->controller().loading(); }));
    return *dialog;
  }
  HttpConnectionManager& manager() { return HttpConnectionManager::instance(); }
  const Json& connections() { return (*layout->metadata)[HttpConnectionManager::kMetadataKey]; }
  // Waits for the list to show `count` endpoints after an action.
  bool settled(qsizetype count) {
    return brelo::test::waitUntil([&] { return !dialog->controller().loading() && dialog->controller().statuses().size() == count; });
  }

  test::TempAppDirs dirs;
  std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
  std::shared_ptr<LayoutModel> layout;
  std::unique_ptr<HttpSessionsDialog> dialog;
  int saves = 0;
};

TEST_F(HttpSessionsDialogTest, EmptyListHasNoClearAll) {
  open();
  EXPECT_TRUE(hasLabel(dialog.get(), QString::fromLatin1(hs::kEmptyTitle)));
  EXPECT_TRUE(hasLabel(dialog.get(), QString::fromLatin1(hs::kEmptyHint)));
  EXPECT_TRUE(dialog->findChild<QWidget*>(QStringLiteral("clearAllSessions"))->isHidden());
}

TEST_F(HttpSessionsDialogTest, AddingWithAnEmptyPortUses80AndWritesTheMetadata) {
  open();
  QDialog* add = dialog->showAddConnectionDialog();
  add->findChild<QLineEdit*>(QStringLiteral("hostField"))->setText(QStringLiteral("  127.0.0.5 "));
  add->findChild<QLineEdit*>(QStringLiteral("portField"))->clear();
  add->findChild<QPushButton*>(QStringLiteral("addButton"))->click();
  ASSERT_TRUE(settled(1));
  EXPECT_EQ(dialog->controller().statuses()[0].key(), QStringLiteral("127.0.0.5:80"));
  EXPECT_EQ(connections(), Json::parse(R"({"127.0.0.5:80":{"host":"127.0.0.5","port":80,"basicAuthUsername":null,
                                           "reauthMacroId":null}})"));
  EXPECT_GE(saves, 1);
  EXPECT_FALSE(dialog->findChild<QWidget*>(QStringLiteral("clearAllSessions"))->isHidden());

  // An empty host adds nothing.
  const int before = saves;
  add = dialog->showAddConnectionDialog();
  add->findChild<QPushButton*>(QStringLiteral("addButton"))->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(saves, before);
  EXPECT_EQ(dialog->controller().statuses().size(), 1);
}

TEST_F(HttpSessionsDialogTest, BasicAuthIsSetKeptAndRemovedWithoutShowingThePassword) {
  manager().setBasicAuth(QStringLiteral("127.0.0.5"), 80, std::nullopt, std::nullopt);
  open();
  auto save = [&](const QString& user, const QString& password) {
    QDialog* d = dialog->showBasicAuthDialog(QStringLiteral("127.0.0.5"), 80);
    auto* passwordField = d->findChild<QLineEdit*>(QStringLiteral("passwordField"));
    EXPECT_TRUE(passwordField->text().isEmpty());
    EXPECT_EQ(passwordField->echoMode(), QLineEdit::Password);
    d->findChild<QLineEdit*>(QStringLiteral("usernameField"))->setText(user);
    passwordField->setText(password);
    d->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
    EXPECT_TRUE(settled(1));
  };
  save(QStringLiteral("  operator "), QStringLiteral("s3cret-pass"));
  auto config = manager().getConfig(QStringLiteral("127.0.0.5"), 80);
  ASSERT_TRUE(config);
  EXPECT_EQ(config->basicAuthUsername, QStringLiteral("operator"));
  EXPECT_EQ(config->basicAuthPassword, QStringLiteral("s3cret-pass"));
  EXPECT_TRUE(dialog->controller().statuses()[0].hasBasicAuth);
  EXPECT_FALSE(jsonEncode(*layout->metadata).contains(QStringLiteral("s3cret")));
  dialog->expandCard(QStringLiteral("127.0.0.5:80"));
  EXPECT_TRUE(hasLabel(dialog.get(), QString::fromLatin1(hs::kBasicAuthPrefix) + QString::fromLatin1(hs::kConfigured)));
  EXPECT_TRUE(hasLabel(dialog.get(), QString::fromLatin1(hs::kBasicAuthChip)));

  // The reopened dialog shows the user name only; an empty password field keeps the password.
  save(QStringLiteral("operator2"), QString());
  config = manager().getConfig(QStringLiteral("127.0.0.5"), 80);
  EXPECT_EQ(config->basicAuthUsername, QStringLiteral("operator2"));
  EXPECT_EQ(config->basicAuthPassword, QStringLiteral("s3cret-pass"));

  // An empty user name removes the authentication even with a typed password.
  save(QStringLiteral("  "), QStringLiteral("typed"));
  EXPECT_FALSE(dialog->controller().statuses()[0].hasBasicAuth);
  EXPECT_FALSE(manager().getConfig(QStringLiteral("127.0.0.5"), 80)->basicAuthPassword.has_value());

  // "Clear" ignores what the fields show.
  save(QStringLiteral("operator"), QStringLiteral("pw"));
  QDialog* d = dialog->showBasicAuthDialog(QStringLiteral("127.0.0.5"), 80);
  EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("usernameField"))->text(), QStringLiteral("operator"));
  d->findChild<QPushButton*>(QStringLiteral("clearButton"))->click();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return !dialog->controller().statuses()[0].hasBasicAuth; }));
  EXPECT_FALSE(store->values.values().contains(QStringLiteral("pw")));
}

TEST_F(HttpSessionsDialogTest, ReauthMacroChoice) {
  auto macro = std::make_shared<LayoutMacro>();
  macro->id = QStringLiteral("m1");
  macro->name = QStringLiteral("Login macro");
  layout->macros->append(macro);
  manager().setReauthMacroId(QStringLiteral("127.0.0.5"), 80, QStringLiteral("m1"));
  manager().setReauthMacroId(QStringLiteral("127.0.0.6"), 80, QStringLiteral("gone"));
  open();
  ASSERT_EQ(dialog->controller().statuses().size(), 2);
  dialog->expandCard(QStringLiteral("127.0.0.6:80"));
  // A stored id without its macro: "Not set", but the chip stays.
  EXPECT_TRUE(hasLabel(dialog.get(), QString::fromLatin1(hs::kReauthMacroPrefix) + QString::fromLatin1(hs::kNotSet)));
  EXPECT_TRUE(dialog->controller().statuses()[1].hasReauthMacro);

  QDialog* d = dialog->showReauthMacroDialog(QStringLiteral("127.0.0.5"), 80);
  auto* choice = d->findChild<QComboBox*>(QStringLiteral("reauthChoice"));
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->currentText(), QStringLiteral("Login macro"));
  buttonIn(d, QString::fromLatin1(hs::kCancel))->click();
  EXPECT_EQ(manager().getReauthMacroId(QStringLiteral("127.0.0.5"), 80), QStringLiteral("m1"));

  d = dialog->showReauthMacroDialog(QStringLiteral("127.0.0.5"), 80);
  d->findChild<QComboBox*>(QStringLiteral("reauthChoice"))->setCurrentIndex(0);
  d->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return !manager().getReauthMacroId(QStringLiteral("127.0.0.5"), 80); }));
  EXPECT_TRUE(connections()["127.0.0.5:80"]["reauthMacroId"].is_null());

  // Without macros there is nothing to choose.
  layout->macros->clear();
  d = dialog->showReauthMacroDialog(QStringLiteral("127.0.0.5"), 80);
  EXPECT_FALSE(d->findChild<QComboBox*>());
  EXPECT_TRUE(hasLabel(d, QString::fromLatin1(hs::kNoMacros)));
}

TEST_F(HttpSessionsDialogTest, CookiesAreListedCutAndCleared) {
  test::HttpFake fake(QHostAddress::LocalHost, 0);
  const QByteArray value(60, 'v');
  fake.on("GET", QStringLiteral("/"), [&](const test::HttpFakeRequest&) {
    return test::HttpFakeResponse::text(200, "ok").withHeader("Set-Cookie", "sid=" + value + "; Path=/");
  });
  ASSERT_TRUE(fake.listen());
  auto client = test::runOk(manager().getOrCreateConnection(fake.host(), fake.port()));
  test::runOk(client->get(fake.url(QStringLiteral("/"))));
  open();
  ASSERT_EQ(dialog->controller().statuses().size(), 1);
  EXPECT_EQ(dialog->controller().statuses()[0].cookieCount, 1);

  QDialog* d = dialog->showCookiesDialog(fake.host(), fake.port());
  ASSERT_TRUE(brelo::test::waitUntil([&] { return d->findChild<QLabel*>(QStringLiteral("cookieValue")) != nullptr; }));
  EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("cookieValue"))->text(), QString(50, QLatin1Char('v')) + QStringLiteral("..."));
  d->close();

  const int before = saves;
  dialog->clearCookies(fake.host(), fake.port());
  ASSERT_TRUE(brelo::test::waitUntil([&] { return !dialog->messageText().isEmpty(); }));
  EXPECT_EQ(dialog->messageText(), QStringLiteral("Cookies cleared for %1:%2").arg(fake.host()).arg(fake.port()));
  EXPECT_EQ(dialog->controller().statuses()[0].cookieCount, 0);
  EXPECT_EQ(saves, before);
}

TEST_F(HttpSessionsDialogTest, RemoveAndClearAll) {
  manager().setReauthMacroId(QStringLiteral("127.0.0.5"), 80, QStringLiteral("a"));
  manager().setReauthMacroId(QStringLiteral("127.0.0.6"), 81, QStringLiteral("b"));
  open();
  ASSERT_EQ(dialog->controller().statuses().size(), 2);
  QDialog* ask = dialog->confirmRemoveConnection(QStringLiteral("127.0.0.5"), 80);
  EXPECT_TRUE(hasLabel(ask, QStringLiteral("Remove all data for 127.0.0.5:80? This will clear cookies, auth, and reauth "
                                           "configuration.")));
  // The removing answer is red; the list's "Clear All HTTP Sessions" keeps the error colour.
  QPushButton* confirm = ask->findChild<QPushButton*>(QStringLiteral("confirmButton"));
  confirm->ensurePolished();
  EXPECT_EQ(confirm->palette().color(QPalette::ButtonText), theme::kRed);
  auto* clearAll = dialog->findChild<QPushButton*>(QStringLiteral("clearAllSessions"));
  ASSERT_TRUE(clearAll);
  clearAll->ensurePolished();
  EXPECT_EQ(clearAll->palette().color(QPalette::ButtonText), theme::kError);
  confirm->click();
  ASSERT_TRUE(settled(1));
  EXPECT_FALSE(connections().contains("127.0.0.5:80"));

  ask = dialog->confirmClearAll();
  ask->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
  ASSERT_TRUE(settled(0));
  EXPECT_EQ(connections(), Json::object());
  EXPECT_TRUE(hasLabel(dialog.get(), QString::fromLatin1(hs::kEmptyTitle)));
}

TEST(ConnectionManagerView, IdleTimeText) {
  const struct {
    int seconds;
    const char* text;
  } cases[] = {{0, "0s"}, {59, "59s"}, {60, "1m 0s"}, {125, "2m 5s"}, {3725, "62m 5s"}};
  for (const auto& c : cases) EXPECT_EQ(formatIdleDuration(std::chrono::seconds(c.seconds)), QString::fromLatin1(c.text));
  const QDateTime now = QDateTime::currentDateTime();
  EXPECT_EQ(connectionSubtitle(now.addSecs(-45), now, std::nullopt), QStringLiteral("Connected \u2022 Idle: 45s"));
  EXPECT_EQ(connectionSubtitle(now, now, QStringLiteral("m1")), QStringLiteral("Connected \u2022 Idle: 0s \u2022 Reauth: m1"));
}

class ConnectionManagerDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::resetProcessWide();
    PersistentConnectionTimings t;
    t.connectTimeout = 2000ms;
    t.pollPeriod = 10ms;
    t.settleCap = 200ms;
    t.settleQuiet = 40ms;
    t.defaultReadyTimeout = 200ms;
    ConnectionManager::instance().setTimings(t);
    TelnetConnectionManager::instance().setTimings(t);
  }
  void TearDown() override {
    dialog.reset();
    test::resetProcessWide();
  }
  QList<QWidget*> cards() const { return dialog->findChildren<QWidget*>(QStringLiteral("connectionCard")); }
  QStringList subtitles() const {
    QStringList out;
    for (QLabel* l : dialog->findChildren<QLabel*>(QStringLiteral("connectionSubtitle"))) out.append(l->text());
    return out;
  }
  // Cards of the last rebuild (the old ones go later).
  qsizetype liveCards() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return cards().size();
  }
  std::unique_ptr<ConnectionManagerDialog> dialog;
};

TEST_F(ConnectionManagerDialogTest, ListsTelnetOnlyAndClosesConnections) {
  dialog = std::make_unique<ConnectionManagerDialog>();
  dialog->show();
  EXPECT_TRUE(hasLabel(dialog.get(), QStringLiteral("No active TCP or Telnet connections")));
  // With nothing to close, "Close All" is offered greyed, not in the error colour.
  auto* closeAll = dialog->findChild<QPushButton*>(QStringLiteral("closeAllConnections"));
  ASSERT_TRUE(closeAll);
  EXPECT_FALSE(closeAll->isEnabled());

  test::TelnetFake telnet;
  telnet.setScript({{0, "> "}});
  ASSERT_TRUE(telnet.listen(QHostAddress::LocalHost, 0));
  ASSERT_TRUE(brelo::test::run(TelnetConnectionManager::instance().getConnection(QStringLiteral("127.0.0.1"), telnet.port())));
  ASSERT_EQ(liveCards(), 1);
  EXPECT_TRUE(hasLabel(dialog.get(), QStringLiteral("Telnet")));
  EXPECT_FALSE(hasLabel(dialog.get(), QStringLiteral("TCP")));
  EXPECT_TRUE(closeAll->isEnabled());

  test::TcpLineFake tcp(test::TcpLineFake::Mode::Silent);
  ASSERT_TRUE(tcp.listen(QHostAddress::LocalHost));
  ASSERT_TRUE(brelo::test::run(ConnectionManager::instance().getConnection(QStringLiteral("127.0.0.1"), tcp.port())));
  ASSERT_EQ(liveCards(), 2);
  EXPECT_TRUE(hasLabel(dialog.get(), QStringLiteral("TCP")));

  // The close button of the Telnet card closes that connection only.
  for (QWidget* card : cards()) {
    if (card->property("endpoint").toString().endsWith(QLatin1Char(':') + QString::number(telnet.port())))
      card->findChild<QToolButton*>(QStringLiteral("closeConnection"))->click();
  }
  ASSERT_EQ(liveCards(), 1);
  EXPECT_TRUE(TelnetConnectionManager::instance().getConnectionStatuses().empty());
  EXPECT_TRUE(brelo::test::waitUntil([&] { return telnet.closedCount() == 1; }));

  closeAll->click();
  EXPECT_EQ(liveCards(), 0);
  EXPECT_TRUE(ConnectionManager::instance().getConnectionStatuses().empty());
  EXPECT_TRUE(hasLabel(dialog.get(), QStringLiteral("No active TCP or Telnet connections")));
  EXPECT_FALSE(closeAll->isEnabled());
}

// The dialog's marks read beside what they stand by: the close cross beside
// the large title, and "Close All" greyed while there is nothing to close.
TEST_F(ConnectionManagerDialogTest, TheTitlesCrossIsTitleSizedAndAnIdleCloseAllIsGreyed) {
  const test::ThemeApplied themed;
  dialog = std::make_unique<ConnectionManagerDialog>();
  dialog->show();
  QToolButton* cross = nullptr;
  for (QToolButton* b : dialog->findChildren<QToolButton*>())
    if (b->isVisible() && b->toolTip().isEmpty()) cross = b;
  ASSERT_TRUE(cross);
  EXPECT_GE(cross->iconSize().height(), 24);
  auto* closeAll = dialog->findChild<QPushButton*>(QStringLiteral("closeAllConnections"));
  ASSERT_TRUE(closeAll);
  const QImage image = closeAll->grab().toImage();
  int reddest = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      reddest = std::max(reddest, c.red() - (c.green() + c.blue()) / 2);
    }
  EXPECT_LT(reddest, 20) << "a disabled button's label is grey";
}

TEST_F(ConnectionManagerDialogTest, ReauthIdField) {
  test::TcpLineFake tcp(test::TcpLineFake::Mode::Silent);
  ASSERT_TRUE(tcp.listen(QHostAddress::LocalHost));
  const QString host = QStringLiteral("127.0.0.1");
  ASSERT_TRUE(brelo::test::run(ConnectionManager::instance().getConnection(host, tcp.port())));
  dialog = std::make_unique<ConnectionManagerDialog>();
  dialog->show();
  ConnectionManager& pool = ConnectionManager::instance();

  QDialog* d = dialog->showReauthDialog(pool, host, tcp.port());
  d->findChild<QLineEdit*>(QStringLiteral("reauthField"))->setText(QStringLiteral("  login  "));
  d->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
  EXPECT_EQ(pool.getReauthMacroId(host, tcp.port()), QStringLiteral("login"));
  liveCards();
  EXPECT_TRUE(subtitles().value(0).endsWith(QStringLiteral(" \u2022 Reauth: login")));

  // Enter keeps the old id whatever the field holds.
  d = dialog->showReauthDialog(pool, host, tcp.port());
  auto* field = d->findChild<QLineEdit*>(QStringLiteral("reauthField"));
  EXPECT_EQ(field->text(), QStringLiteral("login"));
  field->setText(QStringLiteral("other"));
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(pool.getReauthMacroId(host, tcp.port()), QStringLiteral("login"));

  // Spaces only remove it.
  d = dialog->showReauthDialog(pool, host, tcp.port());
  d->findChild<QLineEdit*>(QStringLiteral("reauthField"))->setText(QStringLiteral("   "));
  d->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
  EXPECT_EQ(pool.getReauthMacroId(host, tcp.port()), std::nullopt);
  liveCards();
  EXPECT_FALSE(subtitles().value(0).contains(QStringLiteral("Reauth")));
  EXPECT_TRUE(subtitles().value(0).startsWith(QStringLiteral("Connected \u2022 Idle: ")));
}

}  // namespace
}  // namespace connection_dialogs_test
}  // namespace brelo::kx7
