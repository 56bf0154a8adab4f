// The fabric's "Switch Setup" rules on the shared switch list model: what Add
// makes, the alias pattern with blanks, the address checks of a save (the
// demo address filled in), ids from 1, the model deciding the port count,
// and section titles that fall back to the switch's own address.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx266/device.h"
#include "feature/devices/kx266/port_editor.h"
#include "feature/devices/local_model/switch_list_model.h"

namespace brelo::kx266 {
namespace {

using multi_switch::SwitchListModel;

// A stored fabric record with switches 1 and 2; nothing is read.
std::shared_ptr<Device> fabric(const QString& kxId, const QString& address = QStringLiteral("127.0.172.1")) {
  auto d = std::make_shared<Device>();
  d->item.kxId = kxId;
  d->item.ipaddr = address;
  Json list = Json::array();
  for (int k = 1; k <= 2; ++k)
    list.push_back(Json{{"switchId", k}, {"ipaddr", "127.0.172." + std::to_string(k)}, {"alias", "SW" + std::to_string(k)},
                        {"model", "KX-TRVA24P"}, {"portCount", 28}});
  d->item.savemodelist = jsonEncode(Json{{"options", {{"switches", list}}}});
  d->loadRecordState();
  return d;
}

TEST(Kx266SwitchSetup, AddMakesTheNextSwitchOfTheRecordsProduct) {
  struct Case {
    const char* kxId;
    const char* address;
    const char* model;
    const char* modelId;
    int ports;
    const char* newAddress;
  };
  const Case cases[] = {
      {"266", "127.0.172.1", "KX-TRVA48P", "266", 52, ""},
      {"627", "127.0.172.1", "KX-TRVA24P", "627", 28, ""},
      {"627", "999.999.999.999", "KX-TRVA24P", "627", 28, "999.999.999.999"},
  };
  for (const Case& c : cases) {
    const std::shared_ptr<Device> d = fabric(QString::fromLatin1(c.kxId), QString::fromLatin1(c.address));
    Adapter adapter(*d);
    SwitchListModel m(adapter.switchListConfig());
    m.load(d->settings());
    const multi_switch::SwitchRow& row = m.rows()[static_cast<size_t>(m.add())];
    EXPECT_EQ(row.titleId, 3) << c.kxId;
    EXPECT_EQ(row.switchId, "3");
    EXPECT_EQ(row.alias, "Switch3");
    EXPECT_EQ(row.model, c.model);
    EXPECT_EQ(row.ipaddr, c.newAddress) << c.address;
    EXPECT_EQ(row.entry["kxId"], c.modelId);
    EXPECT_EQ(row.entry["portCount"], c.ports);
    EXPECT_TRUE(row.invalid.isEmpty());
  }
}

TEST(Kx266SwitchSetup, AnIdTypedButNotSavedIsNotHandedOutAgain) {
  const std::shared_ptr<Device> d = fabric(QStringLiteral("627"));
  Adapter adapter(*d);
  SwitchListModel m(adapter.switchListConfig());
  m.load(d->settings());
  m.setSwitchIdText(1, QStringLiteral("7"));
  EXPECT_EQ(m.rows()[static_cast<size_t>(m.add())].titleId, 8);
  // The shared default counts the stored ids only.
  SwitchListModel plain;
  plain.load(d->settings());
  plain.setSwitchIdText(1, QStringLiteral("7"));
  EXPECT_EQ(plain.rows()[static_cast<size_t>(plain.add())].titleId, 3);
}

TEST(Kx266SwitchSetup, AliasesMayHoldBlanksAndASaveWithAMarkedRowIsRefused) {
  const std::shared_ptr<Device> d = fabric(QStringLiteral("627"));
  Adapter adapter(*d);
  SwitchListModel m(adapter.switchListConfig());
  m.load(d->settings());
  const std::pair<const char*, bool> aliases[] = {
      {"Stage left", true}, {"Rack_2-b", true}, {"", true}, {" ", true}, {"a.b", false}, {"Bühne", false}, {"a/b", false},
  };
  for (const auto& [alias, valid] : aliases) {
    m.setAliasText(0, QString::fromUtf8(alias));
    EXPECT_EQ(m.invalidLine(0).isEmpty(), valid) << alias;
  }
  m.setAliasText(0, QStringLiteral("a.b"));
  const std::optional<SwitchListModel::Refusal> refusal = adapter.applySwitchList(m);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->title, "Invalid Input");
  EXPECT_EQ(refusal->text, "Please correct the invalid inputs marked in red before saving.");
  EXPECT_EQ(d->settings()["options"]["switches"][0]["alias"], "SW1");
}

TEST(Kx266SwitchSetup, SwitchIdsStartAtOne) {
  const std::shared_ptr<Device> d = fabric(QStringLiteral("627"));
  Adapter adapter(*d);
  SwitchListModel m(adapter.switchListConfig());
  m.load(d->settings());
  m.setSwitchIdText(1, QStringLiteral("0"));
  EXPECT_EQ(m.invalidLine(1), "Invalid: switchId");
  // A stored id of 0 passes the typing checks; the save refuses it by its position.
  d->settings()["options"]["switches"][1]["switchId"] = 0;
  m.load(d->settings());
  ASSERT_TRUE(m.invalidLine(0).isEmpty());
  const std::optional<SwitchListModel::Refusal> refusal = m.checkSave();
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->text, "Invalid Switch ID format for item 1.");
}

TEST(Kx266SwitchSetup, ASaveTrimsAddressesAndADemoRecordFillsTheEmptyOnes) {
  // A stored record: an empty address is refused; a blank-padded one is kept trimmed.
  {
    const std::shared_ptr<Device> d = fabric(QStringLiteral("627"));
    Adapter adapter(*d);
    SwitchListModel m(adapter.switchListConfig());
    m.load(d->settings());
    m.setIpText(0, QStringLiteral(" 127.0.172.9 "));
    EXPECT_TRUE(m.invalidLine(0).isEmpty());
    m.setIpText(1, QString());
    EXPECT_TRUE(m.invalidLine(1).isEmpty());  // not marked while typing
    m.settleAddresses();
    EXPECT_EQ(m.rows()[0].ipaddr, "127.0.172.9");
    EXPECT_EQ(m.invalidLine(1), "Invalid: ipaddr");
    ASSERT_TRUE(m.checkSave());
    EXPECT_EQ(m.checkSave()->text, "IP Address cannot be empty.");
  }
  // A demo record: the empty address becomes the demo address and the save goes through.
  {
    const std::shared_ptr<Device> d = fabric(QStringLiteral("627"), QStringLiteral("999.999.999.999"));
    Adapter adapter(*d);
    SwitchListModel m(adapter.switchListConfig());
    m.load(d->settings());
    m.setIpText(1, QString());
    m.setIpText(0, QStringLiteral("999.999.999.999"));
    EXPECT_TRUE(m.invalidLine(0).isEmpty());
    m.settleAddresses();
    EXPECT_EQ(m.rows()[1].ipaddr, "999.999.999.999");
    ASSERT_FALSE(adapter.applySwitchList(m));
    EXPECT_EQ(d->settings()["options"]["switches"][1]["ipaddr"], "999.999.999.999");
  }
}

TEST(Kx266SwitchSetup, TheChosenModelDecidesTheModelIdAndPortCount) {
  const std::shared_ptr<Device> d = fabric(QStringLiteral("627"));
  Adapter adapter(*d);
  SwitchListModel m(adapter.switchListConfig());
  m.load(d->settings());
  m.setModel(1, QStringLiteral("KX-TRVA48P"));
  ASSERT_FALSE(adapter.applySwitchList(m));
  const Json& entry = d->settings()["options"]["switches"][1];
  EXPECT_EQ(entry["model"], "KX-TRVA48P");
  EXPECT_EQ(entry["kxId"], "266");
  EXPECT_EQ(entry["portCount"], 52);
  EXPECT_EQ(d->settings()["options"]["switches"][0]["portCount"], 28);
}

TEST(Kx266SwitchSetup, CardTitlesFollowTheIdFieldsAndAnyCardGoesWhileTwoAreLeft) {
  const std::shared_ptr<Device> d = fabric(QStringLiteral("627"));
  Adapter adapter(*d);
  SwitchListModel m(adapter.switchListConfig());
  m.load(d->settings());
  m.setSwitchIdText(0, QString());
  m.setSwitchIdText(1, QStringLiteral("9"));
  EXPECT_EQ(m.cardTitle(0), "Switch 1");  // its position
  EXPECT_EQ(m.cardTitle(1), "Switch 9");
  EXPECT_TRUE(m.canDelete(0));
  EXPECT_TRUE(m.canDelete(1));
  m.remove(0);
  ASSERT_EQ(m.rowCount(), 1);
  EXPECT_FALSE(m.canDelete(0));
  EXPECT_EQ(m.rows()[0].alias, "SW2");
  // The shared default: the stored id, and every card but the first.
  SwitchListModel plain;
  plain.load(d->settings());
  plain.setSwitchIdText(1, QStringLiteral("9"));
  EXPECT_EQ(plain.cardTitle(1), "Switch 2");
  EXPECT_FALSE(plain.canDelete(0));
}

TEST(Kx266SwitchSetup, SectionTitlesFallBackToTheSwitchsAddressNotTheRecords) {
  const std::shared_ptr<Device> d = fabric(QStringLiteral("627"));
  Json& list = d->settings()["options"]["switches"];
  list[1]["alias"] = "";
  list.push_back(Json{{"switchId", "5"}, {"ipaddr", ""}, {"alias", ""}});
  PortEditor editor(d);
  const QString record = QStringLiteral("127.0.172.200");
  const std::pair<int, const char*> cases[] = {
      {1, "Switch 1 \u00B7 SW1 \u00B7 127.0.172.1"},
      {2, "Switch 2 \u00B7 127.0.172.2"},
      {5, "Switch 5"},
      // Ports without a usable switch id: the record's own address is no switch's.
      {0, "Switch 0"},
      {9, "Switch 9"},
  };
  for (const auto& [id, title] : cases) EXPECT_EQ(editor.sectionTitle(d->settings(), id, record), QString::fromUtf8(title)) << id;
  // The shared rule puts the record's address on switch 0.
  EXPECT_EQ(multi_switch::switchTitle(d->settings(), 0, record), "Switch 0 \u00B7 127.0.172.200");
}

}  // namespace
}  // namespace brelo::kx266
