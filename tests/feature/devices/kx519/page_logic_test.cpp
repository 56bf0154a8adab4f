// What the switch's pages decide without a window: the modes row and mode
// aliases, the menu, the account form, the status rows, row labels and the
// port editor's save.
#include <gtest/gtest.h>

#include "feature/devices/kx519/constants.h"
#include "feature/devices/kx519/page_logic.h"
#include "feature/devices/kx519/routing.h"
#include "kx519_fixture.h"

using namespace brelo;
using namespace brelo::kx519;
using namespace kx519_test;

namespace page_logic_test {

namespace kx519_page_logic_test {

// A started demo driver: no traffic, the default layout.
std::shared_ptr<Device> demoDevice(const char* user = "admin") {
  auto d = std::make_shared<Device>();
  d->item.kxId = "519";
  d->item.ipaddr = QString::fromLatin1(kDemoAddress);
  d->item.username = QString::fromLatin1(user);
  d->random = [](int) { return 0; };
  d->recordSaver = [](DeviceItem) -> QCoro::Task<bool> { ADD_FAILURE() << "the demo record was stored"; co_return true; };
  d->init();
  test::run(d->getAllSettings());
  return d;
}

}  // namespace kx519_page_logic_test
using namespace kx519_page_logic_test;

TEST(Kx519PageLogic, ModesRowRecallsOnlyAnotherMode) {
  SwitchBench bench;
  bench.fake.route(3, 2, 14);
  bench.start();
  Device& d = *bench.device;
  EXPECT_EQ(modeNames(d), (QStringList{"mode1", "mode2", "mode3", "mode4"}));
  EXPECT_FALSE(test::run(pressModeButton(bench.device, 0)));  // already active
  EXPECT_TRUE(bench.fake.writes.empty());
  const int refresh = d.refresh.value();
  EXPECT_TRUE(test::run(pressModeButton(bench.device, 2)));
  EXPECT_EQ(activeModeIndex(d), 2);
  EXPECT_EQ(bench.fake.activeMode, 3);
  EXPECT_EQ(bench.fake.writes.back().body, "_ds=1&mode=3&outport2_14=on&_de=1");
  EXPECT_FALSE(d.pauseTimer);
  EXPECT_GT(d.refresh.value(), refresh);
}

TEST(Kx519PageLogic, ModeAliasesAreCheckedThenStored) {
  SwitchBench bench;
  bench.start();
  const QList<AliasRow> rows = aliasRows(*bench.device);
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(rows[0].switchName, "mode1");
  EXPECT_TRUE(rows[0].editable);
  const size_t saves = bench.saved.size();
  auto problems = test::run(saveModeAliases(bench.device, {"Day", "", "Night", "Off"}));
  EXPECT_EQ(problems[1], QString(texts::kPleaseEnterName));
  EXPECT_FALSE(problems[0]);
  EXPECT_EQ(bench.saved.size(), saves);
  EXPECT_EQ(modeNames(*bench.device)[0], "mode1");
  problems = test::run(saveModeAliases(bench.device, {"Day", "Show", "Night", "Off"}));
  EXPECT_TRUE(std::none_of(problems.begin(), problems.end(), [](const auto& p) { return p.has_value(); }));
  EXPECT_EQ(modeNames(*bench.device), (QStringList{"Day", "Show", "Night", "Off"}));
  ASSERT_EQ(bench.saved.size(), saves + 1);
  EXPECT_EQ(jsonDecode(bench.saved.back().portnamelist)["options"]["modeNames"][1], "Show");

  // A plain user's first alias reads "Custom" and cannot be edited; the
  // demo record changes in memory only.
  auto demo = demoDevice("ops");
  const QList<AliasRow> userRows = aliasRows(*demo);
  EXPECT_EQ(userRows[0].alias, "Custom");
  EXPECT_FALSE(userRows[0].editable);
  EXPECT_TRUE(userRows[1].editable);
  test::run(saveModeAliases(demo, {"Custom", "A", "B", "C"}));
  EXPECT_EQ(modeNames(*demo)[1], "A");
  EXPECT_TRUE(demo->item.portnamelist.contains("\"A\""));
}

TEST(Kx519PageLogic, MenuDependsOnPrivilegeAndShowAll) {
  auto texts = [](const Device& d) {
    QStringList out;
    for (const MenuEntry& e : menuEntries(d)) out << e.text;
    return out;
  };
  auto user = demoDevice("ops");
  EXPECT_EQ(texts(*user), (QStringList{"About", "Product Manual", "Edit Mode Aliases (local)", "Show All Ports"}));
  toggleShowAll(*user);
  EXPECT_EQ(texts(*user).last(), "Show Active Ports");
  toggleShowAll(*user);
  EXPECT_EQ(texts(*user).last(), "Show All Ports");
  auto admin = demoDevice("admin");
  EXPECT_EQ(texts(*admin), (QStringList{"About", "Product Manual", "Input/Output Setup", "Edit Mode Aliases (local)",
                                        "Manage Users", "Show All Ports", "Reboot"}));
}

TEST(Kx519PageLogic, AccountFormChecks) {
  auto d = demoDevice("ops");
  d->settings()[paths::kAccounts]["data"]["users"].push_back(Json{{"user", "ops"}, {"priv", 1}});
  EXPECT_TRUE(accountLocked(*d, "admin"));
  EXPECT_TRUE(accountLocked(*d, "ops"));
  EXPECT_FALSE(accountLocked(*d, "user"));
  struct Row {
    bool adding;
    const char* name;
    const char* password;
    std::optional<QString> nameProblem;
    std::optional<QString> passwordProblem;
  };
  const Row rows[] = {
      {true, "guest", "pw", std::nullopt, std::nullopt},
      {true, "", "pw", texts::kPleaseEnterName, std::nullopt},
      {true, "user", "pw", texts::kUserExists, std::nullopt},
      {true, "User", "", std::nullopt, texts::kPleaseEnterPassword},
      {false, "user", "", std::nullopt, texts::kPleaseEnterPassword},  // an edit's name is not checked
  };
  for (const Row& row : rows) {
    const AccountFormProblems p = accountFormProblems(*d, row.adding, row.name, row.password);
    EXPECT_EQ(p.name, row.nameProblem) << row.name;
    EXPECT_EQ(p.password, row.passwordProblem) << row.name;
  }
  EXPECT_EQ(privilegeChoices()[0].value, "1");
  EXPECT_EQ(privilegeChoices()[1].label, "Admin");
  EXPECT_FALSE(addAccountProblem(*d));
  for (int i = 0; i < 4; ++i) d->settings()[paths::kAccounts]["data"]["users"].push_back(Json{{"user", "u" + std::to_string(i)}});
  EXPECT_EQ(addAccountProblem(*d), QString(texts::kMaxUsers));
}

TEST(Kx519PageLogic, StatusRowsAndLabels) {
  SwitchBench bench;
  bench.fake.route(1, 0, 11);
  bench.fake.route(1, 0, 12);
  bench.fake.ports[11].descp = "Wall";
  bench.fake.ports[1].linkup = false;
  bench.start();
  Device& d = *bench.device;
  setFilter(d, "Input");
  QList<StatusRow> rows = statusRows(d);
  ASSERT_EQ(rows.size(), 10);  // eleven inputs, one without link
  EXPECT_EQ(rows[0].title, "P1 ");
  EXPECT_TRUE(rows[0].pointsRight);
  EXPECT_EQ(rows[0].connected, "Wall, P13");
  EXPECT_EQ(rows[1].port, 2);
  setFilter(d, "Output");
  rows = statusRows(d);
  EXPECT_EQ(rows[0].title, "P12 Wall");
  EXPECT_FALSE(rows[0].pointsRight);
  EXPECT_EQ(rows[0].connected, "P1");
  EXPECT_EQ(rows[2].connected, "");
  EXPECT_EQ(filterChoices()[1].label, "Inputs");
  EXPECT_EQ(filterChoices()[1].value, "Input");

  // An undescribed port has one name everywhere: "P" and its number from 1,
  // in rows, lists and the connected-outputs text alike.
  EXPECT_EQ(rowLabel(d.ports()["0"], 0), "(P1)");
  EXPECT_EQ(rowLabel(d.ports()["11"], 11), "Wall");
  EXPECT_EQ(listLabel(d.ports()["12"], 12), "P13");
  EXPECT_EQ(listLabel(d.ports()["0"], 0), "P1");
  EXPECT_TRUE(routedText(d, 0).split(QStringLiteral(", ")).contains(listLabel(d.ports()["12"], 12)));
  EXPECT_EQ(routedText(d, 0), "Wall, P13");
  EXPECT_EQ(visiblePorts(d, d.inputList).size(), 10);
  EXPECT_FALSE(noActivePorts(d, d.inputList));
  for (auto& p : bench.fake.ports) p.linkup = false;
  test::run(d.getAllSettings());
  EXPECT_TRUE(noActivePorts(d, d.outputList));
  EXPECT_TRUE(visiblePorts(d, d.outputList).isEmpty());
  toggleShowAll(d);
  EXPECT_EQ(visiblePorts(d, d.outputList), d.outputList);
  EXPECT_TRUE(noActivePorts(d, d.outputList));
}

TEST(Kx519PageLogic, PortEditorSavesChangedNamesOnly) {
  SwitchBench bench;
  bench.fake.ports[2].descp = "Keep";
  bench.start();
  QStringList names;
  for (int i = 0; i < 24; ++i) names << QString();
  names[2] = "Keep";        // unchanged
  names[3] = "Lectern mic";  // changed input
  names[12] = "Projector";   // changed output
  PortEditResult result = test::run(savePortNames(bench.device, names));
  EXPECT_EQ(result.sent, 2);
  EXPECT_EQ(result.failed, 0);
  // Sent side by side: in any order.
  QList<QByteArray> bodies;
  for (const auto& w : bench.writesOf("port_hdmiportEdit")) bodies << w.body;
  std::sort(bodies.begin(), bodies.end());
  EXPECT_EQ(bodies, (QList<QByteArray>{"_ds=1&portList=P13&descp=Projector&modetype=Output&_de=1",
                                       "_ds=1&portList=P4&descp=Lectern%20mic&modetype=Input&_de=1"}));
  EXPECT_EQ(bench.fake.ports[2].descp, "Keep");
  EXPECT_EQ(bench.fake.ports[12].descp, "Projector");
  bench.fake.overrides["port_hdmiportEdit"] = test::HttpFakeResponse::text(500, "{}");
  names[3] = "Other";
  result = test::run(savePortNames(bench.device, names));
  EXPECT_EQ(result.sent, 1);
  EXPECT_EQ(result.failed, 1);
  // Nothing changed: nothing sent.
  bench.fake.writes.clear();
  result = test::run(savePortNames(bench.device, QStringList(24)));
  EXPECT_EQ(result.sent, 0);
  EXPECT_TRUE(bench.fake.writes.empty());
}

}  // namespace page_logic_test
