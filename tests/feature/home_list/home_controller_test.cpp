// The home page controller against the real device store and a loopback
// device whose login answers as each test needs.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTcpServer>

#include "common/app_paths.h"
#include "common/async/start_detached.h"
#include "common/app_shell.h"
#include "common/debug_log.h"
#include "common/login_switch.h"
#include "common/model_registry.h"
#include "data/app_data.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "fakes/http_fake.h"
#include "feature/devices/driver_registry.h"
#include "feature/devices/web_shortcut/web_link.h"
#include "feature/home_list/device_list_model.h"
#include "feature/home_list/home_constants.h"
#include "feature/home_list/home_page_controller.h"
#include "services/shared_http_service.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"
#include "support/unanswered_listener.h"

using namespace brelo;
using namespace brelo::test;

namespace home_controller_test {

namespace home_controller_test {

// Logs in with a GET of "/login": 200 is a success, 401 a refused password.
class HttpLoginDriver : public DeviceDriver {
 public:
  HttpLoginDriver() : serial(++made) {}
  QString kindId() const override { return QStringLiteral("519"); }
  QCoro::Task<ConnResult> login(DeviceItem record) override {
    item = record;
    const QString url = QStringLiteral("http://") + record.ipaddr + QStringLiteral("/login");
    try {
      const HttpResponse response = co_await SharedHttpService::get(url);
      if (response.statusCode == 200) co_return ConnResult::success;
      if (response.statusCode == 401) co_return ConnResult::nameOrPassError;
    } catch (...) {
    }
    co_return ConnResult::ipError;
  }
  static inline int made = 0;
  int serial;
};

// A driver whose login asks three pages one after the other, each with the
// service's own time-outs, as some families' logins do: against a device that
// stays silent the attempt runs three receive time-outs long.
class ThreeRequestLoginDriver : public DeviceDriver {
 public:
  QString kindId() const override { return QStringLiteral("222"); }
  QCoro::Task<ConnResult> login(DeviceItem record) override {
    item = record;
    for (const char* path : {"/login", "/status", "/"}) {
      try {
        const HttpResponse response = co_await SharedHttpService::get(QStringLiteral("http://") + record.ipaddr + QLatin1String(path));
        if (response.statusCode == 200) co_return ConnResult::success;
      } catch (...) {
      }
    }
    co_return ConnResult::ipError;
  }
};


const ModelRegistry& testRegistry() {
  static const ModelRegistry registry(
      {ModelRow{{QStringLiteral("519")}, [] { return std::make_shared<HttpLoginDriver>(); }},
       ModelRow{{QStringLiteral("222")}, [] { return std::make_shared<ThreeRequestLoginDriver>(); }, DispatchDriver::afterLogin,
                UserLockSupport::none, false,
                // Unanswered, it tries all three pages' connects.
                [] {
                  return net::LinkProbe{net::LinkProtocol::http, 80, SharedHttpService::longestRequest() * 3,
                                        SharedHttpService::baseTimeout() * 3};
                }}});
  return registry;
}

class UrlRecorder : public UrlOpener {
 public:
  bool openUrl(const QUrl& url) override {
    opened << url.toString();
    return true;
  }
  QStringList opened;
};

class HomeControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    DeviceData::setRetryDelays({0, 0, 0});
    run(DeviceData::initDatabase());
    ASSERT_TRUE(ProductData::loadNow());
    ModelRegistry::install(&testRegistry());
    DebugLog::clearRecent();
    HttpLoginDriver::made = 0;
    controller.loginRetryDelay = std::chrono::milliseconds(60);
    WebLinkLauncher::setOpener(&opener);
  }
  void TearDown() override {
    WebLinkLauncher::setOpener(nullptr);
    HomePageController::setShellHooks({});
    installDriverRegistry();
    resetProcessWide();
  }

  static DeviceItem recordFor(const QString& kxId, const QString& tag, const QString& address = QStringLiteral("127.0.0.2")) {
    DeviceItem d;
    for (const ProductItem& p : ProductData::allProducts()) {
      if (p.kxId != kxId) continue;
      d.modelid = p.id;
      d.kxId = p.kxId;
      d.kxIdAlt = p.kxIdAlt;
      d.displayName = p.displayName;
    }
    d.tag = tag;
    d.ipaddr = address;
    d.username = QStringLiteral("admin");
    d.password = QStringLiteral("pw");
    return d;
  }
  static DeviceItem store(DeviceItem d) {
    EXPECT_TRUE(run(DeviceData::insertDevice(d)));
    return d;
  }
  static QList<int> idsOf(const QList<DeviceItem>& list) {
    QList<int> out;
    for (const DeviceItem& d : list) out << d.id;
    return out;
  }
  // Fills `messages` with the page bar texts `context` asks for.
  void watch(PageContext& context) {
    QObject::connect(&context, &PageContext::messageRequested, &context,
                     [this](const QString& text, int) { messages << text; });
  }

  TempAppDirs dirs;
  FakeAppShell shell;
  UrlRecorder opener;
  HomePageController controller;
  QStringList messages;
};

TEST_F(HomeControllerTest, WrongPasswordTriesTwiceThenReportsIt) {
  HttpFake device;
  ASSERT_TRUE(device.listen());
  device.onText("GET", "/login", 401, "denied");
  const DeviceItem record = store(recordFor("519", "Rack"));
  PageContext context;
  watch(context);

  QElapsedTimer clock;
  clock.start();
  run(controller.openDeviceFromHome(&context, record));

  EXPECT_EQ(device.requestCount(), 2);
  EXPECT_GE(clock.elapsed(), 60);
  EXPECT_EQ(messages, QStringList{kMsgNameOrPass});
  EXPECT_TRUE(shell.pushes.isEmpty());
  // Each attempt has its overlay, so the retry is seen; both can be cancelled.
  ASSERT_EQ(shell.bars.size(), 2);
  const QStringList texts{QString::fromUtf8(home_text::kConnecting), QString::fromUtf8(home_text::kConnectingAgain)};
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(shell.bars[i].loadingOverlay);
    EXPECT_EQ(shell.bars[i].text, texts[i]);
    EXPECT_EQ(shell.bars[i].durationMs, 10000);
    EXPECT_EQ(shell.bars[i].actionText, QString::fromUtf8(home_text::kConnectingCancel));
    EXPECT_TRUE(shell.bars[i].onTap);
  }
  EXPECT_FALSE(shell.globalBarShowing());
  EXPECT_FALSE(controller.isOpening);
  EXPECT_EQ(idsOf(controller.devices), QList<int>{record.id});
  // The device answered (it refused the password): its indicator stays.
  EXPECT_TRUE(controller.onlineStatus(record));
}

TEST_F(HomeControllerTest, DeviceThatAnswersNothingEndsWithAMessageKeptUntilDismissed) {
  // Nothing listens on this loopback address: every login is refused at once.
  const DeviceItem record = store(recordFor("519", "Rack", QStringLiteral("127.0.0.93")));
  PageContext context;
  watch(context);
  run(controller.init());
  EXPECT_EQ(controller.linkSeen(record), LinkSeen::never) << "never opened: no reachable look";
  EXPECT_FALSE(controller.onlineStatus(record));

  run(controller.openDeviceFromHome(&context, record));

  EXPECT_EQ(HttpLoginDriver::made, 2);
  EXPECT_TRUE(shell.pushes.isEmpty());
  EXPECT_TRUE(messages.isEmpty()) << "not the short page bar";
  ASSERT_EQ(shell.bars.size(), 3);
  EXPECT_EQ(shell.bars[1].text, QString::fromUtf8(home_text::kConnectingAgain));
  const AppShell::GlobalBar& last = shell.bars[2];
  EXPECT_FALSE(last.loadingOverlay);
  EXPECT_EQ(last.title, QString::fromUtf8(kMsgNetworkError));
  EXPECT_TRUE(last.text.contains(QStringLiteral("127.0.0.93"))) << last.text.toStdString();
  // The port is closed: the host answered with a refusal, and the advice says so.
  EXPECT_EQ(last.text, HomePageController::unreachableMessage(record, net::LinkFailure::refused));
  EXPECT_TRUE(last.text.contains(QStringLiteral("refused the connection on port 80 (HTTP)"))) << last.text.toStdString();
  EXPECT_TRUE(last.untilDismissed);
  EXPECT_TRUE(last.closesWithPage) << "it does not follow the user to the next page";
  EXPECT_EQ(last.actionText, QString::fromUtf8(home_text::kUnreachableDismiss));
  EXPECT_TRUE(shell.globalBarShowing());
  EXPECT_FALSE(controller.isOpening);
  // No reachable look for a device that did not answer.
  EXPECT_FALSE(controller.onlineStatus(record));
  EXPECT_EQ(controller.linkSeen(record), LinkSeen::failed);
  EXPECT_FALSE(run(controller.refreshOnlineStatus(record)));
  DeviceItem moved = record;
  moved.ipaddr = QStringLiteral("127.0.0.94");
  EXPECT_EQ(controller.linkSeen(moved), LinkSeen::never) << "a new address is a new question";
}

// A connect that nothing answers is not a device that took the connection
// and stayed silent: the advice says the address did not answer.
TEST_F(HomeControllerTest, AConnectNothingAnswersIsToldApartFromASilentDevice) {
  SharedHttpService::setBaseTimeout(std::chrono::milliseconds(300));
  UnansweredListener nobody("127.0.0.96");
  ASSERT_TRUE(nobody.ok());
  const DeviceItem record = store(recordFor("519", "Rack", QStringLiteral("127.0.0.96")));
  PageContext context;
  watch(context);
  run(controller.init());
  run(controller.openDeviceFromHome(&context, record));
  SharedHttpService::setBaseTimeout(SharedHttpService::kDefaultTimeout);
  ASSERT_FALSE(shell.bars.isEmpty());
  const AppShell::GlobalBar& last = shell.bars.last();
  EXPECT_EQ(last.title, QString::fromUtf8(kMsgNetworkError));
  EXPECT_EQ(last.text, HomePageController::unreachableMessage(record, net::LinkFailure::noAnswer));
  EXPECT_TRUE(last.text.contains(QStringLiteral("127.0.0.96 did not answer the connection on port 80 (HTTP)")))
      << last.text.toStdString();
}

// Each attempt runs as long as its driver's own time-outs let it, also when
// its requests stack them. The overlay first says how long the connects
// wait; once the device has accepted one, how long the login may still take:
// a silent device gets both attempts and its message within what was said.
TEST_F(HomeControllerTest, EachAttemptRunsItsDriversOwnTimeAndTheOverlaySaysWhatItWaitsFor) {
  SharedHttpService::setBaseTimeout(std::chrono::milliseconds(200));
  QTcpServer silent;  // takes the connection and never says anything
  ASSERT_TRUE(silent.listen(QHostAddress(QStringLiteral("127.0.0.103")), 80));
  int connections = 0;
  QObject::connect(&silent, &QTcpServer::newConnection, &silent, [&] {
    while (silent.nextPendingConnection()) ++connections;
  });
  const DeviceItem record = store(recordFor("222", "Slow", QStringLiteral("127.0.0.103")));
  PageContext context;
  watch(context);
  run(controller.init());
  // Three requests, each with its connect, send and receive time-outs.
  const std::chrono::milliseconds perAttempt = SharedHttpService::longestRequest() * 3;
  ASSERT_EQ(perAttempt, std::chrono::milliseconds(1800));

  QElapsedTimer clock;
  clock.start();
  run(controller.openDeviceFromHome(&context, record));
  const qint64 took = clock.elapsed();
  SharedHttpService::setBaseTimeout(SharedHttpService::kDefaultTimeout);

  ASSERT_GE(shell.bars.size(), 3);
  // The three connects' 200 ms while nothing has answered.
  const QString said =
      QStringLiteral("Trying 127.0.0.103 on port 80 (HTTP). A device that does not answer takes up to 1 s per attempt.");
  EXPECT_EQ(shell.bars[0].detail, said);
  EXPECT_EQ(shell.bars[1].text, QString::fromUtf8(home_text::kConnectingAgain));
  EXPECT_EQ(shell.bars[1].detail, said);
  // Then, in each attempt, what is left of its 1.8 s.
  const QString accepted =
      QStringLiteral("127.0.0.103 accepted the connection on port 80 (HTTP). Logging in takes up to 2 s more.");
  EXPECT_EQ(shell.overlayDetails, (QStringList{accepted, accepted}));
  // Both attempts asked all three pages and waited out each receive time-out.
  EXPECT_EQ(connections, 6);
  EXPECT_GE(took, 6 * 200);
  EXPECT_LT(took, (perAttempt * 2 + controller.loginRetryDelay).count());
  const AppShell::GlobalBar& last = shell.bars.last();
  EXPECT_FALSE(last.loadingOverlay);
  EXPECT_EQ(last.title, QString::fromUtf8(kMsgNetworkError));
  EXPECT_TRUE(last.text.contains(QStringLiteral("accepted the connection on port 80 (HTTP) but did not answer")))
      << last.text.toStdString();
  EXPECT_TRUE(shell.pushes.isEmpty());
  EXPECT_FALSE(controller.isOpening);
}

// A device that answers its login late, after the 11 s the overlay once
// stated for both attempts together, still opens: the first attempt answered
// at 10.8 s, or the second at 12 s. Real time-outs: the late answers are the
// point.
TEST_F(HomeControllerTest, ADeviceThatAnswersItsLoginLateStillOpens) {
  using std::chrono::milliseconds;
  // The head at once, then the body a piece at a time, each inside the
  // receive time-out, the last one at `answeredAfter`.
  const auto slowly = [](milliseconds answeredAfter) {
    HttpFakeResponse r = HttpFakeResponse::text(200, QByteArray());
    r.pieces = {"o", "k", "!", "."};
    r.chunkDelay = answeredAfter / 3;
    return r;
  };
  HttpFake first(QHostAddress(QStringLiteral("127.0.0.104")));
  first.on("GET", QStringLiteral("/login"), [&](const HttpFakeRequest&) { return slowly(milliseconds(10800)); });
  ASSERT_TRUE(first.listen());
  HttpFake second(QHostAddress(QStringLiteral("127.0.0.105")));
  int asked = 0;
  second.on("GET", QStringLiteral("/login"), [&](const HttpFakeRequest&) {
    if (++asked == 1) {
      HttpFakeResponse r;
      r.silent = true;  // the first attempt ends at the receive time-out
      return r;
    }
    return slowly(milliseconds(12000) - SharedHttpService::kDefaultTimeout - controller.loginRetryDelay);
  });
  ASSERT_TRUE(second.listen());
  const DeviceItem early = store(recordFor("519", "First", first.host()));
  const DeviceItem late = store(recordFor("519", "Second", second.host()));
  run(controller.init());
  // Side by side, so the test lasts as long as the later one.
  HomePageController other;
  other.loginRetryDelay = controller.loginRetryDelay;
  run(other.init());
  PageContext contextA;
  PageContext contextB;
  shell.autoClose = true;
  QElapsedTimer clock;
  clock.start();
  qint64 tookA = -1;
  qint64 tookB = -1;
  const auto openThen = [&clock](HomePageController* c, PageContext* ctx, DeviceItem d, qint64* took) -> QCoro::Task<void> {
    co_await c->openDeviceFromHome(ctx, d);
    *took = clock.elapsed();
  };
  startDetached(openThen(&controller, &contextA, early, &tookA), QStringLiteral("open first"));
  startDetached(openThen(&other, &contextB, late, &tookB), QStringLiteral("open second"));
  ASSERT_TRUE(waitUntil([&] { return tookA >= 0 && tookB >= 0; }, std::chrono::seconds(40)));

  EXPECT_GE(tookA, 10800);
  EXPECT_GE(tookB, 12000);
  EXPECT_EQ(first.requestCount(), 1) << "answered on the first attempt";
  EXPECT_EQ(asked, 2);
  ASSERT_EQ(shell.pushes.size(), 2) << "both device pages opened";
  QStringList opened;
  for (const auto& push : shell.pushes) opened << (push.args.deviceItem ? push.args.deviceItem->ipaddr : QString());
  opened.sort();
  EXPECT_EQ(opened, (QStringList{first.host(), second.host()}));
  // What each overlay said holds: the connect's 5 s while nothing answered,
  // then one request's three time-outs once each attempt's connect was taken.
  for (const AppShell::GlobalBar& bar : shell.bars) {
    if (!bar.loadingOverlay) continue;
    EXPECT_TRUE(bar.detail.endsWith(QStringLiteral("A device that does not answer takes up to 5 s per attempt.")))
        << bar.detail.toStdString();
  }
  ASSERT_EQ(shell.overlayDetails.size(), 3) << shell.overlayDetails.join(QLatin1Char('\n')).toStdString();
  for (const QString& detail : shell.overlayDetails)
    EXPECT_TRUE(detail.endsWith(QStringLiteral(" accepted the connection on port 80 (HTTP). Logging in takes up to 15 s more.")))
        << detail.toStdString();
}

// A saved KX-519 at an address that answers nothing: each attempt gives up
// after two connects (the logout's and the key's), and the overlay says so
// from the start rather than the sum of every step's time-outs.
TEST_F(HomeControllerTest, AnUnansweredKx519SaysItsConnectsTimeAndKeepsToIt) {
  installDriverRegistry();
  EXPECT_EQ(linkProbeFor(QStringLiteral("519")).silentWait, std::chrono::seconds(10));
  EXPECT_EQ(linkProbeFor(QStringLiteral("519")).attemptWait, std::chrono::seconds(50));
  SharedHttpService::setBaseTimeout(std::chrono::milliseconds(300));
  UnansweredListener nobody("127.0.0.107");
  ASSERT_TRUE(nobody.ok());
  const DeviceItem record = store(recordFor("519", "Far rack", QStringLiteral("127.0.0.107")));
  PageContext context;
  watch(context);
  run(controller.init());
  QElapsedTimer clock;
  clock.start();
  run(controller.openDeviceFromHome(&context, record));
  const qint64 took = clock.elapsed();
  SharedHttpService::setBaseTimeout(SharedHttpService::kDefaultTimeout);

  ASSERT_GE(shell.bars.size(), 3);
  EXPECT_EQ(shell.bars[0].detail,
            QStringLiteral("Trying 127.0.0.107 on port 80 (HTTP). A device that does not answer takes up to 1 s per attempt."));
  EXPECT_TRUE(shell.overlayDetails.isEmpty()) << "nothing accepted a connection";
  // Two attempts of two 300 ms connects each, 60 ms apart.
  EXPECT_GE(took, 4 * 300);
  EXPECT_LT(took, 2 * 1000 + controller.loginRetryDelay.count());
  EXPECT_EQ(shell.bars.last().title, QString::fromUtf8(kMsgNetworkError));
  EXPECT_TRUE(shell.pushes.isEmpty());
}

// An HTTP device that took the connection and began its answer did answer:
// the advice says its answer stopped, whether it stalled after the head or
// trickled past the request's whole time.
TEST_F(HomeControllerTest, AnHttpAnswerThatStopsHalfWayIsSaidAsSuch) {
  SharedHttpService::setBaseTimeout(std::chrono::milliseconds(300));
  struct Case {
    const char* name;
    QList<QByteArray> pieces;
    std::chrono::milliseconds gap;
  };
  const Case cases[] = {
      {"the head, then nothing", {"ab", "cdefgh"}, std::chrono::seconds(30)},
      {"trickling past the request's time", {"a", "b", "c", "d", "e", "f", "g", "h"}, std::chrono::milliseconds(200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shell.bars.clear();
    HttpFake device(QHostAddress(QStringLiteral("127.0.0.106")));
    device.on("GET", QStringLiteral("/login"), [&](const HttpFakeRequest&) {
      HttpFakeResponse r = HttpFakeResponse::text(200, QByteArray());
      r.pieces = c.pieces;
      r.chunkDelay = c.gap;
      return r;
    });
    ASSERT_TRUE(device.listen());
    const DeviceItem record = store(recordFor("519", QString::fromLatin1(c.name), device.host()));
    PageContext context;
    run(controller.openDeviceFromHome(&context, record));
    EXPECT_EQ(device.requestCount(), 2);
    ASSERT_FALSE(shell.bars.isEmpty());
    const AppShell::GlobalBar& last = shell.bars.last();
    EXPECT_EQ(last.title, QString::fromUtf8(kMsgNetworkError));
    EXPECT_EQ(last.text, HomePageController::unreachableMessage(record, net::LinkFailure::stalled));
    EXPECT_TRUE(last.text.contains(QStringLiteral("127.0.0.106 accepted the connection on port 80 (HTTP) and began to "
                                                  "answer, but its answer stopped before it was complete.")))
        << last.text.toStdString();
    EXPECT_TRUE(shell.pushes.isEmpty());
  }
  SharedHttpService::setBaseTimeout(SharedHttpService::kDefaultTimeout);
}

TEST_F(HomeControllerTest, TileLosesItsIndicatorWhenTheDeviceDoesNotAnswerAndRegainsItWhenItDoes) {
  HttpFake device(QHostAddress(QStringLiteral("127.0.0.95")));
  const DeviceItem record = store(recordFor("519", "Rack", device.host()));
  run(controller.init());
  DeviceListModel model(&controller);
  model.setRouteNameSource([] { return QStringLiteral("/"); });
  model.rebuild();
  ASSERT_EQ(model.rowCount(), 1);
  EXPECT_FALSE(model.tileView(0).online);
  EXPECT_EQ(model.tileView(0).link, LinkSeen::never);
  EXPECT_EQ(model.data(model.index(0), Qt::ToolTipRole).toString(), QString::fromUtf8(home_text::kLinkNeverTip));
  PageContext context;
  shell.autoClose = true;

  run(controller.openDeviceFromHome(&context, record));  // nothing listens yet
  ASSERT_TRUE(waitUntil([&] { return model.tileView(0).link == LinkSeen::failed; }));
  EXPECT_FALSE(model.tileView(0).online);
  EXPECT_EQ(model.data(model.index(0), Qt::ToolTipRole).toString(), QString::fromUtf8(home_text::kLinkFailedTip));

  device.onText("GET", "/login", 200, "ok");
  ASSERT_TRUE(device.listen());
  run(controller.openDeviceFromHome(&context, record));
  ASSERT_EQ(shell.pushes.size(), 1);
  EXPECT_TRUE(waitUntil([&] { return model.tileView(0).online; }));
}

TEST_F(HomeControllerTest, CancelStopsTheOpenAtOnceAndItsLateLoginDoesNothing) {
  HttpFake device;
  ASSERT_TRUE(device.listen());
  int calls = 0;
  device.on("GET", "/login", [&calls](const HttpFakeRequest&) {
    HttpFakeResponse r = HttpFakeResponse::text(200, "ok");
    // The first login answers late; a later one at once.
    if (++calls == 1) r.delay = std::chrono::milliseconds(300);
    return r;
  });
  const DeviceItem record = store(recordFor("519", "Rack"));
  PageContext context;
  watch(context);

  QCoro::Task<void> first = controller.openDeviceFromHome(&context, record);
  ASSERT_TRUE(device.waitForRequests(1));
  ASSERT_EQ(shell.bars.size(), 1);
  ASSERT_TRUE(shell.bars[0].onTap);
  ASSERT_TRUE(shell.globalBarShowing());
  shell.bars[0].onTap();  // "Cancel"
  EXPECT_FALSE(shell.globalBarShowing());
  EXPECT_FALSE(controller.isOpening);
  EXPECT_FALSE(controller.openInFlight());

  // A new tap is taken while the cancelled login is still out.
  QCoro::Task<void> second = controller.onLogin(&context, record);
  ASSERT_TRUE(waitUntil([&] { return shell.pushes.size() == 1; }));
  run(std::move(first));
  // The late answer of the cancelled open neither retried, reported, opened
  // nor handed the open flags back over the second open's head.
  EXPECT_EQ(device.requestCount(), 2);
  EXPECT_EQ(shell.pushes.size(), 1);
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_EQ(shell.bars.size(), 2);
  EXPECT_TRUE(controller.isOpening);
  EXPECT_TRUE(controller.openInFlight());
  shell.closeRoute();
  run(std::move(second));
  EXPECT_FALSE(controller.openInFlight());
}

TEST_F(HomeControllerTest, CancelBeforeTheRetryMakesNoSecondAttempt) {
  HttpFake device;
  ASSERT_TRUE(device.listen());
  device.onText("GET", "/login", 401, "denied");
  const DeviceItem record = store(recordFor("519", "Rack"));
  PageContext context;
  watch(context);
  controller.loginRetryDelay = std::chrono::milliseconds(300);

  QCoro::Task<void> open = controller.openDeviceFromHome(&context, record);
  ASSERT_TRUE(device.waitForRequests(1));
  ASSERT_TRUE(waitUntil([&] { return HttpLoginDriver::made == 1 && controller.loginResult.result == ConnResult::nameOrPassError; }));
  ASSERT_TRUE(shell.bars.last().onTap);
  shell.bars.last().onTap();  // during the pause before the retry
  run(std::move(open));

  EXPECT_EQ(device.requestCount(), 1);
  EXPECT_EQ(HttpLoginDriver::made, 1);
  EXPECT_EQ(shell.bars.size(), 1);
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(HomeControllerTest, SecondAttemptsDriverOpensTheDevicePage) {
  HttpFake device;
  ASSERT_TRUE(device.listen());
  int calls = 0;
  device.on("GET", "/login", [&calls](const HttpFakeRequest&) {
    return HttpFakeResponse::text(++calls == 1 ? 401 : 200, "ok");
  });
  const DeviceItem record = store(recordFor("519", "Rack"));
  PageContext context;
  watch(context);
  shell.autoClose = true;

  run(controller.openDeviceFromHome(&context, record));

  ASSERT_EQ(shell.pushes.size(), 1);
  EXPECT_EQ(shell.pushes[0].name, normalizedRouteName("MainPageKX519"));
  auto* driver = dynamic_cast<HttpLoginDriver*>(shell.pushes[0].args.device.get());
  ASSERT_NE(driver, nullptr);
  EXPECT_EQ(driver->serial, 2);
  ASSERT_TRUE(shell.pushes[0].args.deviceItem.has_value());
  EXPECT_EQ(shell.pushes[0].args.deviceItem->id, record.id);
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("logged in on attempt 1")));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("HomePageController.openDeviceFromHome: kxId=519, mainActivity=MainPageKX519")));
  EXPECT_FALSE(controller.isOpening);
}

TEST_F(HomeControllerTest, WebLinkOpensItsAddressWithoutOverlayOrLogin) {
  DeviceItem link = recordFor("-3", "Docs", QString());
  link.data = WebLinkData::encodeData(QStringLiteral("https://example.invalid/manual"));
  link = store(link);
  PageContext context;

  run(controller.openDeviceFromHome(&context, link));

  EXPECT_EQ(opener.opened.size(), 1);
  EXPECT_TRUE(shell.bars.isEmpty());
  EXPECT_TRUE(shell.pushes.isEmpty());
  EXPECT_EQ(HttpLoginDriver::made, 0);
  EXPECT_FALSE(DebugLog::contains(QStringLiteral("loginSwitch")));
}

TEST_F(HomeControllerTest, RemoteClaimedByAHubIsHiddenUntilTheHubGoes) {
  // The application's table says which ids are remotes.
  installDriverRegistry();
  const DeviceItem remote = store(recordFor("-10", "Lounge TV", QStringLiteral("127.0.0.9")));
  DeviceItem hub = recordFor("-13", "Hub", QString());
  hub.data = QStringLiteral(R"({"memberIds":[%1]})").arg(remote.id);
  hub = store(hub);

  run(controller.init());
  EXPECT_EQ(idsOf(controller.devices), QList<int>{hub.id});
  EXPECT_EQ(idsOf(controller.visibleDevices), QList<int>{hub.id});

  ASSERT_TRUE(run(DeviceData::deleteDevice(hub.id)));
  run(controller.init());
  EXPECT_EQ(idsOf(controller.devices), QList<int>{remote.id});
}

TEST_F(HomeControllerTest, ReloadsRunOneAfterAnotherInCallOrder) {
  store(recordFor("519", "A"));
  QStringList order;
  auto first = [](HomePageController& c, QStringList& log) -> QCoro::Task<void> {
    co_await c.init();
    log << "first";
  };
  auto second = [](HomePageController& c, QStringList& log) -> QCoro::Task<void> {
    co_await c.init();
    log << "second";
  };
  QSignalSpy spy(&controller, &HomePageController::deviceListChanged);
  auto a = first(controller, order);
  auto b = second(controller, order);
  ASSERT_TRUE(waitUntil([&] { return order.size() == 2; }));
  EXPECT_EQ(order, (QStringList{"first", "second"}));
  EXPECT_EQ(spy.count(), 2);
  EXPECT_EQ(controller.allProducts.size(), ProductData::allProducts().size());
}

TEST_F(HomeControllerTest, SecondTapIsIgnoredAlsoBeforeTheFirstReloadEnds) {
  HttpFake device;
  ASSERT_TRUE(device.listen());
  device.on("GET", "/login", [](const HttpFakeRequest&) {
    HttpFakeResponse r = HttpFakeResponse::text(200, "ok");
    r.delay = std::chrono::milliseconds(150);
    return r;
  });
  const DeviceItem record = store(recordFor("519", "Rack"));
  PageContext context;
  shell.autoClose = true;

  // Two taps while a reload runs: the first open waits behind it for its own
  // first reload (isOpening still false), the second arrives meanwhile.
  std::vector<QCoro::Task<void>> taps;
  bool openingAtSecondTap = true;
  QObject::connect(&controller, &HomePageController::deviceListChanged, &controller, [&] {
    if (!taps.empty()) return;
    taps.push_back(controller.onLogin(&context, record));
    openingAtSecondTap = controller.isOpening;
    taps.push_back(controller.onLogin(&context, record));
  });
  run(controller.init());
  EXPECT_FALSE(openingAtSecondTap);
  ASSERT_TRUE(waitUntil([&] { return controller.isOpening; }));
  // A third while the first is logging in.
  taps.push_back(controller.onLogin(&context, record));
  ASSERT_TRUE(waitUntil([&] { return !controller.openInFlight(); }));

  EXPECT_EQ(device.requestCount(), 1);
  EXPECT_EQ(shell.pushes.size(), 1);
}

TEST_F(HomeControllerTest, StoreChangeOutsideTheSignatureDoesNotRedraw) {
  DeviceItem record = store(recordFor("519", "Rack"));
  PageContext context;
  controller.startHome(&context, false);
  ASSERT_TRUE(waitUntil([&] { return controller.initialLoadDone; }));
  controller.refreshDeviceList();
  QSignalSpy spy(&controller, &HomePageController::deviceListChanged);

  record.ipaddr = QStringLiteral("127.0.0.7");
  ASSERT_TRUE(run(DeviceData::updateDevice(record.id, record)));
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(controller.devices.value(0).ipaddr, QStringLiteral("127.0.0.7"));

  record.tag = QStringLiteral("Stage rack");
  ASSERT_TRUE(run(DeviceData::updateDevice(record.id, record)));
  EXPECT_EQ(spy.count(), 1);
}

TEST_F(HomeControllerTest, SingleDeviceModeWithMissingDefaultShowsTheList) {
  store(recordFor("519", "Rack"));
  run(AppData::setBool(home_text::kPrefSingleDevice, true));
  run(AppData::set(home_text::kPrefDefaultDevice, QStringLiteral("999")));
  PageContext context;

  controller.startHome(&context, true);
  EXPECT_TRUE(controller.obscureHomeForSingleDeviceEntry);
  EXPECT_EQ(controller.listGate(), HomeListGate::none);
  ASSERT_TRUE(waitUntil([&] { return controller.initialLoadDone; }));
  EXPECT_FALSE(controller.obscureHomeForSingleDeviceEntry);
  EXPECT_EQ(controller.listGate(), HomeListGate::none);
  EXPECT_EQ(controller.visibleDevices.size(), 1);
  EXPECT_TRUE(shell.pushes.isEmpty());
  EXPECT_FALSE(controller.autoLaunchAttempted);
}

TEST_F(HomeControllerTest, SingleDeviceModeOpensTheDefaultDeviceOnce) {
  HttpFake device;
  ASSERT_TRUE(device.listen());
  device.onText("GET", "/login", 200, "ok");
  const DeviceItem record = store(recordFor("519", "Rack"));
  run(AppData::setBool(home_text::kPrefSingleDevice, true));
  run(AppData::set(home_text::kPrefDefaultDevice, QString::number(record.id)));
  PageContext context;

  controller.startHome(&context, true);
  ASSERT_TRUE(waitUntil([&] { return shell.pushes.size() == 1; }));
  EXPECT_TRUE(controller.obscureHomeForSingleDeviceEntry);
  shell.closeRoute();
  ASSERT_TRUE(waitUntil([&] { return controller.initialLoadDone; }));
  EXPECT_FALSE(controller.obscureHomeForSingleDeviceEntry);
  EXPECT_TRUE(controller.autoLaunchAttempted);
  run(controller.singleDeviceAutoLaunch(&context));
  EXPECT_EQ(shell.pushes.size(), 1);
}

TEST_F(HomeControllerTest, LateLoginAfterTheAutoLaunchLimitOpensAndShowsNothing) {
  HttpFake device;
  ASSERT_TRUE(device.listen());
  device.on("GET", "/login", [](const HttpFakeRequest&) {
    HttpFakeResponse r = HttpFakeResponse::text(200, "ok");
    r.delay = std::chrono::milliseconds(400);
    return r;
  });
  const DeviceItem record = store(recordFor("519", "Rack"));
  run(AppData::setBool(home_text::kPrefSingleDevice, true));
  run(AppData::set(home_text::kPrefDefaultDevice, QString::number(record.id)));
  controller.autoLaunchTimeout = std::chrono::milliseconds(100);
  PageContext context;
  watch(context);

  controller.startHome(&context, true);
  ASSERT_TRUE(waitUntil([&] { return controller.initialLoadDone; }));
  EXPECT_TRUE(controller.autoLaunchTimedOut);
  EXPECT_FALSE(controller.obscureHomeForSingleDeviceEntry);
  EXPECT_TRUE(controller.openInFlight());
  ASSERT_TRUE(waitUntil([&] { return !controller.openInFlight(); }));

  EXPECT_EQ(device.requestCount(), 1);
  EXPECT_TRUE(shell.pushes.isEmpty());
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_FALSE(shell.globalBarShowing());
}

TEST_F(HomeControllerTest, EditOpensTheProductsAddPageInEditMode) {
  const DeviceItem record = store(recordFor("519", "Rack"));
  const DeviceItem noIp = store(recordFor("-13", "Hub", QString()));
  shell.autoClose = true;

  run(controller.onPressEdit(record));
  run(controller.onPressEdit(noIp));

  ASSERT_EQ(shell.pushes.size(), 2);
  const RouteArgs& args = shell.pushes[0].args;
  EXPECT_EQ(shell.pushes[0].name, normalizedRouteName("AddEditPage"));
  EXPECT_EQ(args.mode, QStringLiteral("edit"));
  EXPECT_EQ(args.modelid, record.id);
  EXPECT_EQ(args.item->tag, QStringLiteral("Rack"));
  EXPECT_EQ(args.product->kxId, QStringLiteral("519"));
  EXPECT_EQ(args.hasPass, true);
  EXPECT_EQ(controller.deviceItem.id, noIp.id);

  DeviceItem unknown = record;
  unknown.id = 4242;
  run(controller.onPressEdit(unknown));
  EXPECT_EQ(shell.pushes.size(), 2);
}

TEST_F(HomeControllerTest, AddReturnsToControlModeAndReloads) {
  shell.autoClose = true;
  QSignalSpy spy(&controller, &HomePageController::mainChanged);
  run(controller.onPressAdd());
  ASSERT_EQ(shell.pushes.size(), 1);
  EXPECT_EQ(shell.pushes[0].name, QStringLiteral("/CategoryPage"));
  EXPECT_TRUE(spy.wait(2000));
  EXPECT_EQ(controller.mode, HomePageController::Mode::control);
}

TEST_F(HomeControllerTest, MenuEntries) {
  shell.autoClose = true;
  PageContext context;
  watch(context);
  int guardRefreshes = 0;
  HomeShellHooks hooks;
  hooks.refreshRouteGuard = [&guardRefreshes]() -> QCoro::Task<void> {
    ++guardRefreshes;
    co_return;
  };
  HomePageController::setShellHooks(hooks);
  run(controller.onMenu(HomePagePopupMenu::about, &context));
  run(controller.onMenu(HomePagePopupMenu::demo, &context));
  run(controller.onMenu(HomePagePopupMenu::webConfig, &context));
  run(controller.onMenu(HomePagePopupMenu::tools, &context));
  run(controller.onMenu(HomePagePopupMenu::appSettings, &context));
  controller.localNetworkCheck = []() -> QCoro::Task<QString> { co_return QStringLiteral("success"); };
  run(controller.onMenu(HomePagePopupMenu::notification, &context));
  int failureBars = 0;
  controller.networkFailureBar = [&failureBars](QPointer<PageContext>) -> QCoro::Task<void> {
    ++failureBars;
    co_return;
  };
  controller.localNetworkCheck = []() -> QCoro::Task<QString> { co_return QStringLiteral("denied"); };
  run(controller.onMenu(HomePagePopupMenu::notification, &context));
  EXPECT_EQ(failureBars, 0);
  // No local network: the no-access bar instead of "Local network connected".
  controller.localNetworkCheck = []() -> QCoro::Task<QString> { co_return QStringLiteral("failure"); };
  run(controller.onMenu(HomePagePopupMenu::notification, &context));
  EXPECT_EQ(failureBars, 1);

  EXPECT_EQ(shell.aboutShown, 1);
  EXPECT_EQ(shell.demoOpened, 1);
  QStringList names;
  for (const auto& p : shell.pushes) names << p.name;
  EXPECT_EQ(names, (QStringList{"/WebConfigPage", "/tools", "/AppSettingsPage"}));
  EXPECT_EQ(messages, QStringList{"Local network connected"});
  EXPECT_EQ(guardRefreshes, 1);
}

TEST_F(HomeControllerTest, ReorderShowsTheNewOrderAtOnceThenStoresIt) {
  const DeviceItem a = store(recordFor("519", "One"));
  const DeviceItem b = store(recordFor("519", "Two"));
  const DeviceItem c = store(recordFor("519", "Three"));
  run(controller.init());
  DeviceListModel model(&controller);
  ASSERT_EQ(model.rowCount(), 3);

  auto move = model.moveDevice(0, 2);
  // Shown before the store has written anything.
  EXPECT_EQ(idsOf(controller.devices), (QList<int>{b.id, c.id, a.id}));
  EXPECT_EQ(idsOf(controller.visibleDevices), (QList<int>{b.id, c.id, a.id}));
  EXPECT_EQ(idsOf(model.rows()), (QList<int>{b.id, c.id, a.id}));
  run(std::move(move));

  DeviceData::resetForTests();
  run(DeviceData::initDatabase());
  ASSERT_TRUE(run(DeviceData::getAllDevice()));
  DeviceData::sortAllDevicesByListOrder();
  EXPECT_EQ(idsOf(DeviceData::allDevices()), (QList<int>{b.id, c.id, a.id}));
}

TEST_F(HomeControllerTest, CatalogueIsCopiedOutAndOpenedWhileShown) {
  QTemporaryDir assets;
  ASSERT_TRUE(QDir(assets.path()).mkpath(QStringLiteral("source/pdf")));
  QFile pdf(assets.filePath(QString::fromUtf8(home_text::kCatalogAsset)));
  ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
  pdf.write("%PDF-1.4\n%%EOF\n");
  pdf.close();
  const QString previousRoot = Assets::root();
  Assets::setRoot(assets.path());
  PageContext context;

  run(controller.openCatalog(&context));
  context.setMounted(false);
  run(controller.openCatalog(&context));
  Assets::setRoot(previousRoot);

  ASSERT_EQ(shell.pdfsOpened.size(), 1);
  EXPECT_TRUE(shell.pdfsOpened[0].endsWith(QStringLiteral("catalog.pdf|Brelo Catalog")));
}

TEST_F(HomeControllerTest, ClaimedRemoteAsDefaultDeviceOpensNothing) {
  installDriverRegistry();
  const DeviceItem remote = store(recordFor("-10", "Lounge TV", QStringLiteral("127.0.0.9")));
  DeviceItem hub = recordFor("-13", "Hub", QString());
  hub.data = QStringLiteral(R"({"memberIds":[%1]})").arg(remote.id);
  store(hub);
  run(AppData::setBool(home_text::kPrefSingleDevice, true));
  run(AppData::set(home_text::kPrefDefaultDevice, QString::number(remote.id)));
  PageContext context;

  controller.startHome(&context, true);
  ASSERT_TRUE(waitUntil([&] { return controller.initialLoadDone; }));
  EXPECT_FALSE(controller.autoLaunchAttempted);
  EXPECT_TRUE(shell.pushes.isEmpty());
  EXPECT_TRUE(shell.bars.isEmpty());
}

TEST_F(HomeControllerTest, LoginThatRaisesReachesTheCallerAndEndsTheOpen) {
  static const ModelRegistry raising({ModelRow{{QStringLiteral("519")}, []() -> DriverPtr {
    throw std::runtime_error("driver could not be built");
  }}});
  ModelRegistry::install(&raising);
  const DeviceItem record = store(recordFor("519", "Rack"));
  PageContext context;

  EXPECT_THROW(run(controller.openDeviceFromHome(&context, record)), std::runtime_error);
  EXPECT_FALSE(controller.isOpening);
  EXPECT_FALSE(controller.openInFlight());
  EXPECT_TRUE(shell.pushes.isEmpty());
}

TEST_F(HomeControllerTest, DeviceWithoutCatalogueProductIsLoggedAndNotOpened) {
  HttpFake device;
  ASSERT_TRUE(device.listen());
  device.onText("GET", "/", 200, "ok");
  DeviceItem record = recordFor("519", "Odd one");
  record.modelid = 99999;  // no catalogue entry: the stored model id stays as it is
  record.kxId = QStringLiteral("404");
  record = store(record);
  PageContext context;
  watch(context);

  run(controller.openDeviceFromHome(&context, record));

  EXPECT_EQ(device.requestCount(), 1);
  EXPECT_TRUE(shell.pushes.isEmpty());
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("HomePageController.openDeviceFromHome: no product for kxId=404")));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("HomePageController.openDeviceFromHome: kxIds: [")));
  EXPECT_FALSE(controller.isOpening);
}

// A restart reads what each device showed when it was last opened: the one
// that answered keeps its reachable look, the one that did not keeps its
// failed look, and one never opened shows neither.
TEST_F(HomeControllerTest, BadgesAfterARestartShowWhatWasLastSeen) {
  HttpFake answering(QHostAddress(QStringLiteral("127.0.0.97")));
  answering.onText("GET", "/login", 200, "ok");
  ASSERT_TRUE(answering.listen());
  const DeviceItem seen = store(recordFor("519", "Seen", answering.host()));
  const DeviceItem never = store(recordFor("519", "Never", QStringLiteral("127.0.0.98")));
  const DeviceItem gone = store(recordFor("519", "Gone", QStringLiteral("127.0.0.99")));
  run(controller.init());
  for (const DeviceItem& d : {seen, never, gone}) EXPECT_EQ(controller.linkSeen(d), LinkSeen::never) << d.tag.toStdString();
  PageContext context;
  shell.autoClose = true;
  run(controller.openDeviceFromHome(&context, seen));
  run(controller.openDeviceFromHome(&context, gone));
  const QString key = QString::fromUtf8(home_text::kPrefLinkSeen);
  ASSERT_TRUE(waitUntil([&] {
    const std::optional<QString> v = AppData::getNow(key);
    return v && v->contains(QStringLiteral("failed")) && v->contains(QStringLiteral("reachable"));
  }));

  HomePageController restarted;
  run(restarted.init());
  EXPECT_EQ(restarted.linkSeen(seen), LinkSeen::reachable);
  EXPECT_TRUE(restarted.onlineStatus(seen));
  EXPECT_EQ(restarted.linkSeen(never), LinkSeen::never);
  EXPECT_FALSE(restarted.onlineStatus(never)) << "a device that never connected wears no reachable look";
  EXPECT_EQ(restarted.linkSeen(gone), LinkSeen::failed);
  EXPECT_FALSE(restarted.onlineStatus(gone));
  DeviceListModel model(&restarted);
  model.setRouteNameSource([] { return QStringLiteral("/"); });
  model.rebuild();
  ASSERT_EQ(model.rowCount(), 3);
  QMap<QString, LinkSeen> looks;
  for (int row = 0; row < 3; ++row) looks[model.data(model.index(row), Qt::DisplayRole).toString()] = model.tileView(row).link;
  EXPECT_EQ(looks.value(QStringLiteral("Seen")), LinkSeen::reachable);
  EXPECT_EQ(looks.value(QStringLiteral("Never")), LinkSeen::never);
  EXPECT_EQ(looks.value(QStringLiteral("Gone")), LinkSeen::failed);
}

// What the user reads after an open that failed follows what the device did:
// a closed port, a port that accepts and then says nothing, a refused login.
TEST_F(HomeControllerTest, AdviceFollowsWhatTheDeviceDid) {
  SharedHttpService::setBaseTimeout(std::chrono::milliseconds(300));
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress(QStringLiteral("127.0.0.101")), 80));
  HttpFake refusing(QHostAddress(QStringLiteral("127.0.0.102")));
  refusing.onText("GET", "/login", 401, "no");
  ASSERT_TRUE(refusing.listen());
  struct Case {
    const char* name;
    QString address;
    const char* expected;  // in the kept bar, or the page message when empty bar
    bool keptBar;
  };
  const Case cases[] = {
      {"closed port", QStringLiteral("127.0.0.100"), "refused the connection on port 80 (HTTP)", true},
      {"accepts, then silent", QStringLiteral("127.0.0.101"), "accepted the connection on port 80 (HTTP) but did not answer", true},
      {"wrong login", QStringLiteral("127.0.0.102"), kMsgNameOrPass, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shell.bars.clear();
    messages.clear();
    const DeviceItem record = store(recordFor("519", QString::fromLatin1(c.name), c.address));
    PageContext context;
    watch(context);
    run(controller.openDeviceFromHome(&context, record));
    ASSERT_FALSE(shell.bars.isEmpty());
    // The overlay said from the start what was tried, and for how long at most.
    EXPECT_EQ(shell.bars.first().detail,
              QStringLiteral("Trying %1 on port 80 (HTTP). A device that does not answer takes up to 1 s per attempt.")
                  .arg(c.address));
    if (c.keptBar) {
      const AppShell::GlobalBar& last = shell.bars.last();
      EXPECT_TRUE(last.untilDismissed);
      EXPECT_TRUE(last.text.contains(QString::fromLatin1(c.expected))) << last.text.toStdString();
      EXPECT_TRUE(messages.isEmpty());
    } else {
      EXPECT_EQ(messages, QStringList{QString::fromUtf8(c.expected)});
      EXPECT_EQ(controller.linkSeen(record), LinkSeen::reachable) << "a refused login is an answer";
    }
  }
}


}  // namespace home_controller_test

}  // namespace home_controller_test
