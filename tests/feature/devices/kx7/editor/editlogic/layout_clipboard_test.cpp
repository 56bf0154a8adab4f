#include "feature/devices/kx7/editor/layout_clipboard.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>

#include "editlogic_fixture.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/variables/variable_manager.h"

namespace brelo::kx7 {
namespace layout_clipboard_test {

namespace {
using namespace editlogic_test;

QStringList elcIds(const QList<ComponentPtr>& components) {
  QStringList ids;
  for (const auto& c : components) ids.push_back(c->id);
  return ids;
}

class LayoutClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LayoutClipboard::clear();
    layout = elEmptyLayout();
    for (int i = 1; i <= 3; ++i) {
      auto b = elAddButton(*layout, QStringLiteral("b%1").arg(i), 40.0 * i, 100);
      b->commandId = QStringLiteral("cmd1");
      b->variableId = QStringLiteral("v%1").arg(i);
      elAddVariable(*layout, QStringLiteral("v%1").arg(i), b->id);
    }
    elAddButton(*layout, QStringLiteral("free"), 400, 400);
    elAddCommand(*layout, QStringLiteral("cmd1"));
    group = elAddGroup(*layout, QStringLiteral("g1"), {QStringLiteral("b1"), QStringLiteral("b2"), QStringLiteral("b3")},
                       QStringLiteral("cmd1"));
    group->sharedMacroId = QStringLiteral("m1");
    group->sharedVariableId = QStringLiteral("gv");
    group->customLabelIds->append({QStringLiteral("b2"), QStringLiteral("elsewhere")});
    group->storeOriginalLayouts(elPage(*layout).components);
  }
  void TearDown() override { LayoutClipboard::clear(); }

  std::unique_ptr<LayoutModel> layout;
  ButtonGroupPtr group;
};

TEST_F(LayoutClipboardTest, WhatTheSelectionMeansForCopying) {
  const QString b1 = QStringLiteral("b1"), b2 = QStringLiteral("b2"), b3 = QStringLiteral("b3");
  const QString gone = QStringLiteral("not-on-page"), free = QStringLiteral("free");
  auto offPageGroup = std::make_shared<ButtonGroup>(*group);
  offPageGroup->componentIds = std::make_shared<QStringList>(QStringList{gone});
  struct Case {
    const char* name;
    LayoutSelection selection;
    QStringList expected;
  };
  const Case cases[] = {
      {"isolated member wins over the group", {{b1, b2, b3}, QStringLiteral("g1"), group, b2, std::nullopt}, {b2}},
      {"isolated member off the page", {{b1}, QStringLiteral("g1"), group, gone, std::nullopt}, {}},
      {"radio component", {{free}, std::nullopt, nullptr, std::nullopt, b3}, {b3}},
      {"radio component off the page", {{free}, std::nullopt, nullptr, std::nullopt, gone}, {}},
      {"whole group in its own order", {{b3, b1}, QStringLiteral("g1"), group, std::nullopt, std::nullopt}, {b1, b2, b3}},
      {"group without members here falls to the ids",
       {{free, gone}, QStringLiteral("gx"), offPageGroup, std::nullopt, std::nullopt},
       {free}},
      {"ids on the page in selection order", {{free, gone, b2}, std::nullopt, nullptr, std::nullopt, std::nullopt}, {free, b2}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(componentIdsForCopy(c.selection, elPage(*layout)), c.expected);
  }
}

TEST_F(LayoutClipboardTest, CaptureTakesPageComponentsAndWholeGroupsOnly) {
  EXPECT_THROW(captureLayoutSelection({}, *layout, elPage(*layout)), std::invalid_argument);

  const auto whole = captureLayoutSelection({QStringLiteral("b1"), QStringLiteral("b2"), QStringLiteral("b3"),
                                             QStringLiteral("missing")},
                                            *layout, elPage(*layout));
  ASSERT_EQ(whole.components.size(), 3);
  EXPECT_EQ(whole.components[0]["id"], "b1");
  ASSERT_EQ(whole.groups.size(), 1);
  EXPECT_EQ(whole.groups[0]["id"], "g1");
  EXPECT_EQ(whole.pasteCount, 0);

  const auto part = captureLayoutSelection({QStringLiteral("b2"), QStringLiteral("b1")}, *layout, elPage(*layout));
  EXPECT_EQ(part.components.size(), 2);
  EXPECT_EQ(part.components[0]["id"], "b2");
  EXPECT_TRUE(part.groups.isEmpty());
}

TEST_F(LayoutClipboardTest, PastedComponentsGetFreshIdsAndResetBindings) {
  const auto payload = captureLayoutSelection({QStringLiteral("b1"), QStringLiteral("free")}, *layout, elPage(*layout));
  const auto result = pasteLayoutClipboard(payload, {16, 16});
  ASSERT_EQ(result.components.size(), 2);
  const QRegularExpression shape(QStringLiteral("^(\\d+)_(\\d+)$"));
  const auto m0 = shape.match(result.components[0]->id);
  const auto m1 = shape.match(result.components[1]->id);
  ASSERT_TRUE(m0.hasMatch());
  ASSERT_TRUE(m1.hasMatch());
  EXPECT_EQ(m1.captured(2).toLongLong(), m0.captured(2).toLongLong() + 1);
  const QStringList existing = elPageIds(*layout);
  for (const auto& c : result.components) EXPECT_FALSE(existing.contains(c->id)) << c->id.toStdString();

  auto* button = dynamic_cast<ButtonComponent*>(result.components[0].get());
  ASSERT_NE(button, nullptr);
  EXPECT_DOUBLE_EQ(button->x, 56);
  EXPECT_DOUBLE_EQ(button->y, 116);
  EXPECT_FALSE(button->variableId);
  EXPECT_EQ(button->commandId, QStringLiteral("cmd1"));
  EXPECT_TRUE(result.groups.isEmpty());
  // The originals are untouched.
  EXPECT_EQ(elPageIds(*layout).size(), 4);
  EXPECT_DOUBLE_EQ(elPage(*layout).components[0]->x, 40);
}

TEST_F(LayoutClipboardTest, WholeGroupPastesAsANewGroupOfTheNewComponents) {
  const auto payload = captureLayoutSelection(*group->componentIds, *layout, elPage(*layout));
  const auto result = pasteLayoutClipboard(payload, {32, 32});
  ASSERT_EQ(result.groups.size(), 1);
  const ButtonGroupPtr pasted = result.groups.first();
  const QStringList newIds = elcIds(result.components);
  EXPECT_EQ(*pasted->componentIds, newIds);
  EXPECT_NE(pasted->id, group->id);
  // The group id is drawn after every component id.
  EXPECT_GT(pasted->id.section(QLatin1Char('_'), 1).toLongLong(), newIds.last().section(QLatin1Char('_'), 1).toLongLong());
  EXPECT_FALSE(pasted->sharedVariableId);
  EXPECT_EQ(pasted->sharedCommandId, QStringLiteral("cmd1"));
  EXPECT_EQ(pasted->sharedMacroId, QStringLiteral("m1"));
  EXPECT_EQ(pasted->name, group->name);
  EXPECT_EQ(pasted->commandTemplate, group->commandTemplate);
  EXPECT_EQ(*pasted->customLabelIds, QStringList{newIds[1]});
  ASSERT_TRUE(pasted->originalLayouts);
  EXPECT_EQ(pasted->originalLayouts->size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const Json& box = pasted->originalLayouts->at(newIds[i].toStdString());
    EXPECT_DOUBLE_EQ(box["x"].get<double>(), 40.0 * (i + 1) + 32);
    EXPECT_DOUBLE_EQ(box["y"].get<double>(), 132);
  }
  // The source group is as it was.
  EXPECT_EQ(group->sharedVariableId, QStringLiteral("gv"));
  EXPECT_EQ(group->componentIds->first(), QStringLiteral("b1"));
}

TEST_F(LayoutClipboardTest, EveryPasteOfOneCopyMovesFurther) {
  LayoutSelection selection;
  selection.selectedIds = {QStringLiteral("free")};
  ASSERT_EQ(copyLayoutSelection(selection, *layout, elPage(*layout)), 1);
  QList<QPointF> positions;
  for (int i = 0; i < 3; ++i) {
    const auto outcome = pasteLayoutSelection(*layout, elPage(*layout), nullptr);
    ASSERT_EQ(outcome.result.components.size(), 1);
    positions.push_back({outcome.result.components[0]->x, outcome.result.components[0]->y});
  }
  EXPECT_EQ(positions, (QList<QPointF>{{416, 416}, {432, 432}, {448, 448}}));
  // A new copy starts again at the first step.
  ASSERT_EQ(copyLayoutSelection(selection, *layout, elPage(*layout)), 1);
  const auto again = pasteLayoutSelection(*layout, elPage(*layout), nullptr);
  EXPECT_DOUBLE_EQ(again.result.components[0]->x, 416);
  const QStringList ids = elPageIds(*layout);
  EXPECT_EQ(ids.size(), 8);
  EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 8);
}

TEST_F(LayoutClipboardTest, PasteIntoThePageSelectsAndBringsVariables) {
  VariableManager store;
  struct Case {
    const char* name;
    LayoutSelection selection;
    bool selectsGroup;
    int components;
  };
  const Case cases[] = {
      {"a whole group", {{}, QStringLiteral("g1"), group, std::nullopt, std::nullopt}, true, 3},
      {"two members of three", {{QStringLiteral("b1"), QStringLiteral("b2")}}, false, 2},
      {"one free control", {{QStringLiteral("free")}}, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qsizetype groupsBefore = layout->buttonGroups->size();
    const qint64 before = layout->lastModifiedEpochMs;
    ASSERT_EQ(copyLayoutSelection(c.selection, *layout, elPage(*layout)), c.components);
    const auto outcome = pasteLayoutSelection(*layout, elPage(*layout), &store);
    ASSERT_EQ(outcome.result.components.size(), c.components);
    EXPECT_EQ(outcome.groupToSelect != nullptr, c.selectsGroup);
    EXPECT_EQ(layout->buttonGroups->size(), groupsBefore + (c.selectsGroup ? 1 : 0));
    if (c.selectsGroup) {
      EXPECT_TRUE(outcome.idsToSelect.isEmpty());
      EXPECT_EQ(layout->getGroupByComponentId(outcome.result.components[0]->id, elPage(*layout).components),
                outcome.groupToSelect);
    } else {
      EXPECT_EQ(outcome.idsToSelect, elcIds(outcome.result.components));
    }
    EXPECT_EQ(outcome.focusId.has_value(), c.components == 1);
    EXPECT_GT(layout->lastModifiedEpochMs, before);
    // Each pasted button has a variable of its own, known to the live store.
    for (const auto& comp : outcome.result.components) {
      auto* button = dynamic_cast<ButtonComponent*>(comp.get());
      ASSERT_TRUE(button && button->variableId);
      EXPECT_EQ(*button->variableId, button->id);
      EXPECT_TRUE(store.contains(button->id));
    }
    EXPECT_EQ(store.size(), layout->variables->size());
  }
}

TEST_F(LayoutClipboardTest, PasteIntoAnotherLayoutKeepsItsReferencesAndAddsNoCommands) {
  LayoutSelection selection;
  selection.selectedGroupId = QStringLiteral("g1");
  selection.selectedGroup = group;
  ASSERT_EQ(copyLayoutSelection(selection, *layout, elPage(*layout)), 3);
  auto other = elEmptyLayout();
  elAddButton(*other, QStringLiteral("b1"), 0, 0);  // the same id as a copied control
  const auto outcome = pasteLayoutSelection(*other, elPage(*other), nullptr);
  ASSERT_EQ(outcome.result.components.size(), 3);
  EXPECT_TRUE(other->commands->isEmpty());
  EXPECT_EQ(outcome.groupToSelect->sharedCommandId, QStringLiteral("cmd1"));
  for (const auto& c : outcome.result.components) {
    EXPECT_EQ(dynamic_cast<ButtonComponent*>(c.get())->commandId, QStringLiteral("cmd1"));
  }
  const QStringList ids = elPageIds(*other);
  EXPECT_EQ(ids.size(), 4);
  EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 4);
  EXPECT_EQ(ids.first(), QStringLiteral("b1"));
  EXPECT_EQ(other->variables->size(), 3);
  // The source layout is untouched.
  EXPECT_EQ(elPageIds(*layout).size(), 4);
  EXPECT_EQ(layout->buttonGroups->size(), 1);
}

TEST_F(LayoutClipboardTest, BadMapsFailThePasteBeforeAnythingIsInserted) {
  const auto good = captureLayoutSelection(*group->componentIds, *layout, elPage(*layout));
  struct Case {
    const char* name;
    std::function<void(LayoutClipboardPayload&)> spoil;
  };
  const Case cases[] = {
      {"id not a text", [](LayoutClipboardPayload& p) { p.components[1]["id"] = 7; }},
      {"unknown type", [](LayoutClipboardPayload& p) { p.components[2]["type"] = "noSuchControl"; }},
      {"stored box without x",
       [](LayoutClipboardPayload& p) { p.groups[0]["originalLayouts"]["b2"].erase("x"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutClipboardPayload payload = good;
    c.spoil(payload);
    EXPECT_ANY_THROW(pasteLayoutClipboard(payload, {16, 16}));
    LayoutClipboard::write(payload);
    const QStringList before = elPageIds(*layout);
    const qsizetype variables = layout->variables->size();
    EXPECT_ANY_THROW(pasteLayoutSelection(*layout, elPage(*layout), nullptr));
    EXPECT_EQ(elPageIds(*layout), before);
    EXPECT_EQ(layout->variables->size(), variables);
    EXPECT_EQ(layout->buttonGroups->size(), 1);
    EXPECT_EQ(LayoutClipboard::payload()->pasteCount, 1);
  }
}

TEST_F(LayoutClipboardTest, OddSizesAndRepeatedIdsPasteWithoutLossOrDuplicates) {
  LayoutClipboardPayload payload;
  for (const auto& [w, h] : {std::pair{0.0, 0.0}, {-30.0, -5.0}, {1e12, 1e9}}) {
    ButtonComponent b(QStringLiteral("same"), QStringLiteral("x"), 5, 5, w, h);
    payload.components.push_back(b.toJson());
  }
  Json groupMap = group->toJson();
  groupMap["componentIds"] = Json::array({"same", "same"});
  groupMap["originalLayouts"] = Json::object();
  payload.groups.push_back(groupMap);
  const auto result = pasteLayoutClipboard(payload, {16, 16});
  ASSERT_EQ(result.components.size(), 3);
  const QStringList ids = elcIds(result.components);
  EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 3);
  EXPECT_DOUBLE_EQ(result.components[0]->width, 0);
  EXPECT_DOUBLE_EQ(result.components[1]->width, -30);
  EXPECT_DOUBLE_EQ(result.components[2]->height, 1e9);
  ASSERT_EQ(result.groups.size(), 1);
  // The one old id names the last control made from it, once.
  EXPECT_EQ(*result.groups[0]->componentIds, QStringList{ids.last()});
}

TEST_F(LayoutClipboardTest, RadioGroupPastesBoundToItsOwnNewId) {
  auto radio = std::make_shared<RadioGroupComponent>(QStringLiteral("r1"), 0, 0, 200, 80,
                                                     QStringList{QStringLiteral("A"), QStringLiteral("B")},
                                                     QStringLiteral("shared-var"));
  elPage(*layout).components.push_back(radio);
  LayoutSelection selection;
  selection.selectedRadioComponentId = QStringLiteral("r1");
  ASSERT_EQ(copyLayoutSelection(selection, *layout, elPage(*layout)), 1);
  const auto outcome = pasteLayoutSelection(*layout, elPage(*layout), nullptr);
  ASSERT_EQ(outcome.result.components.size(), 1);
  auto* pasted = dynamic_cast<RadioGroupComponent*>(outcome.result.components[0].get());
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->variableId, pasted->id);
  EXPECT_EQ(pasted->options, radio->options);
}

TEST_F(LayoutClipboardTest, RevisionMovesOnWriteAndOnARealClear) {
  QSignalSpy revisions(&LayoutClipboard::instance(), &LayoutClipboard::revisionChanged);
  const int start = LayoutClipboard::revision();
  LayoutClipboard::clear();
  EXPECT_EQ(LayoutClipboard::revision(), start);
  EXPECT_FALSE(LayoutClipboard::takeNextPasteOffset());
  EXPECT_TRUE(pasteLayoutSelection(*layout, elPage(*layout), nullptr).result.isEmpty());

  LayoutClipboard::write(captureLayoutSelection({QStringLiteral("free")}, *layout, elPage(*layout)));
  EXPECT_EQ(LayoutClipboard::revision(), start + 1);
  EXPECT_EQ(LayoutClipboard::componentCount(), 1);
  LayoutClipboard::clear();
  EXPECT_EQ(LayoutClipboard::revision(), start + 2);
  EXPECT_FALSE(LayoutClipboard::hasPayload());
  EXPECT_EQ(revisions.count(), 2);

  LayoutSelection nothing;
  EXPECT_EQ(copyLayoutSelection(nothing, *layout, elPage(*layout)), 0);
  EXPECT_FALSE(clearLayoutSelectionAndClipboard(nothing));
  EXPECT_EQ(LayoutClipboard::revision(), start + 2);

  // Clear drops the payload also with nothing selected, and asks to clear a selection.
  LayoutClipboard::write(captureLayoutSelection({QStringLiteral("free")}, *layout, elPage(*layout)));
  EXPECT_FALSE(clearLayoutSelectionAndClipboard(nothing));
  EXPECT_FALSE(LayoutClipboard::hasPayload());
  LayoutSelection radio;
  radio.selectedRadioComponentId = QStringLiteral("r");
  EXPECT_TRUE(clearLayoutSelectionAndClipboard(radio));
  EXPECT_EQ(LayoutClipboard::revision(), start + 4);
}

TEST(LayoutClipboardTexts, CountsControls) {
  EXPECT_EQ(clipboardCopiedText(1), QStringLiteral("Copied 1 control"));
  EXPECT_EQ(clipboardCopiedText(3), QStringLiteral("Copied 3 controls"));
  EXPECT_EQ(clipboardPastedText(0), QStringLiteral("Pasted 0 controls"));
  EXPECT_EQ(clipboardPastedText(1), QStringLiteral("Pasted 1 control"));
}

}  // namespace
}  // namespace layout_clipboard_test
}  // namespace brelo::kx7
