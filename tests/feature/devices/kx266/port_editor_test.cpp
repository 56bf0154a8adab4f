// The fabric's "Input/Output Setup" editor against loopback fabric switches:
// nothing is sent while editing, the refusals of "Save Changes", and a save's
// order on the switches (input VLANs first, each switch's port commands,
// outputs following their input, then "save"), and what it reports; and the
// fabric's rules of "Switch Setup".
#include <gtest/gtest.h>

#include "common/json.h"
#include "fakes/fabric_switch_fake.h"
#include "feature/devices/kx266/device.h"
#include "feature/devices/kx266/port_editor.h"
#include "feature/devices/local_model/switch_list_model.h"
#include "feature/devices/local_model/switch_numbering.h"
#include "support/test_support.h"

namespace brelo::kx266 {
namespace port_editor_test {

namespace {

using multi_switch::kTypeInput;
using multi_switch::kTypeOutput;
using test::FabricSwitchFake;
using test::run;

// A stored fabric record over the fake's switches (and any extra entries), read once.
std::shared_ptr<Device> fabricOver(FabricSwitchFake& fake, Json extra = Json::array()) {
  auto d = std::make_shared<Device>();
  d->item.kxId = QStringLiteral("627");
  d->item.ipaddr = fake.address(0);
  Json list = Json::array();
  for (int k = 0; k < fake.unitCount(); ++k)
    list.push_back(Json{{"switchId", k + 1}, {"ipaddr", fake.address(k)}, {"alias", "SW" + std::to_string(k + 1)},
                        {"model", "KX-TRVA24P"}, {"portCount", 28}});
  for (const Json& e : extra) list.push_back(e);
  d->item.savemodelist = jsonEncode(Json{{"options", {{"switches", list}}}});
  d->loadRecordState();
  d->init();
  run(d->readAllSettings());
  return d;
}

struct Editor {
  std::shared_ptr<Device> device;
  PageContext page;
  QStringList messages;
  PortEditor editor;
  explicit Editor(std::shared_ptr<Device> d) : device(std::move(d)), editor(device) {
    editor.timings = {std::chrono::milliseconds(0), std::chrono::milliseconds(0)};
    editor.context = &page;
    page.setMounted(true);
    QObject::connect(&page, &PageContext::messageRequested, [this](const QString& text, int) { messages << text; });
    run(editor.loadPortNamesAndInitialize());
  }
  // The row of a switch's port.
  int row(int switchId, int port) {
    for (int i = 0; i < editor.model().rowCount(); ++i)
      if (editor.model().switchIdOf(i) == switchId && editor.model().portNumberOf(i) == port) return i;
    ADD_FAILURE() << "no row for " << switchId << "-" << port;
    return 0;
  }
  QString saveTitle() {
    const std::optional<PortEditor::Outcome> outcome = run(editor.saveChanges());
    return outcome ? outcome->title : QString();
  }
};

QStringList allSets(FabricSwitchFake& fake) {
  QStringList out;
  for (int k = 0; k < fake.unitCount(); ++k) out << fake.unit(k).sets;
  return out;
}

TEST(Kx266PortEditor, EditsStayInTheRowsUntilSaveAndResetDropsThem) {
  FabricSwitchFake fake(QStringLiteral("127.0.171.1"), 2);
  ASSERT_TRUE(fake.listen());
  Editor e(fabricOver(fake));
  multi_switch::PortTableModel& m = e.editor.model();
  ASSERT_EQ(m.rowCount(), 56);
  EXPECT_EQ(m.row(e.row(1, 1)).type, kTypeInput);
  EXPECT_EQ(m.row(e.row(2, 13)).type, kTypeOutput);
  EXPECT_EQ(m.row(e.row(2, 1)).inputId, "102");
  // No check runs after the load: nothing is in error yet.
  for (const multi_switch::PortRow& r : m.rows()) EXPECT_TRUE(r.errors.isEmpty());

  e.editor.editAlias(e.row(1, 2), QStringLiteral("Desk"));
  e.editor.chooseType(e.row(1, 25), QString::fromLatin1(multi_switch::kTypeTrunk));
  e.editor.editInputId(e.row(2, 1), QStringLiteral("120"));
  EXPECT_TRUE(m.summaryText().endsWith(QStringLiteral(" \u00B7 3 changed")));
  EXPECT_TRUE(allSets(fake).isEmpty());

  e.editor.resetFields();
  EXPECT_EQ(m.changedCount(), 0);
  EXPECT_EQ(m.row(e.row(1, 2)).alias, QString());
  EXPECT_EQ(e.messages.last(), "Fields reset to last saved state.");
  EXPECT_EQ(e.saveTitle(), QString());
  EXPECT_EQ(e.messages.last(), "No changes detected.");
  EXPECT_TRUE(allSets(fake).isEmpty());
}

TEST(Kx266PortEditor, TheSearchReadsTheRecordsOwnPortNumber) {
  FabricSwitchFake fake(QStringLiteral("127.0.171.9"), 1);
  ASSERT_TRUE(fake.listen());
  auto device = fabricOver(fake);
  // One record without a port number: its number text is empty.
  std::string group;
  std::string key;
  for (const char* g : kGroups)
    if (group.empty() && device->ports().contains(g) && !device->ports()[g].empty()) {
      group = g;
      key = device->ports()[g].begin().key();
    }
  ASSERT_FALSE(group.empty());
  device->ports()[group][key].erase("portNumber");
  device->ports()[group][key]["portAlias"] = "Lectern";
  Editor e(device);
  multi_switch::PortTableModel& m = e.editor.model();
  int found = -1;
  for (int i = 0; i < m.rowCount(); ++i)
    if (m.row(i).alias == "Lectern") found = i;
  ASSERT_GE(found, 0);
  EXPECT_TRUE(m.matchesFilter(found, "lect"));
  EXPECT_FALSE(m.matchesFilter(found, "0")) << "no port number: nothing to find by 0";
  // A row with its number is found by it.
  EXPECT_TRUE(m.matchesFilter(e.row(1, 13), "13"));
}

TEST(Kx266PortEditor, ASaveRefusesBadRowsAndSendsNothing) {
  FabricSwitchFake fake(QStringLiteral("127.0.171.11"), 2);
  ASSERT_TRUE(fake.listen());
  struct Case {
    const char* what;
    int switchId, port;
    const char* id;
    const char* alias;
    const char* title;
  };
  const Case cases[] = {
      {"empty id", 1, 1, "", nullptr, "Invalid Input ID"},
      {"VLAN 1", 1, 1, "1", nullptr, "Invalid Input ID"},
      {"above 4094", 1, 1, "4095", nullptr, "Invalid Input ID"},
      // Switch 2's input 1 is on 102: "0102" is the same id on another switch.
      {"used on another switch, with a leading zero", 1, 1, "0102", nullptr, "Invalid Input ID"},
      {"an alias with a blank", 1, 2, nullptr, "Desk 2", "Invalid Input"},
  };
  for (const Case& c : cases) {
    Editor e(fabricOver(fake));
    const int row = e.row(c.switchId, c.port);
    if (c.id) e.editor.editInputId(row, QString::fromLatin1(c.id));
    if (c.alias) e.editor.editAlias(row, QString::fromLatin1(c.alias));
    EXPECT_EQ(e.saveTitle(), QString::fromLatin1(c.title)) << c.what;
    EXPECT_EQ(e.editor.model().changedCount(), 1) << c.what;
    EXPECT_FALSE(e.editor.busy()) << c.what;
  }
  EXPECT_TRUE(allSets(fake).isEmpty());
  EXPECT_EQ(fake.unit(0).saves + fake.unit(1).saves, 0);
}

// A switch's "cmd=set" queries split into its VLAN ids made and its port commands, in order.
struct Sets {
  QList<int> vlans;
  QStringList ports;
  bool vlansFirst = true;
};
Sets setsOf(const FabricSwitchFake::Unit& unit) {
  Sets out;
  const QString vlan = QStringLiteral("cmd=set&target=vlan&select=");
  for (const QString& q : unit.sets) {
    if (q.startsWith(vlan)) {
      out.vlans << q.mid(vlan.size()).section(QLatin1Char('&'), 0, 0).toInt();
      if (!out.ports.isEmpty()) out.vlansFirst = false;
    } else {
      out.ports << q;
    }
  }
  return out;
}

bool cached(Device& d, int switchId, int vlan) {
  const Json& list = d.settings()[std::to_string(switchId)][kVlanPath]["vlans"];
  for (const Json& v : list)
    if (multi_switch::lenientInt(v.value("vlanId", Json())) == vlan) return true;
  return false;
}

TEST(Kx266PortEditor, ASaveMakesEveryInputVlanOnEverySwitchFirstMovesTheWatchingOutputsAndSavesEverySwitch) {
  FabricSwitchFake fake(QStringLiteral("127.0.171.21"), 2, 12);  // inputs 1..4 (2..5, 102..105), outputs 5..8
  fake.port(0, 5).pvid = 2;  // both switches show switch 1's first input on an output
  fake.port(1, 6).pvid = 2;
  ASSERT_TRUE(fake.listen());
  Editor e(fabricOver(fake));
  e.editor.editInputId(e.row(1, 1), QStringLiteral("20"));
  e.editor.editAlias(e.row(1, 3), QStringLiteral("Cam"));
  ASSERT_EQ(e.saveTitle(), "Success");
  const Sets one = setsOf(fake.unit(0));
  const Sets two = setsOf(fake.unit(1));
  EXPECT_EQ(one.vlans, (QList<int>{20, 102, 103, 104, 105}));
  EXPECT_EQ(two.vlans, (QList<int>{20, 3, 4, 5}));
  EXPECT_TRUE(one.vlansFirst && two.vlansFirst);
  // Two at a time: the first pair may arrive in either order.
  ASSERT_EQ(one.ports.size(), 3);
  QStringList pair = one.ports.mid(0, 2);
  pair.sort();
  EXPECT_EQ(pair, (QStringList{"cmd=set&target=ports&select=1&pvid=20&mode=access", "cmd=set&target=ports&select=5&pvid=20"}));
  EXPECT_EQ(one.ports[2], "cmd=set&target=ports&select=3&portAlias=Cam");
  EXPECT_EQ(two.ports, (QStringList{"cmd=set&target=ports&select=6&pvid=20"}));
  EXPECT_EQ(fake.unit(0).saves, 1);
  EXPECT_EQ(fake.unit(1).saves, 1);
  EXPECT_EQ(fake.outputsOn(1, 20), (QList<int>{6}));
  EXPECT_EQ(e.editor.model().changedCount(), 0);
  EXPECT_EQ(e.editor.model().row(e.row(2, 6)).inputId, "20");
  EXPECT_EQ(e.editor.model().row(e.row(1, 3)).alias, "Cam");

  // The VLANs are known now: the next save makes none again.
  fake.unit(0).sets.clear();
  fake.unit(1).sets.clear();
  e.editor.chooseType(e.row(1, 1), QString::fromLatin1(kTypeOutput));
  ASSERT_EQ(e.saveTitle(), "Success");
  QStringList back = fake.unit(0).sets;
  back.sort();
  EXPECT_EQ(back, (QStringList{"cmd=set&target=ports&select=1&pvid=1&mode=hybrid", "cmd=set&target=ports&select=5&pvid=1"}));
  EXPECT_EQ(fake.unit(1).sets, (QStringList{"cmd=set&target=ports&select=6&pvid=1"}));
}

TEST(Kx266PortEditor, AFailedVlanIsNotCachedAndEndsSavedWithErrors) {
  FabricSwitchFake fake(QStringLiteral("127.0.171.31"), 1, 12);
  ASSERT_TRUE(fake.listen());
  // Switch 2 answers nothing: no switch listens there.
  Editor e(fabricOver(fake, Json::array({Json{{"switchId", 2}, {"ipaddr", "127.0.171.39"}, {"model", "KX-TRVA24P"}}})));
  e.editor.editInputId(e.row(1, 1), QStringLiteral("30"));
  ASSERT_EQ(e.saveTitle(), "Saved with errors");
  EXPECT_EQ(setsOf(fake.unit(0)).vlans, (QList<int>{30}));
  EXPECT_EQ(setsOf(fake.unit(0)).ports, (QStringList{"cmd=set&target=ports&select=1&pvid=30&mode=access"}));
  EXPECT_EQ(fake.unit(0).saves, 1);
  EXPECT_TRUE(cached(*e.device, 1, 30));
  EXPECT_FALSE(cached(*e.device, 2, 30));  // so the next save makes it again
}

TEST(Kx266PortEditor, AnEditedRowOfASwitchWithoutAnAddressEndsSavedWithErrors) {
  FabricSwitchFake fake(QStringLiteral("127.0.171.41"), 2, 12);
  ASSERT_TRUE(fake.listen());
  Editor e(fabricOver(fake));
  e.device->settings()["options"]["switches"][1]["ipaddr"] = "";
  e.editor.editAlias(e.row(2, 2), QStringLiteral("Desk"));
  e.editor.editAlias(e.row(1, 2), QStringLiteral("Wall"));
  ASSERT_EQ(e.saveTitle(), "Saved with errors");
  EXPECT_EQ(setsOf(fake.unit(0)).ports, (QStringList{"cmd=set&target=ports&select=2&portAlias=Wall"}));
  EXPECT_TRUE(fake.unit(1).sets.isEmpty());
  EXPECT_EQ(fake.unit(1).saves, 0);
  // A switch without an address has nothing sent, so its cache takes the VLANs.
  EXPECT_TRUE(cached(*e.device, 2, 2));
}

// "Switch Setup" of the fabric on the shared switch list model: what Add
// makes, the alias pattern with blanks, the address checks of a save (the
// demo address filled in), ids from 1, the model deciding the port count,
// the card titles, and section titles that fall back to the switch's own address.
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

TEST(Kx266SwitchSetup, LoadResolvesAStoredModelAndKeepsOneMissingFromTheChoices) {
  const std::shared_ptr<Device> d = fabric(QStringLiteral("627"));
  Json& list = d->settings()["options"]["switches"];
  list[0]["model"] = " kx-trva48p";
  list[1].erase("model");
  Adapter adapter(*d);
  SwitchListModel m(adapter.switchListConfig());
  m.load(d->settings());
  EXPECT_EQ(m.rows()[0].model, "KX-TRVA48P");  // not the first choice
  EXPECT_EQ(m.rows()[1].model, "KX-TRVA24P");
  EXPECT_EQ(m.modelChoices(), QStringList({"KX-TRVA24P", "KX-TRVA48P"}));

  // A model the choices lack becomes a choice of its own, once, and goes again on a reload without it.
  multi_switch::SwitchListConfig config;
  config.models = {QStringLiteral("A")};
  config.loadModel = [](const QString& name) { return name.isEmpty() ? QStringLiteral("A") : name; };
  SwitchListModel kept(config);
  list[0]["model"] = "B";
  list[1]["model"] = "B";
  kept.load(d->settings());
  EXPECT_EQ(kept.rows()[0].model, "B");
  EXPECT_EQ(kept.modelChoices(), QStringList({"A", "B"}));
  list[0].erase("model");
  list[1].erase("model");
  kept.load(d->settings());
  EXPECT_EQ(kept.rows()[1].model, "A");
  EXPECT_EQ(kept.modelChoices(), QStringList({"A"}));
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

TEST(Kx266PortEditor, TheRangeDialogCountsAPortNumberThatIsNoNumberAsOne) {
  FabricSwitchFake fake(QStringLiteral("127.0.171.10"), 1);
  ASSERT_TRUE(fake.listen());
  auto device = fabricOver(fake);
  // Every record of the switch numbered from 3 on; one says "uplink".
  std::string firstKey;
  std::string firstGroup;
  for (const char* g : kGroups) {
    if (!device->ports().contains(g)) continue;
    for (auto it = device->ports()[g].begin(); it != device->ports()[g].end(); ++it) {
      Json& record = it.value();
      if (!record.is_object() || !record.contains("portNumber")) continue;
      record["portNumber"] = multi_switch::lenientInt(record["portNumber"]).value_or(0) + 2;
      if (firstKey.empty()) {
        firstGroup = g;
        firstKey = it.key();
      }
    }
  }
  ASSERT_FALSE(firstKey.empty());
  {
    Editor e(device);
    const auto bounds = e.editor.model().rangePrefill(1);
    ASSERT_TRUE(bounds.has_value());
    EXPECT_EQ(bounds->first, 3);
    EXPECT_EQ(bounds->second, 30);
  }
  device->ports()[firstGroup][firstKey]["portNumber"] = "uplink";
  Editor e(device);
  const auto bounds = e.editor.model().rangePrefill(1);
  ASSERT_TRUE(bounds.has_value());
  EXPECT_EQ(bounds->first, 1) << "a port number that is no number counts as 1, not 0";
  EXPECT_EQ(bounds->second, 30);
  EXPECT_FALSE(e.editor.model().rangePrefill(7).has_value());
}

}  // namespace
}  // namespace port_editor_test
}  // namespace brelo::kx266
