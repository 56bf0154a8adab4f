#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "fakes/poe_switch_fake.h"
#include "services/shared_http_service.h"
#include "feature/devices/kx325/constants.h"
#include "feature/devices/kx325/device.h"
#include "feature/devices/kx325/ui/main_page.h"
#include "feature/devices/kx325/ui/operation_page.h"
#include "feature/devices/kx325/ui/port_name_change_modal_325.h"
#include "feature/devices/kx325/ui/routing_page.h"
#include "feature/devices/kx325/ui/routing_wizard_page.h"
#include "feature/devices/kx325/ui/status_page.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"
#include "widgets/icon_names.h"
#include "widgets/shell/confirmation_dialog.h"
#include "widgets/shell/navigator.h"
#include "widgets/switch/custom_chip.h"
#include "widgets/wrapping_line_edit.h"

using namespace std::chrono_literals;
using brelo::Json;
using brelo::kx325::Device;
using brelo::test::PoeSwitchFake;
using brelo::test::waitUntil;

namespace pages_test {

namespace {

// The runs of a rich-text label: each run's text and its own colour ("" when
// it keeps the label's colour).
QList<QPair<QString, QString>> colouredRuns(const QLabel* label) {
  QTextDocument doc;
  doc.setHtml(label->text());
  QList<QPair<QString, QString>> runs;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      const QTextCharFormat format = f.charFormat();
      runs.append({f.text(), format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color().name() : QString()});
    }
  return runs;
}

// A KX-254 record on a navigator over two loopback switches (127.0.74.51/.52),
// opened as the route opens it. With `routed` the router is set up: input 0
// on switch 1 port 1 (VLAN 101), outputs 0 and 1 on switch 1 ports 5 and 6,
// output 2 on switch 2 port 3; port 24 links the switches.
struct PageBench {
  explicit PageBench(bool routed)
      : fake(PoeSwitchFake::loopbackAddresses(QStringLiteral("127.0.74.51"), 2)), device(std::make_shared<Device>()) {
    for (int u = 0; u < 2; ++u) fake.unit(u).poeState = QList<int>(24, 1);
    fake.unit(0).vlans[101] = {1u | (1u << 23), 0};
    fake.unit(1).vlans[101] = {1u << 23, 0};
    EXPECT_TRUE(fake.listen());
    device->item.id = 5;
    device->item.kxId = QStringLiteral("254");
    device->item.tag = QStringLiteral("Stage rack");
    device->item.ipaddr = fake.address(0);
    device->item.username = QStringLiteral("admin");
    device->item.password = QStringLiteral("admin");
    device->poeSettle = 20ms;
    device->routingPause = 20ms;
    device->vlanJobGap = 5ms;
    device->recordSaver = [this](brelo::DeviceItem r) -> QCoro::Task<bool> {
      stored << r;
      co_return storeAnswer;
    };
    if (routed) device->item.modenamelist = brelo::jsonEncode(routedSettings());
    if (routed) device->item.portnamelist = brelo::jsonEncode(routedPorts());
    nav = std::make_unique<brelo::Navigator>();
    nav->resize(1000, 700);
    nav->show();
    brelo::startDetached(nav->pushPage(new brelo::Page), QStringLiteral("root"));
    page = new brelo::kx325::MainPage();
    page->controller()->refreshPeriod = 1h;
    QObject::connect(page->context(), &brelo::PageContext::messageRequested,
                     [this](const QString& text, int) { messages << text; });
    brelo::RouteArgs args;
    args.device = device;
    args.deviceItem = device->item;
    brelo::startDetached(nav->pushPage(page, args), QStringLiteral("router page"));
  }
  ~PageBench() { nav.reset(); }

  Json routedSettings() const {
    auto entry = [](int port, int pos, int vid, const char* sw, const char* type) {
      return Json::object({{"portNumber", port}, {"position", pos}, {"vid", vid}, {"switchId", sw}, {"type", type},
                           {"inputs", Json::array()}, {"outputs", Json::array()}});
    };
    Json s = Device::defaultSettings();
    s["settings"]["lastViewed"] = "poe";
    s["settings"]["routingEnabled"] = true;
    s["settings"]["switchCount"] = 2;
    s["settings"]["inputs"] = Json::array({entry(1, 0, 101, "1", "Tx")});
    s["settings"]["outputs"] = Json::array({entry(5, 0, 105, "1", "Rx"), entry(6, 1, 106, "1", "Rx"), entry(3, 2, 203, "2", "Rx")});
    for (int sw = 1; sw <= 2; ++sw) {
      const std::string id = std::to_string(sw);
      s[id]["settings"] = Json::object({{"switchId", id}, {"switchPortCount", 24}, {"switchIp", fake.address(sw - 1).toStdString()},
                                        {"username", "admin"}, {"password", "admin"},
                                        {"linkPorts", Json::array({entry(24, 0, sw * 100 + 24, id.c_str(), "Link")})}});
      s[id]["/en/vlan.cgi?act=modify&VID=101"] = Json::object({{"PortMask", Json::array({sw == 1 ? "8388609" : "8388608", "0"})}});
    }
    return s;
  }

  static Json routedPorts() {
    Json p = Json::object();
    for (int sw = 1; sw <= 2; ++sw)
      for (int n = 1; n <= 24; ++n)
        p[std::to_string((sw - 1) * 24 + n)] =
            Json::object({{"switchId", std::to_string(sw)}, {"portNumber", n}, {"position", nullptr}, {"type", ""},
                          {"name", std::to_string(sw * 100 + n)}, {"vid", sw * 100 + n}, {"inputs", Json::array()},
                          {"outputs", Json::array()}, {"poeEnabled", true}, {"powerDraw", false}, {"isFavorite", false}});
    auto place = [&](const char* key, const char* type, int pos, const char* name) {
      p[key]["type"] = type;
      p[key]["position"] = pos;
      p[key]["name"] = name;
    };
    place("1", "Tx", 0, "Input 1");
    place("5", "Rx", 0, "Output 1");
    place("6", "Rx", 1, "Output 2");
    place("27", "Rx", 2, "Output 3");
    return p;
  }

  template <typename T>
  T* tab() {
    T* shown = nullptr;
    waitUntil([&] {
      shown = qobject_cast<T*>(page ? page->shownTab() : nullptr);
      return shown && shown->redraws() > 0;
    });
    return shown;
  }
  brelo::ConfirmationDialog* confirmation() {
    brelo::ConfirmationDialog* found = nullptr;
    waitUntil([&] {
      for (auto* d : QApplication::topLevelWidgets())
        if (auto* c = qobject_cast<brelo::ConfirmationDialog*>(d); c && c->isVisible()) found = c;
      if (!found) found = nav->findChild<brelo::ConfirmationDialog*>();
      return found && found->isVisible();
    });
    return found;
  }
  std::pair<quint32, quint32> vlan(int unit, int vid) { return fake.unit(unit).vlans[vid]; }

  brelo::test::FakeAppShell shell;
  PoeSwitchFake fake;
  std::shared_ptr<Device> device;
  std::unique_ptr<brelo::Navigator> nav;
  QPointer<brelo::kx325::MainPage> page;
  QStringList messages;
  QList<brelo::DeviceItem> stored;
  bool storeAnswer = true;
};

}  // namespace

TEST(Kx325Pages, PoeCardsAndAllOnSwitchTheShownSwitch) {
  PageBench b(true);
  auto* poe = b.tab<brelo::kx325::OperationPage>();
  ASSERT_NE(poe, nullptr);
  // Widgets added to a shown page appear from the event loop.
  ASSERT_TRUE(waitUntil([&] { return poe->switchTabs()->isVisible(); }));
  EXPECT_TRUE(b.page->tabBar()->isVisible());
  EXPECT_EQ(poe->switchTabs()->tabText(1), "2");
  EXPECT_EQ(poe->switchTabs()->tabText(2), "");
  // The page's first read has ended (its timer runs) and drawn.
  ASSERT_TRUE(waitUntil([&] { return b.device->time != nullptr; }));
  QCoreApplication::processEvents();
  const int before = poe->redraws();
  poe->switchTabs()->setCurrentIndex(3);  // a blank tab falls back to switch 2
  EXPECT_EQ(poe->switchTabs()->currentIndex(), 1);
  ASSERT_TRUE(waitUntil([&] { return poe->redraws() > before; }));
  ASSERT_EQ(poe->cardSwitches().size(), 24);
  poe->cardSwitches()[6]->click();  // port 7 of switch 2 off
  ASSERT_TRUE(waitUntil([&] { return b.fake.unit(1).poeState[6] == 2; }));
  EXPECT_EQ(b.fake.unit(0).poeState[6], 1);

  poe->allOffButton()->click();
  auto* ask = b.confirmation();
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->message(), "Turn off PoE for all ports?");
  ask->continueButton()->click();
  ASSERT_TRUE(waitUntil([&] { return b.fake.unit(1).poeState == QList<int>(24, 2); }));
  EXPECT_EQ(b.fake.unit(0).poeState, QList<int>(24, 1));
}

// Many favourites scroll inside their list; the page keeps to its window.
TEST(Kx325Pages, ALongFavouritesListScrollsInsideThePage) {
  PageBench b(true);
  auto* poe = b.tab<brelo::kx325::OperationPage>();
  ASSERT_NE(poe, nullptr);
  ASSERT_TRUE(waitUntil([&] { return b.device->time != nullptr; }));
  for (auto& record : b.device->ports()) record["isFavorite"] = true;
  const int before = poe->redraws();
  b.device->refresh.increment();
  ASSERT_TRUE(waitUntil([&] { return poe->redraws() > before && poe->favoriteSwitches().size() == 24; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(b.nav->height(), 700) << "the window kept its height";
  auto* list = poe->findChild<QScrollArea*>(QStringLiteral("kx325FavouriteScroll"));
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->isAncestorOf(poe->favoriteSwitches().first()));
}

TEST(Kx325Pages, APollThatChangesNothingLeavesThePoeCardsInPlace) {
  PageBench b(true);
  auto* poe = b.tab<brelo::kx325::OperationPage>();
  ASSERT_NE(poe, nullptr);
  ASSERT_TRUE(waitUntil([&] { return b.device->time != nullptr; }));
  QCoreApplication::processEvents();
  ASSERT_EQ(poe->cardSwitches().size(), 24);
  const QList<QCheckBox*> drawn = poe->cardSwitches();
  auto* picture = poe->picture();
  // The refresh counter moves on every poll, with the same answers.
  const int before = poe->redraws();
  b.device->refresh.increment();
  ASSERT_TRUE(waitUntil([&] { return poe->redraws() > before; }));
  EXPECT_EQ(poe->cardSwitches(), drawn);
  EXPECT_EQ(poe->picture(), picture);

  // A switch the user moved whose port did not follow is set back.
  drawn[2]->blockSignals(true);
  drawn[2]->setChecked(false);
  drawn[2]->blockSignals(false);
  poe->redrawNow();
  ASSERT_EQ(poe->cardSwitches().size(), 24);
  EXPECT_NE(poe->cardSwitches()[2], drawn[2]);
  EXPECT_TRUE(poe->cardSwitches()[2]->isChecked());

  // A changed port is drawn anew.
  const QList<QCheckBox*> second = poe->cardSwitches();
  b.device->ports()["4"]["poeEnabled"] = false;
  poe->redrawNow();
  ASSERT_EQ(poe->cardSwitches().size(), 24);
  EXPECT_NE(poe->cardSwitches(), second);
  EXPECT_FALSE(poe->cardSwitches()[3]->isChecked());
}

TEST(Kx325Pages, RouteReRouteAndUnlinkLeaveTheSwitchMasks) {
  PageBench b(true);
  b.page->tabButtons()[1]->click();
  auto* routing = b.tab<brelo::kx325::RoutingPage>();
  ASSERT_NE(routing, nullptr);
  ASSERT_EQ(routing->outputChips().size(), 3);
  ASSERT_EQ(routing->inputChips().size(), 1);
  EXPECT_FALSE(routing->unlinkButton()->isVisible());
  // Outputs 0 (switch 1 port 5) and 2 (switch 2 port 3) to input 0 (VLAN 101).
  routing->outputChips()[0]->click();
  ASSERT_TRUE(waitUntil([&] { return routing->outputChips().size() == 3 && routing->outputChips()[0]->shownSelected(); }));
  routing->outputChips()[2]->click();
  ASSERT_TRUE(waitUntil([&] { return routing->outputChips()[2]->shownSelected(); }));
  EXPECT_TRUE(routing->unlinkButton()->isVisible());
  routing->inputChips()[0]->click();
  // The two switches are written side by side: either may answer first.
  ASSERT_TRUE(waitUntil([&] { return b.vlan(1, 101).first == ((1u << 2) | (1u << 23)); }));
  ASSERT_TRUE(waitUntil([&] { return b.vlan(0, 101).first == (1u | (1u << 4) | (1u << 23)); }));
  ASSERT_TRUE(waitUntil([&] { return routing->outputChips().size() == 3 && routing->outputChips()[0]->shownConnections() == "Input 1"; }));

  // Unlink output 2: only switch 2's mask loses its port; link and input stay.
  routing->outputChips()[2]->click();
  ASSERT_TRUE(waitUntil([&] { return routing->unlinkButton()->isVisible(); }));
  routing->unlinkButton()->click();
  ASSERT_TRUE(waitUntil([&] { return b.vlan(1, 101).first == (1u << 23); }));
  EXPECT_EQ(b.vlan(0, 101).first, 1u | (1u << 4) | (1u << 23));
}

// The input column is 240 wide in a landscape window and a quarter of the
// window's width otherwise, whatever shape the page below the bars has.
TEST(Kx325Pages, TheInputColumnFollowsTheWindowsShape) {
  PageBench b(true);
  b.page->tabButtons()[1]->click();
  auto* routing = b.tab<brelo::kx325::RoutingPage>();
  ASSERT_NE(routing, nullptr);
  struct Case {
    int width, height, column;
  };
  for (const Case& c : {Case{1000, 700, 240}, Case{600, 680, 150}, Case{480, 800, 120}}) {
    SCOPED_TRACE(c.width);
    b.nav->resize(c.width, c.height);
    ASSERT_TRUE(waitUntil([&] { return routing->inputColumn()->width() == c.column; }))
        << routing->inputColumn()->width() << " in a page of " << routing->width() << "x" << routing->height();
  }
}

TEST(Kx325Pages, TheWizardSetsUpTwoSwitchesAndTheFakesHoldTheVlans) {
  PageBench b(false);
  auto* poe = b.tab<brelo::kx325::OperationPage>();
  ASSERT_NE(poe, nullptr);
  EXPECT_FALSE(b.page->tabBar()->isVisible());
  b.page->handleMenu(brelo::kx325::KebabMenu::routingWizard);
  ASSERT_TRUE(waitUntil([&] { return b.page->openWizard() != nullptr; }));
  auto* w = b.page->openWizard();
  EXPECT_TRUE(b.device->pauseTimer);
  ASSERT_TRUE(waitUntil([&] { return w->countBox() != nullptr; }));
  w->countBox()->setCurrentIndex(1);
  Q_EMIT w->countBox()->activated(1);
  ASSERT_TRUE(waitUntil([&] { return w->wizard()->currentStep == 1 && w->fields().size() == 12; }));
  const QStringList values{b.fake.address(0), "admin", "admin", "1", "1", "1", b.fake.address(1), "admin", "admin", "0", "1", "1"};
  for (int i = 0; i < 12; ++i) {
    w->fields()[i]->setText(values[i]);
    Q_EMIT w->fields()[i]->textEdited(values[i]);
  }
  w->continueButton()->click();  // the ports fields fall back to 24 and pass
  ASSERT_TRUE(waitUntil([&] { return w->wizard()->currentStep == 2 && w->fields().size() == 5; }));
  const QStringList ports{"2", "7", "9", "24", "24"};  // In 1, Out 1, Out 2, Link 1, Link 2
  for (int i = 0; i < 5; ++i) {
    w->fields()[i]->setText(ports[i]);
    Q_EMIT w->fields()[i]->textEdited(ports[i]);
  }
  // Marked done before: the step opens without "Create VLANs", and the check
  // that finds the VLAN missing brings the button back.
  w->wizard()->stepCompleted[3] = true;
  Q_EMIT w->fields()[4]->returnPressed();  // Enter in the last field moves on
  ASSERT_TRUE(waitUntil([&] { return w->wizard()->currentStep == 3 && w->refreshButton() != nullptr; }));
  ASSERT_TRUE(waitUntil([&] { return w->vlanLines().size() == 1 && w->vlanLines()[0]->text().contains("&#xe5cd;"); }));
  EXPECT_FALSE(w->wizard()->stepCompleted[3]);
  {
    // Only the VLAN id and its cross (the icon font's close glyph) are red;
    // the number before them is not.
    const QList<QPair<QString, QString>> runs = colouredRuns(w->vlanLines()[0]);
    ASSERT_EQ(runs.size(), 3) << runs.size();
    EXPECT_EQ(runs[0].first.trimmed(), "102");
    EXPECT_EQ(runs[0].second, QString());
    EXPECT_EQ(runs[1].first, QStringLiteral("102 "));
    EXPECT_EQ(runs[1].second, "#f44336");
    EXPECT_EQ(runs[2].first, QString(QChar(brelo::kIconClose)));
    EXPECT_EQ(runs[2].second, "#f44336");
    EXPECT_FALSE(w->vlanLines()[0]->styleSheet().contains("color"));
  }
  ASSERT_TRUE(waitUntil([&] { return w->createButton() != nullptr; }));
  QSignalSpy created(w, &brelo::kx325::RoutingWizardPage::vlansCreated);
  w->createButton()->click();
  ASSERT_TRUE(created.wait(5000));
  EXPECT_TRUE(created[0][0].toBool());
  EXPECT_EQ(b.vlan(0, 102).first, 1u << 1);
  EXPECT_EQ(b.fake.unit(1).vlans.count(102), 1u);
  EXPECT_EQ(b.vlan(1, 102).first, 0u);
  ASSERT_TRUE(waitUntil([&] { return !w->vlanLines().isEmpty() && w->vlanLines()[0]->text().contains("&#xe5ca;"); }));

  w->continueButton()->click();
  auto* ask = b.confirmation();
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->message(), "Are you sure you want to apply these settings?");
  ask->continueButton()->click();
  ASSERT_TRUE(waitUntil([&] { return b.page->openWizard() == nullptr && !b.device->pauseTimer; }));
  ASSERT_EQ(b.stored.size(), 1);
  EXPECT_EQ(b.device->ports().size(), 96u);
  EXPECT_EQ(b.device->ports()["2"]["name"], "Input 1");
  EXPECT_TRUE(waitUntil([&] { return b.page->tabBar()->isVisible(); }));
}

TEST(Kx325Pages, PortNamesRefuseBadNamesAndReportAStoreThatFailed) {
  PageBench b(true);
  ASSERT_NE(b.tab<brelo::kx325::OperationPage>(), nullptr);
  b.page->handleMenu(brelo::kx325::KebabMenu::portInfo);
  brelo::kx325::PortNameChangeModal325* dialog = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (dialog = qobject_cast<brelo::kx325::PortNameChangeModal325*>(b.page->openDialog())); }));
  EXPECT_TRUE(dialog->landscape());
  ASSERT_EQ(dialog->nameFields().size(), 48);
  dialog->nameFields()[0]->setText(QStringLiteral("Caf\u00e9"));
  Q_EMIT dialog->nameFields()[0]->textEdited(dialog->nameFields()[0]->text());
  EXPECT_EQ(dialog->messageLabels()[0]->text(), "Invalid character input.");
  dialog->saveButton()->click();
  QCoreApplication::processEvents();
  EXPECT_TRUE(b.stored.isEmpty());

  b.storeAnswer = false;
  dialog->nameFields()[0]->setText("Camera");
  QSignalSpy closed(b.page.data(), &brelo::kx325::MainPage::dialogClosed);
  dialog->saveButton()->click();
  ASSERT_TRUE(closed.wait(5000));
  ASSERT_EQ(b.stored.size(), 1);
  EXPECT_TRUE(b.messages.contains("Port names could not be stored for Stage rack"));
  EXPECT_FALSE(b.messages.contains("Port names updated successfully. for Stage rack"));
  EXPECT_EQ(b.device->ports()["1"]["name"], "Camera");
}

TEST(Kx325Pages, TheStatusTabListsInputsThenOutputs) {
  PageBench b(true);
  b.page->tabButtons()[2]->click();
  auto* status = b.tab<brelo::kx325::StatusPage>();
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->shownPorts(), (QStringList{"1", "5", "6", "27"}));
  EXPECT_EQ(b.device->routerBlock()["lastViewed"], "status");
}

TEST(Kx325Pages, OnlyTheWideNameFormWritesEachKeystrokeIntoThePortRecord) {
  PageBench b(true);
  for (const int width : {499, 500}) {
    brelo::kx325::PortNameChangeModal325 dialog(b.device, nullptr, width);
    EXPECT_EQ(dialog.landscape(), width >= 500);
    dialog.nameFields()[1]->setText(QStringLiteral("Typed %1").arg(width));
    Q_EMIT dialog.nameFields()[1]->textEdited(dialog.nameFields()[1]->text());
    EXPECT_EQ(b.device->ports()["2"]["name"] == Json(QStringLiteral("Typed %1").arg(width).toStdString()), width >= 500) << width;
  }
}

// Cancel keeps nothing that was typed, in either form: the driver's port map
// is as before, and so is the record the page stores when it closes.
TEST(Kx325Pages, CancelInThePortNameDialogKeepsNoTypedNameInTheMapOrTheStoredRecord) {
  for (const int width : {1000, 499}) {
    PageBench b(true);
    ASSERT_NE(b.tab<brelo::kx325::OperationPage>(), nullptr);
    b.nav->resize(width, 700);
    b.page->handleMenu(brelo::kx325::KebabMenu::portInfo);
    brelo::kx325::PortNameChangeModal325* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = qobject_cast<brelo::kx325::PortNameChangeModal325*>(b.page->openDialog())); }));
    ASSERT_EQ(dialog->landscape(), width >= 500);
    brelo::WrappingLineEdit* field = dialog->nameFields()[1];
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral(" typed"));
    ASSERT_EQ(field->text(), "102 typed") << width;
    EXPECT_EQ(b.device->ports()["2"]["name"] == "102 typed", width >= 500) << "the wide form writes as it is typed";
    QSignalSpy closed(b.page.data(), &brelo::kx325::MainPage::dialogClosed);
    auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("dialogCancel"));
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    ASSERT_TRUE(closed.wait(5000)) << width;
    EXPECT_EQ(b.device->ports()["2"]["name"], "102") << width;
    EXPECT_EQ(b.device->ports()["1"]["name"], "Input 1") << width;
    EXPECT_TRUE(b.stored.isEmpty()) << width;

    // Leaving the page stores the map as the dialog found it.
    const qsizetype requests = b.fake.log().size();
    brelo::startDetached(b.nav->pop(), QStringLiteral("leave router page"));
    ASSERT_TRUE(waitUntil([&] { return !b.stored.isEmpty(); })) << width;
    const Json stored = brelo::jsonDecode(b.stored.last().portnamelist);
    EXPECT_EQ(stored["2"]["name"], "102") << width;
    EXPECT_EQ(stored["1"]["name"], "Input 1") << width;
    // The logout the page starts as it closes ends while the switches still answer.
    ASSERT_TRUE(waitUntil([&] {
      if (b.fake.log().size() == requests) return false;
      for (const QNetworkReply* r : brelo::SharedHttpService::client()->findChildren<QNetworkReply*>())
        if (r->isRunning()) return false;
      return true;
    })) << width;
  }
}

// The form follows the window while the dialog is open: wide, a list 40 % of
// the window high with a thin bar, typing written at once; narrow, a list as
// high as the dialog allows, typing kept for Save.
TEST(Kx325Pages, TheNameFormFollowsTheWindowWhileOpen) {
  PageBench b(true);
  brelo::kx325::PortNameChangeModal325 dialog(b.device, nullptr, 499);
  dialog.show();
  EXPECT_FALSE(dialog.landscape());
  struct Case {
    QSize window;
    bool wide;
  };
  for (const Case& c : {Case{QSize(800, 900), true}, Case{QSize(499, 900), false}, Case{QSize(500, 600), true}}) {
    dialog.followWindow(c.window);
    EXPECT_EQ(dialog.landscape(), c.wide) << c.window.width();
    QScrollArea* list = dialog.list();
    EXPECT_EQ(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    ASSERT_TRUE(waitUntil([&] { return list->verticalScrollBar()->isVisible(); }));
    QCoreApplication::processEvents();
    if (c.wide) {
      EXPECT_EQ(list->height(), c.window.height() * 40 / 100) << c.window.width();
      EXPECT_EQ(list->verticalScrollBar()->width(), 4);
    } else {
      EXPECT_GT(list->height(), c.window.height() * 40 / 100);
      EXPECT_GT(list->verticalScrollBar()->width(), 4);
    }
    const QString typed = QStringLiteral("Typed %1").arg(c.window.width());
    dialog.nameFields()[1]->setText(typed);
    Q_EMIT dialog.nameFields()[1]->textEdited(typed);
    EXPECT_EQ(b.device->ports()["2"]["name"] == Json(typed.toStdString()), c.wide) << c.window.width();
  }
}

// A name too long for its field wraps onto a second line, and no further;
// Enter does not break the name.
TEST(Kx325Pages, ANameFieldTakesOneOrTwoLines) {
  brelo::WrappingLineEdit field(QStringLiteral("Lectern"));
  field.resize(200, field.sizeHint().height());
  field.show();
  ASSERT_TRUE(waitUntil([&] { return field.isVisible(); }));
  EXPECT_EQ(field.shownLines(), 1);
  const int one = field.height();
  field.setText(QStringLiteral("Conference room north wall display"));
  EXPECT_EQ(field.shownLines(), 2);
  const int two = field.height();
  EXPECT_GE(two - one, field.fontMetrics().lineSpacing());
  field.setText(QStringLiteral("Conference room north wall display behind the lectern, left of the stage door"));
  EXPECT_EQ(field.shownLines(), 2);
  EXPECT_EQ(field.height(), two);
  QSignalSpy edited(&field, &brelo::WrappingLineEdit::textEdited);
  field.setFocus();
  QTest::keyClick(&field, Qt::Key_Return);
  QTest::keyClick(&field, Qt::Key_X);
  EXPECT_FALSE(field.text().contains(QLatin1Char('\n')));
  EXPECT_TRUE(field.text().endsWith(QLatin1Char('x')));
  ASSERT_EQ(edited.count(), 1) << "setText is no edit; the typed x is one";
}

}  // namespace pages_test
