// The Commands tab clicked through offscreen: a command added through a
// stub editor, a new folder, a move, a bulk delete, commands generated from
// a template and inserted on the layout as a grid.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include "common/async/start_detached.h"
#include "common/device_driver.h"
#include "common/json.h"
#include "feature/devices/kx7/ui/command_json_sheet.h"
#include "feature/devices/kx7/device.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/ui/command_library_dialogs.h"
#include "feature/devices/kx7/ui/command_library_page.h"
#include "feature/devices/kx7/ui/generate_folder_commands_dialog.h"
#include "feature/devices/kx7/ui/insert_commands_customize_dialog.h"
#include "feature/devices/kx7/ui/insert_commands_on_layout_dialog.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace command_library_page_test {

namespace {

// Saves `result`, or in batch mode each given command renamed with " *".
QCoro::Task<void> libraryStubEditor(CommandEditorRequest request, LayoutCommandPtr result, int* opened) {
  ++*opened;
  if (!request.batchCommands.isEmpty()) {
    QList<LayoutCommandPtr> edited;
    for (const auto& c : request.batchCommands) {
      LayoutCommandPtr e = c->copyWith({});
      e->name += QStringLiteral(" *");
      edited << e;
    }
    request.onBatchSaved(edited);
  } else if (request.onSaved) {
    request.onSaved(result);
  }
  co_return;
}

template <typename D>
D* waitForLibraryDialog(QWidget& parent) {
  D* found = nullptr;
  brelo::test::waitUntil([&] {
    for (D* d : parent.findChildren<D*>()) {
      if (d->isVisible()) found = d;
    }
    return found != nullptr;
  });
  return found;
}

QAction* libraryMenuAction(QWidget* button, const QString& name) {
  auto* tool = qobject_cast<QToolButton*>(button);
  if (!tool || !tool->menu()) return nullptr;
  // Row menus are filled as they open.
  Q_EMIT tool->menu()->aboutToShow();
  return tool->menu()->findChild<QAction*>(name);
}

struct LibraryPageFixture {
  std::shared_ptr<Device> device = std::make_shared<Device>();
  std::shared_ptr<LayoutModel> layout{LayoutModel::empty()};
  PageContext messages;
  QStringList shown;
  int dirty = 0;
  int opened = 0;
  LayoutCommandPtr next;
  std::unique_ptr<CommandLibraryPage> page;

  LibraryPageFixture() {
    QObject::connect(&messages, &PageContext::messageRequested, [this](const QString& t, int) { shown << t; });
    CommandLibraryPageArgs args;
    args.device = device;
    args.sharedModel = layout;
    args.rebuildScheduledMacros = [](bool) {};
    args.markLayoutDirty = [this] { ++dirty; };
    args.openCommandEditor = [this](CommandEditorRequest r) { return libraryStubEditor(std::move(r), next, &opened); };
    args.messages = &messages;
    page = std::make_unique<CommandLibraryPage>(std::move(args));
    page->resize(900, 700);
    page->show();
  }
};

TEST(CommandLibraryPage, WalkAddMoveDeleteGenerateInsert) {
  LibraryPageFixture fx;
  CommandLibraryPage& page = *fx.page;
  EXPECT_EQ(page.emptyLabel()->text(), "No commands available");

  // Add through the editor.
  LayoutCommand::CustomArgs a;
  a.id = QStringLiteral("new1");
  a.name = QStringLiteral("Projector on");
  a.payload = QStringLiteral("PWR ON");
  a.target = QStringLiteral("10.0.0.9");
  fx.next = LayoutCommand::custom(a);
  page.newCommandButton()->click();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return fx.opened == 1; }));
  EXPECT_EQ(fx.dirty, 1);
  ASSERT_NE(page.sectionWidget("folder:uncategorized"), nullptr);
  page.state().setUncategorizedExpanded(true);
  ASSERT_NE(page.rowWidget("new1"), nullptr);

  // A new folder starts open.
  page.newFolderButton()->click();
  auto* name = waitForLibraryDialog<TextPromptDialog>(page);
  ASSERT_NE(name, nullptr);
  name->field()->setText(QStringLiteral("  Lights "));
  name->okButton()->click();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return fx.layout->commandFolders->size() == 1; }));
  const QString folderId = fx.layout->commandFolders->at(0)->id;
  EXPECT_EQ(fx.layout->commandFolders->at(0)->name, "Lights");
  EXPECT_TRUE(page.state().folderExpanded(folderId));

  // Move through the row's folder menu.
  QAction* move = libraryMenuAction(page.rowWidget("new1")->findChild<QToolButton*>("moveButton"), "folder:" + folderId);
  ASSERT_NE(move, nullptr);
  move->trigger();
  EXPECT_EQ(fx.layout->commands->at(0)->folderId, std::optional<QString>(folderId));
  EXPECT_EQ(page.sectionWidget("folder:uncategorized"), nullptr);
  QWidget* folderSection = page.sectionWidget("folder:" + folderId);
  ASSERT_NE(folderSection, nullptr);
  EXPECT_NE(folderSection->findChild<QWidget*>("c:new1"), nullptr);

  // Generate two commands into the folder from a blank template.
  QAction* generate = libraryMenuAction(folderSection->findChild<QToolButton*>("folderActions"), "generateFromTemplate");
  ASSERT_NE(generate, nullptr);
  generate->trigger();
  auto* gen = waitForLibraryDialog<GenerateFolderCommandsDialog>(page);
  ASSERT_NE(gen, nullptr);
  gen->generateButton()->click();
  EXPECT_EQ(gen->messageLabel()->text(), "Add at least one target line.");
  EXPECT_TRUE(gen->isVisible()) << "the dialog stays open with its input";
  gen->patternField()->setText(QStringLiteral("Rx {{index}}"));
  gen->targetsField()->setPlainText(QStringLiteral("127.0.0.2:23\n127.0.0.3:23"));
  gen->generateButton()->click();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return fx.layout->commands->size() == 3; }));
  EXPECT_EQ(fx.shown.last(), "Added 2 commands to \"Lights\"");
  EXPECT_EQ(fx.layout->commands->at(1)->name, "Rx 1");

  // Bulk delete the first command.
  page.selectButton()->click();
  EXPECT_TRUE(page.selectRow()->isVisible());
  page.rowWidget("new1")->findChild<QCheckBox*>("rowCheck")->click();
  EXPECT_EQ(page.selectedCountLabel()->text(), "1 selected");
  page.deleteSelectedButton()->click();
  auto* confirm = waitForLibraryDialog<ChoiceDialog>(page);
  ASSERT_NE(confirm, nullptr);
  EXPECT_TRUE(confirm->textLabel()->text().contains("Projector on"));
  confirm->okButton()->click();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return fx.layout->commands->size() == 2; }));
  EXPECT_EQ(fx.shown.last(), "Deleted 1 selected command");

  // Insert the two generated commands as a grid.
  page.state().selectAllFilteredCommands();
  page.insertButton()->click();
  auto* types = waitForLibraryDialog<InsertCommandsCustomizeDialog>(page);
  ASSERT_NE(types, nullptr);
  types->continueButton()->click();
  auto* insert = waitForLibraryDialog<InsertCommandsOnLayoutDialog>(page);
  ASSERT_NE(insert, nullptr);
  EXPECT_EQ(insert->previewLabel()->text(), "Grid: 1 \u00d7 2 (2 commands)");
  insert->insertButton()->click();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return fx.layout->pages->at(0)->components.size() == 2; }));
  EXPECT_TRUE(brelo::test::waitUntil([&] { return fx.shown.last() == "Added 2 controls to \"Page 1\""; }));
  EXPECT_EQ(page.state().selectedIds().size(), 2) << "the selection stays";
}

TEST(CommandLibraryPage, InsertWithNothingSelectedAsksForASelection) {
  LibraryPageFixture fx;
  LayoutCommand::CustomArgs a;
  a.id = QStringLiteral("x");
  a.name = QStringLiteral("X");
  fx.layout->commands->push_back(LayoutCommand::custom(a));
  fx.page->state().setViewMode(CommandListViewMode::summary);  // redraws
  ASSERT_TRUE(fx.page->insertButton()->isEnabled());
  fx.page->insertButton()->click();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return !fx.shown.isEmpty(); }));
  EXPECT_TRUE(fx.shown.last().startsWith("Select one or more commands"));
}

TEST(CommandLibraryPage, BlankRenameStaysOpenAndCancelledReplaceChangesNothing) {
  LibraryPageFixture fx;
  fx.layout->commandFolders->push_back(std::make_shared<CommandFolder>(QStringLiteral("f1"), QStringLiteral("Rack")));
  LayoutCommand::CustomArgs a;
  a.id = QStringLiteral("x");
  a.name = QStringLiteral("X");
  LayoutCommandPtr x = LayoutCommand::custom(a);
  x->folderId = QStringLiteral("f1");
  fx.layout->commands->push_back(x);
  fx.page->state().setViewMode(CommandListViewMode::summary);

  startDetached(fx.page->renameFolder(QStringLiteral("f1")), QStringLiteral("rename"));
  auto* rename = waitForLibraryDialog<TextPromptDialog>(*fx.page);
  ASSERT_NE(rename, nullptr);
  rename->field()->setText(QStringLiteral("   "));
  rename->okButton()->click();
  EXPECT_TRUE(rename->isVisible());
  rename->field()->setText(QStringLiteral(" Rack B "));
  rename->okButton()->click();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return fx.layout->commandFolders->at(0)->name == "Rack B"; }));

  const Json before = fx.layout->toJson();
  const int dirty = fx.dirty;
  startDetached(fx.page->promptReplaceFolderFromJson(QStringLiteral("f1")), QStringLiteral("replace"));
  auto* ask = waitForLibraryDialog<ChoiceDialog>(*fx.page);
  ASSERT_NE(ask, nullptr);
  EXPECT_TRUE(ask->textLabel()->text().startsWith("This removes 1 command in \"Rack B\""));
  ask->cancelButton()->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(fx.page->findChild<PasteJsonDialog*>(), nullptr);
  EXPECT_EQ(fx.layout->toJson(), before);
  EXPECT_EQ(fx.dirty, dirty);
}

TEST(CommandLibraryPage, EditFolderOpensTheChosenCommandsInTheBatchEditor) {
  LibraryPageFixture fx;
  fx.layout->commandFolders->push_back(std::make_shared<CommandFolder>(QStringLiteral("f1"), QStringLiteral("Rack")));
  for (const char* id : {"a", "b", "c"}) {
    LayoutCommand::CustomArgs a;
    a.id = QString::fromLatin1(id);
    a.name = QString::fromLatin1(id).toUpper();
    LayoutCommandPtr c = LayoutCommand::custom(a);
    c->folderId = QStringLiteral("f1");
    fx.layout->commands->push_back(c);
    fx.layout->commandOrder->push_back(QStringLiteral("c:") + a.id);
  }
  fx.page->state().setViewMode(CommandListViewMode::summary);
  startDetached(fx.page->showEditFolderDialog(QStringLiteral("f1")), QStringLiteral("edit folder"));
  auto* d = waitForLibraryDialog<EditFolderDialog>(*fx.page);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->countLabel()->text(), "Choose commands to open in the batch editor (3/3).");
  d->clearAllButton()->click();
  EXPECT_FALSE(d->editButton()->isEnabled());
  d->rows().at(0)->click();
  d->rows().at(2)->click();
  EXPECT_EQ(d->countLabel()->text(), "Choose commands to open in the batch editor (2/3).");
  d->editButton()->click();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return fx.opened == 1; }));
  QStringList names;
  for (const auto& c : *fx.layout->commands) names << c->name;
  EXPECT_EQ(names, QStringList({"A *", "B", "C *"}));
  EXPECT_EQ(fx.dirty, 1);
}

TEST(CommandLibraryPage, ViewMenuDetailEntriesNeedTheDetailsLayout) {
  LibraryPageFixture fx;
  std::unique_ptr<QMenu> menu(fx.page->buildViewMenu());
  auto* collapse = menu->findChild<QAction*>("details_collapse");
  ASSERT_NE(collapse, nullptr);
  EXPECT_FALSE(collapse->isEnabled());
  menu->findChild<QAction*>("view_full")->trigger();
  EXPECT_EQ(fx.page->state().viewMode(), CommandListViewMode::full);
  menu.reset(fx.page->buildViewMenu());
  EXPECT_TRUE(menu->findChild<QAction*>("details_expand")->isEnabled());
}

// A payload with no break in it is cut to the block's width, on at most four
// lines; a long folder name is cut in the move menu.
TEST(CommandLibraryPage, LongPayloadsAndFolderNamesAreCutWithAnEllipsis) {
  LibraryPageFixture fx;
  fx.page->resize(320, 700);
  LayoutCommand::CustomArgs a;
  a.id = QStringLiteral("long");
  a.name = QStringLiteral("Long");
  a.payload = QString(60, QLatin1Char('X'));
  fx.layout->commands->append(LayoutCommand::custom(a));
  const QString longName = QStringLiteral("A folder whose name goes on and on well past any menu width");
  fx.layout->commandFolders->push_back(std::make_shared<CommandFolder>(QStringLiteral("f1"), longName));
  fx.page->state().setUncategorizedExpanded(true);
  fx.page->state().setViewMode(CommandListViewMode::full);
  fx.page->state().setAllDetailsExpanded(true);
  QApplication::processEvents();
  QWidget* row = fx.page->rowWidget(QStringLiteral("long"));
  ASSERT_NE(row, nullptr);
  QLabel* payload = nullptr;
  ASSERT_TRUE(brelo::test::waitUntil([&] {
    for (QLabel* l : fx.page->findChildren<QLabel*>())
      if (l->isVisible() && (l->text().startsWith(QStringLiteral("Payload: ")) || l->toolTip().startsWith(QStringLiteral("Payload: "))))
        payload = l;
    return payload != nullptr;
  }));
  QApplication::processEvents();
  const QStringList lines = payload->text().split(QLatin1Char('\n'));
  EXPECT_LE(lines.size(), 4);
  for (const QString& line : lines)
    EXPECT_LE(payload->fontMetrics().horizontalAdvance(line), payload->contentsRect().width()) << line.toStdString();

  QAction* entry = libraryMenuAction(row->findChild<QToolButton*>(QStringLiteral("moveButton")), QStringLiteral("folder:f1"));
  ASSERT_NE(entry, nullptr);
  EXPECT_NE(entry->text(), longName);
  EXPECT_TRUE(entry->text().endsWith(QChar(0x2026)));
}

}  // namespace
}  // namespace command_library_page_test
}  // namespace brelo::kx7
