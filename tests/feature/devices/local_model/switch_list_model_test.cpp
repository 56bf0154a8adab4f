// The shared switch list editor: ids of added rows, checks while typing,
// Save's refusals, and the save that moves each switch's cached data.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/local_model/switch_list_model.h"

namespace brelo::multi_switch {
namespace switch_list_model_test {

namespace {

Json settingsWith(const char* switches) {
  Json s = Json::object();
  s["options"] = Json{{"switches", Json::parse(switches)}, {"switchCount", 0}, {"showSwitchId", true}};
  return s;
}

TEST(SwitchListModel, AddedRowsTakeTheNextIdAndMustGetAnAddress) {
  SwitchListModel m;
  m.load(settingsWith(R"([{"switchId":5,"ipaddr":"127.0.160.5"},{"switchId":1,"ipaddr":"127.0.160.1"}])"));
  EXPECT_EQ(m.rows()[0].titleId, 1);
  EXPECT_EQ(m.rows()[1].model, "KX-734");
  EXPECT_EQ(m.rows()[m.add()].titleId, 6);
  EXPECT_TRUE(m.rows()[2].invalid.isEmpty());
  EXPECT_EQ(m.checkSave()->text, "IP Address cannot be empty.");
  SwitchListModel fresh;
  fresh.load(settingsWith("[]"));
  EXPECT_EQ(fresh.rows()[fresh.add()].titleId, 1);
  EXPECT_FALSE(m.canDelete(0));
  m.remove(1);
  ASSERT_EQ(m.rowCount(), 2);
  EXPECT_EQ(m.rows()[1].titleId, 6);
}

TEST(SwitchListModel, SaveRefusesInOrderAndNamesTheFirstBadRow) {
  SwitchListModel m;
  m.load(settingsWith(R"([{"switchId":1,"ipaddr":"127.0.160.1"},{"switchId":2,"ipaddr":"127.0.160.2"},
                          {"switchId":3,"ipaddr":"127.0.160.3"}])"));
  m.setIpText(1, QStringLiteral("192.168.1.300"));
  EXPECT_EQ(m.invalidLine(1), "Invalid: ipaddr");
  EXPECT_EQ(m.checkSave()->title, "Validation Error");
  m.setSwitchIdText(1, QString());
  EXPECT_EQ(m.invalidLine(1), "Invalid: ipaddr, switchId");
  m.setIpText(1, QStringLiteral("192.168.1.30"));
  m.setSwitchIdText(1, QStringLiteral("2"));
  EXPECT_FALSE(m.checkSave());
  m.setSwitchIdText(2, QStringLiteral("2"));
  EXPECT_EQ(m.checkSave()->text, "Duplicate Switch ID (2) found. Switch IDs must be unique.");
  Json settings = settingsWith("[]");
  const Json before = settings;
  EXPECT_TRUE(m.save(settings));
  EXPECT_EQ(settings, before);
}

TEST(SwitchListModel, SaveMovesCachedDataWithRenumberedIdsAndKeepsKnownPortCounts) {
  Json settings = settingsWith(R"([{"switchId":1,"ipaddr":"127.0.160.1","portCount":24},
                                   {"switchId":2,"ipaddr":"127.0.160.2"},
                                   {"switchId":3,"ipaddr":"127.0.160.3","portCount":28}])");
  settings["1"] = Json{{"tag", "one"}};
  settings["2"] = Json{{"tag", "two"}};
  settings["3"] = Json{{"tag", "three"}};
  settings["streams"] = Json::object();
  settings["note"] = "kept";
  SwitchListModel m;
  m.load(settings);
  // Exchange 1 and 2, renumber 3 to 7, add a fourth.
  m.setSwitchIdText(0, QStringLiteral("2"));
  m.setSwitchIdText(1, QStringLiteral("1"));
  m.setSwitchIdText(2, QStringLiteral("7"));
  const int added = m.add();
  m.setIpText(added, QStringLiteral("127.0.160.4"));
  m.setAliasText(added, QStringLiteral(" Rack "));
  ASSERT_FALSE(m.save(settings));
  EXPECT_EQ(settings["2"]["tag"], "one");
  EXPECT_EQ(settings["1"]["tag"], "two");
  EXPECT_EQ(settings["7"]["tag"], "three");
  EXPECT_FALSE(settings.contains("3"));
  EXPECT_FALSE(settings.contains("4"));  // the added switch has no data yet
  EXPECT_TRUE(settings.contains("streams"));
  EXPECT_EQ(settings["note"], "kept");
  EXPECT_EQ(settings["options"]["showSwitchId"], true);
  const Json& list = settings["options"]["switches"];
  ASSERT_EQ(list.size(), 4U);
  EXPECT_EQ(settings["options"]["switchCount"], 4);
  EXPECT_EQ(list[0]["switchId"], 2);
  EXPECT_EQ(list[0]["portCount"], 24);
  EXPECT_EQ(list[1]["portCount"], 48);
  EXPECT_EQ(list[2]["portCount"], 28);
  EXPECT_EQ(list[3]["alias"], "Rack");
  EXPECT_EQ(list[3]["switchId"], 4);  // from the stored ids, not the typed ones
}

TEST(SwitchListModel, AStoredListWithOneIdTwiceHandsItsDataToOneSwitchOnly) {
  Json settings = settingsWith(R"([{"switchId":2,"ipaddr":"127.0.160.1"},{"switchId":2,"ipaddr":"127.0.160.2"}])");
  settings["2"] = Json{{"tag", "two"}};
  SwitchListModel m;
  m.load(settings);
  EXPECT_EQ(m.checkSave()->text, "Duplicate Switch ID (2) found. Switch IDs must be unique.");
  m.setSwitchIdText(1, QStringLiteral("3"));
  ASSERT_FALSE(m.save(settings));
  EXPECT_EQ(settings["2"]["tag"], "two");
  EXPECT_FALSE(settings.contains("3"));
}

TEST(SwitchListModel, AnAliasPatternMarksAliasesOutsideItAndNoneChecksNothing) {
  SwitchListConfig config;
  config.aliasPattern = QStringLiteral("^[a-z-]*$");
  SwitchListModel m(config);
  m.load(settingsWith(R"([{"switchId":1,"ipaddr":"127.0.160.1"}])"));
  m.setAliasText(0, QStringLiteral("a b"));
  EXPECT_EQ(m.invalidLine(0), "Invalid: alias");
  m.setAliasText(0, QStringLiteral("a-b"));
  EXPECT_TRUE(m.invalidLine(0).isEmpty());
  SwitchListModel unchecked;
  unchecked.load(settingsWith(R"([{"switchId":1,"ipaddr":"127.0.160.1"}])"));
  unchecked.setAliasText(0, QStringLiteral("a b!"));
  EXPECT_TRUE(unchecked.invalidLine(0).isEmpty());
}

}  // namespace
}  // namespace switch_list_model_test
}  // namespace brelo::multi_switch
