// Discovery over the in-memory mDNS network: merging the three service
// types, manual devices, refresh and the phases.
#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "feature/devices/remotes/dante/dante_discovery.h"
#include "services/mdns/memory_browser.h"
#include "support/test_support.h"

using namespace brelo;
using namespace brelo::remotes::dante;
using brelo::mdns::MdnsService;
using brelo::mdns::MemoryMdnsNetwork;
using brelo::test::run;
using brelo::test::waitUntil;

namespace discovery_test {

namespace {

MdnsService svc(const char* type, const QString& name, QStringList addresses, QMap<QString, QString> txt = {},
                quint16 port = 4440) {
  MdnsService s;
  s.name = name;
  s.type = QString::fromLatin1(type);
  s.domain = QStringLiteral("local");
  s.port = port;
  s.addresses = std::move(addresses);
  s.txt = std::move(txt);
  return s;
}

const DanteDiscoveredDevice* find(const QList<DanteDiscoveredDevice>& list, const QString& name) {
  for (const auto& d : list)
    if (d.name == name) return &d;
  return nullptr;
}

struct DiscoveryBench {
  DiscoveryBench() : discovery(net.factory()) {}
  // The last list emitted, once it satisfies `cond`.
  bool waitFor(const std::function<bool(const QList<DanteDiscoveredDevice>&)>& cond) {
    return waitUntil([&] { return cond(last); });
  }
  MemoryMdnsNetwork net;
  DanteDiscovery discovery;
  QList<DanteDiscoveredDevice> last;
  QMetaObject::Connection c = QObject::connect(&discovery, &DanteDiscovery::devicesChanged,
                                               [this](const QList<DanteDiscoveredDevice>& l) { last = l; });
};

}  // namespace

TEST(DanteDiscovery, MergesTheThreeServiceTypesIntoOneRecord) {
  DiscoveryBench b;
  b.net.announce(svc(kDanteChanService, QStringLiteral("Out 1@Rack@Left"), {"fe80::1%eth0", "10.0.0.7"},
                     {{"id", "3"}, {"rate", "48000"}}));
  b.net.announce(svc(kDanteChanService, QStringLiteral("Out 2@Rack@Left"), {}, {{"id", "x"}, {"rate", "96k"}}));
  b.net.announce(svc(kDanteChanService, QStringLiteral("Out 0@Rack@Left"), {}, {{"id", "1"}}));
  b.net.announce(svc(kDanteChanService, QStringLiteral("NoAt"), {"10.0.0.9"}, {{"id", "1"}}));
  b.net.announce(svc(kDanteArcService, QStringLiteral("Rack@Left"), {"fe80::2%eth0"}, {{"router_vers", "4.2.1.3"}}, 4455));
  b.net.announce(svc(kDanteCmcService, QStringLiteral("Rack@Left"), {"10.0.0.7"},
                     {{"mf", "Maker"}, {"manufacturer", "Other"}, {"model", "M8"}}));
  run(b.discovery.start());
  EXPECT_EQ(b.discovery.phase(), DanteDiscoveryPhase::scanning);
  ASSERT_TRUE(b.waitFor([](const auto& l) {
    const auto* d = find(l, QStringLiteral("Rack@Left"));
    return d && d->channels.size() == 3 && d->model && d->routerVers;
  }));
  ASSERT_EQ(b.last.size(), 1);  // the channel without "@" is ignored
  const DanteDiscoveredDevice& d = b.last[0];
  EXPECT_EQ(d.ip, QStringLiteral("10.0.0.7"));  // IPv6-only announcements keep the address
  EXPECT_EQ(d.arcPort, 4455);
  EXPECT_EQ(d.routerVers, QStringLiteral("4.2.1.3"));
  EXPECT_EQ(d.manufacturer, QStringLiteral("Maker"));
  EXPECT_EQ(d.model, QStringLiteral("M8"));
  QStringList names;
  for (const auto& c : d.channels) names << c.name;
  EXPECT_EQ(names, (QStringList{"Out 2", "Out 0", "Out 1"}));  // absent id sorts as 0
  EXPECT_EQ(d.channels[0].id, std::nullopt);
  EXPECT_EQ(d.channels[0].sampleRate, std::nullopt);
  EXPECT_EQ(d.channels[2].sampleRate, 48000);

  // A second announcement of a channel keeps one entry, the later values winning.
  const DanteDiscoveredDevice again = DanteDiscovery::mergeService(
      d, QString::fromLatin1(kDanteChanService),
      svc(kDanteChanService, QStringLiteral("Out 1@Rack@Left"), {"10.0.0.7"}, {{"id", "5"}, {"rate", "44100"}}));
  ASSERT_EQ(again.channels.size(), 3);
  EXPECT_EQ(again.channels.last().id, 5);
  EXPECT_EQ(again.channels.last().sampleRate, 44100);
}

TEST(DanteDiscovery, StartFailureStartAgainAndPhases) {
  DiscoveryBench b;
  QList<DanteDiscoveryPhase> phases;
  QObject::connect(&b.discovery, &DanteDiscovery::phaseChanged, [&](DanteDiscoveryPhase p) { phases << p; });
  b.net.setStartError(QStringLiteral("mDNS is not available: the Avahi daemon is not running."));
  try {
    run(b.discovery.start());
    ADD_FAILURE();
  } catch (const DanteDiscoveryError& e) {
    EXPECT_EQ(e.text, QStringLiteral("mDNS is not available: the Avahi daemon is not running."));
  }
  EXPECT_EQ(b.discovery.phase(), DanteDiscoveryPhase::error);
  EXPECT_EQ(b.discovery.error(), QStringLiteral("mDNS is not available: the Avahi daemon is not running."));
  b.net.setStartError(QString());
  run(b.discovery.start());
  EXPECT_EQ(b.discovery.phase(), DanteDiscoveryPhase::scanning);
  EXPECT_EQ(b.discovery.error(), std::nullopt);
  run(b.discovery.start());  // already scanning: nothing
  b.discovery.stop();
  ASSERT_TRUE(waitUntil([&] { return phases.size() == 5; }));
  EXPECT_EQ(phases, (QList<DanteDiscoveryPhase>{DanteDiscoveryPhase::starting, DanteDiscoveryPhase::error,
                                                DanteDiscoveryPhase::starting, DanteDiscoveryPhase::scanning,
                                                DanteDiscoveryPhase::stopped}));
}

TEST(DanteDiscovery, ManualDevicesSurviveRefreshAndSeedKeepsKnownData) {
  DiscoveryBench b;
  b.net.announce(svc(kDanteArcService, QStringLiteral("Stage"), {"10.0.0.2"}, {{"router_vers", "4.4.1.3"}}));
  b.net.announce(svc(kDanteChanService, QStringLiteral("In 1@Stage"), {"10.0.0.2"}, {{"id", "1"}}));
  b.net.announce(svc(kDanteArcService, QStringLiteral("other"), {"10.0.0.3"}));
  run(b.discovery.start());
  ASSERT_TRUE(b.waitFor([](const auto& l) { return l.size() == 2 && find(l, "Stage") && !find(l, "Stage")->channels.isEmpty(); }));

  DanteDiscoveredDevice seed;
  seed.name = QStringLiteral("Stage");
  DanteDiscoveredDevice fresh;
  fresh.name = QStringLiteral("amp");
  fresh.ip = QStringLiteral("10.0.0.9");
  b.discovery.seedManualDevices({seed, fresh, DanteDiscoveredDevice{}});
  auto list = b.discovery.devices();
  ASSERT_EQ(list.size(), 3);
  EXPECT_EQ(list[0].name, QStringLiteral("amp"));  // lower-cased order
  const auto* stage = find(list, QStringLiteral("Stage"));
  EXPECT_TRUE(stage->manual);
  EXPECT_EQ(stage->ip, QStringLiteral("10.0.0.2"));  // no address given: the known one stays
  EXPECT_EQ(stage->routerVers, QStringLiteral("4.4.1.3"));
  EXPECT_EQ(stage->channels.size(), 1);

  b.discovery.upsertManual(QStringLiteral("Stage"), QStringLiteral("10.0.0.20"));
  b.net.withdraw(svc(kDanteArcService, QStringLiteral("other"), {}));
  run(b.discovery.refresh());
  list = b.discovery.devices();
  ASSERT_EQ(list.size(), 2);  // "other" went with the refresh
  EXPECT_TRUE(find(list, QStringLiteral("Stage"))->manual);
  EXPECT_EQ(find(list, QStringLiteral("Stage"))->channels.size(), 1);
  EXPECT_EQ(b.discovery.phase(), DanteDiscoveryPhase::scanning);
  b.discovery.remove(QStringLiteral("amp"));
  EXPECT_EQ(b.discovery.devices().size(), 1);
}

TEST(DanteDiscovery, AnnouncedNamesAndChannelsPastTheBoundsAreNotTaken) {
  DiscoveryBench b;
  run(b.discovery.start());
  const int devices = kMaxDanteDevices + 30;
  const int channels = kMaxDanteChannels + 20;
  for (int i = 0; i < channels; ++i)
    b.net.announce(svc(kDanteChanService, QStringLiteral("Ch %1@Dev 0").arg(i), {"10.0.0.7"}, {{"id", QString::number(i)}}));
  for (int i = 0; i < devices; ++i)
    b.net.announce(svc(kDanteArcService, QStringLiteral("Dev %1").arg(i), {"10.0.1.1"}));
  ASSERT_TRUE(waitUntil([&] { return b.net.resolveRequests() == devices + channels; }, std::chrono::seconds(20)));
  // Every answer asked for so far is delivered before this.
  bool drained = false;
  QMetaObject::invokeMethod(&b.net, [&] { drained = true; }, Qt::QueuedConnection);
  ASSERT_TRUE(waitUntil([&] { return drained; }));
  const QList<DanteDiscoveredDevice> list = b.discovery.devices();
  EXPECT_EQ(list.size(), kMaxDanteDevices);
  const DanteDiscoveredDevice* first = find(list, QStringLiteral("Dev 0"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->channels.size(), kMaxDanteChannels);
  // What the user enters still goes in.
  b.discovery.upsertManual(QStringLiteral("amp"), QStringLiteral("10.0.0.9"));
  EXPECT_EQ(b.discovery.devices().size(), kMaxDanteDevices + 1);
}

TEST(DanteDiscovery, EmitsLaterAndNothingAfterDispose) {
  DiscoveryBench b;
  QSignalSpy spy(&b.discovery, &DanteDiscovery::devicesChanged);
  b.discovery.upsertManual(QStringLiteral("x"), QStringLiteral("10.0.0.1"));
  EXPECT_EQ(spy.count(), 0);  // never from inside the call
  ASSERT_TRUE(spy.wait(2000));
  b.discovery.upsertManual(QStringLiteral("y"), QStringLiteral("10.0.0.2"));
  b.discovery.dispose();
  b.discovery.dispose();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(spy.count(), 1);
}

}  // namespace discovery_test
