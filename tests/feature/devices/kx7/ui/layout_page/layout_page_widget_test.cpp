// The layout page widget offscreen: run mode sends a pressed button's command
// to a device on loopback; edit mode takes a palette drop onto the canvas;
// the notices for blank and broken layouts; the placement bar's "Fit".
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

#include "common/json.h"
#include "feature/devices/kx7/commands/command_executor.h"
#include "feature/devices/kx7/editor/canvas_drop_pointer.h"
#include "feature/devices/kx7/editor/layout_clipboard.h"
#include "feature/devices/kx7/editor/ui/component_palette_view.h"
#include "feature/devices/kx7/components/ui/layout_page_scene.h"
#include "feature/devices/kx7/editor/ui/layout_canvas.h"
#include "feature/devices/kx7/editor/ui/layout_editor_sidebar.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/ui/layout_page.h"

#include "feature/devices/kx7/editor/property_panel/ui/panel_confirm_dialog.h"
#include "feature/devices/kx7/editor/property_panel/ui/property_panel.h"
#include "feature/devices/kx7/models/components/button_component.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include "feature/devices/kx7/ui/layout_page_messages.h"
#include "feature/devices/kx7/ui/property_panel_placeholder.h"
#include "fakes/tcp_line_fake.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace layout_page_widget_test {

namespace {

Json smallLayout(quint16 port) {
  Json doc = Json::parse(R"({"version":"1.0.0","canvasWidth":800,"canvasHeight":500,
    "commands":[{"id":"pwr","name":"Power","type":"custom","protocol":"tcp","payloadString":"POWER ON",
                 "target":"127.0.0.1","connectionStrategy":"tcpOneshot","appendCrlf":false}],
    "pages":[{"id":"p1","name":"Main","canvasWidth":800,"canvasHeight":500,"components":[
      {"type":"button","id":"b","text":"Power","x":40,"y":40,"width":160,"height":60,"commandId":"pwr"}]},
     {"id":"p2","name":"Empty","components":[]}]})");
  doc["commands"][0]["port"] = port;
  return doc;
}

class LayoutPageWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CommandExecutor::resetForTests();
    CanvasDropPointer::instance().clear();
    device->item.id = 5;
    device->item.ipaddr = QStringLiteral("127.0.0.1");
    fake.setReply("OK\r\n");
    ASSERT_TRUE(fake.listen(QHostAddress::LocalHost));
    layout = std::shared_ptr<LayoutModel>(LayoutModel::fromJson(smallLayout(fake.port())).release());
  }
  void TearDown() override {
    page.reset();
    CanvasDropPointer::instance().clear();
    CommandExecutor::resetForTests();
  }

  void open(const QString& pageId = QStringLiteral("p1"), std::shared_ptr<LayoutModel> model = {}) {
    LayoutPageArgs a;
    a.device = device;
    a.pageId = pageId;
    a.globalEditController = &edit;
    a.layout = model ? model : layout;
    a.onMarkLayoutDirty = [this] { ++dirty; };
    a.onRebuildScheduledMacros = [](bool) {};
    a.onPageJump = [](const QString&) { return true; };
    LayoutPageController::Options o;
    o.checkUserLock = [](const DeviceItem&, const QString&) { return true; };
    page = std::make_unique<LayoutPage>(a, o);
    page->resize(1200, 700);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
  }
  LayoutPageQuestionDialog* openQuestion() const {
    LayoutPageQuestionDialog* found = nullptr;
    brelo::test::waitUntil([&] {
      for (auto* d : page->findChildren<LayoutPageQuestionDialog*>())
        if (d->isVisible()) found = d;
      return found != nullptr;
    });
    return found;
  }
  bool showsText(const QString& text) const {
    for (QLabel* l : page->findChildren<QLabel*>())
      if (l->isVisible() && l->text() == text) return true;
    return false;
  }

  test::TcpLineFake fake{test::TcpLineFake::Mode::FixedReply};
  std::shared_ptr<Device> device = std::make_shared<Device>();
  std::shared_ptr<LayoutModel> layout;
  GlobalEditModeController edit;
  std::unique_ptr<LayoutPage> page;
  int dirty = 0;
};

TEST_F(LayoutPageWidgetTest, ARunModeButtonPressReachesTheDevice) {
  ASSERT_NO_FATAL_FAILURE(open());
  ASSERT_EQ(page->view(), LayoutPage::View::run);
  LayoutCanvas* canvas = page->canvas();
  ASSERT_TRUE(canvas);
  EXPECT_FALSE(canvas->isEditMode());
  ASSERT_TRUE(brelo::test::waitUntil([&] { return canvas->visibilityPassDone() && canvas->pageScene()->host(QStringLiteral("b")); }));
  RuntimeControlItem* button = canvas->pageScene()->host(QStringLiteral("b"))->control();
  const QPoint at = canvas->mapFromScene(button->mapToScene(button->boundingRect().center()));
  QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, at);
  EXPECT_TRUE(brelo::test::waitUntil([&] { return fake.received().contains("POWER ON"); }));
  EXPECT_EQ(dirty, 0);
}

TEST_F(LayoutPageWidgetTest, BlankAndBrokenLayoutsShowTheirNotices) {
  ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("p2")));
  EXPECT_EQ(page->view(), LayoutPage::View::blank);
  EXPECT_TRUE(showsText(QStringLiteral("This layout is blank.")));
  EXPECT_TRUE(showsText(QStringLiteral("Use edit mode to populate this page")));
  // In edit mode an empty page shows the canvas with both sidebars.
  edit.enterEditMode();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return page->view() == LayoutPage::View::edit; }));

  edit.exitEditMode();
  auto pageless = std::shared_ptr<LayoutModel>(LayoutModel::fromJson(smallLayout(fake.port())).release());
  pageless->pages->clear();
  ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("p1"), pageless));
  EXPECT_EQ(page->view(), LayoutPage::View::error);
  EXPECT_TRUE(showsText(QStringLiteral("Error loading layout")));
}

TEST_F(LayoutPageWidgetTest, AnEditModeDropFromThePaletteAddsAControlAndMarksDirty) {
  edit.enterEditMode();
  ASSERT_NO_FATAL_FAILURE(open());
  ASSERT_EQ(page->view(), LayoutPage::View::edit);
  // Both sidebars are there from the first build, before any selection change.
  ASSERT_TRUE(page->paletteSidebar() && page->propertySidebar() && page->palette());
  EXPECT_TRUE(page->propertySidebar()->isVisible());
  ASSERT_TRUE(brelo::test::waitUntil([&] { return page->controller().editViewportAligned(); }));
  EXPECT_EQ(page->paletteSidebar()->width(), 200);
  EXPECT_EQ(page->propertySidebar()->width(), 300);
  ASSERT_TRUE(page->propertyPanel());
  EXPECT_EQ(page->propertyPanel()->title(), QStringLiteral("Properties"));
  LayoutCanvas* canvas = page->canvas();
  ASSERT_TRUE(canvas && canvas->isEditMode());

  PaletteEntryWidget* entry = page->palette()->entry(QStringLiteral("Button"));
  ASSERT_NE(entry, nullptr);
  const QPoint start(20, entry->height() / 2);
  QTest::mousePress(entry, Qt::LeftButton, {}, start);
  QTest::mouseMove(entry, start + QPoint(40, 2));
  ASSERT_TRUE(entry->isDragging());
  const QPoint over = entry->mapFrom(entry->window(), canvas->viewport()->mapTo(canvas->window(), QPoint(600, 320)));
  QTest::mouseMove(entry, over);
  QTest::mouseRelease(entry, Qt::LeftButton, {}, over);

  ASSERT_EQ(page->controller().currentPage()->components.size(), 2);
  const ComponentPtr added = page->controller().currentPage()->components.last();
  EXPECT_EQ(added->type, QStringLiteral("button"));
  EXPECT_EQ(dirty, 1);
  // The button's variable was created in the layout and is live in the page's store.
  auto button = std::dynamic_pointer_cast<ButtonComponent>(added);
  ASSERT_TRUE(button && button->variableId);
  EXPECT_TRUE(page->controller().variableManager()->getVariable(*button->variableId));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return canvas->pageScene()->host(added->id) != nullptr; }));
  page->grab().save(QStringLiteral("/tmp/layout_page_edit_drop.png"));
}

TEST_F(LayoutPageWidgetTest, APlacedSetTooTallOffersFitAndFitZooms) {
  edit.enterEditMode();
  ASSERT_NO_FATAL_FAILURE(open());
  ASSERT_TRUE(brelo::test::waitUntil([&] { return page->controller().editViewportAligned(); }));
  QList<ComponentPtr> tall;
  for (int i = 0; i < 2; ++i)
    tall << std::make_shared<ButtonComponent>(QStringLiteral("t%1").arg(i), QStringLiteral("T"), 0, i * 500.0, 100,
                                              480);
  page->controller().onMultipleComponentsAdded(tall, nullptr, nullptr, QStringLiteral("Column"));
  LayoutPlacementMessageBar* bar = page->messageBar();
  ASSERT_TRUE(bar->showing());
  // The set starts at the top-left of the canvas.
  EXPECT_EQ(bar->text(),
            QStringLiteral("Placed Column at (12, 12) — 100×980 px. Collapse sidebars or tap Fit if clipped."));
  ASSERT_TRUE(bar->fitButton()->isVisible());
  const double before = page->controller().panZoomController().zoomLevel();
  QTest::mouseClick(bar->fitButton(), Qt::LeftButton);
  EXPECT_FALSE(bar->showing());
  EXPECT_LT(page->controller().panZoomController().zoomLevel(), before);
  // The placed controls reach the canvas with the page's next rebuild.
  EXPECT_TRUE(brelo::test::waitUntil([&] { return page->canvas()->pageScene()->host(QStringLiteral("t0")) != nullptr; }));
  page->grab().save(QStringLiteral("/tmp/layout_page_edit_fit.png"));
}

TEST_F(LayoutPageWidgetTest, ABrokenStoredLayoutAsksAndNotNowRunsItAsLoaded) {
  LayoutPageArgs a;
  a.device = device;
  a.pageId = QStringLiteral("p1");
  a.globalEditController = &edit;
  a.onMarkLayoutDirty = [this] { ++dirty; };
  LayoutPageController::Options o;
  o.checkUserLock = [](const DeviceItem&, const QString&) { return true; };
  o.loadLayout = [](DeviceItem) -> QCoro::Task<LayoutLoadOutcome> {
    co_return loadLayoutOutcomeFromText(QStringLiteral("{broken"));
  };
  page = std::make_unique<LayoutPage>(a, o);
  page->resize(900, 600);
  page->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
  LayoutPageQuestionDialog* question = openQuestion();
  ASSERT_TRUE(question);
  EXPECT_EQ(question->windowTitle(), QStringLiteral("Layout issues detected"));
  EXPECT_EQ(question->cancelButton()->text(), QStringLiteral("Not now"));
  EXPECT_EQ(question->actionButton()->text(), QStringLiteral("Open recovery"));
  question->grab().save(QStringLiteral("/tmp/layout_page_issues_question.png"));
  QTest::mouseClick(question->cancelButton(), Qt::LeftButton);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return !question || !question->isVisible(); }));
  // The empty layout that stands in for the unreadable text: its blank page.
  EXPECT_TRUE(brelo::test::waitUntil([&] { return page->view() == LayoutPage::View::blank; }));
  EXPECT_EQ(dirty, 0);
}

TEST_F(LayoutPageWidgetTest, UngroupFromThePanelAsksThenDropsOnlyTheGroup) {
  auto group = std::make_shared<ButtonGroup>(QStringLiteral("g"), QStringLiteral("Power group"),
                                             std::make_shared<QStringList>(QStringList{"b"}), QString(),
                                             std::make_shared<IndexMappingList>(),
                                             std::make_shared<IndexMappingList>(), Protocol::tcp, std::nullopt);
  layout->addGroup(group);
  edit.enterEditMode();
  ASSERT_NO_FATAL_FAILURE(open());
  page->controller().editController().selectGroup(group);
  ASSERT_TRUE(page->propertyPanel());
  EXPECT_EQ(page->propertyPanel()->title(), QStringLiteral("Group Properties"));
  auto* ungroup = page->propertyPanel()->findChild<QPushButton*>(QStringLiteral("Ungroup"));
  ASSERT_TRUE(ungroup);
  QTest::mouseClick(ungroup, Qt::LeftButton);
  // The panel asks first, then the page.
  PanelConfirmDialog* first = nullptr;
  ASSERT_TRUE(brelo::test::waitUntil([&] {
    first = page->propertyPanel()->findChild<PanelConfirmDialog*>();
    return first && first->isVisible();
  }));
  EXPECT_EQ(first->windowTitle(), QStringLiteral("Ungroup"));
  QTest::mouseClick(first->confirmButton(), Qt::LeftButton);
  LayoutPageQuestionDialog* question = openQuestion();
  ASSERT_TRUE(question);
  EXPECT_EQ(question->windowTitle(), QStringLiteral("Ungroup?"));
  QTest::mouseClick(question->actionButton(), Qt::LeftButton);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return layout->buttonGroups->isEmpty(); }));
  EXPECT_EQ(page->controller().currentPage()->components.size(), 1);
  EXPECT_EQ(page->controller().editController().selectedCount(), 0);
  EXPECT_EQ(dirty, 1);
  EXPECT_TRUE(brelo::test::waitUntil([&] { return page->propertyPanel() && page->propertyPanel()->title() == "Properties"; }));
}

TEST_F(LayoutPageWidgetTest, TypingInThePanelWritesTheControlAndKeepsTheField) {
  edit.enterEditMode();
  ASSERT_NO_FATAL_FAILURE(open());
  page->controller().editController().selectComponent(QStringLiteral("b"));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return page->propertyPanel() && page->propertyPanel()->findChild<QLineEdit*>("Text"); }));
  PropertyPanel* panel = page->propertyPanel();
  QLineEdit* text = panel->findChild<QLineEdit*>("Text");
  text->setFocus();
  text->selectAll();
  QTest::keyClicks(text, "Power On");
  EXPECT_EQ(text->text(), "Power On");
  auto* stored = dynamic_cast<ButtonComponent*>(page->controller().currentPage()->components.first().get());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->text, "Power On");
  EXPECT_EQ(page->propertyPanel(), panel);  // the same panel, not a new one per keystroke
  EXPECT_EQ(panel->findChild<QLineEdit*>("Text"), text);
  EXPECT_GE(dirty, 1);
}

TEST_F(LayoutPageWidgetTest, OneClickOpensTheCommandListOfTheSelectedButton) {
  edit.enterEditMode();
  ASSERT_NO_FATAL_FAILURE(open());
  page->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
  // The user picks the button on the canvas.
  LayoutCanvas* canvas = page->canvas();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return canvas->visibilityPassDone() && canvas->pageScene()->host(QStringLiteral("b")); }));
  QGraphicsItem* host = canvas->pageScene()->host(QStringLiteral("b"));
  QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, canvas->mapFromScene(host->mapToScene(host->boundingRect().center())));
  ASSERT_TRUE(brelo::test::waitUntil(
      [&] { return page->propertyPanel() && page->propertyPanel()->findChild<QComboBox*>(QStringLiteral("Command")); }));
  for (bool fromField : {false, true}) {
    SCOPED_TRACE(fromField ? "from the Text field" : "first click");
    if (fromField) {
      QLineEdit* text = page->propertyPanel()->findChild<QLineEdit*>(QStringLiteral("Text"));
      ASSERT_TRUE(text);
      text->setFocus();
      QTest::keyClicks(text, "!");
    }
    QPointer<QComboBox> command = page->propertyPanel()->findChild<QComboBox*>(QStringLiteral("Command"));
    ASSERT_TRUE(command);
    command->window()->activateWindow();
    QTest::mouseClick(command, Qt::LeftButton, {}, command->rect().center());
    QPointer<QComboBox> shown = page->propertyPanel()->findChild<QComboBox*>(QStringLiteral("Command"));
    EXPECT_TRUE(brelo::test::waitUntil([&] { return shown && shown->view()->isVisible(); }));
    if (shown) shown->hidePopup();
  }
}

TEST_F(LayoutPageWidgetTest, CopyAndPasteKeysDuplicateTheSelectedControl) {
  LayoutClipboard::clear();
  edit.enterEditMode();
  ASSERT_NO_FATAL_FAILURE(open());
  page->controller().editController().selectComponent(QStringLiteral("b"));
  QTest::keyClick(page->canvas()->viewport(), Qt::Key_C, Qt::ControlModifier);
  ASSERT_TRUE(LayoutClipboard::hasPayload());
  EXPECT_TRUE(page->selectionToolbar()->button(SelectionToolbarAction::paste)->isEnabled());
  QTest::keyClick(page->canvas()->viewport(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(page->controller().currentPage()->components.size(), 2);
  EXPECT_EQ(dirty, 1);
  const QString pasted = page->controller().currentPage()->components.last()->id;
  EXPECT_TRUE(brelo::test::waitUntil([&] { return page->canvas()->pageScene()->host(pasted) != nullptr; }));
  LayoutClipboard::clear();
}

TEST_F(LayoutPageWidgetTest, CollapsingThePaletteWidensTheCanvasFreeAreaAFrameLater) {
  edit.enterEditMode();
  ASSERT_NO_FATAL_FAILURE(open());
  ASSERT_EQ(page->canvas()->inputs().chromeInsets.left, 200);
  QTest::mouseClick(page->paletteSidebar()->toggleButton(), Qt::LeftButton);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return page->controller().paletteCollapsed(); }));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return page->canvas() && page->canvas()->inputs().chromeInsets.left == 0; }));
  EXPECT_TRUE(page->paletteSidebar()->isCollapsed());
  EXPECT_EQ(page->canvas()->inputs().chromeInsets.right, 300);
  // The rebuilt edit view keeps its property sidebar.
  ASSERT_TRUE(page->propertySidebar());
  EXPECT_TRUE(page->propertySidebar()->isVisible());
  page->grab().save(QStringLiteral("/tmp/layout_page_palette_collapsed.png"));
}

}  // namespace
}  // namespace layout_page_widget_test
}  // namespace brelo::kx7
