// The KX-709 main page on a navigator, opened as the route opens it, over
// four loopback units: discovery, "Add All", routing in Telnet and TCP mode,
// replies through the listener, edit, delete and reboot.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include "../kx709_fixture.h"
#include "common/async/start_detached.h"
#include "common/page_lifecycle.h"
#include "feature/devices/kx709/ui/devices_page.h"
#include "feature/devices/kx709/ui/groups_page.h"
#include "feature/devices/kx709/ui/main_page.h"
#include "feature/devices/kx709/ui/settings_page.h"
#include "feature/devices/kx709/ui/widgets/add_tx_rx_modal.h"
#include "feature/devices/kx709/ui/widgets/group_id_display_chip.h"
#include "feature/devices/kx709/ui/widgets/edit_tx_rx_modal.h"
#include "feature/devices/kx709/page_logic.h"
#include "feature/devices/kx709/ui/kx709_ui_style.h"
#include "widgets/icon_font.h"
#include "support/fake_app_shell.h"
#include "widgets/shell/navigator.h"
#include "widgets/theme.h"

using namespace kx709_test;
using namespace brelo::kx709;
using brelo::test::waitUntil;

namespace pages_test {

namespace {

struct PageBench {
  explicit PageBench(Json stored) {
    brelo::PageLifecycle::resetForTests();
    brelo::PageLifecycle::setRecordSaver([](brelo::DeviceItem, bool) -> QCoro::Task<bool> { co_return true; });
    units.listen();
    units.device->replyPort = 0;
    units.device->item.tag = QStringLiteral("Venue AV");
    units.device->item.kxId = QStringLiteral("709");
    units.device->item.savemodelist = brelo::jsonEncode(stored);
    nav = std::make_unique<brelo::Navigator>();
    nav->resize(1000, 700);
    nav->show();
    brelo::startDetached(nav->pushPage(new brelo::Page), QStringLiteral("root"));
    page = new MainPage();
    page->controller()->secondLength = std::chrono::milliseconds(200);
    QObject::connect(page->context(), &brelo::PageContext::messageRequested,
                     [this](const QString& text, int) { messages << text; });
    brelo::RouteArgs args;
    args.device = units.device;
    args.deviceItem = units.device->item;
    brelo::startDetached(nav->pushPage(page, args), QStringLiteral("kx709 page"));
  }
  ~PageBench() {
    nav.reset();
    brelo::PageLifecycle::setRecordSaver({});
  }
  Device& device() { return *units.device; }
  DevicesPage* devices() {
    DevicesPage* p = nullptr;
    waitUntil([&] { return (p = page ? page->devicesPage() : nullptr) != nullptr; });
    return p;
  }
  TxRxListViewCard* card(const char* type, const QString& ip) {
    TxRxListViewCard* found = nullptr;
    waitUntil([&] {
      DevicesPage* d = page ? page->devicesPage() : nullptr;
      if (!d) return false;
      for (TxRxListViewCard* c : d->cards(QLatin1String(type)))
        if (const Json* u = device().unit(c->unit()); u && (*u)["ip"] == ip.toStdString()) found = c;
      return found != nullptr;
    });
    return found;
  }
  void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
  // The record at `ip` in the list of `type`, and its position there.
  Json& record(const char* type, const QString& ip) {
    for (Json& u : device().units(type))
      if (u["ip"] == ip.toStdString()) return u;
    static Json none;
    return none;
  }
  int position(const char* type, const QString& ip) {
    int i = 0;
    for (const Json& u : device().units(type)) {
      if (u["ip"] == ip.toStdString()) return i;
      ++i;
    }
    return -1;
  }

  brelo::test::FakeAppShell shell;
  UnitsBench units;
  std::unique_ptr<brelo::Navigator> nav;
  QPointer<MainPage> page;
  QStringList messages;
};

}  // namespace

TEST(Kx709Pages, DiscoveryAddAllRoutingEditDeleteAndReboot) {
  Json stored = Device::defaultSettings();
  stored["scanParams"]["polling"] = 1;
  stored["scanParams"]["discovery"] = 1;
  stored["scanParams"]["listenDuration"] = 1;
  stored["scanParams"]["pollingInterval"] = 5;
  PageBench b(stored);
  for (int i = 0; i < 4; ++i) {
    b.units.fake.unit(i).name = QStringLiteral("Unit %1").arg(i + 1);
    b.units.fake.unit(i).transmitter = i >= 2;
    b.units.fake.unit(i).groupId = 10 + i;
  }

  // Discovery finds all four; the "+" opens the sheet and "Add All" takes them.
  ASSERT_TRUE(waitUntil([&] { return b.device().discoveredUnits.size() == 4; }, 10s));
  b.device().settings()["scanParams"]["polling"] = 0;
  ASSERT_TRUE(waitUntil([&] { return b.page->addDiscoveredButton()->isVisible(); }, 3s));
  b.click(b.page->addDiscoveredButton());
  auto* sheet = qobject_cast<DiscoveredUnitsSheet*>(b.page->openSheet());
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->chips().size(), 4);
  // A sheet from the bottom of the window, its full width, not a dialog in
  // the middle.
  ASSERT_TRUE(waitUntil([&] { return sheet->isVisible(); }));
  EXPECT_TRUE(sheet->windowFlags() & Qt::FramelessWindowHint);
  const QRect window(b.nav->mapToGlobal(QPoint(0, 0)), b.nav->size());
  EXPECT_EQ(sheet->geometry().bottom(), window.bottom());
  EXPECT_EQ(sheet->geometry().left(), window.left());
  EXPECT_EQ(sheet->width(), window.width());
  EXPECT_LT(sheet->height(), window.height() / 2);
  // A chip's "+" is its action icon, not a character of its text.
  for (QPushButton* chip : sheet->chips()) {
    EXPECT_FALSE(chip->text().contains(QLatin1Char('+')));
    EXPECT_TRUE(chip->accessibleName().startsWith(QStringLiteral("Unit "))) << chip->accessibleName().toStdString();
  }
  b.click(sheet->addAllButton());
  EXPECT_EQ(b.device().units("rx").size(), 2u);
  EXPECT_EQ(b.device().units("tx").size(), 2u);
  ASSERT_TRUE(waitUntil([&] { return !b.page->addDiscoveredButton()->isVisible(); }, 3s));

  const QString rx1 = b.units.fake.address(0), rx2 = b.units.fake.address(1);
  const QString tx1 = b.units.fake.address(2), tx2 = b.units.fake.address(3);
  ASSERT_TRUE(waitUntil([&] { return !b.device().tcpQueueRunning; }, 5s));

  // Telnet: pick a receiver, tap a transmitter; the unit takes the group id.
  b.click(b.card("rx", rx1));
  ASSERT_TRUE(waitUntil([&] { return b.devices()->banner()->isVisible(); }, 3s));
  EXPECT_EQ(b.devices()->banner()->text(), "1 receiver selected.");
  b.click(b.card("tx", tx1));
  ASSERT_TRUE(waitUntil([&] { return b.units.fake.unit(0).groupId == 12; }, 5s));
  EXPECT_TRUE(b.units.fake.unit(0).telnetLines.contains(QStringLiteral("set_group_id 12")));

  // TCP: a group of both receivers routed from the Groups tab.
  b.device().settings()["networkControlMode"] = "tcp";
  b.page->tabButtons()[1]->click();
  GroupsPage* groups = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (groups = b.page->groupsPage()) != nullptr; }, 3s));
  const int id1 = b.record("rx", rx1)["id"].get<int>(), id2 = b.record("rx", rx2)["id"].get<int>();
  applyMembers(b.device(), 0, {id1, id2});
  ASSERT_TRUE(waitUntil([&] { return !groups->tiles(0).isEmpty() && groups->tiles(0).size() == 2; }, 3s));
  QMenu* menu = groups->groupMenu(0);
  ASSERT_EQ(menu->actions().size(), 2);
  menu->actions()[b.position("tx", tx2)]->trigger();
  ASSERT_TRUE(waitUntil([&] { return b.units.fake.unit(0).groupId == 13 && b.units.fake.unit(1).groupId == 13; }, 5s));
  EXPECT_TRUE(b.units.fake.unit(1).frameCommands.contains(5));
  // A receiver's route menu marks the transmitter it plays in blue, with the
  // group id in a "G" pill; the group's menu marks none.
  QMenu* rxMenu = groups->receiverMenu(b.device().refOf(b.record("rx", rx1), "rx"));
  ASSERT_EQ(rxMenu->actions().size(), 2);
  for (int i = 0; i < 2; ++i) {
    auto* row = qobject_cast<QWidgetAction*>(rxMenu->actions()[i]);
    ASSERT_TRUE(row && row->defaultWidget());
    auto* name = row->defaultWidget()->findChild<QLabel*>(QStringLiteral("kx709RouteName"));
    auto* pill = row->defaultWidget()->findChild<QLabel*>(QStringLiteral("kx709RoutePill"));
    ASSERT_TRUE(name && pill);
    const bool current = i == b.position("tx", tx2);
    EXPECT_EQ(name->styleSheet().contains(brelo::theme::kPrimary.name()), current) << i;
    EXPECT_EQ(pill->text(), QStringLiteral("G%1").arg(b.record("tx", i == b.position("tx", tx2) ? tx2 : tx1)["groupId"].get<int>()));
  }

  // Replies through the listener: the units' own group ids come back.
  b.units.fake.unit(3).groupId = 44;
  b.page->handleMenu(KebabMenu::refreshUnitList);
  ASSERT_TRUE(waitUntil([&] { return b.record("tx", tx2)["groupId"] == 44; }, 5s));

  // Edit a receiver's name (TCP frame), then delete the other receiver.
  b.page->tabButtons()[0]->click();
  TxRxListViewCard* card = b.card("rx", rx1);
  ASSERT_TRUE(card);
  b.devices()->longPress(card->unit());
  auto* edit = qobject_cast<EditTxRxModal*>(b.devices()->openDialog());
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->titleLabel()->text(), "Edit Receiver");
  edit->nameField()->selectAll();
  QTest::keyClicks(edit->nameField(), QStringLiteral("Lobby"));
  b.click(edit->saveButton());
  ASSERT_TRUE(waitUntil([&] { return b.units.fake.unit(0).name == "Lobby"; }, 5s));
  EXPECT_EQ(b.record("rx", rx1)["name"], "Lobby");
  ASSERT_TRUE(waitUntil([&] { return !b.devices()->openDialog() && !b.device().pauseTimer; }, 3s));

  b.devices()->longPress(b.card("rx", rx2)->unit());
  auto* del = qobject_cast<EditTxRxModal*>(b.devices()->openDialog());
  ASSERT_TRUE(del);
  b.click(del->deleteButton());
  ASSERT_TRUE(waitUntil([&] { return b.device().units("rx").size() == 1; }, 3s));
  EXPECT_EQ(b.device().settings()["groups"][0]["receivers"], Json::array({id1}));

  // Reboot one transmitter from the settings page: a frame and a Telnet line.
  b.page->handleMenu(KebabMenu::settings);
  SettingsPage* settings = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (settings = qobject_cast<SettingsPage*>(b.page->openSettings())) != nullptr; }, 3s));
  EXPECT_TRUE(b.device().pauseTimer);
  settings->rebootTargets()->setCurrentIndex(settings->rebootTargets()->findData(tx2));
  settings->rebootAnswered(true);
  ASSERT_TRUE(waitUntil([&] {
    return b.units.fake.unit(3).frameCommands.contains(240) && b.units.fake.unit(3).telnetLines.contains("reboot");
  }, 8s));
  brelo::startDetached(b.nav->pop(), QStringLiteral("close settings"));
  ASSERT_TRUE(waitUntil([&] { return !b.page->openSettings() && !b.device().pauseTimer; }, 3s));
}

TEST(Kx709Pages, AddDialogChecksAndAddsAReceiver) {
  PageBench b(Device::defaultSettings());
  DevicesPage* devices = b.devices();
  ASSERT_TRUE(devices->addButton(QStringLiteral("rx")));
  EXPECT_TRUE(b.device().units("rx").empty());
  b.click(devices->addButton(QStringLiteral("rx")));
  auto* add = qobject_cast<AddTxRxModal*>(devices->openDialog());
  ASSERT_TRUE(add);
  QTest::keyClicks(add->ipField(), QStringLiteral("127.0.70.9"));
  b.click(add->rangeButton());
  EXPECT_EQ(add->startField()->text(), "127.0.70.9");
  b.click(add->singleButton());
  add->ipField()->clear();
  QTest::keyClicks(add->ipField(), QStringLiteral("127.0.70"));
  b.click(add->addButton());
  ASSERT_TRUE(waitUntil([&] { return add->ipProblem() == "Invalid: IP Address"; }, 2s));
  QTest::keyClicks(add->ipField(), QStringLiteral(".1"));
  b.click(add->addButton());
  ASSERT_TRUE(waitUntil([&] { return b.device().units("rx").size() == 1; }, 3s));
  EXPECT_EQ(b.device().units("rx")[0]["ip"], "127.0.70.1");
  ASSERT_EQ(b.device().tcpQueue.size(), 1) << "the name request waits for the queue's next run";
  EXPECT_EQ(b.device().tcpQueue[0].caller, "getDeviceName");
}

// Every group kind shows its own glyph of the icon font: an outdoor grill
// for "Outdoor", a refrigerator for "Kitchen", the TV for a name not in the
// table.
TEST(Kx709Pages, EachGroupKindShowsItsOwnIconFontGlyph) {
  const QFontMetrics metrics(brelo::iconFont(24));
  QSet<ushort> seen;
  for (const QString& kind : Device::groupIcons()) {
    const ushort glyph = style::groupIconGlyph(kind);
    EXPECT_TRUE(metrics.inFontUcs4(glyph)) << kind.toStdString();
    EXPECT_FALSE(seen.contains(glyph)) << kind.toStdString() << " shares its glyph";
    seen.insert(glyph);
  }
  EXPECT_EQ(seen.size(), Device::groupIcons().size());
  EXPECT_EQ(style::groupIconGlyph(QStringLiteral("Outdoor")), brelo::kIconOutdoorGrill);
  EXPECT_EQ(style::groupIconGlyph(QStringLiteral("Kitchen")), brelo::kIconKitchen);
  EXPECT_EQ(style::groupIconGlyph(QStringLiteral("TV")), brelo::kIconTv);
  EXPECT_EQ(style::groupIconGlyph(QStringLiteral("Spaceship")), brelo::kIconTv);
}

TEST(Kx709Pages, GroupIdChipIsASmallBoxWhateverTheCardsHeight) {
  brelo::theme::applyTheme(*qApp);
  const auto unit = [](int id, const char* ip, const char* type, int groupId) {
    return Json{{"id", id}, {"name", "Unit"}, {"ip", ip}, {"port", 9001}, {"groupId", groupId}, {"connected", true},
                {"type", type}};
  };
  Device device;
  // Two transmitters on group 7 (a clash) that a receiver plays: the clash
  // card carries an extra line and is the tallest a card gets.
  device.settings()["tx"] = Json::array({unit(1, "10.20.0.11", "tx", 7), unit(2, "10.20.0.12", "tx", 7)});
  device.settings()["rx"] = Json::array({unit(3, "10.20.0.21", "rx", 7), unit(4, "10.20.0.22", "rx", 5)});
  for (const char* type : {"tx", "rx"}) {
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(std::string(type) + " " + std::to_string(i));
      TxRxListViewCard card(device, device.settings()[type][i], i);
      card.resize(420, card.sizeHint().height());
      card.show();
      auto* chip = card.findChild<GroupIdDisplayChip*>();
      ASSERT_TRUE(chip);
      ASSERT_TRUE(waitUntil([&] { return chip->isVisible(); }));
      EXPECT_EQ(chip->height(), chip->sizeHint().height());
      EXPECT_LT(chip->height(), card.height() - 8);
      // Centred on the card's height.
      const int above = chip->geometry().top();
      const int below = card.height() - chip->geometry().bottom() - 1;
      EXPECT_LE(std::abs(above - below), 1);
    }
  }
}

}  // namespace pages_test
