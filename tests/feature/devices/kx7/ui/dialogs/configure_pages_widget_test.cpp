#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QtTest/QTest>

#include "common/json.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/ui/dialogs/page_management_dialogs.h"
#include "support/test_support.h"

#include <QCoroTimer>

namespace brelo::kx7 {
namespace configure_pages_widget_test {

namespace {

std::unique_ptr<LayoutModel> cpLayout() {
  const char* text = R"({"pages":[
    {"id":"p1","name":"Main","components":[{"id":"a","type":"button","x":1,"y":2,"width":30,"height":40}]},
    {"id":"p2","name":"Lobby","components":[]}]})";
  return LayoutModel::fromJson(Json::parse(text));
}

// brelo::test::run's loop would never see a task that finishes before the loop
// starts; a first turn of the loop comes before the task is awaited.
QCoro::Task<std::optional<ConfigurePagesDialogResult>> afterOneTurn(
    QCoro::Task<std::optional<ConfigurePagesDialogResult>> task) {
  co_await QCoro::sleepFor(std::chrono::milliseconds(0));
  co_return co_await std::move(task);
}

template <typename T>
T* waitForChild(QWidget& host) {
  T* found = nullptr;
  brelo::test::waitUntil([&] {
    for (T* c : host.findChildren<T*>()) {
      if (c->isVisible()) found = c;
    }
    return found != nullptr;
  });
  return found;
}

TEST(ConfigurePagesDialogWidgets, RowsShowNamesCountsAndTheCurrentPage) {
  auto live = cpLayout();
  ConfigurePagesDialog dialog(cloneLayoutForPageEditing(*live), QStringLiteral("p2"));
  ASSERT_EQ(dialog.pageList()->count(), 2);
  EXPECT_EQ(dialog.nameField(0)->text(), QStringLiteral("Main"));
  EXPECT_EQ(dialog.rowSubtitleLabel(0)->text(), QStringLiteral("1 control"));
  EXPECT_EQ(dialog.rowSubtitleLabel(1)->text(), QStringLiteral("Empty page"));
  EXPECT_FALSE(dialog.rowHighlighted(0));
  EXPECT_TRUE(dialog.rowHighlighted(1));
  EXPECT_EQ(dialog.duplicateButton(0)->toolTip(), QStringLiteral("Duplicate page"));
  EXPECT_EQ(dialog.removeButton(0)->toolTip(), QStringLiteral("Remove page"));
  EXPECT_TRUE(dialog.removeButton(0)->isEnabled());
}

TEST(ConfigurePagesDialogWidgets, AddDuplicateAndRenameThroughTheRows) {
  auto live = cpLayout();
  ConfigurePagesDialog dialog(cloneLayoutForPageEditing(*live), QStringLiteral("p1"));
  dialog.show();
  dialog.addButton()->click();
  ASSERT_EQ(dialog.pageList()->count(), 3);
  EXPECT_EQ(dialog.nameField(2)->text(), QStringLiteral("Page 3"));
  dialog.duplicateButton(0)->click();
  ASSERT_EQ(dialog.pageList()->count(), 4);
  EXPECT_EQ(dialog.nameField(1)->text(), QStringLiteral("Main copy"));
  dialog.nameField(1)->selectAll();
  QTest::keyClicks(dialog.nameField(1), QStringLiteral(" Foyer "));
  dialog.saveButton()->click();
  ASSERT_TRUE(dialog.result().has_value());
  EXPECT_TRUE(applyConfigurePagesResult(*live, *dialog.result()));
  QStringList names;
  for (const auto& p : *live->pages) names << p->name;
  EXPECT_EQ(names, (QStringList{"Main", "Foyer", "Lobby", "Page 3"}));
}

TEST(ConfigurePagesDialogWidgets, SingleRowCannotBeRemoved) {
  ConfigurePagesDialog dialog(LayoutModel::empty(), QString());
  ASSERT_EQ(dialog.pageList()->count(), 1);
  EXPECT_FALSE(dialog.removeButton(0)->isEnabled());
  EXPECT_EQ(dialog.removeButton(0)->toolTip(), QStringLiteral("Cannot remove the last page"));
  dialog.addButton()->click();
  EXPECT_TRUE(dialog.removeButton(0)->isEnabled());
  EXPECT_TRUE(dialog.removeButton(1)->isEnabled());
}

struct RemoveCase {
  const char* name;
  int answer;  // 1 Delete, 0 Cancel, -1 dismissed
  int rowsAfter;
};

TEST(ConfigurePagesDialogWidgets, RemoveAsksFirst) {
  const QList<RemoveCase> cases = {{"delete", 1, 1}, {"cancel", 0, 2}, {"dismiss", -1, 2}};
  for (const RemoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto live = cpLayout();
    QWidget host;
    host.show();
    auto* dialog = new ConfigurePagesDialog(cloneLayoutForPageEditing(*live), QStringLiteral("p1"), &host);
    dialog->show();
    dialog->removeButton(0)->click();
    auto* confirm = waitForChild<PageDeleteConfirmDialog>(host);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->windowTitle(), QStringLiteral("Delete page"));
    EXPECT_EQ(confirm->body(), QStringLiteral("Delete \"Main\"? This page has 1 control. This cannot be undone."));
    if (c.answer == 1) confirm->deleteButton()->click();
    if (c.answer == 0) confirm->cancelButton()->click();
    if (c.answer == -1) confirm->reject();
    EXPECT_TRUE(brelo::test::waitUntil([&] { return dialog->pageList()->count() == c.rowsAfter; }));
    if (c.rowsAfter == 1) {
      EXPECT_EQ(dialog->nameField(0)->text(), QStringLiteral("Lobby"));
      EXPECT_FALSE(dialog->removeButton(0)->isEnabled());
    }
    delete dialog;
  }
}

TEST(ConfigurePagesDialogWidgets, ConfirmationAnsweredAfterTheDialogClosedChangesNothing) {
  auto live = cpLayout();
  QWidget host;
  host.show();
  auto* dialog = new ConfigurePagesDialog(cloneLayoutForPageEditing(*live), QStringLiteral("p1"), &host);
  dialog->show();
  dialog->removeButton(1)->click();
  auto* confirm = waitForChild<PageDeleteConfirmDialog>(host);
  ASSERT_NE(confirm, nullptr);
  // The confirmation's owner is the configure dialog; reparent it so it outlives the close.
  confirm->setParent(&host, confirm->windowFlags());
  confirm->show();
  dialog->cancelButton()->click();
  EXPECT_FALSE(dialog->result().has_value());
  confirm->deleteButton()->click();
  QApplication::processEvents();
  EXPECT_EQ(dialog->state().rowCount(), 2);
  delete dialog;
}

TEST(ConfigurePagesDialogWidgets, ShowAnswersNothingForAPagelessLayoutOrOnCancel) {
  auto pageless = cpLayout();
  pageless->pages->clear();
  QWidget host;
  host.show();
  auto immediate = showConfigurePagesDialog(&host, QString(), *pageless);
  EXPECT_TRUE(immediate.isReady());
  EXPECT_EQ(brelo::test::run(afterOneTurn(std::move(immediate))), std::nullopt);
  EXPECT_TRUE(host.findChildren<ConfigurePagesDialog*>().isEmpty());

  auto live = cpLayout();
  const std::string before = live->toJson().dump();
  auto task = showConfigurePagesDialog(&host, QStringLiteral("p1"), *live);
  auto* dialog = waitForChild<ConfigurePagesDialog>(host);
  ASSERT_NE(dialog, nullptr);
  dialog->addButton()->click();
  dialog->duplicateButton(0)->click();
  dialog->state().moveRow(0, 3);
  dialog->cancelButton()->click();
  EXPECT_EQ(brelo::test::run(std::move(task)), std::nullopt);
  EXPECT_EQ(live->toJson().dump(), before);
}

TEST(ConfigurePagesDialogWidgets, ShowAnswersTheSavedResult) {
  auto live = cpLayout();
  QWidget host;
  host.show();
  auto task = showConfigurePagesDialog(&host, QStringLiteral("p1"), *live);
  auto* dialog = waitForChild<ConfigurePagesDialog>(host);
  ASSERT_NE(dialog, nullptr);
  dialog->state().moveRow(1, 0);
  dialog->saveButton()->click();
  const auto result = brelo::test::run(std::move(task));
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->orderedPageIds, (QStringList{"p2", "p1"}));
  EXPECT_EQ(live->pages->first()->id, QStringLiteral("p1"));  // not applied by the dialog
}

TEST(ConfigurePagesDialogWidgets, ListRearrangedByADragIsAdopted) {
  auto live = cpLayout();
  ConfigurePagesDialog dialog(cloneLayoutForPageEditing(*live), QStringLiteral("p1"));
  dialog.show();
  // What the list's own internal move does on a drop: row 0 carried below row 1.
  QAbstractItemModel* model = dialog.pageList()->model();
  ASSERT_TRUE(model->moveRow(QModelIndex(), 0, QModelIndex(), 2));
  EXPECT_TRUE(brelo::test::waitUntil([&] { return dialog.state().orderedIds() == QStringList{"p2", "p1"}; }));
  EXPECT_TRUE(brelo::test::waitUntil([&] { return dialog.nameField(0) && dialog.nameField(0)->text() == "Lobby"; }));
  EXPECT_EQ(dialog.rowSubtitleLabel(1)->text(), QStringLiteral("1 control"));
}

}  // namespace
}  // namespace configure_pages_widget_test
}  // namespace brelo::kx7
