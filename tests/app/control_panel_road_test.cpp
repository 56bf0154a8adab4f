// The control panel's main road, through the real window offscreen: a stored
// KX-7 device opened from the home list runs its page and a button reaches
// the device on loopback; edit mode places a control from the palette,
// moves it and saves; a reopen shows it where it was left; a damaged layout
// is repaired through the recovery banner and saved.
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "common/async/start_detached.h"
#include "common/json.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "feature/devices/kx7/commands/command_executor.h"
#include "feature/devices/kx7/editor/canvas_drop_pointer.h"
#include "feature/devices/kx7/editor/ui/component_palette_view.h"
#include "feature/devices/kx7/editor/ui/generator_dialogs.h"
#include "feature/devices/kx7/editor/ui/layout_canvas.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_load_outcome.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_recovery_context.h"
#include "feature/devices/kx7/ui/layout_page.h"
#include "feature/devices/kx7/ui/layout_recovery_wizard_page.h"
#include "feature/devices/kx7/ui/main_page.h"
#include "feature/home_list/home_page_controller.h"
#include "feature/home_list/ui/device_list_widget.h"
#include "feature/home_list/ui/my_home_page.h"
#include "fakes/tcp_line_fake.h"
#include "routes/ui/device_route_shell.h"
#include "startup/startup_sequence.h"
#include "home_list_tap.h"
#include "support/test_support.h"

namespace brelo::test {
namespace control_panel_road_test {

namespace {

constexpr const char* kControlPanelRoute = "/MainPageKX-7";

QString panelLayout(quint16 port) {
  Json doc = Json::parse(R"({"version":"1.0.0","name":"Boardroom","canvasWidth":1280,"canvasHeight":720,
    "commands":[{"id":"pwr","name":"Power","type":"custom","protocol":"tcp","payloadString":"POWER ON",
                 "target":"127.0.0.1","connectionStrategy":"tcpOneshot","appendCrlf":false}],
    "pages":[{"id":"p1","name":"Main","canvasWidth":1280,"canvasHeight":720,"components":[
      {"type":"button","id":"b","text":"Power","x":40,"y":40,"width":160,"height":60,"commandId":"pwr"}]}]})");
  doc["commands"][0]["port"] = port;
  return jsonEncode(doc);
}

// A command filed in a folder that no longer exists: the recovery checklist
// lists it and its safe fixes repair it.
QString damagedLayout() {
  return QStringLiteral(
      R"({"version":"1.0.0","name":"Lobby","pages":[{"id":"p1","name":"Main","components":[
      {"type":"button","id":"b","text":"Lights","x":40,"y":40,"width":160,"height":60,"commandId":"c1"}]}],
      "commands":[{"id":"c1","name":"Lights","type":"custom","protocol":"tcp","payloadString":"L",
                   "folderId":"gone"}]})");
}

class ControlPanelRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    resetProcessWide();
    kx7::CommandExecutor::resetForTests();
    kx7::CanvasDropPointer::instance().clear();
  }
  void TearDown() override {
    kx7::CanvasDropPointer::instance().clear();
    kx7::CommandExecutor::resetForTests();
    resetProcessWide();
  }

  int storePanel(const QString& tag, const QString& layout) {
    const QList<ProductItem> matches = ProductData::productsWithId(ProductData::allProducts(), 33);
    EXPECT_EQ(matches.size(), 1);
    DeviceItem d;
    d.modelid = matches[0].id;
    d.kxId = matches[0].kxId;
    d.displayName = matches[0].displayName;
    d.tag = tag;
    d.ipaddr = QStringLiteral("127.0.0.1");
    d.layoutData = layout;
    EXPECT_TRUE(run(DeviceData::insertDevice(d)));
    for (const DeviceItem& r : DeviceData::allDevices())
      if (r.tag == tag) return r.id;
    return -1;
  }
  static DeviceItem stored(int id) {
    run(DeviceData::getAllDevice());
    for (const DeviceItem& r : DeviceData::allDevices())
      if (r.id == id) return r;
    return {};
  }

  // Taps the home list's tile of `tag` and waits for the control panel to load.
  kx7::MainPage* openFromHome(MainWindow& window, const QString& tag) {
    auto* page = qobject_cast<kx7::MainPage*>(tapHomeTile(window, tag, QString::fromLatin1(kControlPanelRoute)));
    if (!page || !waitUntil([&] { return !page->loadingShown(); })) return nullptr;
    return page;
  }
  static kx7::LayoutPage* shownLayoutPage(kx7::MainPage* page) {
    kx7::LayoutPage* found = nullptr;
    waitUntil([&] {
      found = qobject_cast<kx7::LayoutPage*>(page->shownBody());
      return found && found->canvas() && found->canvas()->visibilityPassDone();
    });
    return found;
  }
  static QPoint onScreen(kx7::LayoutCanvas* canvas, const QString& componentId) {
    kx7::RuntimeControlItem* control = canvas->pageScene()->host(componentId)->control();
    return canvas->mapFromScene(control->mapToScene(control->boundingRect().center()));
  }
  bool backToHome(MainWindow& window) {
    window.pop(std::nullopt);
    return waitUntil([&] { return window.currentRouteName() == QLatin1String("/"); });
  }

  TempAppDirs m_dirs;
};

TEST_F(ControlPanelRoad, RunEditSaveReopenAndRepair) {
  TcpLineFake device(TcpLineFake::Mode::FixedReply);
  device.setReply("OK\r\n");
  ASSERT_TRUE(device.listen(QHostAddress::LocalHost));
  StartupOptions options;
  options.initMediaEngine = [] {};
  run(StartupSequence::run(options));
  ASSERT_TRUE(run(ProductData::getAllProduct()));
  const int panelId = storePanel(QStringLiteral("Boardroom"), panelLayout(device.port()));
  const int lobbyId = storePanel(QStringLiteral("Lobby"), damagedLayout());
  ASSERT_GE(panelId, 0);
  ASSERT_GE(lobbyId, 0);

  MainWindow window;
  window.resize(1280, 800);
  window.show();
  window.openHome();

  // Run mode: the button sends its command to the device.
  kx7::MainPage* page = openFromHome(window, QStringLiteral("Boardroom"));
  ASSERT_TRUE(page);
  kx7::LayoutPage* layoutPage = shownLayoutPage(page);
  ASSERT_TRUE(layoutPage);
  ASSERT_EQ(layoutPage->view(), kx7::LayoutPage::View::run);
  kx7::LayoutCanvas* canvas = layoutPage->canvas();
  ASSERT_TRUE(waitUntil([&] { return canvas->pageScene()->host(QStringLiteral("b")) != nullptr; }));
  QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, onScreen(canvas, QStringLiteral("b")));
  ASSERT_TRUE(waitUntil([&] { return device.received().contains("POWER ON"); }));

  // Edit mode: a button from the palette, then moved by a drag.
  ASSERT_TRUE(page->editToggle() && page->editToggle()->isVisible());
  page->editToggle()->click();
  ASSERT_TRUE(waitUntil([&] {
    layoutPage = qobject_cast<kx7::LayoutPage*>(page->shownBody());
    return layoutPage && layoutPage->view() == kx7::LayoutPage::View::edit && layoutPage->canvas() &&
           layoutPage->canvas()->isEditMode() && layoutPage->controller().editViewportAligned();
  }));
  canvas = layoutPage->canvas();
  // The page starts clear of the palette and the top inset.
  EXPECT_EQ(layoutPage->controller().panZoomController().panOffset(), QPointF(200, 12));
  kx7::PaletteEntryWidget* entry = layoutPage->palette()->entry(QStringLiteral("Button"));
  ASSERT_TRUE(entry);
  const QPoint start(20, entry->height() / 2);
  QTest::mousePress(entry, Qt::LeftButton, {}, start);
  QTest::mouseMove(entry, start + QPoint(40, 2));
  ASSERT_TRUE(entry->isDragging());
  const QPoint over =
      entry->mapFrom(entry->window(), canvas->viewport()->mapTo(canvas->window(), QPoint(420, 300)));
  QTest::mouseMove(entry, over);
  QTest::mouseRelease(entry, Qt::LeftButton, {}, over);
  const QList<ComponentPtr>& components = layoutPage->controller().currentPage()->components;
  ASSERT_EQ(components.size(), 2);
  const ComponentPtr added = components.last();
  EXPECT_EQ(added->type, QStringLiteral("button"));
  ASSERT_TRUE(page->saveButton()->isVisible());  // unsaved edits show the save button

  ASSERT_TRUE(waitUntil([&] { return canvas->pageScene()->host(added->id) != nullptr; }));
  const QPointF droppedAt(added->x, added->y);
  const QPoint from = onScreen(canvas, added->id);
  QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, from);  // select it
  QTest::mousePress(canvas->viewport(), Qt::LeftButton, {}, from);
  QTest::mouseMove(canvas->viewport(), from + QPoint(60, 40));
  QTest::mouseMove(canvas->viewport(), from + QPoint(120, 80));
  QTest::mouseRelease(canvas->viewport(), Qt::LeftButton, {}, from + QPoint(120, 80));
  const QPointF movedTo(added->x, added->y);
  EXPECT_GT(movedTo.x(), droppedAt.x());
  EXPECT_GT(movedTo.y(), droppedAt.y());

  // Save: the record holds the new control at its moved place.
  page->saveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return !page->saveButton()->isVisible(); }));
  {
    const kx7::LayoutLoadOutcome saved = kx7::loadLayoutOutcomeFromText(stored(panelId).layoutData);
    ASSERT_TRUE(saved.hadStoredLayout);
    EXPECT_FALSE(saved.usedLenientRecovery);
    const auto& savedComponents = saved.model->pages->first()->components;
    ASSERT_EQ(savedComponents.size(), 2);
    EXPECT_EQ(savedComponents[1]->id, added->id);
    EXPECT_EQ(QPointF(savedComponents[1]->x, savedComponents[1]->y), movedTo);
  }

  // Leave edit mode and the page; reopened, the page runs with the new control.
  page->editToggle()->click();
  ASSERT_TRUE(waitUntil([&] { return !page->controller()->globalEditController().value(); }));
  ASSERT_TRUE(backToHome(window));
  page = openFromHome(window, QStringLiteral("Boardroom"));
  ASSERT_TRUE(page);
  layoutPage = shownLayoutPage(page);
  ASSERT_TRUE(layoutPage);
  ASSERT_EQ(layoutPage->view(), kx7::LayoutPage::View::run);
  ASSERT_TRUE(waitUntil([&] { return layoutPage->canvas()->pageScene()->host(added->id) != nullptr; }));
  const ComponentPtr reopened = layoutPage->canvas()->pageScene()->host(added->id)->component();
  EXPECT_EQ(QPointF(reopened->x, reopened->y), movedTo);
  ASSERT_TRUE(backToHome(window));

  // A damaged layout: the banner leads to the checklist, whose safe fixes repair it.
  page = openFromHome(window, QStringLiteral("Lobby"));
  ASSERT_TRUE(page);
  ASSERT_TRUE(waitUntil([&] { return page->banner() && page->banner()->isVisible(); }));
  QPushButton* review = nullptr;
  for (QPushButton* b : page->banner()->findChildren<QPushButton*>())
    if (b->text() == QLatin1String("Review")) review = b;
  ASSERT_TRUE(review);
  review->click();
  kx7::LayoutRecoveryWizardPage* wizard = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    wizard = qobject_cast<kx7::LayoutRecoveryWizardPage*>(window.navigator()->currentPage());
    return wizard != nullptr;
  }));
  EXPECT_FALSE(wizard->controller()->issues().isEmpty());
  QPushButton* safeFixes = wizard->findButton(QStringLiteral("Apply all safe fixes"));
  ASSERT_TRUE(safeFixes);
  safeFixes->click();
  ASSERT_TRUE(waitUntil([&] { return wizard->controller()->issues().isEmpty(); }));
  window.pop(std::nullopt);
  ASSERT_TRUE(waitUntil([&] { return window.currentRouteName() == QLatin1String(kControlPanelRoute); }));
  ASSERT_TRUE(waitUntil([&] { return page->saveButton()->isVisible(); }));  // the repair is an unsaved edit
  EXPECT_FALSE(page->banner()->isVisible());
  page->saveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return !page->saveButton()->isVisible(); }));
  const kx7::LayoutLoadOutcome repaired = kx7::loadLayoutOutcomeFromText(stored(lobbyId).layoutData);
  ASSERT_TRUE(repaired.hadStoredLayout);
  kx7::Device kx7Device;
  EXPECT_TRUE(kx7::mergeLoadAndIntegrityIssues(repaired.issues, *repaired.model, kx7Device).isEmpty());
  EXPECT_EQ(repaired.model->pages->first()->components.size(), 1);  // nothing else was lost
}

// A grid generated from the palette on the device page, grown, saved and
// reopened: every cell runs its command against the device.
TEST_F(ControlPanelRoad, AGeneratedGridIsResizedSavedAndRunsAfterAReopen) {
  TcpLineFake device(TcpLineFake::Mode::FixedReply);
  device.setReply("OK\r\n");
  ASSERT_TRUE(device.listen(QHostAddress::LocalHost));
  StartupOptions options;
  options.initMediaEngine = [] {};
  run(StartupSequence::run(options));
  ASSERT_TRUE(run(ProductData::getAllProduct()));
  const int panelId = storePanel(QStringLiteral("Boardroom"), panelLayout(device.port()));
  ASSERT_GE(panelId, 0);

  MainWindow window;
  window.resize(1280, 800);
  window.show();
  window.openHome();
  kx7::MainPage* page = openFromHome(window, QStringLiteral("Boardroom"));
  ASSERT_TRUE(page);
  page->editToggle()->click();
  kx7::LayoutPage* layoutPage = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    layoutPage = qobject_cast<kx7::LayoutPage*>(page->shownBody());
    return layoutPage && layoutPage->view() == kx7::LayoutPage::View::edit && layoutPage->palette();
  }));

  // "Grid", a button cell, 2 x 2 on the page's power command.
  kx7::PaletteEntryWidget* gridEntry = layoutPage->palette()->entry(QStringLiteral("Grid"));
  ASSERT_TRUE(gridEntry);
  QTest::mouseClick(gridEntry, Qt::LeftButton, {}, QPoint(20, gridEntry->height() / 2));
  auto shown = [&](auto* none) {
    using D = std::remove_pointer_t<decltype(none)>;
    D* found = nullptr;
    waitUntil([&] {
      for (auto* d : window.findChildren<D*>())
        if (d->isVisible()) found = d;
      return found != nullptr;
    });
    return found;
  };
  auto* cellType = shown(static_cast<kx7::RowGridDialog*>(nullptr));
  ASSERT_TRUE(cellType);
  cellType->typeCombo()->setCurrentIndex(cellType->typeCombo()->findText(QStringLiteral("Button")));
  QTest::mouseClick(cellType->nextButton(), Qt::LeftButton);
  auto* grid = shown(static_cast<kx7::ButtonGridDialog*>(nullptr));
  ASSERT_TRUE(grid);
  for (const char* field : {"rows", "columns"}) {
    QLineEdit* edit = grid->field(QString::fromLatin1(field));
    ASSERT_TRUE(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QStringLiteral("2"));
  }
  grid->combo(QStringLiteral("command"))->setCurrentIndex(1);
  QTest::mouseClick(grid->confirmButton(), Qt::LeftButton);
  const auto& components = layoutPage->controller().currentPage()->components;
  ASSERT_TRUE(waitUntil([&] { return components.size() == 5; }));
  const kx7::LayoutModel& layout = *page->controller()->layout();
  ASSERT_EQ(layout.buttonGroups->size(), 1);
  const QString groupId = layout.buttonGroups->first()->id;

  // Grown to 3 x 2 (no question), then saved.
  startDetached(layoutPage->resizeGroupTopology(groupId, 3, 2, std::nullopt), QStringLiteral("grow"));
  ASSERT_TRUE(waitUntil([&] { return layout.getGroupById(groupId)->componentIds->size() == 6; }));
  ASSERT_TRUE(page->saveButton()->isVisible());
  page->saveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return !page->saveButton()->isVisible(); }));
  const QStringList cells = *layout.getGroupById(groupId)->componentIds;

  // Reopened in run mode, every cell sends the power command.
  page->editToggle()->click();
  ASSERT_TRUE(waitUntil([&] { return !page->controller()->globalEditController().value(); }));
  ASSERT_TRUE(backToHome(window));
  page = openFromHome(window, QStringLiteral("Boardroom"));
  ASSERT_TRUE(page);
  layoutPage = shownLayoutPage(page);
  ASSERT_TRUE(layoutPage);
  ASSERT_EQ(layoutPage->view(), kx7::LayoutPage::View::run);
  kx7::LayoutCanvas* canvas = layoutPage->canvas();
  ASSERT_EQ(page->controller()->layout()->getGroupById(groupId)->componentIds->size(), 6);
  for (const QString& id : cells) {
    ASSERT_TRUE(waitUntil([&] { return canvas->pageScene()->host(id) != nullptr; })) << id.toStdString();
    const int before = device.received().count("POWER ON");
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, onScreen(canvas, id));
    EXPECT_TRUE(waitUntil([&] { return device.received().count("POWER ON") > before; })) << id.toStdString();
  }
}

}  // namespace
}  // namespace control_panel_road_test
}  // namespace brelo::test
