#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/editor/global_edit_mode_controller.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/ui/variables_page.h"
#include "widgets/theme.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace variables_page_test {

namespace {

QDialog* openDialogNamed(const QString& name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->objectName() == name) return qobject_cast<QDialog*>(w);
  return nullptr;
}

template <typename T>
T* findByText(QWidget* root, const QString& text) {
  for (T* w : root->findChildren<T*>())
    if (w->isVisible() && w->text() == text) return w;
  return nullptr;
}

class VariablesPageWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    theme::applyTheme(*qApp);
    layout = LayoutModel::empty();
    auto& page = *layout->pages->at(0);
    page.id = QStringLiteral("p1");
    page.components << std::make_shared<ButtonComponent>("btn1", QStringLiteral("Power"), 0, 0, 10, 10);
    for (const char* id : {"in1", "in2", "in3", "in4"})
      page.components << std::make_shared<ButtonComponent>(id, QStringLiteral("Input %1").arg(id), 0, 0, 10, 10);
    auto group = std::make_shared<ButtonGroup>("grid", "Inputs", std::make_shared<QStringList>(QStringList{"in1", "in2", "in3", "in4"}),
                                               QString(), std::make_shared<IndexMappingList>(),
                                               std::make_shared<IndexMappingList>(), Protocol::tcp, std::nullopt);
    group->gridColumns = 2;
    layout->buttonGroups->append(group);
    for (const char* id : {"in1", "in2", "in3", "in4"})
      layout->variables->append(std::make_shared<LayoutVariable>(id, id, VariableType::number,
                                                                 makeJsonPtr(Json(1)), "p1", id));
    layout->variables->append(std::make_shared<LayoutVariable>("btn1", "Button btn1", VariableType::string,
                                                               makeJsonPtr(Json("on")), "p1", "btn1"));
    layout->variables->append(std::make_shared<LayoutVariable>("level", "Level", VariableType::number,
                                                               makeJsonPtr(Json(2.5)), std::nullopt, std::nullopt));
    VariablesPageArgs args;
    args.layout = layout.get();
    args.editModeController = &editMode;
    args.onVariablesChanged = [this] { reports << "variables"; };
    args.onStructuralChange = [this] { reports << "structural"; };
    args.onRuntimeStateChange = [this] { reports << "runtime"; };
    page_ = std::make_unique<VariablesPage>(std::move(args));
    page_->resize(900, 640);
    page_->show();
  }

  std::unique_ptr<LayoutModel> layout;
  GlobalEditModeController editMode;
  QStringList reports;
  std::unique_ptr<VariablesPage> page_;
};

TEST_F(VariablesPageWidgetTest, AddOpenAndDeleteThroughTheRealWidgets) {
  ASSERT_TRUE(findByText<QLabel>(page_.get(), "Page 1 | p1"));
  ASSERT_TRUE(findByText<QLabel>(page_.get(), "5 variable(s)"));

  auto* add = page_->findChild<QToolButton*>("addVariableButton");
  ASSERT_TRUE(add);
  add->click();
  EXPECT_EQ(layout->variables->size(), 7);
  EXPECT_EQ(reports, (QStringList{"structural", "variables"}));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return findByText<QLabel>(page_.get(), "2 variable(s)") != nullptr; }));

  // Open the page section: its group and column show; render it for review.
  page_->controller()->setSectionOpen("p1", true);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return findByText<QPushButton>(page_.get(), "Delete all") != nullptr; }));
  page_->grab().save(QStringLiteral("/tmp/kxvars-variables-page.png"));

  // "Delete all" on the column asks with the count, and "Delete" deletes.
  QWidget* column = nullptr;
  for (QWidget* c : page_->findChildren<QWidget*>("variableColumn"))
    if (findByText<QLabel>(c, "btn1")) column = c;
  ASSERT_TRUE(column);
  EXPECT_TRUE(findByText<QLabel>(page_.get(), "Grid: Inputs"));
  findByText<QPushButton>(column, "Delete all")->click();
  QDialog* confirm = nullptr;
  ASSERT_TRUE(brelo::test::waitUntil([&] { return (confirm = openDialogNamed("variablesConfirmation")) != nullptr; }));
  EXPECT_TRUE(findByText<QLabel>(confirm, "Delete this variable? This cannot be undone."));
  confirm->findChild<QPushButton*>("confirmButton")->click();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return layout->variables->size() == 6; }));
  for (const auto& v : *layout->variables) EXPECT_NE(v->id, "btn1");

  // Opening the free variables closes the page section.
  page_->controller()->setSectionOpen("_ungrouped", true);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return findByText<QLabel>(page_.get(), "ID: level") != nullptr; }));
  EXPECT_FALSE(findByText<QLabel>(page_.get(), "Grid: Inputs"));
  page_->grab().save(QStringLiteral("/tmp/kxvars-variables-ungrouped.png"));

  // A tap on the background below the list closes it.
  QWidget* under = page_->childAt(QPoint(page_->width() / 2, page_->height() - 4));
  ASSERT_TRUE(under);
  QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(page_.get(), QPoint(page_->width() / 2, page_->height() - 4)));
  EXPECT_FALSE(page_->controller()->expandedSectionKey());
  EXPECT_EQ(reports.mid(2), (QStringList{"structural", "variables"}));
}

// The application style sheet sizes every push button's label; the column's
// "Delete all" and "Clear all" are the small text buttons all the same.
TEST_F(VariablesPageWidgetTest, ColumnBulkButtonsAreSmallText) {
  QPushButton plain(QStringLiteral("Save"));
  plain.ensurePolished();
  page_->controller()->setSectionOpen("p1", true);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return findByText<QPushButton>(page_.get(), "Delete all") != nullptr; }));
  for (const char* label : {"Delete all", "Clear all"}) {
    auto* b = findByText<QPushButton>(page_.get(), QString::fromLatin1(label));
    ASSERT_NE(b, nullptr) << label;
    EXPECT_NEAR(b->font().pointSizeF(), theme::points(theme::kLabelSmall), 0.01) << label;
    EXPECT_LT(b->font().pointSizeF(), plain.font().pointSizeF()) << label;
  }
}

TEST(VariablesPageIds, EveryIdShowsAsStoredAndCountsReadAsVariableS) {
  theme::applyTheme(*qApp);
  const QString made = QStringLiteral("1734567890123_5");
  const QString freeId = QStringLiteral("var_1734567890124");
  auto layout = LayoutModel::empty();
  auto& page = *layout->pages->at(0);
  page.id = QStringLiteral("p1");
  page.components << std::make_shared<ButtonComponent>(made, QStringLiteral("Power"), 0, 0, 10, 10);
  page.components << std::make_shared<ButtonComponent>(QStringLiteral("mute_btn"), QStringLiteral("Mute"), 0, 20, 10, 10);
  layout->variables->append(std::make_shared<LayoutVariable>(made, QStringLiteral("Button ") + made, VariableType::string,
                                                             makeJsonPtr(Json("on")), "p1", made));
  layout->variables->append(std::make_shared<LayoutVariable>("mute_btn", "Button mute_btn", VariableType::string,
                                                             makeJsonPtr(Json("off")), "p1", "mute_btn"));
  layout->variables->append(std::make_shared<LayoutVariable>(freeId, "New variable", VariableType::string, nullptr,
                                                             std::nullopt, std::nullopt));
  layout->variables->append(std::make_shared<LayoutVariable>("level", "Level", VariableType::number,
                                                             makeJsonPtr(Json(2.5)), std::nullopt, std::nullopt));
  GlobalEditModeController editMode;
  VariablesPageArgs args;
  args.layout = layout.get();
  args.editModeController = &editMode;
  VariablesPage view(std::move(args));
  view.resize(900, 640);
  view.show();
  // A label showing `text`, whole or cut to its lines (its tool tip keeps it whole).
  const auto shows = [&](const QString& text) {
    for (QLabel* l : view.findChildren<QLabel*>())
      if (l->isVisible() && (l->text() == text || l->toolTip() == text)) return true;
    return false;
  };

  // Counts in the page's own words, one variable as well as two.
  ASSERT_TRUE(brelo::test::waitUntil([&] { return findByText<QLabel>(&view, "2 variable(s)") != nullptr; }));
  EXPECT_EQ(variableCountText(1), "1 variable(s)");
  EXPECT_EQ(variableCountText(0), "0 variable(s)");

  // A clock-made component id heads its column like any other, and the row
  // shows the variable's name as stored.
  view.controller()->setSectionOpen("p1", true);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return shows(made); }));
  EXPECT_TRUE(shows(QStringLiteral("Button ") + made));
  EXPECT_TRUE(shows(QStringLiteral("Power")));
  EXPECT_TRUE(shows(QStringLiteral("mute_btn")));
  EXPECT_TRUE(shows(QStringLiteral("Button mute_btn")));

  // Every ungrouped tile carries its "ID:" line, a clock-made id included.
  view.controller()->setSectionOpen("_ungrouped", true);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return shows(QStringLiteral("ID: level")); }));
  EXPECT_TRUE(shows(QStringLiteral("New variable")));
  EXPECT_TRUE(shows(QStringLiteral("ID: ") + freeId));
}

TEST_F(VariablesPageWidgetTest, DetailDialogSavesTheValueAsRuntimeState) {
  auto level = layout->variables->at(5);
  auto* dialog = page_->showVariableDetailModal(level);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->valueText(), "2.5");
  dialog->grab().save(QStringLiteral("/tmp/kxvars-variable-detail.png"));
  dialog->setValueText(QStringLiteral("1.5e3"));
  dialog->saveButton()->click();
  EXPECT_EQ(level->value()->dump(), "1500.0");
  EXPECT_EQ(reports, QStringList{"runtime"});
}

TEST(VariablesPageWithoutLayout, ShowsOnlyTheMessage) {
  VariablesPage page(VariablesPageArgs{});
  page.resize(600, 400);
  page.show();
  EXPECT_TRUE(findByText<QLabel>(&page, "Load a layout to view variables"));
  EXPECT_FALSE(page.findChild<QToolButton*>("addVariableButton"));
  page.grab().save(QStringLiteral("/tmp/kxvars-variables-empty.png"));
}

}  // namespace
}  // namespace variables_page_test
}  // namespace brelo::kx7
