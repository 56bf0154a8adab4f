// The KX-655 writes other than routing against loopback switches: preset
// load and names, port name and type, accounts, reboot, and what the form
// writes do before the first poll.
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "feature/devices/kx655/kx655_fixture.h"
#include "support/fake_app_shell.h"

using namespace brelo;
using namespace kx655_test;

namespace device_writes_test {

namespace kx655_writes_test {

QList<QByteArray> bodiesOf(const MatrixBench& bench, int unit, const char* command) {
  QList<QByteArray> out;
  for (const auto& w : bench.fake.unit(unit).writes)
    if (w.command == command) out << w.body;
  return out;
}

}  // namespace kx655_writes_test
using namespace kx655_writes_test;

TEST(Kx655Writes, FormWritesBeforeTheFirstPollAreRefusedAndSaid) {
  MatrixBench bench;
  ASSERT_TRUE(bench.fake.listen());
  bench.device->init();
  bench.device->settings()["options"]["switches"] = bench.switchList();
  ASSERT_EQ(test::run(bench.device->login(bench.device->item)), ConnResult::success);
  bench.fake.clearLog();
  PageContext page;
  QSignalSpy said(&page, &PageContext::messageRequested);
  QPointer<PageContext> context(&page);
  EXPECT_FALSE(test::run(bench.device->remoteSetPresetNames(bench.device->modes(), context)));
  EXPECT_FALSE(test::run(bench.device->manageAccount("delete", "user", std::nullopt, std::nullopt, context)));
  EXPECT_FALSE(bench.device->reboot());
  EXPECT_FALSE(test::run(bench.device->postSetting("_ds=1&_de=1", bench.fake.address(0), "sys_reboot", context)));
  EXPECT_TRUE(bench.fake.log().isEmpty());
  ASSERT_GE(said.count(), 3);
  EXPECT_EQ(said.first().first().toString(), "Switch status not read yet - please try again");
}

TEST(Kx655Writes, PresetNamesGoToEverySwitchInOrderEncoded) {
  MatrixBench bench;
  bench.start();
  test::FakeAppShell shell;
  Json modes = bench.device->modes();
  modes["2"]["name"] = "Big Room & Stage";
  PageContext page;
  QSignalSpy said(&page, &PageContext::messageRequested);
  const QList<bool> results = test::run(bench.device->sendPresetNames(modes, QPointer<PageContext>(&page)));
  ASSERT_EQ(results.size(), 16);
  EXPECT_FALSE(results.contains(false));
  for (int unit = 0; unit < 2; ++unit) {
    const QList<QByteArray> bodies = bodiesOf(bench, unit, "hdmi_hdmiPresetRename");
    ASSERT_EQ(bodies.size(), 8);
    EXPECT_EQ(bodies[0], "_ds=1&selPreset=1&presetRename=Preset1&_de=1");
    EXPECT_EQ(bodies[1], "_ds=1&selPreset=2&presetRename=Big%20Room%20%26%20Stage&_de=1");
    EXPECT_EQ(bench.fake.unit(unit).presetNames[1], "Big Room & Stage");
  }
  // Switch 1 first, then switch 2.
  EXPECT_EQ(bench.fake.log().first().unit, 0);
  EXPECT_EQ(bench.fake.log().last().unit, 1);
  EXPECT_EQ(said.last().first().toString(), "Command sent to all switches");
  for (const QList<QVariant>& message : said) EXPECT_NE(message.first().toString(), "Sending command...");
  // The sends run under the loading overlay, which is closed afterwards.
  ASSERT_FALSE(shell.bars.isEmpty());
  EXPECT_TRUE(shell.bars.first().loadingOverlay);
  EXPECT_EQ(shell.bars.first().text, "Sending command...");
  EXPECT_FALSE(shell.globalBarShowing());
  EXPECT_FALSE(bench.device->pauseTimer);
}

TEST(Kx655Writes, PortNameAndTypeGoToTheSwitchOfThePort) {
  MatrixBench bench;
  bench.start();
  // Global 26 is port 3 of the second switch.
  const auto result = test::run(bench.device->setPortMode("Main Screen", 26, "Output"));
  EXPECT_TRUE(result.success);
  EXPECT_EQ(result.switchId, 2);
  const QList<QByteArray> bodies = bodiesOf(bench, 1, "hdmi_hdmiportEdit");
  ASSERT_EQ(bodies.size(), 1);
  EXPECT_EQ(bodies[0], "_ds=1&portList=GE3&descp=Main%20Screen&modetype=Output&_de=1");
  EXPECT_TRUE(bodiesOf(bench, 0, "hdmi_hdmiportEdit").isEmpty());
  EXPECT_EQ(bench.entry(26)["outPort"], 2);
  EXPECT_EQ(bench.entry(26)["descp"], "Main Screen");
  const Json& vlan = bench.device->settings()["2"]["/cgi/get.cgi?cmd=hdmi_hdmiportVlan"]["data"];
  for (const Json& in : vlan["inputs"]) EXPECT_NE(in["inPort"], 2);
  EXPECT_EQ(vlan["outputs"][0]["outPort"], 2);  // sorted in
  EXPECT_EQ(bench.device->settings()["2"]["/cgi/get.cgi?cmd=hdmi_hdmiport"]["data"]["ports"][2]["modetype"],
            "lang('hdmi','txtHdmiOutput')");
  // The switch has it: the next poll agrees.
  test::run(bench.device->getAllSettings());
  EXPECT_EQ(bench.entry(26)["outPort"], 2);
  EXPECT_EQ(bench.entry(26)["descp"], "Main Screen");

  // Unknown ports and a switch that refuses are reported.
  EXPECT_EQ(test::run(bench.device->setPortMode("x", 400, "Input")).error, "Port not found in any switch");
  bench.fake.unit(0).overrides["hdmi_hdmiportEdit"] = test::HttpFakeResponse::text(500, "{}");
  const auto refused = test::run(bench.device->setPortMode("Desk", 4, "Output"));
  EXPECT_FALSE(refused.success);
  EXPECT_FALSE(refused.error.isEmpty());
}

TEST(Kx655Writes, AccountsTravelEncrypted) {
  MatrixBench bench;
  bench.start();
  DebugLog::clearRecent();
  EXPECT_TRUE(test::run(bench.device->manageAccount("add", "night shift", QStringLiteral("p+w/d=1"), QStringLiteral("1"))));
  const QList<QByteArray> adds = bodiesOf(bench, 0, "sys_acctAdd");
  ASSERT_EQ(adds.size(), 1);
  EXPECT_TRUE(adds[0].startsWith("_ds=1&userName=night%20shift&password="));
  EXPECT_TRUE(adds[0].endsWith("&confirmPassword=&priv=1&_de=1"));
  EXPECT_FALSE(adds[0].contains("p+w/d=1"));
  EXPECT_EQ(bench.fake.unit(0).lastClearPassword, "p+w/d=1");
  EXPECT_FALSE(DebugLog::contains("p+w/d=1"));
  ASSERT_EQ(bench.fake.unit(0).accounts.size(), 3U);
  EXPECT_EQ(bench.device->settings()["1"]["/cgi/get.cgi?cmd=sys_acct"]["data"]["users"].back()["user"], "night shift");

  EXPECT_TRUE(test::run(bench.device->manageAccount("delete", "night shift")));
  EXPECT_EQ(bodiesOf(bench, 0, "sys_acctDel").value(0), "_ds=1&user=night%20shift&_de=1");
  EXPECT_EQ(bench.fake.unit(0).accounts.size(), 2U);
  EXPECT_FALSE(test::run(bench.device->manageAccount("rename", "user")));

  // Without a modulus the password is not sent at all.
  bench.device->modulus.clear();
  const size_t before = bench.fake.unit(0).writes.size();
  EXPECT_FALSE(test::run(bench.device->manageAccount("edit", "user", QStringLiteral("clear"), QStringLiteral("15"))));
  EXPECT_EQ(bench.fake.unit(0).writes.size(), before);
}

// A switch that hands out no RSA modulus is logged in with the password as
// typed, but an account change never sends one in the clear: it is refused,
// and the page says why rather than nothing happening.
TEST(Kx655Writes, AccountPasswordsForASwitchWithoutAnRsaKeyAreRefusedAndSaid) {
  MatrixBench bench(1);
  bench.fake.emptyModulus = true;
  bench.start();
  ASSERT_TRUE(bench.fake.unit(0).loggedIn);
  EXPECT_EQ(bench.fake.unit(0).lastClearPassword, "s3cret-pass");
  EXPECT_TRUE(bench.device->modulus.isEmpty());
  PageContext page;
  QSignalSpy said(&page, &PageContext::messageRequested);
  QPointer<PageContext> context(&page);
  const size_t before = bench.fake.unit(0).writes.size();
  for (const char* action : {"add", "edit"}) {
    SCOPED_TRACE(action);
    said.clear();
    EXPECT_FALSE(test::run(bench.device->manageAccount(action, "user", QStringLiteral("new-pass"), QStringLiteral("1"), context)));
    EXPECT_EQ(bench.fake.unit(0).writes.size(), before);
    ASSERT_EQ(said.count(), 1);
    EXPECT_EQ(said.first().first().toString(),
              "Account not changed: the switch gave no key to encrypt the password, so the password was not sent.");
  }
  EXPECT_EQ(bench.device->settings()["1"]["/cgi/get.cgi?cmd=sys_acct"]["data"]["users"].size(), 2U) << "nothing added locally";
  // A delete carries no password and still goes.
  said.clear();
  EXPECT_TRUE(test::run(bench.device->manageAccount("delete", "user", std::nullopt, std::nullopt, context)));
  EXPECT_EQ(bodiesOf(bench, 0, "sys_acctDel").value(0), "_ds=1&user=user&_de=1");
  EXPECT_EQ(said.count(), 0);
}

TEST(Kx655Writes, PresetLoadAndReboot) {
  MatrixBench bench;
  bench.fake.route(0, 3, 1, 14);  // preset 3 of switch 1
  bench.fake.route(1, 1, 0, 12);  // switch 2 runs a route; its preset 3 is empty
  bench.start();
  EXPECT_TRUE(test::run(bench.device->loadModeOnPressed(2)));
  EXPECT_EQ(bench.device->activeMode(), 3);
  EXPECT_EQ(bench.entry(14)["input"], 1);
  EXPECT_FALSE(bench.entry(36).contains("input"));
  // Each switch gets its own preset, the empty one too.
  EXPECT_EQ(bodiesOf(bench, 0, "hdmi_hdmiportVlanEdit").value(0), "_ds=1&mode=3&&outport1_14=on&presets=3&_de=1");
  EXPECT_EQ(bodiesOf(bench, 1, "hdmi_hdmiportVlanEdit").value(0), "_ds=1&mode=3&&presets=3&_de=1");
  EXPECT_EQ(bench.fake.unit(1).activeMode, 3);

  Json list = bench.switchList();
  list.push_back(kx655::switchEntry(3, "999.999.999.999", "Spare", 24));
  bench.device->settings()["options"]["switches"] = list;
  DebugLog::clearRecent();
  EXPECT_TRUE(bench.device->reboot());
  EXPECT_TRUE(test::waitUntil([&] { return bench.fake.unit(0).reboots == 1 && bench.fake.unit(1).reboots == 1; }));
  EXPECT_EQ(bodiesOf(bench, 0, "sys_reboot").value(0), "{\"_ds=1&empty=1&_de=1\":{}}");
  EXPECT_TRUE(DebugLog::contains("Skipping reboot for switch 3 (demo mode or invalid IP)"));
}

TEST(Kx655Writes, ALogoutRightAfterARebootWaitsForIt) {
  MatrixBench bench;
  bench.start();
  ASSERT_TRUE(bench.device->reboot());
  // The page closes at once and logs out of every switch.
  test::run(bench.device->logout());
  EXPECT_EQ(bench.fake.unit(0).reboots, 1);
  EXPECT_EQ(bench.fake.unit(1).reboots, 1);
}

}  // namespace device_writes_test
