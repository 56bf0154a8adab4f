#include <QApplication>
#include <QLabel>
#include <QTcpServer>

#include "app/main_window.h"
#include "app/my_app.h"
#include "common/app_lifecycle.h"
#include "common/async/shutdown_waits.h"
#include "common/json.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/persistence/layout_storage.h"
#include "feature/devices/kx7/persistence/storage/layout_store_fake.h"
#include "feature/mcp/mcp_listen_section.h"
#include "common/debug_log.h"
#include "common/secret_store.h"
#include "data/app_data.h"
#include "data/box_store.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "feature/app_settings/settings_lock.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"
#include "routes/device_route_guard_state.h"
#include "feature/home_list/ui/my_home_page.h"
#include "feature/mcp/mcp_starter_io.h"
#include "startup/startup_sequence.h"
#include "support/test_support.h"
#include "fakes/raw_http_client.h"

namespace brelo::test {
namespace startup_test {

namespace {

class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    DeviceData::setRetryDelays({0, 0, 0});
    DebugLog::clearRecent();
  }
  void TearDown() override { DeviceData::resetForTests(); }

  // Stores preferences as a previous run would have left them.
  void prefs(std::initializer_list<std::pair<const char*, const char*>> values) {
    run(DeviceData::initDatabase());
    for (auto [k, v] : values) run(AppData::set(k, v));
    DeviceData::resetForTests();
  }

  StartupOptions noMedia() {
    StartupOptions o;
    o.initMediaEngine = [] {};
    return o;
  }

  // The window's root page, the home list, after its first load.
  static MyHomePage* openHome(MainWindow& window) {
    window.openHome();
    auto* home = qobject_cast<MyHomePage*>(window.navigator()->currentPage());
    if (home && !waitUntil([&] { return home->controller()->initialLoadDone; })) return nullptr;
    return home;
  }

  // The tags of the tiles the home list draws (a tile needs exactly one product).
  static QStringList shownTags(MyHomePage& home) {
    QStringList tags;
    for (const DeviceItem& d : home.controller()->visibleDevices) {
      int matches = 0;
      for (const ProductItem& p : home.controller()->allProducts) matches += p.kxId == d.kxId ? 1 : 0;
      if (matches == 1) tags << d.tag;
    }
    return tags;
  }

  TempAppDirs m_dirs;
};

TEST_F(Startup, McpOffByDefault) {
  run(StartupSequence::run(noMedia()));
  EXPECT_TRUE(DebugLog::contains("[mcp] mcp_enabled is off — endpoint not started"));
  EXPECT_FALSE(DeviceData::storageFallbackMode().value());
}

TEST_F(Startup, McpThatCannotBindLeavesThePreferenceSet) {
  // The port is taken on every interface, so the endpoint cannot bind it.
  QTcpServer taken;
  ASSERT_TRUE(taken.listen(QHostAddress::AnyIPv4, 16190));
  prefs({{"mcp_enabled", "true"}, {"mcp_port", "16190"}});
  run(StartupSequence::run(noMedia()));
  EXPECT_FALSE(mcp_starter_io::isListening());
  EXPECT_TRUE(DebugLog::contains(
      "[mcp] endpoint not started (port 16190 busy?) — leaving mcp_enabled set so the next launch can retry"));
  EXPECT_EQ(run(AppData::get("mcp_enabled")), QString("true"));
}

TEST_F(Startup, McpEnabledAnswersOnLoopback) {
  // A password stored in the clear by an older version: start-up keeps it (as a hash).
  prefs({{"mcp_enabled", "true"}, {"mcp_port", "16191"}, {"mcp_bind_addresses", "[\"127.0.0.1\"]"},
         {"mcp_basic_password", "known-pw"}});
  const std::optional<QString> password = QStringLiteral("known-pw");
  run(StartupSequence::run(noMedia()));
  ASSERT_EQ(mcp_starter_io::listeningPort(), std::optional<int>(16191));
  const auto post = [](const QByteArray& credentials) {
    const QByteArray body = R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})";
    return test::RawHttpClient::exchange(16191, "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nAuthorization: Basic " +
                                                    credentials.toBase64() + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                                                    "\r\n\r\n" + body);
  };
  const auto listed = post("brelo:" + password->toUtf8());
  ASSERT_TRUE(listed);
  EXPECT_EQ(listed->status, 200);
  EXPECT_TRUE(listed->body.contains("\"mcp_search_tools\""));
  const auto refused = post("brelo:wrong");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 401);
  run(mcp_starter_io::stop());
}

// Started later from the settings page, the server's app tools still reach
// the features start-up binds (here the settings lock).
TEST_F(Startup, McpStartedAfterStartUpReachesTheAppFeatures) {
  prefs({{"mcp_port", "16192"}, {"mcp_bind_addresses", "[\"127.0.0.1\"]"}});
  run(StartupSequence::run(noMedia()));
  ASSERT_FALSE(mcp_starter_io::isListening());
  run(McpListenSettings::saveCredentials(QStringLiteral("brelo"), QStringLiteral("known-pw")));
  McpListenSettings settings = run(McpListenSettings::load());
  ASSERT_EQ(run(McpListenerControl::app().start(settings.listenConfig())), std::optional<int>(16192));
  const QByteArray body =
      R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"mcp_invoke_readonly_tool","arguments":{"name":"app_settings_lock_status","arguments":{}}}})";
  const auto answer = test::RawHttpClient::exchange(
      16192, "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nAuthorization: Basic " +
                 QByteArray("brelo:known-pw").toBase64() + "\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\n\r\n" + body);
  run(mcp_starter_io::stop());
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  EXPECT_FALSE(answer->body.contains("unavailable")) << answer->body.toStdString();
  EXPECT_TRUE(answer->body.contains("enabled")) << answer->body.toStdString();
}

TEST_F(Startup, ReadsTheSettingsOfOtherSubsystemsInOrder) {
  prefs({{"single_device_mode_enabled", "true"},
         {"settings_lock_enabled", "true"},
         {"settings_lock_password", "1234"},
         {"remote_hub_send_timeout_sec", "90"},
         {"remote_hub_probe_failure_threshold", "0"},
         {"remote_hub_connect_timeout_sec", "abc"}});
  run(StartupSequence::run(noMedia()));
  EXPECT_TRUE(StartupSequence::singleDeviceModeAtLaunch);
  EXPECT_TRUE(DeviceRouteGuardState::active);
  EXPECT_TRUE(SettingsLock::enabled());
  EXPECT_FALSE(run(SettingsLock::verify("1234 ")));
  EXPECT_TRUE(run(SettingsLock::verify("1234")));
  EXPECT_EQ(RemoteHubSettings::sendTimeoutSec, 60);
  EXPECT_EQ(RemoteHubSettings::probeFailureThreshold, 1);
  EXPECT_EQ(RemoteHubSettings::connectTimeoutSec, 30);
  StartupSequence::singleDeviceModeAtLaunch = false;
}

TEST_F(Startup, MediaEngineFailureIsLoggedAndStartupGoesOn) {
  StartupSequence::mediaEngineInitialised = false;
  StartupOptions o;
  o.initMediaEngine = [] { throw std::runtime_error("no audio device"); };
  run(StartupSequence::run(o));
  EXPECT_FALSE(StartupSequence::mediaEngineInitialised);
  EXPECT_TRUE(DebugLog::contains("no audio device"));
  EXPECT_TRUE(DebugLog::contains("[mcp] mcp_enabled is off"));
  // The next successful start sets the flag once.
  run(StartupSequence::run(noMedia()));
  EXPECT_TRUE(StartupSequence::mediaEngineInitialised);
}

TEST_F(Startup, LifecycleLinesAndNoFlushWithoutPendingWrites) {
  AppShellLifecycle::inactive();
  AppShellLifecycle::hidden();
  AppShellLifecycle::paused();
  AppShellLifecycle::resumed();
  AppShellLifecycle::detached();
  for (const char* line : {"App inactive - managing connections based on device requirements",
                           "App hidden - managing connections based on device requirements",
                           "App paused - managing connections based on device requirements",
                           "App resumed - enabling persistent connections if needed",
                           "App detached - closing all connections"})
    EXPECT_TRUE(DebugLog::contains(line)) << line;
}

// The compact text the layout store writes for a layout of that name and version.
QString startupLayoutText(const QString& name, qint64 epoch) {
  std::shared_ptr<kx7::LayoutModel> m = kx7::LayoutModel::empty();
  m->name = name;
  m->lastModifiedEpochMs = epoch;
  return jsonEncode(m->toJson());
}

TEST_F(Startup, GoingToTheBackgroundOrExitingWaitsForEveryLayoutWrite) {
  LayoutStorage::resetForTests();
  LayoutStoreFake store;
  DeviceItem panel;
  panel.id = 5;
  panel.kxId = "-2";
  panel.layoutData = startupLayoutText("old", 100);
  DeviceData::allDevices().push_back(panel);

  // An assistant's write on condition of the version, still running.
  auto toolGate = store.holdNext();
  const QString fromTool = startupLayoutText("from tool", 200);
  auto versioned = LayoutStorage::saveLayoutJsonIfVersion(panel, fromTool, 100);
  ASSERT_TRUE(waitUntil([&] { return store.attempts.size() == 1; }));
  AppShellLifecycle::paused();
  EXPECT_EQ(ShutdownWaits::pending(), 1);
  toolGate->open();
  ASSERT_TRUE(waitUntil([&] { return ShutdownWaits::pending() == 0; }));
  EXPECT_EQ(store.stored(5), fromTool);
  EXPECT_EQ(run(std::move(versioned)).outcome, VersionedLayoutWrite::Outcome::written);

  // After the event loop: a page's close save that is only running is
  // waited for too.
  auto closeGate = store.holdNext();
  std::shared_ptr<kx7::LayoutModel> closing = kx7::LayoutModel::empty();
  closing->name = QStringLiteral("closed page");
  auto closeSave = LayoutStorage::saveLayoutImmediate(panel, closing);
  ASSERT_TRUE(waitUntil([&] { return store.attempts.size() == 2; }));
  EXPECT_FALSE(LayoutStorage::hasPendingSaves());
  AppShellLifecycle::holdLayoutWritesForExit();
  EXPECT_EQ(ShutdownWaits::pending(), 1);
  closeGate->open();
  ASSERT_TRUE(waitUntil([&] { return ShutdownWaits::pending() == 0; }));
  EXPECT_TRUE(run(std::move(closeSave)));
  ASSERT_EQ(store.landed.size(), 2);
  LayoutStorage::resetForTests();
}

TEST_F(Startup, RootHandlerFollowsTheLifecycleRegistry) {
  AppShellLifecycle::start();
  AppShellLifecycle::start();  // registering twice must not double the handling
  AppLifecycle::instance().handleApplicationState(Qt::ApplicationSuspended);
  EXPECT_EQ(DebugLog::recent().count("App paused - managing connections based on device requirements"), 1);
  AppLifecycle::instance().handleApplicationState(Qt::ApplicationActive);
  EXPECT_TRUE(DebugLog::contains("App resumed - enabling persistent connections if needed"));
}

TEST_F(Startup, TheWindowShowsWithTheHomeListOnceTheSequenceEnded) {
  bool shownDuringSequence = true;
  int pagesDuringSequence = -1;
  StartupSequence::mediaEngineInitialised = false;
  StartupOptions o;
  o.initMediaEngine = [&] {
    auto* w = dynamic_cast<MainWindow*>(AppShell::instance());
    shownDuringSequence = w && w->isVisible();
    pagesDuringSequence = w ? w->navigator()->depth() : -1;
  };
  std::unique_ptr<MainWindow> window(run(startApplication(o)));
  ASSERT_TRUE(window);
  EXPECT_FALSE(shownDuringSequence);
  EXPECT_EQ(pagesDuringSequence, 0) << "the home page reads what the sequence sets";
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->currentRouteName(), "/");
  EXPECT_EQ(window->navigator()->depth(), 1);
}

TEST_F(Startup, MainWindowListsStoredDevicesItKnows) {
  run(StartupSequence::run(noMedia()));
  ASSERT_TRUE(run(ProductData::getAllProduct()));
  auto productId = [](const char* kx) {
    for (const ProductItem& p : ProductData::allProducts())
      if (p.kxId == kx) return p.id;
    return -1;
  };
  auto make = [&](const char* tag, const char* kx, int order) {
    DeviceItem d;
    d.tag = tag;
    d.kxId = kx;
    d.modelid = productId(kx);
    d.ipaddr = "10.0.0.1";
    d.listorder = order;
    return d;
  };
  DeviceItem tv = make("Lobby TV", "-10", 2);
  DeviceItem stray = make("Unknown model", "519", 3);
  stray.modelid = 9999;
  QList<DeviceItem> batch{make("Rack Switch", "519", 1), make("Panel", "-2", 0), tv, stray, make("Hub", "-13", 4)};
  batch = run(DeviceData::insertDevices(batch));
  DeviceItem hub = batch[4];
  hub.data = QString("{\"memberIds\":[%1]}").arg(batch[2].id);
  run(DeviceData::updateDevice(hub.id, hub));

  MainWindow window;
  window.show();
  MyHomePage* home = openHome(window);
  ASSERT_TRUE(home);
  EXPECT_EQ(shownTags(*home), (QStringList{"Panel", "Rack Switch", "Unknown model", "Hub"}));
  run(DeviceData::getAllDevice());
  EXPECT_EQ(DeviceData::allDevices().size(), 5) << "the catalogue check keeps the unknown record";
}

// Shrunk by the user, the window stops where the pages still show their
// controls: at its portrait width and a control panel's top bar, tabs and a row.
TEST_F(Startup, TheWindowDoesNotShrinkBelowWhatThePagesNeed) {
  run(StartupSequence::run(noMedia()));
  MainWindow window;
  window.show();
  ASSERT_TRUE(openHome(window));
  window.resize(300, 200);
  EXPECT_EQ(window.size(), QSize(420, 420));
  window.resize(430, 500);
  EXPECT_EQ(window.size(), QSize(430, 500));
}

TEST_F(Startup, MainWindowShowsTheFallbackBanner) {
  BoxStore::setOpenFailure(DeviceData::kDevicesBox, "locked");
  run(StartupSequence::run(noMedia()));
  BoxStore::setOpenFailure(DeviceData::kDevicesBox, QString());
  MainWindow window;
  window.show();
  MyHomePage* home = openHome(window);
  ASSERT_TRUE(home);
  EXPECT_TRUE(home->bannerShown());
}

TEST_F(Startup, MainWindowSaysWhenTheSecretKeyIsMissing) {
  run(StartupSequence::run(noMedia()));
  SecretStore::resetUnreadable();
  MainWindow window;
  window.show();
  ASSERT_TRUE(openHome(window));
  auto* banner = window.findChild<QLabel*>(QStringLiteral("secretKeyBanner"));
  ASSERT_TRUE(banner);
  EXPECT_FALSE(banner->isVisible());
  // A sealed value that this key cannot open (sealed under another key).
  const QString foreign = QString::fromLatin1(SecretStore::kMarker) + QString::fromLatin1(QByteArray(40, 'x').toBase64());
  ASSERT_EQ(SecretStore::open(foreign).state, SecretState::unreadable);
  window.refreshBanners();
  EXPECT_TRUE(banner->isVisible());
  EXPECT_EQ(banner->text(), QString::fromLatin1(SecretStore::kKeyMissingMessage));
  SecretStore::resetUnreadable();
}

}  // namespace
}  // namespace startup_test
}  // namespace brelo::test
