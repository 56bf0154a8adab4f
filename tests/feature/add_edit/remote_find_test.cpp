// Finding remotes through a fake discovery service, and the decoder unit's
// "Advanced" actions through a fake provisioning engine. Nothing here sends.
#include <memory>

#include <QAbstractButton>
#include <QAction>
#include <QCoroSignal>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>

#include "feature/add_edit/add_edit_constants.h"
#include "feature/add_edit/add_edit_controller.h"
#include "feature/add_edit/add_edit_fixture.h"
#include "support/theme_applied.h"
#include "fakes/http_fake.h"
#include "fakes/udp_peer_fake.h"
#include "feature/add_edit/remote_services.h"
#include "feature/add_edit/ui/add_edit_page.h"
#include "common/async/start_detached.h"
#include "widgets/shell/navigator.h"
#include "widgets/spinner.h"

namespace brelo::test {
namespace remote_find_test {

namespace {

using namespace add_edit_text;
using Host = RemoteDiscoveredHost;

Host host(const QString& ip, const QString& name = {}, std::optional<QString> tag = {}) {
  Host h;
  h.ip = ip;
  if (!name.isEmpty()) h.name = name;
  h.existingTag = tag;
  return h;
}

// Holds a call until released.
class Gate : public QObject {
  Q_OBJECT
 public:
  void release() { Q_EMIT opened(); }
 Q_SIGNALS:
  void opened();
};

struct DiscoveryScript {
  QList<Host> seed;
  QList<Host> sweepResult;
  QList<Host> foundDuringSweep;
  std::optional<QString> sweepError;
  Gate* seedGate = nullptr;
  Gate* sweepGate = nullptr;
  int seeds = 0;
  QStringList extraProbeIps;
};

class FakeDiscovery : public RemoteBrandDiscovery {
 public:
  explicit FakeDiscovery(DiscoveryScript* script) : m_script(script) {}
  QCoro::Task<QList<Host>> seed(QString) override {
    // Only the first seed call waits for the gate.
    const bool first = ++m_script->seeds == 1;
    const QList<Host> out = m_script->seed;
    if (Gate* gate = m_script->seedGate; gate && first) co_await qCoro(gate, &Gate::opened);
    co_return out;
  }
  QCoro::Task<QList<Host>> probeKnown(QString, QList<Host> hosts) override { co_return hosts; }
  QCoro::Task<QList<Host>> sweep(QString, QList<Host>, QStringList extra, std::function<void(const Host&)> onFound) override {
    m_script->extraProbeIps = extra;
    if (Gate* gate = m_script->sweepGate) co_await qCoro(gate, &Gate::opened);
    for (const Host& h : m_script->foundDuringSweep) onFound(h);
    if (m_script->sweepError) throw std::runtime_error(m_script->sweepError->toStdString());
    co_return m_script->sweepResult;
  }

 private:
  DiscoveryScript* m_script;
};

class FakeProvisioning : public DecoderProvisioning {
 public:
  QCoro::Task<DecoderSetupResult> enableStreaming(QString channel, QString ip, QString name) override {
    calls << QStringLiteral("stream %1 %2 %3").arg(channel, ip, name);
    if (fail) throw std::runtime_error("socket closed");
    co_return result;
  }
  QCoro::Task<DecoderSetupResult> reclaim(QString channel, QString name, QString session, QString target) override {
    calls << QStringLiteral("reclaim %1 %2 %3 %4").arg(channel, name, session, target);
    if (fail) throw std::runtime_error("socket closed");
    co_return result;
  }
  DecoderSetupResult result;
  bool fail = false;
  QStringList calls;
};

class RemoteFindTest : public AddEditFixture {
 protected:
  void SetUp() override {
    AddEditFixture::SetUp();
    RemoteBrandDiscovery::setFactory([this] { return std::make_unique<FakeDiscovery>(&script); });
    DecoderProvisioning::install(&engine);
    QObject::connect(&context, &PageContext::messageRequested, &context,
                     [this](const QString& text, int) { messages << text; });
  }
  void TearDown() override {
    RemoteBrandDiscovery::setFactory({});
    DecoderProvisioning::install(nullptr);
    AddEditFixture::TearDown();
  }
  std::unique_ptr<AddEditController> open(const QString& kxId, std::optional<DeviceItem> item = {}) {
    auto c = std::make_unique<AddEditController>(AddEditKind::remote);
    c->setContext(&context);
    RouteArgs args;
    args.product = product(kxId);
    args.mode = item ? QStringLiteral("edit") : QStringLiteral("add");
    args.item = item;
    run(c->start(args));
    return c;
  }

  // The add page of `kxId` as the route opens it, in a 420 × 860 window.
  AddEditPage* openAddPage(const QString& kxId, std::unique_ptr<Navigator>& nav) {
    nav = std::make_unique<Navigator>();
    startDetached(nav->pushPage(new Page), QStringLiteral("root"));
    auto* page = new AddEditPage(AddEditKind::remote);
    RouteArgs args;
    args.product = product(kxId);
    args.mode = QStringLiteral("add");
    startDetached(nav->pushPage(page, args), QStringLiteral("add page"));
    nav->resize(420, 860);
    nav->show();
    return page;
  }

  DiscoveryScript script;
  FakeProvisioning engine;
  PageContext context;
  QStringList messages;
};

TEST_F(RemoteFindTest, AFindThatFindsNothingSaysSoByKind) {
  auto c = open("-10");
  ASSERT_TRUE(c->supportsFind());
  c->ip = QStringLiteral(" 192.168.1.44 ");
  run(c->findOnNetwork());
  EXPECT_FALSE(c->scanning);
  EXPECT_FALSE(c->discoveryStatus.has_value());
  EXPECT_EQ(c->discoveryError, QStringLiteral("No Rokus found. Check Wi\u2011Fi / mobile control settings, or enter the IP."));
  EXPECT_EQ(script.extraProbeIps, QStringList{"192.168.1.44"});
}

TEST_F(RemoteFindTest, FoundHostsMergeAndAFailureKeepsTheListShown) {
  script.seed = {host("192.168.1.20", "Old name")};
  script.foundDuringSweep = {host("192.168.1.20", "Lounge"), host("192.168.1.21", "Kitchen")};
  script.sweepResult = script.foundDuringSweep;
  auto c = open("-11");
  run(c->findOnNetwork());
  ASSERT_EQ(c->hosts.size(), 2);
  EXPECT_EQ(c->hosts[0].name, QStringLiteral("Lounge"));
  EXPECT_EQ(c->discoveryStatus, QString::fromUtf8(kMergedStatus));
  script.sweepError = QStringLiteral("no route");
  run(c->findOnNetwork());
  EXPECT_EQ(c->discoveryError, QStringLiteral("Discovery failed: no route"));
  EXPECT_EQ(c->discoveryStatus, QString::fromUtf8(kCachedStatus));
  EXPECT_EQ(c->hosts.size(), 2);
  EXPECT_FALSE(c->scanning);
}

TEST_F(RemoteFindTest, AFindStartedWhileTheSeedLoadsWins) {
  Gate gate;
  script.seed = {host("192.168.1.30", "Late seed")};
  script.seedGate = &gate;
  auto c = open("-12");
  bool seedDone = false;
  auto seeding = [](AddEditController* ctl, bool* done) -> QCoro::Task<void> {
    co_await ctl->loadSeed();
    *done = true;
  }(c.get(), &seedDone);
  // The find asks for a seed of its own (the list is empty), sweeps and ends
  // while the first seed still waits.
  script.sweepResult = {host("192.168.1.31", "Swept")};
  run(c->findOnNetwork());
  ASSERT_EQ(c->hosts.size(), 1);
  EXPECT_EQ(c->hosts[0].name, QStringLiteral("Swept"));
  gate.release();  // the late seed list arrives now and is dropped
  ASSERT_TRUE(waitUntil([&] { return seedDone; }));
  ASSERT_EQ(c->hosts.size(), 1);
  EXPECT_EQ(c->hosts[0].name, QStringLiteral("Swept"));
}

// While a find runs the IP field's radar turns a spinner in its place and
// takes no tap, like the Find button; once the find ends it is the radar again.
TEST_F(RemoteFindTest, TheRadarSpinsAndRestsWhileAFindRuns) {
  Gate gate;
  script.sweepGate = &gate;
  std::unique_ptr<Navigator> nav;
  AddEditPage* page = openAddPage(QStringLiteral("-10"), nav);
  ASSERT_TRUE(waitUntil([&] { return page->ready() && page->findChild<QAction*>(QStringLiteral("findRadar")); }));
  const auto radar = [&] { return page->findChild<QAction*>(QStringLiteral("findRadar")); };
  const auto spinners = [&] {
    QList<ButtonSpinner*> found;
    for (QObject* o : radar()->associatedObjects())
      if (auto* b = qobject_cast<QAbstractButton*>(o)) found << b->findChildren<ButtonSpinner*>();
    return found.size();
  };
  EXPECT_TRUE(radar()->isEnabled());
  EXPECT_EQ(spinners(), 0);
  radar()->trigger();
  ASSERT_TRUE(waitUntil([&] { return page->controller()->scanning && !radar()->isEnabled(); }));
  EXPECT_EQ(spinners(), 1);
  radar()->trigger();  // a tap while it spins starts nothing
  gate.release();
  ASSERT_TRUE(waitUntil([&] { return !page->controller()->scanning && radar()->isEnabled(); }));
  EXPECT_EQ(spinners(), 0);
  EXPECT_EQ(script.seeds, 2) << "the page's own seed, then the one find";
}

// On a 420-wide window, the open unit finder with its "Scanning…" button
// stays inside the form: nothing runs under the scroll bar.
TEST_F(RemoteFindTest, TheOpenUnitFinderFitsANarrowWindowWhileScanning) {
  ThemeApplied theme;
  std::unique_ptr<Navigator> nav;
  AddEditPage* page = openAddPage(QStringLiteral("-18"), nav);
  ASSERT_TRUE(waitUntil([&] { return page->ready(); }));
  page->controller()->vi794DiscoveryOpen = true;
  page->controller()->scanning = true;
  Q_EMIT page->controller()->changed();
  QPushButton* scanning = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    scanning = nullptr;
    for (QPushButton* b : page->findChildren<QPushButton*>())
      if (b->isVisible() && b->text() == QString::fromUtf8(kScanning)) scanning = b;
    return scanning != nullptr;
  }));
  QScrollArea* form = nullptr;
  for (QScrollArea* a : page->findChildren<QScrollArea*>())
    if (a->isVisible() && a->widget() && a->widget()->isAncestorOf(scanning)) form = a;
  ASSERT_TRUE(form);
  EXPECT_LE(form->widget()->width(), form->viewport()->width());
  const int right = scanning->mapTo(form->viewport(), QPoint(scanning->width(), 0)).x();
  EXPECT_LE(right, form->viewport()->width());
  EXPECT_GE(scanning->width(), scanning->fontMetrics().horizontalAdvance(scanning->text())) << "its text is whole";
}

TEST_F(RemoteFindTest, ApplyingAHost) {
  const DeviceItem other = store(recordFor("-17", "Den Apple TV", "192.168.1.40"));
  DeviceItem mine = store(recordFor("-17", "Lounge Apple TV", "192.168.1.41"));
  auto c = open("-17", mine);
  // Another record's host changes nothing.
  c->applyHost(host(other.ipaddr, "Den", other.tag));
  EXPECT_EQ(messages.last(), QStringLiteral("Already in the app as \u201cDen Apple TV\u201d. Open it from Home to edit \u2014 Save would reject a duplicate IP."));
  EXPECT_EQ(c->ip, mine.ipaddr);
  // Its own host (the address it opened with) fills the form; an mDNS port is kept.
  Host own = host(mine.ipaddr, "Lounge", mine.tag);
  own.port = 49153;
  own.sources = {RemoteDiscoverySource::mdns};
  c->applyHost(own);
  EXPECT_EQ(messages.last(), QStringLiteral("Selected Lounge"));
  EXPECT_EQ(dataOf(c->record())["appleTvPort"], 49153);
  // A cached host's port is not taken; a blank name takes the host's label.
  auto fresh = open("-17");
  Host cached = host("192.168.1.42", "Bedroom");
  cached.port = 7000;
  cached.sources = {RemoteDiscoverySource::cached};
  fresh->applyHost(cached);
  EXPECT_EQ(fresh->tag, QStringLiteral("Bedroom"));
  EXPECT_EQ(fresh->ip, QStringLiteral("192.168.1.42"));
  EXPECT_FALSE(dataOf(fresh->record()).contains("appleTvPort"));
}

TEST_F(RemoteFindTest, DecoderUnitMatchesByChannel) {
  DeviceItem unit = recordFor("-18", "Wall", "192.168.1.60");
  unit.data = QStringLiteral(R"({"decoderChannel":"0a-1b-2c-3d-4e-5f-00-00"})");
  unit = store(unit);
  auto c = open("-18", unit);
  Host found = host("192.168.1.77", {}, unit.tag);
  found.serial = QStringLiteral("0A1B2C3D4E5F");  // the same channel in another notation
  c->applyHost(found);
  EXPECT_EQ(c->ip, QStringLiteral("192.168.1.77"));
  EXPECT_EQ(c->mac, QStringLiteral("0a-1b-2c-3d-4e-5f"));
  Host stranger = host("192.168.1.78", {}, QStringLiteral("Other unit"));
  stranger.serial = QStringLiteral("11-22-33-44-55-66-00-00");
  c->applyHost(stranger);
  EXPECT_EQ(c->ip, QStringLiteral("192.168.1.77"));
  EXPECT_TRUE(messages.last().startsWith(QString::fromUtf8(kAlreadyInAppPrefix)));
}

TEST_F(RemoteFindTest, EnableStreamingChecksFirstThenReports) {
  DeviceItem unit = recordFor("-18", "Wall", "192.168.1.60");
  unit.data = QStringLiteral(R"({"decoderChannel":"0a-1b-2c-3d-4e-5f-00-00","lastApplied":{"scene":1}})");
  unit = store(unit);
  auto c = open("-18", unit);
  ASSERT_TRUE(c->offersAdvanced());
  struct Check {
    const char* ip;
    const char* channel;
    const char* message;
  } checks[] = {{"192.168.1", "", kNeedDecoderIp}, {"", "0a", kNeedDecoderIp}, {"192.168.1.60", "", kNeedChannel}};
  for (const Check& k : checks) {
    c->ip = QString::fromLatin1(k.ip);
    c->mac = QString::fromLatin1(k.channel);
    run(c->enableStreaming());
    EXPECT_EQ(messages.last(), QString::fromLatin1(k.message)) << k.ip;
  }
  EXPECT_TRUE(engine.calls.isEmpty());

  c->ip = QStringLiteral("192.168.1.60");
  c->mac = QStringLiteral("0a-1b-2c-3d-4e-5f-00-00");
  c->tag = QStringLiteral("  ");
  engine.result.acknowledged = 0;
  run(c->enableStreaming());
  EXPECT_EQ(engine.calls.last(), QStringLiteral("stream 0a-1b-2c-3d-4e-5f-00-00 192.168.1.60 Decoder"));
  EXPECT_EQ(messages.last(), QString::fromUtf8(kStreamingNotConfirmed));
  EXPECT_TRUE(dataOf(*stored(unit.id)).contains("lastApplied"));

  engine.result.acknowledged = 2;
  engine.result.note = QStringLiteral("slow answer");
  run(c->enableStreaming());
  EXPECT_EQ(messages.last(), QStringLiteral("Streaming ready \u00b7 slow answer. Open the device and Apply."));
  EXPECT_FALSE(dataOf(*stored(unit.id)).contains("lastApplied"));
  EXPECT_FALSE(c->enablingStreaming);

  engine.fail = true;
  run(c->enableStreaming());
  EXPECT_EQ(messages.last(), QStringLiteral("Could not enable streaming: socket closed"));
}

TEST_F(RemoteFindTest, ReclaimAsksByAddressAndUsesTheFormAddressTwice) {
  auto c = open("-18");
  c->mac = QStringLiteral("0a-1b-2c-3d-4e-5f");
  c->ip = QString::fromLatin1(kFactoryAddress);
  QList<QStringList> asked;
  bool answer = false;
  c->confirmReclaim = [&](QString title, QString text, QString confirm) -> QCoro::Task<bool> {
    asked << QStringList{title, text, confirm};
    co_return answer;
  };
  run(c->reclaimDecoder());
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked[0], (QStringList{"Claim factory unit?",
                                   "This unit is still at the factory address (192.168.0.200). It will be assigned "
                                   "the IP in the form and prepared for streaming.",
                                   "Claim"}));
  EXPECT_TRUE(engine.calls.isEmpty()) << "only the confirming button goes on";
  c->ip = QStringLiteral("192.168.1.61");
  answer = true;
  engine.result.address = QStringLiteral("192.168.1.61");
  engine.result.acknowledged = 1;
  run(c->reclaimDecoder());
  ASSERT_EQ(asked.size(), 2);
  EXPECT_EQ(asked[1], (QStringList{"Reset & reclaim?",
                                   "Resets 192.168.1.61, keeps the same IP, and prepares streaming. The display goes "
                                   "dark briefly. Continue?",
                                   "Reset"}));
  EXPECT_TRUE(shell.confirmations.isEmpty()) << "the question is not the standard Cancel/Continue one";
  EXPECT_EQ(engine.calls.last(), QStringLiteral("reclaim 0a-1b-2c-3d-4e-5f-00-00 Decoder 192.168.1.61 192.168.1.61"));
  EXPECT_EQ(messages.last(), QStringLiteral("Ready at 192.168.1.61. Open the device and Apply."));
  // A record not stored yet is stored later by Save.
  EXPECT_TRUE(DeviceData::allDevices().isEmpty());
}

TEST_F(RemoteFindTest, WithoutServicesThereIsNoFindAndNoAdvanced) {
  RemoteBrandDiscovery::setFactory({});
  DecoderProvisioning::install(nullptr);
  auto c = open("-18");
  EXPECT_FALSE(c->supportsFind());
  EXPECT_FALSE(c->offersAdvanced());
  auto roku = open("-10");
  EXPECT_FALSE(roku->supportsFind());
}

// The real engine behind the page: an SSDP stand-in and a Roku on loopback.
TEST_F(RemoteFindTest, FindOnNetworkFindsALoopbackRoku) {
  test::HttpFake roku(QHostAddress(QStringLiteral("127.0.41.61")), 8060);
  ASSERT_TRUE(roku.listen());
  roku.onText("GET", "/query/device-info", 200,
              "<device-info><user-device-name>Den Roku</user-device-name><model-name>Ultra</model-name>"
              "<serial-number>YN00AB</serial-number></device-info>",
              "text/xml");
  test::UdpPeerFake group, answer;
  ASSERT_EQ(group.bind(QHostAddress(QStringLiteral("127.0.41.60")), 1900), 1900);
  ASSERT_NE(answer.bind(QHostAddress(QStringLiteral("127.0.41.61")), 0), 0);
  group.setResponder([&answer](const test::UdpPeerFake::Datagram& d) {
    answer.sendTo("HTTP/1.1 200 OK\r\nST: roku:ecp\r\nLOCATION: http://127.0.41.61:8060/\r\nSERVER: Roku/9.0\r\n\r\n",
                  d.sender, d.senderPort);
    return QList<test::UdpPeerFake::Reply>{};
  });
  RemoteBrandDiscovery::setFactory([] {
    RemoteDiscoveryOptions o;
    o.ssdp.group = QHostAddress(QStringLiteral("127.0.41.60"));
    o.ssdp.bindAddress = QHostAddress(QStringLiteral("127.0.41.62"));
    o.ssdp.resendGap = std::chrono::milliseconds(10);
    o.ssdp.afterGap = std::chrono::milliseconds(5);
    o.ssdp.window = std::chrono::milliseconds(250);
    return std::make_unique<RemoteBrandDiscovery>(o);
  });
  auto c = open("-10");
  ASSERT_TRUE(c->supportsFind());
  run(c->findOnNetwork());
  ASSERT_EQ(c->hosts.size(), 1);
  EXPECT_EQ(c->hosts[0].ip, QStringLiteral("127.0.41.61"));
  EXPECT_EQ(c->hosts[0].displayLabel(), QStringLiteral("Den Roku"));
  EXPECT_EQ(c->hosts[0].reachable, true);
  EXPECT_EQ(c->discoveryStatus, QString::fromUtf8(kMergedStatus));
  c->applyHost(c->hosts[0]);
  EXPECT_EQ(c->ip, QStringLiteral("127.0.41.61"));
  EXPECT_EQ(c->tag, QStringLiteral("Den Roku"));
}

}  // namespace
}  // namespace remote_find_test
}  // namespace brelo::test

#include "remote_find_test.moc"
