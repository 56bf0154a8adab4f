#include <gtest/gtest.h>

#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>

#include "services/mdns/avahi_browser.h"
#include "services/mdns/memory_browser.h"
#include "support/test_support.h"

using namespace brelo;
using namespace brelo::mdns;
using namespace std::chrono_literals;

namespace mdns_browser_test {

namespace {

// What a discovery does with a browser: resolve what is found, keep what is
// resolved, forget what is removed.
struct MdnsConsumer {
  explicit MdnsConsumer(MdnsBrowser& b) : browser(b) {
    QObject::connect(&browser, &MdnsBrowser::serviceFound, &browser, [this](const MdnsService& s) {
      events << QStringLiteral("found ") + s.name;
      browser.resolve(s);
    });
    QObject::connect(&browser, &MdnsBrowser::serviceResolved, &browser, [this](const MdnsService& s) {
      events << QStringLiteral("resolved ") + s.name;
      resolved[s.name] = s;
    });
    QObject::connect(&browser, &MdnsBrowser::serviceRemoved, &browser, [this](const MdnsService& s) {
      events << QStringLiteral("removed ") + s.name;
      resolved.remove(s.name);
    });
  }
  MdnsBrowser& browser;
  QStringList events;
  QMap<QString, MdnsService> resolved;
};

MdnsService mdnsService(const char* name, const char* type, QStringList addresses, QMap<QString, QString> txt = {}) {
  MdnsService s;
  s.name = QString::fromUtf8(name);
  s.type = QString::fromLatin1(type);
  s.host = s.name.toLower().replace(QLatin1Char(' '), QLatin1Char('-')) + QStringLiteral(".local");
  s.port = 4440;
  s.addresses = std::move(addresses);
  s.txt = std::move(txt);
  return s;
}

}  // namespace

TEST(MemoryMdns, ABrowseFindsResolvesAndRemovesServicesOfItsTypeOnly) {
  MemoryMdnsNetwork network;
  network.announce(
      mdnsService("Rack A", "_netaudio-arc._udp", {"127.0.61.20", "::1"}, {{"router_vers", "4.2.1"}, {"bare", ""}}));
  network.announce(mdnsService("Living Room", "_companion-link._tcp", {"127.0.61.30"}));
  std::unique_ptr<MdnsBrowser> browser = network.factory()();
  MdnsConsumer consumer(*browser);

  const MdnsStartResult started = test::run(browser->start(QStringLiteral("_netaudio-arc._udp")));
  ASSERT_TRUE(started.ok);
  EXPECT_TRUE(consumer.events.isEmpty());  // events come later, from the event loop
  ASSERT_TRUE(test::waitUntil([&] { return consumer.resolved.contains("Rack A"); }));
  const MdnsService& rack = consumer.resolved["Rack A"];
  EXPECT_EQ(rack.type, "_netaudio-arc._udp");
  EXPECT_EQ(rack.domain, "local");
  EXPECT_EQ(rack.host, "rack-a.local");
  EXPECT_EQ(rack.port, 4440);
  EXPECT_EQ(rack.addresses, (QStringList{"127.0.61.20", "::1"}));
  EXPECT_EQ(rack.txt.value("router_vers"), "4.2.1");
  EXPECT_TRUE(rack.txt.contains("bare"));

  network.announce(mdnsService("Stage Box", "_netaudio-arc._udp", {"127.0.61.21"}));
  network.withdraw(mdnsService("Rack A", "_netaudio-arc._udp", {}));
  ASSERT_TRUE(test::waitUntil([&] { return consumer.events.size() == 5; }));
  EXPECT_EQ(consumer.events, (QStringList{"found Rack A", "resolved Rack A", "found Stage Box", "removed Rack A",
                                          "resolved Stage Box"}));
  EXPECT_EQ(consumer.resolved.keys(), QStringList{"Stage Box"});
  EXPECT_EQ(network.resolveRequests(), 2);

  // A re-announce with new data is resolved again, not found again.
  network.announce(mdnsService("Stage Box", "_netaudio-arc._udp", {"127.0.61.23"}));
  ASSERT_TRUE(test::waitUntil([&] { return consumer.events.size() == 6; }));
  EXPECT_EQ(consumer.events.last(), "resolved Stage Box");
  EXPECT_EQ(consumer.resolved["Stage Box"].addresses, QStringList{"127.0.61.23"});

  // Stopped: nothing more reaches the consumer, while another browse still sees the network.
  browser->stop();
  EXPECT_FALSE(browser->isRunning());
  network.announce(mdnsService("Late", "_netaudio-arc._udp", {"127.0.61.22"}));
  std::unique_ptr<MdnsBrowser> other = network.factory()();
  QSignalSpy found(other.get(), &MdnsBrowser::serviceFound);
  ASSERT_TRUE(test::run(other->start(QStringLiteral("_netaudio-arc._udp"))).ok);
  ASSERT_TRUE(test::waitUntil([&] { return found.size() == 2; }));
  EXPECT_EQ(consumer.events.size(), 6);
}

TEST(MemoryMdns, AStartTheNetworkRefusesFailsWithItsText) {
  MemoryMdnsNetwork network;
  network.setStartError(QString::fromLatin1(kNoDaemonText));
  std::unique_ptr<MdnsBrowser> browser = network.factory()();
  const MdnsStartResult r = test::run(browser->start(QStringLiteral("_companion-link._tcp")));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, kNoDaemonText);
  EXPECT_FALSE(browser->isRunning());
}

// The Avahi backend is pointed at a system bus of the test's own (nothing
// there, or a listener that never answers), whatever runs on the machine;
// nothing is ever sent to the network.
class AvahiMdns : public ::testing::Test {
 protected:
  static QString busPath() {
    static const QString path = [] {
      const QString dir =
          QDir::temp().filePath(QStringLiteral("brelo-mdns-%1").arg(QCoreApplication::applicationPid()));
      QDir().mkpath(dir);
      return dir + QStringLiteral("/system_bus_socket");
    }();
    return path;
  }
  static void SetUpTestSuite() {
    // D-Bus reads the address once per process: every test here uses the same one.
    setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + busPath()).toLocal8Bit().constData(), 1);
  }
  static void TearDownTestSuite() { QDir(QFileInfo(busPath()).path()).removeRecursively(); }
  void SetUp() override {
    QDir().mkpath(QFileInfo(busPath()).path());
    QFile::remove(busPath());
  }
  void TearDown() override { QFile::remove(busPath()); }
};

TEST_F(AvahiMdns, WithoutADaemonAStartFailsWithAClearText) {
  AvahiMdnsBrowser browser;
  browser.setStartTimeout(3s);
  QSignalSpy found(&browser, &MdnsBrowser::serviceFound);
  const MdnsStartResult r = test::run(browser.start(QStringLiteral("_companion-link._tcp")));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, kNoDaemonText);
  EXPECT_FALSE(browser.isRunning());
  browser.resolve(MdnsService{});  // harmless when not running
  browser.stop();
  EXPECT_TRUE(found.isEmpty());
}

TEST_F(AvahiMdns, ADaemonThatNeverAnswersFailsTheStartInItsTimeAndBlocksNothing) {
  QLocalServer bus;  // takes the connection and never says a word
  ASSERT_TRUE(bus.listen(busPath()));
  QList<QLocalSocket*> held;
  QObject::connect(&bus, &QLocalServer::newConnection, &bus, [&] {
    while (QLocalSocket* s = bus.nextPendingConnection()) held << s;
  });
  AvahiMdnsBrowser browser;
  browser.setStartTimeout(300ms);
  const MdnsStartResult r = test::run(browser.start(QStringLiteral("_netaudio-arc._udp")));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, kNoAnswerText);
  EXPECT_FALSE(browser.isRunning());
  EXPECT_TRUE(test::waitUntil([&] { return !held.isEmpty(); }));  // it did reach the listener

  // Stopped while it waits: the start ends at once with its own text.
  AvahiMdnsBrowser second;
  second.setStartTimeout(60s);
  std::optional<MdnsStartResult> pending;
  auto waiting = [](AvahiMdnsBrowser& b, std::optional<MdnsStartResult>& out) -> QCoro::Task<void> {
    out = co_await b.start(QStringLiteral("_netaudio-chan._udp"));
  };
  QCoro::Task<void> task = waiting(second, pending);
  second.stop();
  ASSERT_TRUE(test::waitUntil([&] { return pending.has_value(); }));
  EXPECT_EQ(pending->error, kStoppedText);

  // The listener goes: the stuck calls return, and the next start gets its answer.
  for (QLocalSocket* s : held) s->abort();
  bus.close();
  QFile::remove(busPath());
  AvahiMdnsBrowser third;
  third.setStartTimeout(30s);
  const MdnsStartResult again = test::run(third.start(QStringLiteral("_netaudio-cmc._udp")));
  EXPECT_EQ(again.error, kNoDaemonText);
}

}  // namespace mdns_browser_test
