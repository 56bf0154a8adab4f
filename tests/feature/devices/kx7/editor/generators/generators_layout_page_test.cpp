// The generators on a real layout page offscreen: a button grid, a button row
// and a dropdown-button row made from the palette, the grid resized, and
// every generated control sending its command to a device on loopback.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx7/commands/command_executor.h"
#include "feature/devices/kx7/components/ui/layout_dropdown_item.h"
#include "feature/devices/kx7/editor/canvas_drop_pointer.h"
#include "feature/devices/kx7/editor/ui/component_palette_view.h"
#include "feature/devices/kx7/editor/ui/generator_dialogs.h"
#include "feature/devices/kx7/editor/ui/layout_canvas.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/ui/layout_page.h"
#include "feature/devices/kx7/ui/layout_page_messages.h"
#include "fakes/tcp_line_fake.h"
#include "support/test_support.h"
#include "widgets/field_frame.h"

namespace brelo::kx7 {
namespace generators_layout_page_test {

namespace {

Json emptyPageLayout(quint16 port) {
  Json doc = Json::parse(R"({"version":"1.0.0","canvasWidth":1200,"canvasHeight":800,
    "commands":[
      {"id":"route","name":"Route","type":"custom","protocol":"tcp","payloadString":"ROUTE {{rowIndex}} {{colIndex}};",
       "target":"127.0.0.1","connectionStrategy":"tcpOneshot","appendCrlf":false},
      {"id":"row","name":"Row","type":"custom","protocol":"tcp","payloadString":"ROW {{index}};",
       "target":"127.0.0.1","connectionStrategy":"tcpOneshot","appendCrlf":false},
      {"id":"sel","name":"Select","type":"custom","protocol":"tcp","payloadString":"IN {{index}}={{selectedValue}};",
       "target":"127.0.0.1","connectionStrategy":"tcpOneshot","appendCrlf":false}],
    "pages":[{"id":"p1","name":"Main","canvasWidth":1200,"canvasHeight":800,"components":[]}]})");
  for (auto& c : doc["commands"]) c["port"] = port;
  return doc;
}

class GeneratorsOnLayoutPage : public ::testing::Test {
 protected:
  void SetUp() override {
    CommandExecutor::resetForTests();
    CanvasDropPointer::instance().clear();
    device->item.id = 9;
    device->item.ipaddr = QStringLiteral("127.0.0.1");
    fake.setReply("OK\r\n");
    ASSERT_TRUE(fake.listen(QHostAddress::LocalHost));
    layout = std::shared_ptr<LayoutModel>(LayoutModel::fromJson(emptyPageLayout(fake.port())).release());
    LayoutPageArgs a;
    a.device = device;
    a.pageId = QStringLiteral("p1");
    a.globalEditController = &edit;
    a.layout = layout;
    a.onMarkLayoutDirty = [this] { ++dirty; };
    a.onRebuildScheduledMacros = [this](bool) { ++macroRebuilds; };
    a.onPageJump = [](const QString&) { return true; };
    LayoutPageController::Options o;
    o.checkUserLock = [](const DeviceItem&, const QString&) { return true; };
    edit.enterEditMode();
    page = std::make_unique<LayoutPage>(a, o);
    page->resize(1400, 900);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    ASSERT_TRUE(brelo::test::waitUntil([&] { return page->view() == LayoutPage::View::edit && page->palette(); }));
  }
  void TearDown() override {
    page.reset();
    CanvasDropPointer::instance().clear();
    CommandExecutor::resetForTests();
  }

  template <typename D>
  D* shownDialog() {
    D* found = nullptr;
    brelo::test::waitUntil([&] {
      for (auto* d : page->findChildren<D*>())
        if (d->isVisible()) found = d;
      return found != nullptr;
    });
    return found;
  }
  static void type(QLineEdit* field, const QString& text) {
    ASSERT_TRUE(field);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
  }
  void tapPalette(const char* label) {
    PaletteEntryWidget* entry = page->palette()->entry(QString::fromLatin1(label));
    ASSERT_TRUE(entry);
    QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(20, entry->height() / 2));
  }
  RowGridDialog* chooseCellType(const char* label) {
    auto* dialog = shownDialog<RowGridDialog>();
    if (!dialog) return nullptr;
    dialog->typeCombo()->setCurrentIndex(dialog->typeCombo()->findText(QString::fromLatin1(label)));
    QTest::mouseClick(dialog->nextButton(), Qt::LeftButton);
    return dialog;
  }
  QList<ComponentPtr> components() const { return page->controller().currentPage()->components; }
  ButtonGroupPtr groupNamed(const char* name) const {
    for (const auto& g : *layout->buttonGroups)
      if (g->name == QString::fromUtf8(name)) return g;
    return nullptr;
  }
  void tapInRunMode(const QString& id) {
    LayoutCanvas* canvas = page->canvas();
    ASSERT_TRUE(brelo::test::waitUntil([&] { return canvas->visibilityPassDone() && canvas->pageScene()->host(id); }));
    RuntimeControlItem* control = canvas->pageScene()->host(id)->control();
    const QPoint at = canvas->mapFromScene(control->mapToScene(control->boundingRect().center()));
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, at);
  }

  test::TcpLineFake fake{test::TcpLineFake::Mode::FixedReply};
  std::shared_ptr<Device> device = std::make_shared<Device>();
  std::shared_ptr<LayoutModel> layout;
  GlobalEditModeController edit;
  std::unique_ptr<LayoutPage> page;
  int dirty = 0;
  int macroRebuilds = 0;
};

TEST_F(GeneratorsOnLayoutPage, GenerateResizeAndRunEveryControl) {
  // Grid: "Button", "Next", then 2 x 2 with the route command.
  tapPalette("Grid");
  ASSERT_TRUE(chooseCellType("Button"));
  auto* gridDialog = shownDialog<ButtonGridDialog>();
  ASSERT_TRUE(gridDialog);
  EXPECT_EQ(gridDialog->windowTitle(), QStringLiteral("Create Button Grid"));
  type(gridDialog->field(QStringLiteral("rows")), QStringLiteral("2"));
  type(gridDialog->field(QStringLiteral("columns")), QStringLiteral("2"));
  gridDialog->combo(QStringLiteral("command"))->setCurrentIndex(1);
  QTest::mouseClick(gridDialog->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return components().size() == 4; }));
  const ButtonGroupPtr grid = groupNamed("Button Grid");
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->commandTemplate, QStringLiteral("ROUTE {{rowIndex}} {{colIndex}};"));
  EXPECT_TRUE(brelo::test::waitUntil([&] { return page->messageBar()->showing(); }));

  // Row: "Button", "Next", three cells with the row command.
  tapPalette("Row");
  ASSERT_TRUE(chooseCellType("Button"));
  auto* rowDialog = shownDialog<ButtonRowDialog>();
  ASSERT_TRUE(rowDialog);
  type(rowDialog->field(QStringLiteral("count")), QStringLiteral("3"));
  rowDialog->combo(QStringLiteral("command"))->setCurrentIndex(2);
  QTest::mouseClick(rowDialog->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return components().size() == 7; }));
  const ButtonGroupPtr row = groupNamed("Button Row");
  ASSERT_TRUE(row);

  // A row of 0 cells is refused with a message and places nothing.
  tapPalette("Row");
  ASSERT_TRUE(chooseCellType("Button"));
  rowDialog = shownDialog<ButtonRowDialog>();
  ASSERT_TRUE(rowDialog);
  type(rowDialog->field(QStringLiteral("count")), QStringLiteral("0"));
  QTest::mouseClick(rowDialog->confirmButton(), Qt::LeftButton);
  QPointer<ButtonRowDialog> closing(rowDialog);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return !closing || !closing->isVisible(); }));
  // The placement bars of the earlier batches come first; dismiss them.
  LayoutPlacementMessageBar* bar = page->messageBar();
  EXPECT_TRUE(brelo::test::waitUntil([&] {
    if (bar->showing() && bar->text().startsWith(QLatin1String("Could not create this group."))) return true;
    if (bar->showing()) QTest::mouseClick(bar->dismissButton(), Qt::LeftButton);
    return false;
  }));
  EXPECT_EQ(components().size(), 7);

  // Dropdown buttons: the dropdown dialog opens over the cell-type dialog.
  tapPalette("Row");
  QPointer<RowGridDialog> typeDialog = chooseCellType("Dropdown Button");
  ASSERT_TRUE(typeDialog);
  QPointer<DropdownGroupDialog> dropdownDialog = shownDialog<DropdownGroupDialog>();
  ASSERT_TRUE(dropdownDialog);
  EXPECT_EQ(dropdownDialog->windowTitle(), QStringLiteral("Create Dropdown Button Row"));
  type(dropdownDialog->field(QStringLiteral("count")), QStringLiteral("2"));
  type(dropdownDialog->field(QStringLiteral("options")), QStringLiteral("1|2"));
  dropdownDialog->combo(QStringLiteral("command"))->setCurrentIndex(3);
  QTest::mouseClick(dropdownDialog->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return components().size() == 9; }));
  EXPECT_TRUE(brelo::test::waitUntil([&] { return !typeDialog || !typeDialog->isVisible(); }));
  const ButtonGroupPtr dropdowns = groupNamed("Dropdown Button Row");
  ASSERT_TRUE(dropdowns);

  // Grow the grid to 3 x 3 (no question), then shrink it to 3 x 2 ("Remove").
  startDetached(page->resizeGroupTopology(grid->id, 3, 3, std::nullopt), QStringLiteral("grow"));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return layout->getGroupById(grid->id)->componentIds->size() == 9; }));
  startDetached(page->resizeGroupTopology(grid->id, 3, 2, std::nullopt), QStringLiteral("shrink"));
  LayoutPageQuestionDialog* question = nullptr;
  ASSERT_TRUE(brelo::test::waitUntil([&] {
    for (auto* d : page->findChildren<LayoutPageQuestionDialog*>())
      if (d->isVisible()) question = d;
    return question != nullptr;
  }));
  EXPECT_EQ(question->windowTitle(), QStringLiteral("Remove cells?"));
  QTest::mouseClick(question->actionButton(), Qt::LeftButton);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return layout->getGroupById(grid->id)->componentIds->size() == 6; }));
  EXPECT_EQ(components().size(), 11);
  EXPECT_GE(macroRebuilds, 2);

  // Spread the three batches apart so each control can be tapped on its own.
  const QStringList gridIds = *layout->getGroupById(grid->id)->componentIds;
  for (const auto& c : components()) {
    if (row->containsComponent(c->id)) c->y += 200;
    if (dropdowns->containsComponent(c->id)) c->y += 300;
  }
  edit.exitEditMode();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return page->view() == LayoutPage::View::run; }));

  QStringList expected;
  for (qsizetype i = 0; i < gridIds.size(); ++i) {
    ASSERT_NO_FATAL_FAILURE(tapInRunMode(gridIds[i]));
    expected << QStringLiteral("ROUTE %1 %2;").arg(i / 3).arg(i % 3);
  }
  for (qsizetype i = 0; i < row->componentIds->size(); ++i) {
    ASSERT_NO_FATAL_FAILURE(tapInRunMode(row->componentIds->at(i)));
    expected << QStringLiteral("ROW %1;").arg(i);
  }
  for (qsizetype i = 0; i < dropdowns->componentIds->size(); ++i) {
    const QString id = dropdowns->componentIds->at(i);
    ASSERT_TRUE(brelo::test::waitUntil([&] { return page->canvas()->pageScene()->host(id) != nullptr; }));
    auto* item = dynamic_cast<LayoutDropdownWithLabelItem*>(page->canvas()->pageScene()->host(id)->control());
    ASSERT_TRUE(item);
    startDetached(item->logic()->choose(QStringLiteral("2")), QStringLiteral("choose"));
    expected << QStringLiteral("IN %1=2;").arg(i);
  }
  for (const QString& line : expected)
    EXPECT_TRUE(brelo::test::waitUntil([&] { return fake.received().contains(line.toUtf8()); }))
        << line.toStdString() << " not in " << fake.received().toStdString();

  // The edited layout reads back strictly.
  const Json saved = layout->toJson();
  std::unique_ptr<LayoutModel> reread;
  ASSERT_NO_THROW(reread = LayoutModel::fromJson(saved));
  EXPECT_EQ(reread->toJson(), saved);
  page->grab().save(QStringLiteral("/tmp/kxgen_generated_run.png"));
}

TEST_F(GeneratorsOnLayoutPage, CancellingTheDropdownDialogKeepsTheCellTypeDialogOpen) {
  tapPalette("Grid");
  QPointer<RowGridDialog> typeDialog = chooseCellType("Dropdown Button");
  ASSERT_TRUE(typeDialog);
  QPointer<DropdownGroupDialog> dropdownDialog = shownDialog<DropdownGroupDialog>();
  ASSERT_TRUE(dropdownDialog);
  QTest::mouseClick(dropdownDialog->cancelButton(), Qt::LeftButton);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return !dropdownDialog || !dropdownDialog->isVisible(); }));
  ASSERT_TRUE(typeDialog);
  EXPECT_TRUE(typeDialog->isVisible());
  EXPECT_EQ(typeDialog->typeCombo()->currentText(), QStringLiteral("Dropdown Button"));
  QTest::mouseClick(typeDialog->cancelButton(), Qt::LeftButton);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return !typeDialog || !typeDialog->isVisible(); }));
  EXPECT_TRUE(components().isEmpty());
  EXPECT_EQ(dirty, 0);
}

TEST_F(GeneratorsOnLayoutPage, APresetFromThePaletteIsPlacedAsOneGroup) {
  page->palette()->setPresetsExpanded(true);
  tapPalette("D-Pad (5)");
  ASSERT_TRUE(brelo::test::waitUntil([&] { return components().size() == 5; }));
  ASSERT_TRUE(groupNamed("Preset: D-Pad (5)"));
  EXPECT_EQ(dirty, 1);
}

TEST_F(GeneratorsOnLayoutPage, TheMatrixPresetAsksFirstAndAnInvalidSizeKeepsTheDialogOpen) {
  page->palette()->setPresetsExpanded(true);
  tapPalette("Matrix (dropdowns)");
  QPointer<MatrixPresetDialog> dialog = shownDialog<MatrixPresetDialog>();
  ASSERT_TRUE(dialog);
  type(dialog->field(QStringLiteral("rows")), QStringLiteral("33"));
  QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
  EXPECT_EQ(dialog->errorText(QStringLiteral("rows")), QStringLiteral("Use 1–32"));
  // Rows and columns are dense outlined fields, the rest the application's
  // outlined ones, labelled on their outline; a refused one turns to the error colour.
  const auto frameOf = [&](const char* key) {
    return qobject_cast<FieldFrame*>(dialog->field(QString::fromLatin1(key))->parentWidget());
  };
  ASSERT_TRUE(frameOf("rows") && frameOf("cellWidth"));
  EXPECT_EQ(frameOf("rows")->fieldStyle(), theme::FieldStyle::outlinedDense);
  EXPECT_EQ(frameOf("cellWidth")->fieldStyle(), theme::FieldStyle::outlined);
  EXPECT_EQ(frameOf("rows")->label(), QStringLiteral("Rows"));
  EXPECT_TRUE(frameOf("rows")->hasError());
  EXPECT_FALSE(frameOf("cellWidth")->hasError());
  ASSERT_TRUE(dialog->isVisible());
  type(dialog->field(QStringLiteral("rows")), QStringLiteral("2"));
  type(dialog->field(QStringLiteral("columns")), QStringLiteral(" 3 "));
  QTest::mouseClick(dialog->chip(MatrixOutputOptionStyle::oneToSixteen), Qt::LeftButton);
  QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return components().size() == 6; }));
  const ButtonGroupPtr group = groupNamed("Preset: Matrix 2×3 (1-16)");
  ASSERT_TRUE(group);
  EXPECT_EQ(group->optionsList->size(), 16);
  EXPECT_EQ(dirty, 1);
}

}  // namespace
}  // namespace generators_layout_page_test
}  // namespace brelo::kx7
