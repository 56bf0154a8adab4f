#include <cmath>
#include <deque>

#include <QSignalSpy>
#include <QTimer>
#include <QCoroSignal>

#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/editor/global_edit_mode_controller.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/toggle_components.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/pages/variables_page_controller.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace variables_page_controller_test {

namespace {

// Answers every confirmation with the next queued answer (false when none
// is queued) and records what was asked.
class ScriptedConfirmations : public VariablesPageConfirmations {
 public:
  std::deque<bool> answers;
  QList<std::pair<QString, int>> asked;
  QCoro::Task<bool> confirmClearVariables(int count) override { co_return next(QStringLiteral("clear"), count); }
  QCoro::Task<bool> confirmDeleteVariables(int count) override { co_return next(QStringLiteral("delete"), count); }

 private:
  bool next(const QString& kind, int count) {
    asked << std::pair{kind, count};
    if (answers.empty()) return false;
    const bool a = answers.front();
    answers.pop_front();
    return a;
  }
};

LayoutVariablePtr makeVar(const QString& id, const std::optional<QString>& pageId,
                          const std::optional<QString>& componentId, JsonPtr value = nullptr,
                          VariableType type = VariableType::string) {
  return std::make_shared<LayoutVariable>(id, id, type, value, pageId, componentId);
}

ButtonGroupPtr makeGroup(const QString& id, const QString& name, QStringList members,
                         std::optional<qint64> gridColumns = std::nullopt) {
  auto group = std::make_shared<ButtonGroup>(id, name, std::make_shared<QStringList>(members), QString(),
                                             std::make_shared<IndexMappingList>(),
                                             std::make_shared<IndexMappingList>(), Protocol::tcp, std::nullopt);
  group->gridColumns = gridColumns;
  return group;
}

// Three pages; p2 holds a row group, a grid group and a free button.
std::unique_ptr<LayoutModel> sampleLayout() {
  auto layout = LayoutModel::empty();
  layout->pages->clear();
  layout->pages->append(std::make_shared<OperationPage>(QStringLiteral("p1"), QStringLiteral("Main")));
  auto p2 = std::make_shared<OperationPage>(QStringLiteral("p2"), QStringLiteral("Matrix"));
  for (const char* id : {"b1", "b2", "g1", "free"})
    p2->components << std::make_shared<ButtonComponent>(QString::fromUtf8(id), QStringLiteral(" Go "), 0, 0, 10, 10);
  layout->pages->append(p2);
  layout->pages->append(std::make_shared<OperationPage>(QStringLiteral("p3"), QStringLiteral("Third")));
  layout->buttonGroups->append(makeGroup(QStringLiteral("row"), QStringLiteral("Inputs"), {"b1", "b2"}));
  layout->buttonGroups->append(makeGroup(QStringLiteral("grid"), QStringLiteral("Outputs"), {"g1"}, 2));
  return layout;
}

struct Reports {
  int structural = 0, runtime = 0, variables = 0;
  QStringList order;
};

class VariablesControllerTest : public ::testing::Test {
 protected:
  std::unique_ptr<LayoutModel> layout = sampleLayout();
  GlobalEditModeController editMode;
  ScriptedConfirmations confirmations;
  Reports reports;
  std::unique_ptr<VariablesPageController> controller;

  void SetUp() override { controller = makeController(layout.get()); }

  std::unique_ptr<VariablesPageController> makeController(LayoutModel* model) {
    VariablesPageArgs args;
    args.layout = model;
    args.editModeController = &editMode;
    args.onVariablesChanged = [this] { ++reports.variables; reports.order << "variables"; };
    args.onStructuralChange = [this] { ++reports.structural; reports.order << "structural"; };
    args.onRuntimeStateChange = [this] { ++reports.runtime; reports.order << "runtime"; };
    return std::make_unique<VariablesPageController>(std::move(args), &confirmations);
  }

  LayoutVariablePtr add(LayoutVariablePtr v) {
    layout->variables->append(v);
    return v;
  }
};

TEST_F(VariablesControllerTest, GroupsByFirstUseWithLayoutGroupOrderAndFreeVariablesLast) {
  add(makeVar("free1", std::nullopt, std::nullopt));
  add(makeVar("p3a", QStringLiteral("p3"), QStringLiteral("x")));
  add(makeVar("grid1", QStringLiteral("p2"), QStringLiteral("g1")));
  add(makeVar("loose", QStringLiteral("p2"), QStringLiteral("free")));
  add(makeVar("row1", QStringLiteral("p2"), QStringLiteral("b2")));
  add(makeVar("row2", QStringLiteral("p2"), QStringLiteral("b1")));
  add(makeVar("row3", QStringLiteral("p2"), QStringLiteral("b2")));
  add(makeVar("noPage", QStringLiteral(""), QStringLiteral("b1")));  // a component without a page is free
  add(makeVar("gone", QStringLiteral("missing"), QStringLiteral("c9")));

  const auto o = controller->overview();
  ASSERT_EQ(o.pages.size(), 3);
  EXPECT_EQ(o.pages[0].pageId, "p3");
  EXPECT_EQ(o.pages[0].title, "Third | p3");
  EXPECT_EQ(o.pages[1].pageId, "p2");
  EXPECT_EQ(o.pages[2].title, "missing | missing");

  const auto& p2 = o.pages[1];
  ASSERT_EQ(p2.groups.size(), 3);
  EXPECT_EQ(p2.groups[0].key, "row");  // layout order, though the grid's variable came first
  EXPECT_EQ(p2.groups[0].title, "Row: Inputs");
  EXPECT_EQ(p2.groups[1].title, "Grid: Outputs");
  EXPECT_EQ(p2.groups[2].title, "Ungrouped");
  ASSERT_EQ(p2.groups[0].columns.size(), 2);
  EXPECT_EQ(p2.groups[0].columns[0].componentId, "b2");
  EXPECT_EQ(p2.groups[0].columns[0].label, "Go");
  ASSERT_EQ(p2.groups[0].columns[0].variables.size(), 2);
  EXPECT_EQ(p2.groups[0].columns[0].variables[1]->id, "row3");
  EXPECT_EQ(p2.variables().size(), 5);

  const auto& missing = o.pages[2];
  ASSERT_EQ(missing.groups.size(), 1);
  EXPECT_EQ(missing.groups[0].title, "Ungrouped");
  EXPECT_EQ(missing.groups[0].columns[0].label, "c9");

  ASSERT_EQ(o.ungrouped.size(), 2);
  EXPECT_EQ(o.ungrouped[0]->id, "free1");
  EXPECT_EQ(o.ungrouped[1]->id, "noPage");
}

TEST(VariablesComponentLabel, LabelsByComponentType) {
  auto layout = sampleLayout();
  auto& page = *layout->pages->at(0);
  page.components << std::make_shared<DropdownComponent>("dd", 0, 0, 1, 1, QStringList{"A", "B"})
                  << std::make_shared<DropdownComponent>("dd0", 0, 0, 1, 1, QStringList{})
                  << std::make_shared<RadioGroupComponent>("rg", 0, 0, 1, 1, QStringList{"x", "y"}, "v")
                  << std::make_shared<ToggleGroupComponent>("tg", 0, 0, 1, 1, QStringList{"On", "Off"},
                                                            QStringList{}, QList<std::optional<QString>>{})
                  << std::make_shared<TextComponent>("tx", "Hello", 0, 0, 1, 1)
                  << std::make_shared<ButtonComponent>("bn", QStringLiteral("  "), 0, 0, 1, 1);
  const struct {
    const char* id;
    const char* label;
  } cases[] = {{"dd", "A"}, {"dd0", "Dropdown"}, {"rg", "x, y"}, {"tg", "On | Off"},
               {"tx", "Hello"}, {"bn", "Button"}, {"nope", "nope"}};
  for (const auto& c : cases)
    EXPECT_EQ(componentDisplayLabel(*layout, "p1", c.id), QString::fromUtf8(c.label)) << c.id;
  EXPECT_EQ(componentDisplayLabel(*layout, "nopage", "dd"), "dd");
}

TEST(VariablesValues, CoercionByType) {
  const struct {
    const char* text;
    VariableType type;
    const char* expected;  // JSON text, or nullptr for no value
  } cases[] = {
      {"12", VariableType::number, "12"},
      {"-0x1F", VariableType::number, "-31"},
      {"1.5e3", VariableType::number, "1500.0"},
      {"abc", VariableType::number, nullptr},
      {"NaN", VariableType::number, nullptr},
      {"Infinity", VariableType::number, nullptr},
      {"-Infinity", VariableType::number, nullptr},
      {"1e400", VariableType::number, nullptr},
      {"TRUE", VariableType::boolean, "true"},
      {"0", VariableType::boolean, "false"},
      {"yes", VariableType::boolean, nullptr},
      {" a , , b ", VariableType::list, "[\"a\",\"b\"]"},
      {"  x y ", VariableType::string, "\"x y\""},
  };
  for (const auto& c : cases) {
    const JsonPtr v = coerceVariableValue(QString::fromUtf8(c.text), c.type);
    if (!c.expected) {
      EXPECT_TRUE(isNoValue(v)) << c.text;
    } else {
      ASSERT_TRUE(v) << c.text;
      EXPECT_EQ(v->dump(), c.expected) << c.text;
    }
  }
  for (VariableType t : {VariableType::string, VariableType::number, VariableType::boolean, VariableType::list})
    EXPECT_EQ(coerceVariableValue(QStringLiteral("   "), t), nullptr);
}

TEST(VariablesValues, TextForms) {
  EXPECT_EQ(variableValueText(makeJsonPtr(Json(5))), "5");
  EXPECT_EQ(variableValueText(makeJsonPtr(Json(2.5))), "2.5");
  EXPECT_EQ(variableValueText(makeJsonPtr(Json(1.0))), "1.0");
  EXPECT_EQ(variableValueText(makeJsonPtr(Json(true))), "true");
  EXPECT_EQ(variableValueText(makeJsonPtr(Json::parse(R"(["a","b"])"))), "[a, b]");
  EXPECT_EQ(variableValueText(nullptr), QString::fromUtf8("\u2014"));
  EXPECT_EQ(variableValueToString(makeJsonPtr(Json::parse(R"(["a","b"])"))), "a, b");
  EXPECT_EQ(variableValueToString(nullptr), "");
  // A non-finite number (as a runtime write could leave) shows as no value.
  EXPECT_EQ(variableValueText(makeJsonPtr(Json(std::nan("")))), QString::fromUtf8("\u2014"));
  EXPECT_EQ(variableValueToString(makeJsonPtr(Json(INFINITY))), "");
}

TEST_F(VariablesControllerTest, AddedVariablesGetDistinctIdsAndReportStructuralThenVariables) {
  // An id the clock would give now is already taken.
  add(makeVar(QStringLiteral("var_") + QString::number(QDateTime::currentMSecsSinceEpoch()), std::nullopt,
              std::nullopt));
  QSet<QString> ids;
  for (const auto& v : *layout->variables) ids.insert(v->id);
  for (int i = 0; i < 5; ++i) {
    const auto v = controller->addUngroupedVariable();
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->id.startsWith("var_"));
    EXPECT_FALSE(ids.contains(v->id)) << v->id.toStdString();
    ids.insert(v->id);
    EXPECT_EQ(v->name, "New variable");
    EXPECT_EQ(v->type, VariableType::string);
    EXPECT_FALSE(v->pageId);
    EXPECT_EQ(v->value(), nullptr);
  }
  EXPECT_EQ(layout->variables->size(), 6);
  EXPECT_EQ(reports.order.mid(0, 2), (QStringList{"structural", "variables"}));
  EXPECT_EQ(reports.structural, 5);
  EXPECT_EQ(controller->overview().ungrouped.size(), 6);
}

TEST_F(VariablesControllerTest, NothingWithoutLayout) {
  auto none = makeController(nullptr);
  EXPECT_EQ(none->addUngroupedVariable(), nullptr);
  EXPECT_TRUE(none->overview().pages.isEmpty());
  EXPECT_EQ(reports.order, QStringList{});
}

TEST_F(VariablesControllerTest, ClearReportsByModeAndOnlyOnConfirm) {
  auto v = add(makeVar("a", std::nullopt, std::nullopt, makeJsonPtr(Json(3))));
  int heard = 0;
  QObject::connect(v->notifier(), &VariableNotifier::valueChanged, [&] { ++heard; });

  confirmations.answers = {false};
  EXPECT_FALSE(brelo::test::run(controller->clearVariable(v)));
  ASSERT_TRUE(v->value());
  EXPECT_EQ(reports.order, QStringList{});

  confirmations.answers = {true};
  EXPECT_TRUE(brelo::test::run(controller->clearVariable(v)));
  EXPECT_EQ(v->value(), nullptr);
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(reports.order, QStringList{"runtime"});

  editMode.enterEditMode();
  v->setValue(Json(4));
  confirmations.answers = {true};
  EXPECT_TRUE(brelo::test::run(controller->clearVariable(v)));
  EXPECT_EQ(reports.order, (QStringList{"runtime", "structural"}));
  EXPECT_EQ(confirmations.asked.back(), (std::pair{QStringLiteral("clear"), 1}));
}

TEST_F(VariablesControllerTest, BulkActionsOnAPageCountAllItsGroupsAndReportOnce) {
  add(makeVar("r1", QStringLiteral("p2"), QStringLiteral("b1"), makeJsonPtr(Json(1))));
  add(makeVar("g1", QStringLiteral("p2"), QStringLiteral("g1"), makeJsonPtr(Json(2))));
  add(makeVar("f1", QStringLiteral("p2"), QStringLiteral("free"), makeJsonPtr(Json(3))));
  auto keep = add(makeVar("keep", std::nullopt, std::nullopt, makeJsonPtr(Json(9))));
  const auto pageVars = controller->overview().pages[0].variables();
  ASSERT_EQ(pageVars.size(), 3);

  EXPECT_FALSE(brelo::test::run(controller->bulkClearVariables({})));
  EXPECT_TRUE(confirmations.asked.isEmpty());

  confirmations.answers = {true};
  EXPECT_TRUE(brelo::test::run(controller->bulkClearVariables(pageVars)));
  for (const auto& v : pageVars) EXPECT_EQ(v->value(), nullptr);
  EXPECT_TRUE(keep->value());
  EXPECT_EQ(reports.order, QStringList{"runtime"});

  confirmations.answers = {true};
  EXPECT_TRUE(brelo::test::run(controller->bulkDeleteVariables(pageVars)));
  EXPECT_EQ(confirmations.asked.back(), (std::pair{QStringLiteral("delete"), 3}));
  EXPECT_EQ(deleteConfirmationText(3), "Delete 3 variables? This cannot be undone.");
  ASSERT_EQ(layout->variables->size(), 1);
  EXPECT_EQ(layout->variables->at(0), keep);
  for (const auto& v : pageVars) EXPECT_TRUE(v->isDisposed());
  EXPECT_EQ(reports.order, (QStringList{"runtime", "structural", "variables"}));
}

TEST_F(VariablesControllerTest, DeleteRemovesEveryEntryWithTheIdAndKeepsBindings) {
  auto a = add(makeVar("dup", std::nullopt, std::nullopt));
  add(makeVar("other", std::nullopt, std::nullopt));
  add(makeVar("dup", std::nullopt, std::nullopt));
  auto button = std::static_pointer_cast<ButtonComponent>(layout->pages->at(1)->components[0]);
  button->variableId = QStringLiteral("dup");

  confirmations.answers = {true};
  EXPECT_TRUE(brelo::test::run(controller->deleteVariable(a)));
  ASSERT_EQ(layout->variables->size(), 1);
  EXPECT_EQ(layout->variables->at(0)->id, "other");
  EXPECT_TRUE(a->isDisposed());
  EXPECT_EQ(button->variableId, QStringLiteral("dup"));
  EXPECT_EQ(reports.order, (QStringList{"structural", "variables"}));
}

TEST_F(VariablesControllerTest, AnswerAfterThePageClosedIsIgnored) {
  auto v = add(makeVar("a", std::nullopt, std::nullopt, makeJsonPtr(Json(1))));
  // A confirmation that stays open until the test answers it.
  struct Pending : VariablesPageConfirmations {
    QCoro::Task<bool> confirmClearVariables(int) override { co_return co_await wait(); }
    QCoro::Task<bool> confirmDeleteVariables(int) override { co_return co_await wait(); }
    QCoro::Task<bool> wait() {
      co_await qCoro(&answer, &QTimer::timeout);
      co_return true;
    }
    QTimer answer;
  } pending;
  VariablesPageArgs args;
  args.layout = layout.get();
  args.onStructuralChange = [this] { ++reports.structural; };
  args.onRuntimeStateChange = [this] { ++reports.runtime; };
  auto* page = new VariablesPageController(std::move(args), &pending);
  bool finished = false, result = true;
  auto task = [](VariablesPageController* c, LayoutVariablePtr var, bool& done, bool& out) -> QCoro::Task<void> {
    out = co_await c->deleteVariable(var);
    done = true;
  }(page, v, finished, result);
  delete page;  // the page closes while the dialog is open
  pending.answer.setSingleShot(true);
  pending.answer.start(0);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return finished; }));
  EXPECT_FALSE(result);
  EXPECT_EQ(layout->variables->size(), 1);
  EXPECT_FALSE(v->isDisposed());
  EXPECT_EQ(reports.structural + reports.runtime, 0);
}

TEST_F(VariablesControllerTest, DetailSaveReportsByWhetherNameOrTypeChanged) {
  auto v = add(makeVar("v1", std::nullopt, std::nullopt));
  v->name = QStringLiteral("Level");

  auto s = controller->beginDetail(v);
  controller->applyAndSave(s, QStringLiteral(" Level "), QStringLiteral("7"));
  EXPECT_EQ(v->value()->dump(), "\"7\"");
  EXPECT_EQ(reports.order, QStringList{"runtime"});

  s = controller->beginDetail(v);
  controller->setDetailType(s, VariableType::number);
  controller->applyAndSave(s, QStringLiteral("Level"), QStringLiteral("7"));
  EXPECT_EQ(v->value()->dump(), "7");
  EXPECT_EQ(reports.order, (QStringList{"runtime", "structural"}));

  // An empty name stores the id, which the row then shows.
  s = controller->beginDetail(v);
  controller->applyAndSave(s, QStringLiteral("  "), QStringLiteral("x"));
  EXPECT_EQ(v->name, "v1");
  EXPECT_TRUE(isNoValue(v->value()));
  EXPECT_TRUE(variableDisplayNameIsId(*v));
  EXPECT_EQ(reports.order.last(), "structural");

  // A type changed and then set back counts as unchanged.
  s = controller->beginDetail(v);
  controller->setDetailType(s, VariableType::list);
  controller->setDetailType(s, VariableType::number);
  controller->applyAndSave(s, QStringLiteral("v1"), QStringLiteral("0x10"));
  EXPECT_EQ(v->value()->dump(), "16");
  EXPECT_EQ(reports.order.last(), "runtime");
}

TEST_F(VariablesControllerTest, DetailTypeChangeWithoutSaveKeepsNameAndValueAndReportsNothing) {
  auto v = add(makeVar("v1", std::nullopt, std::nullopt, makeJsonPtr(Json("abc"))));
  auto s = controller->beginDetail(v);
  controller->setDetailType(s, VariableType::boolean);
  EXPECT_EQ(v->type, VariableType::boolean);
  EXPECT_EQ(v->name, "v1");
  EXPECT_EQ(v->value()->dump(), "\"abc\"");
  EXPECT_EQ(reports.order, QStringList{});
}

TEST_F(VariablesControllerTest, DetailClearAndDelete) {
  auto v = add(makeVar("v1", std::nullopt, std::nullopt, makeJsonPtr(Json(1))));
  auto s = controller->beginDetail(v);
  controller->detailClearValue(s);
  EXPECT_EQ(v->value(), nullptr);
  EXPECT_TRUE(confirmations.asked.isEmpty());
  EXPECT_EQ(reports.order, QStringList{"runtime"});

  confirmations.answers = {false};
  EXPECT_FALSE(brelo::test::run(controller->detailDelete(s)));
  EXPECT_EQ(layout->variables->size(), 1);

  confirmations.answers = {true};
  EXPECT_TRUE(brelo::test::run(controller->detailDelete(s)));
  EXPECT_TRUE(layout->variables->isEmpty());
  EXPECT_TRUE(v->isDisposed());
  EXPECT_EQ(reports.order, (QStringList{"runtime", "structural", "variables"}));
}

TEST_F(VariablesControllerTest, OneSectionOpenAtATime) {
  QSignalSpy spy(controller.get(), &VariablesPageController::expandedSectionChanged);
  EXPECT_FALSE(controller->expandedSectionKey());
  controller->setSectionOpen("p1", true);
  controller->setSectionOpen("_ungrouped", true);
  EXPECT_EQ(controller->expandedSectionKey(), QStringLiteral("_ungrouped"));
  controller->setSectionOpen("p1", false);  // not the open one: no change
  EXPECT_EQ(controller->expandedSectionKey(), QStringLiteral("_ungrouped"));
  controller->closeSections();
  EXPECT_FALSE(controller->expandedSectionKey());
  EXPECT_EQ(spy.count(), 3);
}

}  // namespace
}  // namespace variables_page_controller_test
}  // namespace brelo::kx7
