#include <gtest/gtest.h>

#include "common/json.h"
#include "data/device_item.h"

using brelo::DeviceIdentity;
using brelo::DeviceItem;
using brelo::DeviceItemTypeError;
using brelo::Json;

namespace device_item_test {

namespace {

DeviceItem full() {
  DeviceItem d;
  d.id = 4;
  d.modelid = 12;
  d.kxId = "519";
  d.kxIdAlt = "765";
  d.displayName = "Switch";
  d.tag = "Board Room";
  d.ipaddr = "192.168.1.20";
  d.username = QString("admin");
  d.password = QString("pw");
  d.modenamelist = "{}";
  d.portnamelist = "{\"inputs\":{}}";
  d.savemodelist = "";
  d.data = "{\"tvHwId\":\"ser:1\"}";
  d.layoutData = "";
  d.listorder = 3;
  return d;
}

TEST(DeviceItem, StoredMapHasFifteenKeysInOrderAndRoundTrips) {
  const DeviceItem d = full();
  const Json m = d.toMap();
  std::vector<std::string> keys;
  for (auto it = m.begin(); it != m.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "tag", "ipaddr", "username", "password", "modelid", "kxId", "kxIdAlt",
                                            "displayName", "modenamelist", "portnamelist", "savemodelist", "data",
                                            "layoutData", "listorder"}));
  EXPECT_EQ(DeviceItem::toItem(m), d);

  DeviceItem nulls;
  nulls.tag = "t";
  const Json n = nulls.toMap();
  EXPECT_EQ(n["username"], "");
  EXPECT_EQ(n["password"], "");
  EXPECT_EQ(n["modelid"], -1);
  EXPECT_EQ(DeviceItem::toItem(n).username, QString(""));
}

TEST(DeviceItem, ToItemKeyFormsAndDefaults) {
  Json m = {{"id", 1}, {"tag", "t"}, {"ipaddr", "1.2.3.4"}, {"modelId", 7}};
  DeviceItem d = DeviceItem::toItem(m);
  EXPECT_EQ(d.modelid, 7);
  EXPECT_EQ(d.listorder, 0);
  EXPECT_EQ(d.kxId, "");
  EXPECT_EQ(d.username, QString(""));
  m["modelid"] = nullptr;
  EXPECT_EQ(DeviceItem::toItem(m).modelid, 7);
  // The lower-case spelling wins whenever it is not null, even when empty.
  m["kxid"] = "";
  m["kxId"] = "519";
  m["displayname"] = "lower";
  m["displayName"] = "upper";
  d = DeviceItem::toItem(m);
  EXPECT_EQ(d.kxId, "");
  EXPECT_EQ(d.displayName, "lower");
  m["kxid"] = nullptr;
  EXPECT_EQ(DeviceItem::toItem(m).kxId, "519");
}

TEST(DeviceItem, ToItemRejectsMissingOrMistypedValues) {
  const Json base = {{"id", 1}, {"tag", "t"}, {"ipaddr", "1.2.3.4"}, {"modelid", 7}};
  struct Case {
    const char* name;
    std::function<void(Json&)> change;
  };
  const Case cases[] = {
      {"no id", [](Json& m) { m.erase("id"); }},
      {"no tag", [](Json& m) { m.erase("tag"); }},
      {"no ipaddr", [](Json& m) { m.erase("ipaddr"); }},
      {"no model id", [](Json& m) { m.erase("modelid"); }},
      {"numeric kxId", [](Json& m) { m["kxId"] = 519; }},
      {"text id", [](Json& m) { m["id"] = "1"; }},
      {"real listorder", [](Json& m) { m["listorder"] = 1.5; }},
      {"numeric password", [](Json& m) { m["password"] = 5; }},
  };
  for (const Case& c : cases) {
    Json m = base;
    c.change(m);
    EXPECT_THROW(DeviceItem::toItem(m), DeviceItemTypeError) << c.name;
  }
  EXPECT_THROW(DeviceItem::toItem(Json::array()), DeviceItemTypeError);
  EXPECT_THROW(DeviceItem::toItem(Json("text")), DeviceItemTypeError);
}

TEST(DeviceItem, StaticToItemUsesStrictKeyForms) {
  Json m = {{"tag", "t"}, {"ipaddr", ""}, {"username", nullptr}, {"password", nullptr}, {"modelid", 3},
            {"kxid", "-2"},  {"kxidalt", ""}, {"displayName", "Panel"}};
  DeviceItem d = DeviceItem::staticToItem(m);
  EXPECT_EQ(d.id, -1);
  EXPECT_FALSE(d.username.has_value());
  EXPECT_FALSE(d.password.has_value());
  m.erase("kxid");
  m["kxId"] = "-2";
  EXPECT_THROW(DeviceItem::staticToItem(m), DeviceItemTypeError);
}

TEST(DeviceIdentity, KeysIgnoreCaseAndBlanks) {
  Json m = {{"ipaddr", " 192.168.1.20 "}, {"tag", "Board Room"}, {"modelid", 12}, {"kxid", "519"},
            {"data", "{\"tvHwId\":\"ser:ABC123\"}"}};
  EXPECT_EQ(DeviceIdentity::syncIdentityKey(m), "192.168.1.20|board room|12");
  EXPECT_EQ(DeviceIdentity::identityTag(m), QString("tk|board room|12"));
  EXPECT_EQ(DeviceIdentity::identityKx(m), QString("bk|519|12"));
  EXPECT_EQ(DeviceIdentity::identityHw(m), QString("hw:ser:ABC123"));
  Json other = {{"ipaddr", "192.168.1.20"}, {"tag", "BOARD ROOM  "}, {"modelId", "12"}};
  EXPECT_EQ(DeviceIdentity::syncIdentityKey(other), DeviceIdentity::syncIdentityKey(m));
  EXPECT_EQ(DeviceIdentity::syncIdentityKey(Json::object()), "||");
}

TEST(DeviceIdentity, AbsentKeys) {
  auto hw = [](const Json& data) { return DeviceIdentity::identityHw(Json{{"data", data}}); };
  EXPECT_FALSE(hw("{\"tvHwId\":\"mac:aa\"}"));
  EXPECT_FALSE(hw(""));
  EXPECT_FALSE(hw("not json"));
  EXPECT_FALSE(hw("{\"tvHwId\":5}"));
  EXPECT_FALSE(hw("[1]"));
  EXPECT_TRUE(hw("{\"tvHwId\":\"aid:x\"}"));
  EXPECT_FALSE(DeviceIdentity::identityTag(Json{{"tag", "   "}}));
  EXPECT_FALSE(DeviceIdentity::identityKx(Json{{"kxid", ""}, {"kxId", "519"}}));
  EXPECT_EQ(DeviceIdentity::hwIdRank("SER:1"), -1);
  EXPECT_EQ(DeviceIdentity::hwIdRank("ser:1"), 2);
  EXPECT_EQ(DeviceIdentity::hwIdRank("aid:1"), 1);
  EXPECT_EQ(DeviceIdentity::hwIdRank("mac:1"), 0);
}

}  // namespace

}  // namespace device_item_test
