// The Dante page offscreen: two devices of different dialects found through
// the in-memory browser and served by two loopback ARC devices; single-row
// actions, a stopped bulk run, route sheets through the clipboard, presets
// and the snapshot diff, answered through the page's own dialogs.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include "common/async/start_detached.h"
#include "fakes/arc_device_fake.h"
#include "feature/devices/remotes/dante/dante_route_sheet.h"
#include "feature/devices/remotes/dante/ui/dante_route_sheets_ui.h"
#include "feature/devices/remotes/dante/ui/main_page.h"
#include "services/mdns/memory_browser.h"
#include "support/test_support.h"
#include "widgets/sheet_drag_handle.h"
#include "widgets/shell/message_bar.h"
#include "widgets/spinner.h"

using namespace brelo;
using namespace brelo::remotes::dante;
using brelo::test::ArcDeviceFake;
using brelo::test::run;
using brelo::test::waitUntil;

namespace main_page_test {

namespace {

mdns::MdnsService svc(const char* type, const QString& name, const QString& ip, QMap<QString, QString> txt = {}) {
  mdns::MdnsService s;
  s.name = name;
  s.type = QString::fromLatin1(type);
  s.domain = QStringLiteral("local");
  s.port = 4440;
  s.addresses = {ip};
  s.txt = std::move(txt);
  return s;
}

class DantePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fake.listenArc());
    fake.unit(0).onlyDialect = ArcDeviceFake::Dialect::v4_4_1_3;
    fake.unit(1).onlyDialect = ArcDeviceFake::Dialect::v4_2_1_3;
    fake.unit(1).rxChannels = {QStringLiteral("Amp In 1"), QStringLiteral("Amp In 2")};
    net.announce(svc(kDanteArcService, QStringLiteral("Stage"), fake.address(0), {{"router_vers", "4.4.1.3"}}));
    net.announce(svc(kDanteArcService, QStringLiteral("Amp"), fake.address(1), {{"router_vers", "4.2.1.3"}}));
    for (int i = 1; i <= 40; ++i)
      net.announce(svc(kDanteChanService, QStringLiteral("Stage In %1@Stage").arg(i), fake.address(0),
                       {{"id", QString::number(i)}, {"rate", "48000"}}));
    for (int i = 1; i <= 2; ++i)
      net.announce(svc(kDanteChanService, QStringLiteral("Amp In %1@Amp").arg(i), fake.address(1),
                       {{"id", QString::number(i)}, {"rate", "48000"}}));
    page = std::make_unique<MainPage>(net.factory());
    RouteArgs args;
    DeviceItem item;
    item.kxId = QStringLiteral("-15");
    item.tag = QStringLiteral("Hall");
    args.deviceItem = item;
    page->start(args);
    page->resize(700, 800);
    page->show();
    // Short listen windows, yet long enough that a busy machine's fake still
    // answers inside them (a silent window sends the request again in the
    // other framing, and the fake would count it twice).
    c()->device()->client()->setTimings({std::chrono::milliseconds(60), std::chrono::milliseconds(60),
                                         std::chrono::milliseconds(60)});
    ASSERT_TRUE(waitUntil([this] {
      return c()->phase() == DanteDiscoveryPhase::scanning && c()->routingModel().rxEndpoints().size() == 42;
    }));
  }

  DanteMainPageController* c() const { return page->controller(); }
  DanteRxEndpoint rx(const QString& key) const {
    for (const auto& r : c()->routingModel().rxEndpoints())
      if (r.key() == key) return r;
    ADD_FAILURE() << key.toStdString();
    return {};
  }
  QDialog* dialog(const char* name) {
    QDialog* found = nullptr;
    waitUntil([&] {
      for (QDialog* d : page->findChildren<QDialog*>(QLatin1String(name)))
        if (d->isVisible()) found = d;
      return found != nullptr;
    });
    EXPECT_TRUE(found) << name;
    return found;
  }
  void click(QWidget* in, const char* button) {
    ASSERT_TRUE(in);
    auto* b = in->findChild<QAbstractButton*>(QLatin1String(button));
    ASSERT_TRUE(b) << button;
    b->click();
  }
  bool lastMessageIs(const QString& text) { return !c()->messages().isEmpty() && c()->messages().last() == text; }
  bool waitMessage(const QString& prefix) {
    return waitUntil([&] {
      return !c()->messages().isEmpty() && c()->messages().last().startsWith(prefix);
    }, std::chrono::seconds(15));
  }
  void menu(const char* value) { startDetached(c()->dispatchMenu(QString::fromLatin1(value)), QStringLiteral("test menu")); }
  QWidget* card(const QString& key) { return page->findChild<QWidget*>(QStringLiteral("danteRx:") + key); }

  mdns::MemoryMdnsNetwork net;
  ArcDeviceFake fake{{QStringLiteral("127.0.122.1"), QStringLiteral("127.0.122.2")}, {"Stage", "Amp"}, 40};
  std::unique_ptr<MainPage> page;
};

}  // namespace

// While discovery runs the banner shows a small spinner (18 across, stroke 2)
// in the icon's place; once stopped, the information icon again.
TEST_F(DantePageTest, TheBannerSpinsWhileScanningAndShowsItsIconOnceStopped) {
  auto* spinner = page->findChild<CircularSpinner*>(QStringLiteral("danteBannerSpinner"));
  ASSERT_TRUE(spinner);
  ASSERT_TRUE(waitUntil([&] { return spinner->isVisible(); }));
  EXPECT_TRUE(spinner->spinning());
  EXPECT_EQ(spinner->sizeHint(), QSize(18, 18));
  EXPECT_EQ(spinner->strokeWidth(), 2.0);
  auto* icon = qobject_cast<QLabel*>(spinner->parentWidget()->layout()->itemAt(0)->widget());
  ASSERT_TRUE(icon);
  EXPECT_FALSE(icon->isVisible());
  run(c()->stopDiscovery());
  ASSERT_TRUE(waitUntil([&] { return !spinner->isVisible(); }));
  EXPECT_TRUE(icon->isVisible());
  EXPECT_TRUE(icon->text().isEmpty());
  EXPECT_FALSE(icon->pixmap().isNull());
}

// The tab bar sits right under the accent strip, the banner under the tab
// bar, and the chosen tab's view under the banner; the banner stays while the
// tabs switch.
TEST_F(DantePageTest, TheTabBarSitsUnderTheStripAboveTheBanner) {
  auto* banner = page->findChild<QWidget*>(QStringLiteral("danteBanner"));
  auto* views = page->findChild<QStackedWidget*>(QStringLiteral("danteTabViews"));
  ASSERT_TRUE(banner && views);
  QTabBar* tabs = page->tabs();
  EXPECT_EQ(tabs->y(), 3);
  EXPECT_EQ(banner->y(), tabs->geometry().bottom() + 1);
  EXPECT_EQ(views->y(), banner->geometry().bottom() + 1);
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("Devices"));
  EXPECT_EQ(tabs->tabText(1), QStringLiteral("Routing"));
  auto* deviceScroll = page->findChild<QWidget*>(QStringLiteral("danteDeviceScroll"));
  auto* rxScroll = page->findChild<QWidget*>(QStringLiteral("danteRxScroll"));
  ASSERT_TRUE(deviceScroll && rxScroll);
  EXPECT_TRUE(deviceScroll->isVisible());
  EXPECT_FALSE(rxScroll->isVisible());
  tabs->setCurrentIndex(1);
  EXPECT_TRUE(rxScroll->isVisible());
  EXPECT_FALSE(deviceScroll->isVisible());
  EXPECT_TRUE(banner->isVisible());
}

TEST_F(DantePageTest, RoutesClearsAndRechecksSingleRowsInEachDevicesDialect) {
  EXPECT_EQ(page->windowTitle(), QStringLiteral("Hall"));
  EXPECT_EQ(c()->countLine(), QStringLiteral("2 devices"));
  // The automatic choice ran once; later lists do not flip it.
  const DanteProtocolVersion chosen = c()->version();
  page->tabs()->setCurrentIndex(1);

  // Through the row's drop-down: Stage speaks 4.4.1.3 only.
  auto* pick = card(QStringLiteral("Stage|2"))->findChild<QComboBox*>(QStringLiteral("danteTxPick"));
  ASSERT_TRUE(pick);
  const int ampIn1 = pick->findText(QStringLiteral("Amp / Amp In 1"));
  ASSERT_GE(ampIn1, 0);
  Q_EMIT pick->activated(ampIn1);
  ASSERT_TRUE(waitMessage(QStringLiteral("Subscribed ")));
  EXPECT_EQ(c()->messages().last(), QStringLiteral("Subscribed Stage \u00b7 Stage In 2 \u2190 Amp / Amp In 1 (verified)"));
  EXPECT_EQ(fake.unit(0).subscriptions.value(2), (ArcDeviceFake::Subscription{"Amp In 1", "Amp"}));
  ASSERT_TRUE(waitUntil([&] { return card(QStringLiteral("Stage|2")) != nullptr; }));
  auto* state = card(QStringLiteral("Stage|2"))->findChild<QLabel*>(QStringLiteral("danteRxState"));
  ASSERT_TRUE(state);
  EXPECT_EQ(state->text(), QStringLiteral("\u2190 Amp / Amp In 1 \u00b7 verified"));

  // Amp speaks 4.2.1.3 only.
  run(c()->subscribeRow(rx(QStringLiteral("Amp|1")), DanteTxEndpoint{"Stage", "Stage In 5"}));
  EXPECT_EQ(c()->optimisticSubs().value(QStringLiteral("Amp|1")).confidence, DanteSubConfidence::verified);

  // Recheck through the card's button, then a change behind the page's back.
  fake.unit(1).subscriptions[1] = {QStringLiteral("Other"), QStringLiteral("Stage")};
  click(card(QStringLiteral("Amp|1")), "danteRecheck");
  ASSERT_TRUE(waitMessage(QStringLiteral("Recheck ")));
  EXPECT_EQ(c()->messages().last(), QStringLiteral("Recheck Amp \u00b7 Amp In 1: mismatch"));

  click(card(QStringLiteral("Stage|2")), "danteClearRow");
  ASSERT_TRUE(waitMessage(QStringLiteral("Cleared ")));
  EXPECT_EQ(c()->messages().last(), QStringLiteral("Cleared Stage \u00b7 Stage In 2 (verified)"));
  EXPECT_FALSE(fake.unit(0).subscriptions.contains(2));
  EXPECT_FALSE(c()->optimisticSubs().contains(QStringLiteral("Stage|2")));

  // A filter hides a device's channels too.
  page->filterField()->setText(QStringLiteral("amp"));
  Q_EMIT page->filterField()->textEdited(QStringLiteral("amp"));
  ASSERT_TRUE(waitUntil([&] { return c()->routingModel().rxEndpoints().size() == 2; }));
  EXPECT_EQ(c()->countLine(), QStringLiteral("1 device"));
  EXPECT_EQ(c()->version(), chosen);
}

TEST_F(DantePageTest, ImportsFromTheClipboardRunsABulkApplyOfFortyAndStopsIt) {
  DanteRouteSheet sheet;
  for (int i = 1; i <= 40; ++i)
    sheet.routes.push_back({QStringLiteral("Stage"), i, QStringLiteral("Amp"), QStringLiteral("Amp In 2"), std::nullopt});
  QApplication::clipboard()->setText(sheet.toJsonString());
  menu("import");
  QDialog* paste = dialog("danteImportDialog");
  ASSERT_TRUE(paste);
  EXPECT_EQ(paste->findChild<QPlainTextEdit*>(QStringLiteral("danteImportField"))->toPlainText(),
            sheet.toJsonString().trimmed());
  click(paste, "danteImport");
  QDialog* choice = dialog("danteImportChoice");
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->windowTitle(), QStringLiteral("Import 40 route(s)"));
  click(choice, "danteApply");
  ASSERT_TRUE(waitUntil([&] { return c()->bulkLabel() && c()->bulkLabel()->contains(QStringLiteral(" 4/40 ")); },
                        std::chrono::seconds(20)));
  // The routing line follows the run's progress while the cards stay as drawn.
  const QLabel* info = page->findChild<QLabel*>(QStringLiteral("danteRoutingInfo"));
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->text().contains(*c()->bulkLabel())) << info->text().toStdString();
  EXPECT_FALSE(page->stopButton()->isHidden());
  page->stopButton()->click();
  EXPECT_EQ(page->stopButton()->text(), QStringLiteral("Stopping\u2026"));
  ASSERT_TRUE(waitMessage(QStringLiteral("Stopped: ")));
  const QStringList parts = c()->messages().last().split(QLatin1Char(' '));
  const int ok = parts.value(1).toInt();
  const int failed = parts.value(3).toInt();
  EXPECT_EQ(ok + failed, 40);
  EXPECT_GE(ok, 4);
  EXPECT_LT(ok, 40);
  EXPECT_EQ(fake.countOf(0, QStringLiteral("make")), ok);
  EXPECT_FALSE(c()->bulkLabel());
  EXPECT_TRUE(page->stopButton()->isHidden());
  // Right after a run the snapshot equals the grid.
  EXPECT_EQ(c()->lastKnownSubs(), c()->optimisticSubs());
  EXPECT_EQ(c()->optimisticSubs().size(), 40);  // loaded whole; sent ones carry their confidence
  EXPECT_EQ(c()->optimisticSubs().value(QStringLiteral("Stage|1")).confidence, DanteSubConfidence::verified);
  EXPECT_EQ(c()->optimisticSubs().value(QStringLiteral("Stage|40")).confidence, DanteSubConfidence::unknown);
}

TEST_F(DantePageTest, ExportsJsonAndCsvAndRejectsBadSheets) {
  page->context()->clearMessages();
  menu("export");
  ASSERT_TRUE(waitMessage(QStringLiteral("No routes to export.")));
  // A second outcome waits behind the bar on screen instead of replacing it.
  const qsizetype said = c()->messages().size();
  run(c()->subscribeRow(rx(QStringLiteral("Stage|9")), DanteTxEndpoint{"Amp", "Amp In 1"}));
  ASSERT_GT(c()->messages().size(), said);
  EXPECT_EQ(page->messageBar()->text(), QStringLiteral("No routes to export."));
  EXPECT_EQ(page->messageBar()->queuedCount(), int(c()->messages().size() - said));
  run(c()->clearRow(rx(QStringLiteral("Stage|9"))));
  page->context()->clearMessages();
  run(c()->subscribeRow(rx(QStringLiteral("Stage|1")), DanteTxEndpoint{"Amp", "Amp In 1"}));
  run(c()->subscribeRow(rx(QStringLiteral("Amp|2")), DanteTxEndpoint{"Stage", "Stage In 3"}));
  for (const char* format : {"json", "csv"}) {
    const qsizetype shown = c()->messages().size();
    menu("export");
    click(dialog("danteExportSheet"), format);
    ASSERT_TRUE(waitUntil([&] { return c()->messages().size() > shown; }));
    EXPECT_EQ(c()->messages().last(), QStringLiteral("Copied 2 route(s) as %1").arg(QString::fromLatin1(format).toUpper()));
    const QString text = QApplication::clipboard()->text();
    EXPECT_EQ(text.startsWith(QLatin1Char('{')), QLatin1String(format) == QLatin1String("json"));
    const DanteRouteSheet back = DanteRouteSheet::parse(text);
    ASSERT_EQ(back.routes.size(), 2);
    EXPECT_EQ(back.routes[0].key(), QStringLiteral("Amp|2"));
  }
  const DanteSubscriptionMap before = c()->optimisticSubs();
  QApplication::clipboard()->setText(QStringLiteral(R"({"formatVersion":2,"routes":[]})"));
  menu("import");
  click(dialog("danteImportDialog"), "danteImport");
  ASSERT_TRUE(waitMessage(QStringLiteral("Import failed: ")));
  EXPECT_EQ(c()->messages().last(), QStringLiteral("Import failed: Unsupported formatVersion 2 (max 1)"));
  QApplication::clipboard()->setText(QStringLiteral("Stage,1,Amp,\n"));
  menu("import");
  click(dialog("danteImportDialog"), "danteImport");
  ASSERT_TRUE(waitMessage(QStringLiteral("Import contained no valid routes.")));
  EXPECT_EQ(c()->optimisticSubs(), before);
}

TEST_F(DantePageTest, SavesAppliesAndDeletesPresetsAndDiffsAgainstTheSnapshot) {
  run(c()->subscribeRow(rx(QStringLiteral("Stage|1")), DanteTxEndpoint{"Amp", "Amp In 1"}));
  menu("save_preset");
  QDialog* name = dialog("dantePresetNameDialog");
  ASSERT_TRUE(name);
  name->findChild<QLineEdit*>(QStringLiteral("dantePresetName"))->setText(QStringLiteral("__delete__:Main"));
  click(name, "danteSave");
  ASSERT_TRUE(waitMessage(QStringLiteral("Saved preset ")));
  EXPECT_EQ(c()->messages().last(), QStringLiteral("Saved preset \"__delete__:Main\" (1 routes)"));

  // A preset whose own name starts with the delete marker is applied.
  fake.unit(0).subscriptions.clear();
  menu("apply_preset");
  click(dialog("dantePresetPicker")->findChild<QWidget*>(QStringLiteral("dantePresetRow0")), "dantePresetApply");
  QDialog* confirm = dialog("danteConfirmDialog");
  ASSERT_TRUE(confirm);
  EXPECT_EQ(confirm->windowTitle(), QStringLiteral("Apply \"__delete__:Main\"?"));
  click(confirm, "danteConfirm");
  ASSERT_TRUE(waitMessage(QStringLiteral("Applying __delete__:Main done: ")));
  EXPECT_EQ(c()->messages().last(), QStringLiteral("Applying __delete__:Main done: 1 ok, 0 failed"));
  EXPECT_EQ(fake.unit(0).subscriptions.value(1), (ArcDeviceFake::Subscription{"Amp In 1", "Amp"}));
  EXPECT_EQ(c()->routePresets().size(), 1);

  // Diff after the run: unchanged rows only; then a change shows.
  menu("diff");
  QDialog* diff = dialog("danteDiffDialog");
  ASSERT_TRUE(diff);
  EXPECT_EQ(diff->windowTitle(), QStringLiteral("Route diff \u00b7 +0 / \u22120 / ~0 / =1"));
  click(diff, "danteClose");
  run(c()->subscribeRow(rx(QStringLiteral("Amp|2")), DanteTxEndpoint{"Stage", "Stage In 3"}));
  menu("diff");
  diff = dialog("danteDiffDialog");
  ASSERT_TRUE(diff);
  EXPECT_EQ(diff->windowTitle(), QStringLiteral("Route diff \u00b7 +1 / \u22120 / ~0 / =1"));
  auto* list = diff->findChild<QListWidget*>(QStringLiteral("danteDiffList"));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("+ Amp/2 \u2190 Stage/Stage In 3"));
  click(diff, "danteClose");
  menu("snapshot");
  ASSERT_TRUE(waitMessage(QStringLiteral("Saved last-known snapshot (2 routes)")));

  menu("apply_preset");
  click(dialog("dantePresetPicker")->findChild<QWidget*>(QStringLiteral("dantePresetRow0")), "dantePresetDelete");
  ASSERT_TRUE(waitMessage(QStringLiteral("Deleted preset ")));
  EXPECT_EQ(c()->messages().last(), QStringLiteral("Deleted preset \"__delete__:Main\""));
  EXPECT_TRUE(c()->routePresets().isEmpty());
  menu("apply_preset");
  ASSERT_TRUE(waitMessage(QStringLiteral("No presets yet")));
}

TEST(DantePage, CorruptDataWarnsOnceAndAPlaceholderRecordIsUsed) {
  mdns::MemoryMdnsNetwork net;
  MainPage empty(net.factory());
  empty.start(RouteArgs{});
  EXPECT_EQ(empty.windowTitle(), QStringLiteral("Dante"));
  EXPECT_EQ(empty.controller()->device()->item.ipaddr, QStringLiteral("127.0.0.1"));
  EXPECT_EQ(empty.controller()->device()->item.id, -1);

  MainPage page(net.factory());
  RouteArgs args;
  DeviceItem item;
  item.kxId = QStringLiteral("-15");
  item.data = QStringLiteral("[1]");
  args.deviceItem = item;
  page.start(args);
  ASSERT_TRUE(waitUntil([&] { return page.controller()->phase() == DanteDiscoveryPhase::scanning; }));
  const QString warning = QStringLiteral(
      "Dante session data was corrupt and was not loaded. Avoid saving until you re-import or reset session data.");
  EXPECT_EQ(page.controller()->messages().count(warning), 1);
  run(page.controller()->toggleFavorite(QStringLiteral("x")));
  EXPECT_EQ(page.controller()->store().item().data, QStringLiteral("[1]"));
}

// The export and preset sheets end with their rows, no "Cancel": their
// drag handle pulled down, Escape or the window's close dismiss them.
TEST(DanteSheets, CloseByTheirHandleOrEscapeWithoutACancelRow) {
  DanteRoutePreset preset;
  preset.name = QStringLiteral("Concert");
  const std::function<QDialog*()> sheets[] = {[] { return buildExportFormatSheet(nullptr); },
                                              [preset] { return buildPresetPicker(nullptr, {preset}); }};
  for (const auto& make : sheets) {
    enum class Way { handle, escape, close };
    for (const Way way : {Way::handle, Way::escape, Way::close}) {
      std::unique_ptr<QDialog> sheet(make());
      SCOPED_TRACE(sheet->objectName().toStdString() + " " + std::to_string(int(way)));
      sheet->resize(360, 300);
      sheet->show();
      for (const QAbstractButton* b : sheet->findChildren<QAbstractButton*>())
        EXPECT_NE(b->text(), QStringLiteral("Cancel"));
      auto* handle = sheet->findChild<SheetDragHandle*>();
      ASSERT_NE(handle, nullptr);
      EXPECT_EQ(handle->y(), sheet->layout()->contentsMargins().top());
      if (way == Way::handle) {
        const QPoint at = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, at);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, at + QPoint(0, sheet->height() / 2));
      } else if (way == Way::escape) {
        QTest::keyClick(sheet.get(), Qt::Key_Escape);
      } else {
        sheet->close();
      }
      EXPECT_FALSE(sheet->isVisible());
      EXPECT_EQ(sheet->result(), int(QDialog::Rejected));
    }
  }
}

}  // namespace main_page_test
