// The device panel's session logic against the real device store in a
// temporary folder, with a login and a controller pool that record what the
// host asked of them and can hold a login until the test lets it go.
#include <gtest/gtest.h>

#include <stdexcept>

#include <QObject>
#include <QSignalSpy>
#include <QCoroSignal>

#include "common/basic_driver.h"
#include "common/debug_log.h"
#include "common/login_switch.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "feature/devices/driver_registry.h"
#include "feature/devices/kx7/device_panel/device_panel_button_press.h"
#include "feature/devices/kx7/device_panel/device_panel_constants.h"
#include "feature/devices/kx7/device_panel/device_panel_host.h"
#include "feature/devices/kx7/device_panel/device_panel_open.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"

using namespace brelo;
using namespace brelo::kx7;
using namespace brelo::test;

namespace device_panel_host_test {

namespace panel_host_test {

class LoginGate : public QObject {
  Q_OBJECT
 public:
  void open() {
    m_open = true;
    Q_EMIT opened();
  }
  bool isOpen() const { return m_open; }
 Q_SIGNALS:
  void opened();

 private:
  bool m_open = false;
};

// Records every call as "what:id"; logins answer `loginResult` (or raise
// `loginError`) once `gate` is open.
struct Rig {
  QStringList events;
  ConnResult loginResult = ConnResult::success;
  QString loginError;
  QString releaseError;
  LoginGate* gate = nullptr;
  int logins = 0;

  int count(const QString& event) const { return int(events.count(event)); }

  DevicePanelServices services() {
    DevicePanelServices s;
    s.login = [this](DeviceItem record) -> QCoro::Task<LoginOutcome> { return login(record); };
    s.markPadActive = [this](int id) { return note(QStringLiteral("mark:%1").arg(id)); };
    s.clearPadActive = [this](int id) { return note(QStringLiteral("clear:%1").arg(id)); };
    registry = std::make_unique<DevicePanelAdapterRegistry>(std::vector<DevicePanelAdapterPtr>{
        std::make_shared<const RemoteDevicePanelAdapter>([this](int id) { return releaseController(id); }),
        std::make_shared<const UnsupportedDevicePanelAdapter>()});
    s.registry = registry.get();
    return s;
  }

  QCoro::Task<void> note(QString event) {
    events << event;
    co_return;
  }
  QCoro::Task<void> releaseController(int id) {
    events << QStringLiteral("release:%1").arg(id);
    if (!releaseError.isEmpty()) throw std::runtime_error(releaseError.toStdString());
    co_return;
  }
  QCoro::Task<LoginOutcome> login(DeviceItem record) {
    ++logins;
    events << QStringLiteral("login:%1").arg(record.id);
    if (gate && !gate->isOpen()) co_await qCoro(gate, &LoginGate::opened);
    if (!loginError.isEmpty()) throw std::runtime_error(loginError.toStdString());
    LoginOutcome out;
    out.result = loginResult;
    if (loginResult == ConnResult::success) out.device = std::make_shared<NoLoginDriver>(record.kxId);
    co_return out;
  }

  std::unique_ptr<DevicePanelAdapterRegistry> registry;
};

QCoro::Task<void> noteRelease(QStringList* events, int id) {
  *events << QStringLiteral("release:%1").arg(id);
  co_return;
}

class DevicePanelHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    DeviceData::setRetryDelays({0, 0, 0});
    run(DeviceData::initDatabase());
    ASSERT_TRUE(ProductData::loadNow());
    installDriverRegistry();
    RemoteControllerPool::instance().resetForTests();
    DebugLog::clearRecent();
    roku = store(recordFor(QStringLiteral("-10"), QStringLiteral("Lounge TV")));
    decoder = store(recordFor(QStringLiteral("-19"), QString()));
    panel = store(recordFor(QStringLiteral("-2"), QStringLiteral("Boardroom")));
  }
  void TearDown() override {
    RemoteControllerPool::instance().resetForTests();
    resetProcessWide();
  }

  static DeviceItem recordFor(const QString& kxId, const QString& tag) {
    DeviceItem d;
    for (const ProductItem& p : ProductData::allProducts()) {
      if (p.kxId != kxId) continue;
      d.modelid = p.id;
      d.kxId = p.kxId;
      d.displayName = p.displayName;
    }
    d.tag = tag;
    d.ipaddr = QStringLiteral("127.0.0.2");
    return d;
  }
  static DeviceItem store(DeviceItem d) {
    EXPECT_TRUE(run(DeviceData::insertDevice(d)));
    return d;
  }
  static QString ev(const char* what, const DeviceItem& d) { return QStringLiteral("%1:%2").arg(what).arg(d.id); }

  TempAppDirs dirs;
  FakeAppShell shell;
  Rig rig;
  DeviceItem roku, decoder, panel;
};

TEST_F(DevicePanelHostTest, OpensARemoteInItsOwnPageAndReleasesOnClose) {
  DevicePanelHost host(rig.services());
  QSignalSpy changes(&host, &DevicePanelHost::changed);
  EXPECT_FALSE(host.isOpen());

  EXPECT_TRUE(run(host.open({roku.id})));
  ASSERT_TRUE(host.session());
  EXPECT_TRUE(host.isOpen());
  EXPECT_EQ(host.session()->phase, DevicePanelPhase::open);
  EXPECT_EQ(host.session()->device.id, roku.id);
  const DevicePanelContentPtr content = host.session()->content;
  ASSERT_TRUE(content);
  EXPECT_EQ(content->kind, DevicePanelContent::Kind::devicePage);
  EXPECT_EQ(content->route, QStringLiteral("MainPageRemoteRoku"));
  EXPECT_EQ(content->navigatorKey, QStringLiteral("device-panel-nav-%1").arg(roku.id));
  ASSERT_TRUE(content->driver);
  EXPECT_EQ(content->driver->kindId(), QStringLiteral("-10"));
  EXPECT_EQ(rig.events, QStringList({ev("mark", roku), ev("login", roku)}));
  EXPECT_GE(changes.count(), 2);  // opening, then open

  // The same device again: nothing new happens.
  EXPECT_TRUE(run(host.open({roku.id})));
  EXPECT_EQ(rig.logins, 1);

  run(host.close());
  EXPECT_FALSE(host.isOpen());
  EXPECT_FALSE(host.session());
  // The adapter's resources first, then the lease.
  EXPECT_EQ(rig.events, QStringList({ev("mark", roku), ev("login", roku), ev("release", roku), ev("clear", roku)}));
}

TEST_F(DevicePanelHostTest, ARecordThatIsNotARemoteShowsTheUnsupportedBody) {
  DevicePanelHost host(rig.services());
  EXPECT_TRUE(run(host.open({panel.id})));
  ASSERT_TRUE(host.session() && host.session()->content);
  const DevicePanelContent& c = *host.session()->content;
  EXPECT_EQ(c.kind, DevicePanelContent::Kind::unsupported);
  EXPECT_EQ(c.title, QStringLiteral("Panel not supported"));
  EXPECT_EQ(c.text, QStringLiteral("Boardroom (kxId -2) cannot open in the layout panel yet. Remotes are supported in "
                                   "v1; other products need a DevicePanelAdapter."));
  // Its Close closes the panel.
  ASSERT_TRUE(c.onClose);
  c.onClose();
  ASSERT_TRUE(waitUntil([&] { return !host.isOpen() && rig.count(ev("clear", panel)) == 1; }));
  EXPECT_EQ(rig.count(ev("release", panel)), 0);
}

TEST_F(DevicePanelHostTest, AFailedLoginLeavesAnErrorPanelWithTheLeaseGivenBack) {
  struct Case {
    const char* name;
    const DeviceItem* record;
    QString message;
  };
  const Case cases[] = {
      {"tag", &roku, QStringLiteral("Could not connect to Lounge TV")},
      {"display name when the tag is empty", &decoder, QStringLiteral("Could not connect to IP video decoder")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig.events.clear();
    rig.loginResult = ConnResult::ipError;
    DevicePanelHost host(rig.services());
    const DeviceItem& d = *c.record;
    QPointer<DevicePanelHost> hp(&host);
    EXPECT_FALSE(run(openLayoutDevicePanelOn(hp, d.id)));  // an error panel is no success
    ASSERT_TRUE(host.session());
    EXPECT_TRUE(host.isOpen());
    EXPECT_EQ(host.session()->phase, DevicePanelPhase::error);
    EXPECT_EQ(host.session()->message, c.message);
    EXPECT_EQ(rig.events, QStringList({ev("mark", d), ev("login", d), ev("clear", d)}));
    run(host.close());
    EXPECT_EQ(rig.count(ev("clear", d)), 1);
  }
}

TEST_F(DevicePanelHostTest, AnExceptionWhileOpeningShowsItsTextAndIsLogged) {
  rig.loginError = QStringLiteral("socket exploded");
  DevicePanelHost host(rig.services());
  EXPECT_TRUE(run(host.open({roku.id})));
  ASSERT_TRUE(host.session());
  EXPECT_EQ(host.session()->phase, DevicePanelPhase::error);
  // The error's text form, as every failure of the app reads.
  EXPECT_EQ(host.session()->message, QStringLiteral("Exception: socket exploded"));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("DevicePanelHost.open failed: Exception: socket exploded\n")));
  EXPECT_EQ(rig.count(ev("clear", roku)), 1);
}

TEST_F(DevicePanelHostTest, OpeningAnotherDeviceClosesTheFirstBeforeItsLogin) {
  DevicePanelHost host(rig.services());
  ASSERT_TRUE(run(host.open({roku.id})));
  EXPECT_TRUE(run(host.open({decoder.id})));
  EXPECT_EQ(host.session()->device.id, decoder.id);
  EXPECT_EQ(rig.events, QStringList({ev("mark", roku), ev("login", roku), ev("release", roku), ev("clear", roku),
                                     ev("mark", decoder), ev("login", decoder)}));
}

TEST_F(DevicePanelHostTest, ASecondPressDuringLoginStartsOverAndKeepsOneLease) {
  LoginGate gate;
  rig.gate = &gate;
  DevicePanelHost host(rig.services());
  std::optional<bool> first, second;
  auto track = [](QCoro::Task<bool> t, std::optional<bool>& out) -> QCoro::Task<void> { out = co_await std::move(t); };
  auto a = track(host.open({roku.id}), first);
  ASSERT_TRUE(waitUntil([&] { return rig.logins == 1; }));
  EXPECT_EQ(host.session()->phase, DevicePanelPhase::opening);
  auto b = track(host.open({roku.id}), second);
  ASSERT_TRUE(waitUntil([&] { return rig.logins == 2; }));
  // The first opening session's lease went back when the second press closed it.
  EXPECT_EQ(rig.count(ev("clear", roku)), 1);
  gate.open();
  ASSERT_TRUE(waitUntil([&] { return first && second; }));
  EXPECT_FALSE(*first);
  EXPECT_TRUE(*second);
  EXPECT_EQ(host.session()->phase, DevicePanelPhase::open);
  EXPECT_EQ(rig.count(ev("mark", roku)) - rig.count(ev("clear", roku)), 1);
  run(host.close());
  EXPECT_EQ(rig.count(ev("mark", roku)), rig.count(ev("clear", roku)));
}

TEST_F(DevicePanelHostTest, ClosingDuringLoginEndsThePanelAtOnce) {
  LoginGate gate;
  rig.gate = &gate;
  DevicePanelHost host(rig.services());
  std::optional<bool> result;
  auto track = [](QCoro::Task<bool> t, std::optional<bool>& out) -> QCoro::Task<void> { out = co_await std::move(t); };
  auto a = track(host.open({roku.id}), result);
  ASSERT_TRUE(waitUntil([&] { return rig.logins == 1; }));
  EXPECT_TRUE(host.isOpen());
  run(host.close());
  EXPECT_FALSE(host.isOpen());
  EXPECT_EQ(rig.count(ev("clear", roku)), 1);
  gate.open();
  ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
  EXPECT_FALSE(*result);
  EXPECT_FALSE(host.session());
  EXPECT_EQ(rig.count(ev("clear", roku)), 1);
  EXPECT_EQ(rig.count(ev("release", roku)), 0);  // nothing was built
}

TEST_F(DevicePanelHostTest, ClosingWhileTheAdapterBuildsReleasesItsWork) {
  // A close that lands after the login answered but before the content is
  // set: the build is undone (adapter release, then the lease) and open answers false.
  class SlowAdapter : public DevicePanelAdapter {
   public:
    SlowAdapter(LoginGate* g, QStringList* events) : gate(g), log(events) {}
    bool supports(const DeviceItem&) const override { return true; }
    QCoro::Task<DevicePanelBuildResult> buildPanel(DriverPtr, DeviceItem record, std::function<void()>) const override {
      QStringList* events = log;
      LoginGate* g = gate;
      if (!g->isOpen()) co_await qCoro(g, &LoginGate::opened);
      DevicePanelBuildResult r;
      r.content = std::make_shared<DevicePanelContent>();
      const int id = record.id;
      r.release = [events, id] { return noteRelease(events, id); };
      co_return r;
    }
    LoginGate* gate;
    QStringList* log;
  };
  LoginGate gate;
  DevicePanelServices s = rig.services();
  DevicePanelAdapterRegistry slow({std::make_shared<const SlowAdapter>(&gate, &rig.events)});
  s.registry = &slow;
  DevicePanelHost host(s);
  std::optional<bool> result;
  auto track = [](QCoro::Task<bool> t, std::optional<bool>& out) -> QCoro::Task<void> { out = co_await std::move(t); };
  auto a = track(host.open({roku.id}), result);
  ASSERT_TRUE(waitUntil([&] { return rig.logins == 1; }));
  run(host.close());
  EXPECT_EQ(rig.count(ev("clear", roku)), 1);
  gate.open();
  ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
  EXPECT_FALSE(*result);
  EXPECT_FALSE(host.session());
  EXPECT_EQ(rig.count(ev("release", roku)), 1);
  EXPECT_EQ(rig.count(ev("clear", roku)), 1);
}

TEST_F(DevicePanelHostTest, ADeletedDeviceIsNotFoundAndThePanelStaysUsable) {
  DevicePanelHost host(rig.services());
  QPointer<DevicePanelHost> hp(&host);
  const int goneId = roku.id;
  ASSERT_TRUE(run(DeviceData::deleteDevice(goneId)));
  EXPECT_FALSE(host.resolveDevice(goneId));

  EXPECT_FALSE(run(openLayoutDevicePanelOn(hp, goneId)));
  EXPECT_FALSE(host.session());
  EXPECT_TRUE(rig.events.isEmpty());  // no lease, no login
  ASSERT_FALSE(shell.bars.isEmpty());
  EXPECT_EQ(shell.bars.last().text, QStringLiteral("Device not found (id %1)").arg(goneId));

  // The host goes on serving the devices that exist.
  EXPECT_TRUE(run(openLayoutDevicePanelOn(hp, decoder.id)));
  EXPECT_EQ(host.session()->phase, DevicePanelPhase::open);
}

TEST_F(DevicePanelHostTest, WithoutAHostTheControlSaysSoForFourSeconds) {
  EXPECT_FALSE(run(openLayoutDevicePanelOn(QPointer<DevicePanelHost>(), roku.id)));
  ASSERT_EQ(shell.bars.size(), 1);
  EXPECT_EQ(shell.bars.last().text, QStringLiteral("Device panel is unavailable"));
  EXPECT_EQ(shell.bars.last().durationMs, 4000);
  // Nothing is shown for a control that is gone.
  EXPECT_FALSE(run(openLayoutDevicePanelOn(QPointer<DevicePanelHost>(), roku.id, [] { return false; })));
  EXPECT_EQ(shell.bars.size(), 1);
}

TEST_F(DevicePanelHostTest, SwitchingToEditModeClosesThePanel) {
  DevicePanelHost host(rig.services());
  run(host.editModeChanged(true));  // nothing open: nothing happens
  EXPECT_TRUE(rig.events.isEmpty());
  ASSERT_TRUE(run(host.open({roku.id})));
  run(host.editModeChanged(false));
  EXPECT_TRUE(host.isOpen());
  run(host.editModeChanged(true));
  EXPECT_FALSE(host.isOpen());
  EXPECT_EQ(rig.count(ev("clear", roku)), 1);
}

TEST_F(DevicePanelHostTest, AFailingReleaseIsLoggedAndTheLeaseStillGoesBack) {
  rig.releaseError = QStringLiteral("controller stuck");
  DevicePanelHost host(rig.services());
  ASSERT_TRUE(run(host.open({roku.id})));
  run(host.close());  // does not raise
  EXPECT_FALSE(host.session());
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("DevicePanelHost releaseOnClose failed: Exception: controller stuck")));
  EXPECT_EQ(rig.count(ev("clear", roku)), 1);
}

TEST_F(DevicePanelHostTest, DisposingReleasesWithoutFurtherNotice) {
  auto host = std::make_unique<DevicePanelHost>(rig.services());
  ASSERT_TRUE(run(host->open({roku.id})));
  QSignalSpy changes(host.get(), &DevicePanelHost::changed);
  host->dispose();
  EXPECT_FALSE(host->isOpen());
  ASSERT_TRUE(waitUntil([&] { return rig.count(ev("clear", roku)) == 1; }));
  EXPECT_EQ(rig.count(ev("release", roku)), 1);
  EXPECT_EQ(changes.count(), 0);
  EXPECT_FALSE(run(host->open({roku.id})));
}

TEST_F(DevicePanelHostTest, DestroyingTheHostDuringLoginGivesTheLeaseBackOnce) {
  LoginGate gate;
  rig.gate = &gate;
  auto host = std::make_unique<DevicePanelHost>(rig.services());
  std::optional<bool> result;
  auto track = [](QCoro::Task<bool> t, std::optional<bool>& out) -> QCoro::Task<void> { out = co_await std::move(t); };
  auto a = track(host->open({roku.id}), result);
  ASSERT_TRUE(waitUntil([&] { return rig.logins == 1; }));
  host.reset();  // the page went away
  gate.open();
  ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
  EXPECT_FALSE(*result);
  EXPECT_EQ(rig.count(ev("clear", roku)), 1);
}

TEST_F(DevicePanelHostTest, TheDefaultHostLeasesTheRemoteInTheSharedPool) {
  DevicePanelHost host;
  ASSERT_TRUE(run(host.open({roku.id})));
  EXPECT_EQ(host.session()->phase, DevicePanelPhase::open);
  EXPECT_EQ(RemoteControllerPool::instance().padLeases(roku.id), 1);
  run(host.close());
  EXPECT_EQ(RemoteControllerPool::instance().padLeases(roku.id), 0);
}

TEST(DevicePanelWidth, FollowsTheScreenWidth) {
  const std::pair<double, double> cases[] = {{1000, 400}, {600, 400}, {599, 563}, {300, 264},
                                             {236, 236},  {200, 200}, {0, 0},     {-5, 0}};
  for (const auto& [screen, panel] : cases) EXPECT_EQ(panelWidthFor(screen), panel) << "screen " << screen;
}

QCoro::Task<bool> countedOpen(int* opened) {
  ++*opened;
  co_return true;
}

TEST(DevicePanelButtonPressLogic, FailsWithoutATargetAndIgnoresEditMode) {
  int opened = 0;
  auto open = [&opened](qint64) { return countedOpen(&opened); };
  auto withTarget = std::make_shared<DevicePanelButtonComponent>(QStringLiteral("b1"), QStringLiteral("TV"), 0, 0, 80, 40);
  withTarget->targetDeviceId = 7;
  auto noTarget = std::make_shared<DevicePanelButtonComponent>(QStringLiteral("b2"), QStringLiteral("TV"), 0, 0, 80, 40);

  EXPECT_FALSE(run(DevicePanelButtonPress(noTarget, false, open).press()));
  EXPECT_EQ(opened, 0);
  DevicePanelButtonPress editing(withTarget, true, open);
  EXPECT_FALSE(editing.acceptsPress());
  EXPECT_FALSE(run(editing.press()));
  EXPECT_EQ(opened, 0);
  EXPECT_TRUE(run(DevicePanelButtonPress(withTarget, false, open).press()));
  EXPECT_EQ(opened, 1);
}

}  // namespace panel_host_test

}  // namespace device_panel_host_test

#include "device_panel_host_test.moc"
