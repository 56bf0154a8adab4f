// The fabric's "Input/Output Setup" editor against loopback fabric switches:
// nothing is sent while editing, the refusals of "Save Changes", and a save's
// order on the switches (input VLANs first, each switch's port commands,
// outputs following their input, then "save"), and what it reports.
#include <gtest/gtest.h>

#include "common/json.h"
#include "fakes/fabric_switch_fake.h"
#include "feature/devices/kx266/device.h"
#include "feature/devices/kx266/port_editor.h"
#include "feature/devices/local_model/switch_numbering.h"
#include "support/test_support.h"

namespace brelo::kx266 {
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

}  // namespace
}  // namespace brelo::kx266
