#include <gtest/gtest.h>

#include "common/json.h"
#include "fakes/poe_switch_fake.h"
#include "feature/devices/kx325/constants.h"
#include "feature/devices/kx325/device.h"
#include "feature/devices/kx325/routing_wizard.h"
#include "support/test_support.h"

using namespace std::chrono_literals;
using brelo::Json;
using brelo::kx325::Device;
using brelo::kx325::PortKind;
using brelo::kx325::RoutingWizard;
using brelo::test::PoeSwitchFake;
using brelo::test::run;
namespace routing_wizard_test {

namespace prop = brelo::kx325::prop;

namespace {

// A fresh KX-254 record whose switches sit on 127.0.74.21 and .22.
struct WizardBench {
  explicit WizardBench(bool answer = true)
      : fake(PoeSwitchFake::loopbackAddresses(QStringLiteral("127.0.74.21"), 2)), device(std::make_shared<Device>()) {
    fake.unit(0).ports = 48;
    fake.unit(1).user = QStringLiteral("sw2");
    fake.unit(1).password = QStringLiteral("pw2");
    device->item.id = 7;
    device->item.kxId = QStringLiteral("254");
    device->item.tag = QStringLiteral("Rack");
    device->item.ipaddr = fake.address(0);
    device->item.username = QStringLiteral("admin");
    device->item.password = QStringLiteral("admin");
    device->vlanJobGap = 5ms;
    device->recordSaver = [this](brelo::DeviceItem r) -> QCoro::Task<bool> {
      stored << r;
      co_return storeAnswer;
    };
    device->init();
    wizard = std::make_unique<RoutingWizard>(device, [this, answer](QString q) -> QCoro::Task<std::optional<bool>> {
      questions << q;
      co_return answer;
    });
    QObject::connect(wizard.get(), &RoutingWizard::closeRequested, [this] { ++closes; });
    QObject::connect(wizard.get(), &RoutingWizard::message, [this](const QString& m) { messages << m; });
  }

  // Two switches: 48 ports with input 1, outputs 5 and 6, link 48; 24 ports
  // with input 2, output 3, link 24.
  void fillSteps() {
    run(wizard->pickCount(2));
    ASSERT_EQ(wizard->currentStep, 1);
    ASSERT_EQ(wizard->rows.size(), 2u);
    const QStringList ports{"48", "24"};
    const QStringList ips{fake.address(0), fake.address(1)};
    const QStringList users{"admin", "sw2"}, pws{"admin", "pw2"}, tx{"1", "1"}, rx{"2", "1"}, links{"1", "1"};
    for (int s = 0; s < 2; ++s) {
      wizard->editPorts(s, ports[s]);
      wizard->editProperty(s, prop::address, ips[s]);
      wizard->editProperty(s, prop::username, users[s]);
      wizard->editProperty(s, prop::password, pws[s]);
      wizard->editProperty(s, prop::txCount, tx[s]);
      wizard->editProperty(s, prop::rxCount, rx[s]);
      wizard->editProperty(s, prop::linkCount, links[s]);
    }
    run(wizard->continuePressed());
    ASSERT_EQ(wizard->currentStep, 2);
    const QStringList ins{"1", "2"}, outs{"5", "6", "3"}, ls{"48", "24"};
    for (int g = 0; g < 2; ++g) wizard->editPort(PortKind::input, g, ins[g]);
    for (int g = 0; g < 3; ++g) wizard->editPort(PortKind::output, g, outs[g]);
    for (int g = 0; g < 2; ++g) wizard->editPort(PortKind::link, g, ls[g]);
    run(wizard->continuePressed());
    ASSERT_EQ(wizard->currentStep, 3);
  }

  PoeSwitchFake fake;
  std::shared_ptr<Device> device;
  std::unique_ptr<RoutingWizard> wizard;
  QList<brelo::DeviceItem> stored;
  bool storeAnswer = true;
  QStringList questions;
  QStringList messages;
  int closes = 0;
};

std::pair<quint32, quint32> vlanOf(PoeSwitchFake& fake, int unit, int vid) {
  const auto& v = fake.unit(unit).vlans;
  const auto it = v.find(vid);
  return it == v.end() ? std::pair<quint32, quint32>{0xffffffffu, 0xffffffffu} : it->second;
}

}  // namespace

TEST(Kx325Wizard, TwoSwitchesGetTheirVlansAndTheRouterIsApplied) {
  WizardBench b;
  ASSERT_TRUE(b.fake.listen());
  b.fillSteps();
  const Json& router = b.wizard->settings["settings"];
  ASSERT_EQ(router["inputs"].size(), 2u);
  EXPECT_EQ(router["inputs"][1]["vid"], 202);
  EXPECT_EQ(router["inputs"][1]["position"], 1);
  EXPECT_EQ(router["outputs"][2]["switchId"], "2");

  // Nothing on the switches yet: every line is red and the step incomplete.
  const auto before = run(b.wizard->checkVLANsExist(1));
  ASSERT_EQ(before.size(), 1);
  EXPECT_FALSE(before[0].vlanExists);
  EXPECT_FALSE(b.wizard->stepCompleted[3]);

  EXPECT_TRUE(run(b.wizard->createVlans()));
  // Each switch holds both VLANs; an input's own port only on its own switch.
  EXPECT_EQ(vlanOf(b.fake, 0, 101), (std::pair<quint32, quint32>{1u, 0u}));
  EXPECT_EQ(vlanOf(b.fake, 0, 202), (std::pair<quint32, quint32>{0u, 0u}));
  EXPECT_EQ(vlanOf(b.fake, 1, 101), (std::pair<quint32, quint32>{0u, 0u}));
  EXPECT_EQ(vlanOf(b.fake, 1, 202), (std::pair<quint32, quint32>{2u, 0u}));
  for (const auto& w : b.fake.writesTo(QStringLiteral("/clientcookie/vlan_create.cgi")))
    EXPECT_EQ(w.cookieUser, w.unit == 0 ? QStringLiteral("admin") : QStringLiteral("sw2"));

  for (int s = 1; s <= 2; ++s) {
    const auto after = run(b.wizard->checkVLANsExist(s));
    ASSERT_EQ(after.size(), 1);
    EXPECT_TRUE(after[0].vlanExists) << s;
  }
  EXPECT_EQ(b.wizard->refreshCounts, (QList<int>{2, 1}));
  // Found once, a switch is not read again.
  const int reads = static_cast<int>(b.fake.log().size());
  run(b.wizard->checkVLANsExist(2));
  EXPECT_EQ(static_cast<int>(b.fake.log().size()), reads);

  run(b.wizard->continuePressed());
  EXPECT_EQ(b.questions.last(), QString::fromLatin1(brelo::kx325::wizard::kApplyQuestion));
  EXPECT_EQ(b.closes, 1);
  const Json& p = b.device->ports();
  EXPECT_EQ(p.size(), 72u);
  EXPECT_EQ(b.device->portCount, 72);
  EXPECT_EQ(p["1"]["type"], "Tx");
  EXPECT_EQ(p["1"]["name"], "Input 1");
  EXPECT_EQ(p["6"]["name"], "Output 2");
  EXPECT_EQ(p["48"]["type"], "");  // a link port stays unmarked
  EXPECT_EQ(p["49"]["vid"], 201);
  EXPECT_EQ(p["50"]["name"], "Input 2");
  EXPECT_EQ(p["50"]["position"], 1);
  EXPECT_EQ(p["51"]["name"], "Output 3");
  EXPECT_EQ(b.device->routerBlock()["routingEnabled"], true);
  EXPECT_EQ(b.device->settings()["2"]["/en/vlan.cgi?act=modify&VID=101"]["PortMask"], Json::array({"0", "0"}));
  EXPECT_EQ(b.device->settings()["1"]["/en/poe_summary.htm"]["MaxPortNo"], 48);
  EXPECT_EQ(b.device->inputPorts, (QStringList{"1", "50"}));
  ASSERT_EQ(b.stored.size(), 1);
  EXPECT_EQ(brelo::jsonDecode(b.stored[0].portnamelist).size(), 72u);
  EXPECT_TRUE(b.messages.isEmpty());
}

TEST(Kx325Wizard, AnApplyWhoseRecordIsNotStoredSaysSo) {
  WizardBench b;
  ASSERT_TRUE(b.fake.listen());
  b.storeAnswer = false;
  b.fillSteps();
  run(b.wizard->continuePressed());
  EXPECT_EQ(b.closes, 1);
  EXPECT_TRUE(b.wizard->storeFailed);
  EXPECT_EQ(b.messages, QStringList{QString::fromLatin1(brelo::kx325::wizard::kNotStored) + "Rack"});
}

TEST(Kx325Wizard, FinishingWithoutAChangeStoresNothing) {
  WizardBench b;
  const Json before = b.device->settings();
  b.wizard->currentStep = 3;
  run(b.wizard->continuePressed());
  EXPECT_EQ(b.closes, 1);
  EXPECT_TRUE(b.questions.isEmpty());
  EXPECT_TRUE(b.stored.isEmpty());
  EXPECT_EQ(b.device->settings(), before);
}

TEST(Kx325Wizard, ACancelledApplyKeepsTheDriverAndTheWizardOnItsLastStep) {
  WizardBench b(false);
  ASSERT_TRUE(b.fake.listen());
  b.fillSteps();
  const Json before = b.device->ports();
  run(b.wizard->continuePressed());
  EXPECT_EQ(b.closes, 0);
  EXPECT_EQ(b.wizard->currentStep, 3);
  EXPECT_EQ(b.device->ports(), before);
  EXPECT_TRUE(b.stored.isEmpty());
}

TEST(Kx325Wizard, CountStepNeedsAValue) {
  WizardBench b;
  b.wizard->settings["settings"].erase("switchCount");
  b.wizard->count.value.reset();
  run(b.wizard->continuePressed());
  EXPECT_EQ(b.wizard->currentStep, 0);
  EXPECT_FALSE(b.wizard->stepCompleted[0]);
  EXPECT_EQ(b.wizard->count.message, QString::fromLatin1(brelo::kx325::wizard::kSelectValue));
}

TEST(Kx325Wizard, PropertyChecks) {
  struct Case {
    QString ports;
    int field;
    QString text;
    QString message;  // of that field ("" when it passes)
  };
  const QList<Case> cases{{"24 ", prop::address, "1.2.3.4", "24 / 48"}, {"36", prop::address, "1.2.3.4", "24 / 48"},
                          {"", prop::address, "1.2.3.4", "24 / 48"},    {"48", prop::address, "", "IP"},
                          {"24", prop::username, "", "Username"},       {"24", prop::password, "", "Password"},
                          {"24", prop::txCount, "-1", "< 0"},           {"24", prop::rxCount, "x", "< 0"},
                          {"24", prop::linkCount, "", "< 0"},           {"24", prop::txCount, "0", ""},
                          // A count sizes the router's port lists: at most the switch's ports.
                          {"24", prop::txCount, "24", ""},              {"24", prop::txCount, "25", "> 24"},
                          {"48", prop::rxCount, "48", ""},              {"48", prop::rxCount, "49", "> 48"},
                          {"24", prop::linkCount, "10000000", "> 24"},  {"48", prop::txCount, "2147483647", "> 48"}};
  for (const Case& c : cases) {
    WizardBench b;
    run(b.wizard->pickCount(1));
    ASSERT_EQ(b.wizard->rows.size(), 1u);
    const QStringList good{"1.2.3.4", "u", "p", "1", "1", "0"};
    for (int f = 0; f < 6; ++f) b.wizard->editProperty(0, f, good[f]);
    b.wizard->editPorts(0, c.ports);
    b.wizard->editProperty(0, c.field, c.text);
    const bool ok = b.wizard->validateProperties();
    const auto& row = b.wizard->rows[0];
    const QString shown = c.message == QLatin1String("24 / 48") ? row.portsMessage : row.messages[static_cast<size_t>(c.field)];
    EXPECT_EQ(shown, c.message) << c.ports.toStdString() << " " << c.text.toStdString();
    EXPECT_EQ(ok, c.message.isEmpty());
  }
}

// A stored router whose counts no router has (a record from a sync or an
// MCP client) is read within what one holds: 4 switches of 48 ports size the
// ports step, not the stored numbers.
TEST(Kx325Wizard, StoredCountsBeyondARouterAreReadAsItsMost) {
  WizardBench b;
  Json& router = b.wizard->settings["settings"];
  router["switchCount"] = 1000000000;
  router["inputCount"] = 1000000000;
  router["outputCount"] = 2147483647;
  b.wizard->settings["1"]["settings"]["inputCount"] = 1000000000;
  b.wizard->currentStep = 1;
  b.wizard->stepCompleted[1] = true;
  run(b.wizard->goToStep(2, false));
  ASSERT_EQ(b.wizard->currentStep, 2);
  const auto input = static_cast<size_t>(PortKind::input);
  const auto output = static_cast<size_t>(PortKind::output);
  EXPECT_EQ(b.wizard->portsForm.switchCount, 4);
  EXPECT_EQ(b.wizard->portsForm.texts[input].size(), 192);
  EXPECT_EQ(b.wizard->portsForm.texts[output].size(), 192);
  ASSERT_EQ(b.wizard->portsForm.perSwitch[input].size(), 4);
  EXPECT_EQ(b.wizard->portsForm.perSwitch[input][0], 48);
}

TEST(Kx325Wizard, ANewSwitchStartsFromTheRecordAndTheDriversPortCount) {
  WizardBench b;
  b.device->portCount = 72;
  run(b.wizard->pickCount(2));
  ASSERT_EQ(b.wizard->rows.size(), 2u);
  EXPECT_EQ(b.wizard->rows[1].ports, "72");
  EXPECT_EQ(b.wizard->rows[1].fields[prop::address], b.fake.address(0));
  EXPECT_EQ(b.wizard->rows[1].fields[prop::username], "admin");
  EXPECT_EQ(b.wizard->settings["2"]["settings"]["inputCount"], nullptr);
}

TEST(Kx325Wizard, PortFieldsRunOnAcrossSwitchesAndContinueStopsAtTheFirstBadForm) {
  WizardBench b;
  run(b.wizard->pickCount(2));
  const QStringList counts{"2", "3"};
  for (int s = 0; s < 2; ++s) {
    const QStringList good{"1.2.3.4", "u", "p", counts[s], "1", "0"};
    for (int f = 0; f < 6; ++f) b.wizard->editProperty(s, f, good[f]);
  }
  run(b.wizard->continuePressed());
  ASSERT_EQ(b.wizard->currentStep, 2);
  EXPECT_EQ(b.wizard->runningIndex(PortKind::input, 2, 0), 2);
  EXPECT_EQ(b.wizard->runningIndex(PortKind::input, 2, 2), 4);
  for (int g = 0; g < 5; ++g) b.wizard->editPort(PortKind::input, g, QString::number(g + 1));
  b.wizard->editPort(PortKind::input, 0, "-1");  // switch 1's inputs
  b.wizard->editPort(PortKind::output, 1, "x");  // switch 2's outputs
  run(b.wizard->continuePressed());
  EXPECT_EQ(b.wizard->currentStep, 2);
  EXPECT_FALSE(b.wizard->stepCompleted[2]);
  EXPECT_EQ(b.wizard->portsForm.messages[0][0], "< 0");
  EXPECT_EQ(b.wizard->portsForm.messages[1][1], "");
  run(b.wizard->submitPorts(true));  // Enter in the last field checks every form
  EXPECT_EQ(b.wizard->portsForm.messages[1][1], "< 0");
  b.wizard->editPort(PortKind::input, 0, "0");
  b.wizard->editPort(PortKind::output, 0, "9");
  b.wizard->editPort(PortKind::output, 1, "9");
  run(b.wizard->submitPorts(true));
  EXPECT_EQ(b.wizard->currentStep, 3);
  const Json& sw2 = b.wizard->settings["2"]["settings"];
  EXPECT_EQ(sw2["inputs"][0]["position"], 2);
  EXPECT_EQ(sw2["inputs"][2]["vid"], 205);
  EXPECT_EQ(sw2["inputs"][2]["vlanExists"], false);
  EXPECT_EQ(b.wizard->settings["1"]["settings"]["inputs"][0]["vid"], 100);
  // Back to an earlier tab from the VLANs step empties the switch lists.
  run(b.wizard->goToStep(0, true));
  EXPECT_EQ(b.wizard->currentStep, 0);
  EXPECT_EQ(b.wizard->settings["2"]["settings"]["inputs"], Json::array());
}

TEST(Kx325Wizard, AForwardTapNeedsTheCurrentStepComplete) {
  WizardBench b;
  run(b.wizard->goToStep(2, false));
  EXPECT_EQ(b.wizard->currentStep, 0);
  EXPECT_FALSE(b.wizard->tabBright(1));
  b.wizard->stepCompleted[0] = true;
  EXPECT_TRUE(b.wizard->tabBright(1));
  run(b.wizard->goToStep(2, false));
  EXPECT_EQ(b.wizard->currentStep, 2);
}

TEST(Kx325Wizard, TheVlanCheckReadsEveryPageAndCountsAFailedLoginAsMissing) {
  WizardBench b;
  ASSERT_TRUE(b.fake.listen());
  b.fillSteps();
  b.fake.unit(1).vlans[202] = {2u, 0u};
  b.fake.unit(1).loginStatus = 401;  // the check goes on; every read fails
  const auto refused = run(b.wizard->checkVLANsExist(2));
  ASSERT_EQ(refused.size(), 1);
  EXPECT_FALSE(refused[0].vlanExists);
  EXPECT_EQ(refused[0].code, 500);
  EXPECT_EQ(b.wizard->refreshCounts[1], 1);
  b.fake.unit(1).loginStatus = 0;
  const auto found = run(b.wizard->checkVLANsExist(2));
  EXPECT_TRUE(found[0].vlanExists);
  EXPECT_EQ(b.wizard->settings["2"]["settings"]["inputs"][0]["vlanExists"], true);
}

TEST(Kx325Wizard, ADemoSwitchIsFoundWithoutARequest) {
  WizardBench b;
  ASSERT_TRUE(b.fake.listen());
  b.wizard->settings["settings"]["switchCount"] = 1;
  b.wizard->settings["1"]["settings"]["switchIp"] = "999.999.999.999";
  b.wizard->settings["1"]["settings"]["inputs"] = Json::array({Json::object({{"vid", 101}, {"portNumber", 1}})});
  const auto r = run(b.wizard->checkVLANsExist(1));
  ASSERT_EQ(r.size(), 1);
  EXPECT_TRUE(r[0].vlanExists);
  EXPECT_EQ(static_cast<int>(b.fake.log().size()), 0);
}

TEST(Kx325Wizard, BackOnTheFirstStepAsksAndAnEarlierStepForgetsTheLaterOnes) {
  for (const bool answer : {false, true}) {
    WizardBench b(answer);
    run(b.wizard->backPressed());
    EXPECT_EQ(b.questions, QStringList{QString::fromLatin1(brelo::kx325::wizard::kDiscardQuestion)});
    EXPECT_EQ(b.closes, answer ? 1 : 0);
  }
  WizardBench b;
  run(b.wizard->pickCount(1));
  b.wizard->stepCompleted = {true, true, true, true};
  b.wizard->stepChanged[1] = true;
  run(b.wizard->backPressed());  // step 1 changed: its cancel runs
  EXPECT_EQ(b.wizard->currentStep, 0);
  EXPECT_EQ(b.wizard->stepCompleted, (std::array<bool, 4>{true, false, false, false}));
  EXPECT_TRUE(b.questions.isEmpty());
}

}  // namespace routing_wizard_test
