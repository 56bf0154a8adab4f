// The Dante controller device: login without traffic, addresses from the
// discovery, bulk runs through a fresh applier, dispose.
#include <gtest/gtest.h>

#include "fakes/arc_device_fake.h"
#include "feature/devices/remotes/dante/device.h"
#include "services/mdns/memory_browser.h"
#include "support/test_support.h"
#include "dante_test_support.h"

using namespace brelo;
using namespace brelo::remotes::dante;
using brelo::test::ArcDeviceFake;
using brelo::test::run;

namespace device_test {

TEST(DanteDevice, LogsInWithoutTrafficAndAppliesToManualDevices) {
  mdns::MemoryMdnsNetwork net;
  ArcDeviceFake fake({QStringLiteral("127.0.120.30")}, {QStringLiteral("Amp")}, 4);
  ASSERT_TRUE(fake.listenArc());
  Device device(net.factory());
  DeviceItem record;
  record.kxId = QStringLiteral("-15");
  record.tag = QStringLiteral("Dante");
  EXPECT_EQ(run(device.login(record)), ConnResult::success);
  EXPECT_EQ(device.item.tag, QStringLiteral("Dante"));
  EXPECT_EQ(device.discovery()->phase(), DanteDiscoveryPhase::idle);
  device.client()->setTimings(dante_test::shortTimings());

  DanteDiscoveredDevice amp;
  amp.name = QStringLiteral("Amp");
  amp.ip = QStringLiteral("127.0.120.30");
  DanteDiscoveredDevice noIp;
  noIp.name = QStringLiteral("NoIp");
  noIp.ip = QString();
  device.discovery()->seedManualDevices({amp, noIp});
  EXPECT_EQ(device.resolveDeviceIp(QStringLiteral("Amp")), QStringLiteral("127.0.120.30"));
  EXPECT_EQ(device.resolveDeviceIp(QStringLiteral("amp")), std::nullopt);
  EXPECT_EQ(device.resolveDeviceIp(QStringLiteral("NoIp")), std::nullopt);

  device.protocolVersion = DanteProtocolVersion::v4_2_1_3;
  DanteRoutePreset preset;
  preset.routes = {{"Amp", 2, "Mic", "01", std::nullopt}, {"NoIp", 1, "Mic", "01", std::nullopt}};
  const auto res = run(device.applyPresetRoutes(preset));
  EXPECT_EQ(res.okCount(), 1);
  EXPECT_EQ(res.items[1].error, QStringLiteral("No IP for RX NoIp"));
  EXPECT_EQ(fake.unit(0).requests.first().bytes.mid(6, 2), QByteArray("\x30\x10", 2));
  EXPECT_EQ(fake.unit(0).subscriptions.value(2), (ArcDeviceFake::Subscription{"01", "Mic"}));
  const auto cleared = run(device.clearRoutes({{"Amp", 2, "Mic", "01", std::nullopt}}));
  EXPECT_EQ(cleared.items[0].confidence, DanteSubConfidence::verified);

  device.dispose();
  EXPECT_TRUE(device.discovery()->isDisposed());
  ASSERT_TRUE(brelo::test::waitUntil([&] { return device.client()->isClosed(); }));
  const auto after = run(device.applyRoutes({{"Amp", 1, "Mic", "01", std::nullopt}}));
  EXPECT_EQ(after.items[0].error, QStringLiteral("DanteSubscriptionClient is closed"));
}

}  // namespace device_test
