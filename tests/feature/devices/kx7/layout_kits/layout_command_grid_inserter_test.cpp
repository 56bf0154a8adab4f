#include <gtest/gtest.h>
#include <QPointF>

#include "common/json.h"
#include "feature/devices/kx7/commands/command_order.h"
#include "feature/devices/kx7/layout_kits/layout_command_grid_inserter.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/toggle_components.h"
#include "kit_test_util.h"

namespace brelo::kx7 {
namespace layout_command_grid_inserter_test {

// Named, not anonymous: unity builds put several test files in one unit.
namespace grid_insert_test {

using kittest::J;

std::unique_ptr<LayoutModel> layoutWith(const std::string& pageComponents = "[]", const std::string& members = {}) {
  std::string text = R"({"version":"1.0.0","name":"L","pages":[{"id":"p","name":"P","components":)" + pageComponents +
                     R"(}],"commands":[])";
  if (!members.empty()) text += "," + members;
  return LayoutModel::fromJson(J(text + "}"));
}

QList<LayoutCommandPtr> commands(int n) {
  QList<LayoutCommandPtr> out;
  for (int i = 0; i < n; ++i) {
    auto c = std::make_shared<LayoutCommand>();
    c->id = QStringLiteral("c%1").arg(i);
    c->name = QStringLiteral("Cmd %1").arg(i);
    c->protocol = Protocol::http;
    c->target = QStringLiteral("127.0.0.1");
    c->port = 8080;
    out.push_back(c);
  }
  return out;
}

struct Ids {
  int n = 0;
  QStringList drawn;
  GridIdSource source() {
    return [this] {
      drawn.push_back(QStringLiteral("id%1").arg(++n));
      return drawn.back();
    };
  }
};

InsertGridParams params(int n, qint64 columns = 3) {
  InsertGridParams p;
  p.pageId = QStringLiteral("p");
  p.commands = commands(n);
  p.columns = columns;
  p.cellWidth = 100;
  p.cellHeight = 50;
  p.hGap = 10;
  p.vGap = 5;
  p.originX = 20;
  p.originY = 30;
  return p;
}

template <typename T>
std::shared_ptr<T> as(const ComponentPtr& c) {
  auto out = std::dynamic_pointer_cast<T>(c);
  EXPECT_NE(out, nullptr);
  return out;
}

QStringList mappingNames(const IndexMappingList& list) {
  QStringList out;
  for (const auto& m : list) out.push_back(m->placeholderName + QStringLiteral("<-") + m->indexName);
  return out;
}

TEST(CommandGridInserter, NoCommandsChangesNothingEvenWithoutThePage) {
  auto model = layoutWith();
  Ids ids;
  InsertGridParams p = params(0);
  p.pageId = QStringLiteral("missing");
  LayoutCommandGridInsertResult r = insertCommandGrid(*model, ids.source(), p);
  EXPECT_EQ(r.bounds, GridBounds{});
  EXPECT_TRUE(r.components.isEmpty());
  EXPECT_TRUE(r.groups.isEmpty());
  EXPECT_EQ(ids.n, 0);
}

TEST(CommandGridInserter, GeometryRowsColumnsAndBounds) {
  struct Case {
    int n;
    qint64 columns;
    QList<QPointF> firstAndLast;
    GridBounds bounds;
  };
  // x = 20 + c * 110, y = 30 + r * 55.
  const Case cases[] = {
      {2, 4, {QPointF(20, 30), QPointF(130, 30)}, {20, 30, 20 + 4 * 100 + 3 * 10, 80}},
      {7, 3, {QPointF(20, 30), QPointF(20, 140)}, {20, 30, 20 + 3 * 100 + 2 * 10, 30 + 3 * 50 + 2 * 5}},
      {3, 0, {QPointF(20, 30), QPointF(20, 140)}, {20, 30, 120, 30 + 3 * 50 + 2 * 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    auto model = layoutWith();
    Ids ids;
    InsertGridParams p = params(c.n, c.columns);
    p.groupButtons = false;
    LayoutCommandGridInsertResult r = insertCommandGrid(*model, ids.source(), p);
    ASSERT_EQ(r.components.size(), c.n);
    EXPECT_EQ(QPointF(r.components.first()->x, r.components.first()->y), c.firstAndLast[0]);
    EXPECT_EQ(QPointF(r.components.last()->x, r.components.last()->y), c.firstAndLast[1]);
    EXPECT_EQ(r.bounds, c.bounds);
    EXPECT_EQ(model->pages->first()->components.size(), c.n);
  }
}

TEST(CommandGridInserter, ZOrderFollowsTheHighestOnThePage) {
  auto model = layoutWith(R"([{"type":"text","id":"t1","text":"a","x":0,"y":0,"width":1,"height":1,"zIndex":3},)"
                          R"({"type":"text","id":"t2","text":"b","x":0,"y":0,"width":1,"height":1,"zIndex":7}])");
  Ids ids;
  InsertGridParams p = params(3);
  p.groupButtons = false;
  auto r = insertCommandGrid(*model, ids.source(), p);
  EXPECT_EQ(r.components[0]->zIndex, 8);
  EXPECT_EQ(r.components[2]->zIndex, 10);

  auto empty = layoutWith();
  auto r2 = insertCommandGrid(*empty, ids.source(), p);
  EXPECT_EQ(r2.components[0]->zIndex, 1);
}

TEST(CommandGridInserter, FailuresBeforeAnyChange) {
  auto model = layoutWith();
  const std::string before = jsonEncodeUtf8(model->toJson());
  Ids ids;
  InsertGridParams missingPage = params(2);
  missingPage.pageId = QStringLiteral("nope");
  EXPECT_THROW(insertCommandGrid(*model, ids.source(), missingPage), GridInsertNoSuchPage);

  InsertGridParams uniform = params(2);
  uniform.cellType = InsertCommandCellType::dropdown;
  try {
    insertCommandGrid(*model, ids.source(), uniform);
    ADD_FAILURE() << "no error";
  } catch (const GridInsertArgumentError& e) {
    EXPECT_STREQ(e.what(), kDropdownOptionsEmptyUniform);
  }
  InsertGridParams mixed = params(2);
  mixed.cellTypes = {InsertCommandCellType::button, InsertCommandCellType::dropdownWithLabel};
  mixed.dropdownOptions = QStringList();
  try {
    insertCommandGrid(*model, ids.source(), mixed);
    ADD_FAILURE() << "no error";
  } catch (const GridInsertArgumentError& e) {
    EXPECT_STREQ(e.what(), kDropdownOptionsEmptyMixed);
  }
  EXPECT_EQ(jsonEncodeUtf8(model->toJson()), before);
  EXPECT_EQ(ids.n, 0);
}

TEST(CommandGridInserter, MixedGridOfButtonAndDropdown) {
  auto model = layoutWith();
  Ids ids;
  InsertGridParams p = params(2);
  p.cellTypes = {InsertCommandCellType::button, InsertCommandCellType::dropdown};
  p.dropdownOptions = QStringList{QStringLiteral("A"), QStringLiteral("B")};
  auto r = insertCommandGrid(*model, ids.source(), p);
  ASSERT_EQ(r.components.size(), 2);
  auto button = as<ButtonComponent>(r.components[0]);
  EXPECT_EQ(button->commandId, QStringLiteral("c0"));
  EXPECT_EQ(button->text, QStringLiteral("Cmd 0"));
  auto dropdown = as<DropdownComponent>(r.components[1]);
  EXPECT_EQ(dropdown->overrideCommandId, QStringLiteral("c1"));
  ASSERT_EQ(r.groups.size(), 1);
  const ButtonGroup& g = *r.groups[0];
  EXPECT_EQ(g.gridColumns, 1);
  EXPECT_EQ(*g.componentIds, QStringList{dropdown->id});
  EXPECT_EQ(g.childType, GroupChildType::dropdown);
  // Control id drawn before its group's.
  EXPECT_EQ(ids.drawn, (QStringList{QStringLiteral("id1"), QStringLiteral("id2"), QStringLiteral("id3")}));
  EXPECT_EQ(dropdown->id, QStringLiteral("id2"));
  EXPECT_EQ(g.id, QStringLiteral("id3"));
  EXPECT_EQ(model->buttonGroups->size(), 1);
}

TEST(CommandGridInserter, GroupedButtonsWithGridAxes) {
  auto model = layoutWith();
  Ids ids;
  InsertGridParams p = params(4, 2);
  p.useGridAxes = true;
  auto r = insertCommandGrid(*model, ids.source(), p);
  ASSERT_EQ(r.groups.size(), 1);
  const ButtonGroup& g = *r.groups[0];
  EXPECT_EQ(g.labelTemplate, QStringLiteral("R{{rowLabelIndex}} C{{colLabelIndex}}"));
  EXPECT_EQ(mappingNames(*g.indexMappings),
            (QStringList{"rowIndex<-rowIndex", "colIndex<-colIndex", "linearIndex<-index"}));
  EXPECT_EQ(mappingNames(*g.labelIndexMappings),
            (QStringList{"rowLabelIndex<-rowIndex", "colLabelIndex<-colIndex", "linearLabelIndex<-index"}));
  QStringList componentIds;
  for (const auto& c : r.components) componentIds.push_back(c->id);
  EXPECT_EQ(*g.customLabelIds, componentIds);
  EXPECT_EQ(*g.componentIds, componentIds);
  EXPECT_EQ(g.name, QLatin1String(kCommandGridGroupName));
  EXPECT_EQ(g.protocol, Protocol::http);
  EXPECT_EQ(g.port, 8080);
  auto last = as<ButtonComponent>(r.components[3]);
  EXPECT_EQ(last->text, QStringLiteral("Cmd 3"));
  EXPECT_EQ(last->overrideCommandId, QStringLiteral("c3"));
  EXPECT_FALSE(last->commandId.has_value());
  ASSERT_TRUE(last->groupIndexValues.has_value());
  EXPECT_EQ(*last->groupIndexValues,
            (GroupIndexValues{{QStringLiteral("rowIndex"), 1}, {QStringLiteral("colIndex"), 1}, {QStringLiteral("index"), 3}}));
  ASSERT_TRUE(g.originalLayouts);
  EXPECT_EQ((*g.originalLayouts)[last->id.toStdString()]["x"].get<double>(), 130);
}

TEST(CommandGridInserter, GroupedButtonsResolveAKitLabelTemplate) {
  auto model = layoutWith();
  Ids ids;
  InsertGridParams p = params(2, 2);
  auto input = std::make_shared<IndexMapping>(QStringLiteral("input"), QStringLiteral("index"), 5,
                                              IndexOperationType::offset);
  input->offset = 1.0;
  p.kitIndexMappings = IndexMappingList{input};
  p.buttonLabelTemplate = QStringLiteral("  In {{input}} ");
  auto r = insertCommandGrid(*model, ids.source(), p);
  EXPECT_EQ(as<ButtonComponent>(r.components[0])->text, QStringLiteral("In 1"));
  EXPECT_EQ(as<ButtonComponent>(r.components[1])->text, QStringLiteral("In 2"));
  EXPECT_EQ(r.groups[0]->labelTemplate, QStringLiteral("In {{input}}"));
  // Kit mappings are stored zeroed.
  EXPECT_EQ(r.groups[0]->indexMappings->first()->indexValue, 0);
}

TEST(CommandGridInserter, DropdownWithLabelCountsFromOneOrZero) {
  for (bool startAtOne : {true, false}) {
    SCOPED_TRACE(startAtOne);
    auto model = layoutWith();
    Ids ids;
    InsertGridParams p = params(2);
    p.cellType = InsertCommandCellType::dropdownWithLabel;
    p.dropdownOptions = QStringList{QStringLiteral("A"), QStringLiteral("B")};
    p.useGridAxes = true;
    p.labelIndexStartAtOne = startAtOne;
    auto r = insertCommandGrid(*model, ids.source(), p);
    const int base = startAtOne ? 1 : 0;
    EXPECT_EQ(as<DropdownWithLabelComponent>(r.components[0])->label, QStringLiteral("Button %1").arg(base));
    EXPECT_EQ(as<DropdownWithLabelComponent>(r.components[1])->label, QStringLiteral("Button %1").arg(base + 1));
    const ButtonGroup& g = *r.groups[0];
    EXPECT_EQ(g.childType, GroupChildType::dropdownWithLabel);
    EXPECT_EQ(mappingNames(*g.indexMappings), (QStringList{"rowIndex<-rowIndex", "colIndex<-colIndex"}));
    EXPECT_EQ(g.labelTemplate, QStringLiteral("Button {{index}}"));
  }
}

TEST(CommandGridInserter, InitialValueOutsideTheOptionsFallsBackToTheFirst) {
  for (bool shared : {true, false}) {
    SCOPED_TRACE(shared);
    auto model = layoutWith("[]", shared ? R"("variables":[{"id":"sv","name":"sv","type":"string","value":"Q"}])" : "");
    Ids ids;
    InsertGridParams p = params(2);
    p.cellType = InsertCommandCellType::dropdown;
    p.dropdownOptions = QStringList{QStringLiteral("A"), QStringLiteral("B")};
    p.dropdownInitialValue = QStringLiteral("X");
    if (shared) p.sharedVariableId = QStringLiteral("sv");
    auto r = insertCommandGrid(*model, ids.source(), p);
    const ButtonGroup& g = *r.groups[0];
    EXPECT_EQ(mappingNames(*g.indexMappings), QStringList());
    EXPECT_EQ(*g.optionsList, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    for (const auto& c : r.components) {
      auto d = as<DropdownComponent>(c);
      ASSERT_TRUE(d->variableId.has_value());
      if (shared) {
        EXPECT_EQ(*d->variableId, QStringLiteral("sv"));
      }
      bool found = false;
      for (const auto& v : *model->variables) {
        if (v->id != *d->variableId) continue;
        found = true;
        EXPECT_EQ(*v->value(), Json("A"));
      }
      EXPECT_TRUE(found);
    }
  }
}

TEST(CommandGridInserter, TogglesTakeDefaultStatesAndBoundEdges) {
  for (bool bind : {true, false}) {
    SCOPED_TRACE(bind);
    auto model = layoutWith();
    Ids ids;
    InsertGridParams p = params(2);
    p.cellType = InsertCommandCellType::toggle;
    p.bindCommandIds = bind;
    p.applyKitTheme = true;
    auto r = insertCommandGrid(*model, ids.source(), p);
    EXPECT_TRUE(r.groups.isEmpty());
    auto t = as<ToggleButtonComponent>(r.components[1]);
    EXPECT_EQ(t->stateLabels, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(t->stateValues, (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
    const QList<std::optional<QString>> edges{bind ? std::optional<QString>(QStringLiteral("c1")) : std::nullopt,
                                              std::nullopt};
    EXPECT_EQ(t->commandIdsOnEdge, edges);
    EXPECT_EQ(t->backgroundColor, kKitThemeBackground);
    EXPECT_TRUE(t->variableId.has_value());
  }
}

TEST(CommandGridInserter, ToggleCellValuesApplyTheKitMappingToTheCell) {
  auto model = layoutWith();
  Ids ids;
  InsertGridParams p = params(3, 3);
  p.cellType = InsertCommandCellType::toggle;
  auto out = std::make_shared<IndexMapping>(QStringLiteral("out"), QStringLiteral("colIndex"), 0,
                                            IndexOperationType::offset);
  out->offset = 1.0;
  p.kitIndexMappings = IndexMappingList{out};
  p.groupCustomValueMappings = makeJsonPtr(J(R"({"zone":"main"})"));
  auto r = insertCommandGrid(*model, ids.source(), p);
  auto third = as<ToggleButtonComponent>(r.components[2]);
  EXPECT_EQ(*third->customValueMappings, J(R"({"zone":"main","out":"3"})"));
}

TEST(CommandGridInserter, KitThemeSkipsPlainDropdowns) {
  auto model = layoutWith();
  Ids ids;
  InsertGridParams p = params(2);
  p.cellType = InsertCommandCellType::dropdown;
  p.dropdownOptions = QStringList{QStringLiteral("A")};
  p.applyKitTheme = true;
  auto r = insertCommandGrid(*model, ids.source(), p);
  InsertGridParams plain = p;
  plain.applyKitTheme = false;
  auto other = layoutWith();
  Ids ids2;
  auto r2 = insertCommandGrid(*other, ids2.source(), plain);
  EXPECT_EQ(r.components[0]->toJson(), r2.components[0]->toJson());

  // Buttons do take it.
  InsertGridParams buttons = params(1);
  buttons.applyKitTheme = true;
  auto r3 = insertCommandGrid(*model, ids.source(), buttons);
  auto b = as<ButtonComponent>(r3.components[0]);
  EXPECT_EQ(b->backgroundColor, kKitThemeBackground);
  EXPECT_EQ(b->textColor, kKitThemeForeground);
  EXPECT_EQ(b->borderRadius, 12);
  EXPECT_EQ(b->fontSize, 13);
}

TEST(CommandGridInserter, KitIndexMappingNamedIndexReplacesTheExtraOne) {
  for (const char* indexName : {"index", "colIndex"}) {
    SCOPED_TRACE(indexName);
    auto model = layoutWith();
    Ids ids;
    InsertGridParams p = params(2);
    p.cellType = InsertCommandCellType::dropdownWithLabel;
    p.dropdownOptions = QStringList{QStringLiteral("A")};
    p.kitIndexMappings =
        IndexMappingList{std::make_shared<IndexMapping>(QStringLiteral("n"), QString::fromUtf8(indexName), 4,
                                                        IndexOperationType::direct)};
    auto r = insertCommandGrid(*model, ids.source(), p);
    const QStringList expected = QString::fromUtf8(indexName) == QLatin1String("index")
                                     ? QStringList{"n<-index"}
                                     : QStringList{QStringLiteral("n<-colIndex"), "index<-index"};
    EXPECT_EQ(mappingNames(*r.groups[0]->labelIndexMappings), expected);
    for (const auto& m : *r.groups[0]->labelIndexMappings) EXPECT_EQ(m->indexValue, 0);
  }
}

std::unique_ptr<LayoutModel> orderedLayout() {
  return LayoutModel::fromJson(J(R"({"version":"1.0.0","name":"L","pages":[],
    "commandFolders":[{"id":"F","name":"F"},{"id":"G","name":"G"}],
    "commands":[{"id":"a","name":"a","type":"custom","protocol":"tcp","folderId":"F"},
                {"id":"b","name":"b","type":"custom","protocol":"tcp","folderId":"F"},
                {"id":"x","name":"x","type":"custom","protocol":"tcp"}],
    "commandOrder":["f:F","c:a","c:b","f:G","c:x"]})"));
}

TEST(InsertGeneratedCommandsInOrder, InsertionPoints) {
  struct Case {
    const char* folder;
    QStringList order;
  };
  const Case cases[] = {
      {"F", {"f:F", "c:a", "c:b", "c:n1", "c:n2", "f:G", "c:x"}},  // after the folder's last command
      {"G", {"f:F", "c:a", "c:b", "f:G", "c:n1", "c:n2", "c:x"}},  // after the folder entry
      {"H", {"f:F", "c:a", "c:b", "f:G", "c:x", "c:n1", "c:n2"}},  // at the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    auto model = orderedLayout();
    QList<LayoutCommandPtr> added;
    for (const char* id : {"n1", "n2"}) {
      auto cmd = std::make_shared<LayoutCommand>();
      cmd->id = QString::fromUtf8(id);
      cmd->folderId = QString::fromUtf8(c.folder);
      added.push_back(cmd);
    }
    insertGeneratedCommandsInOrder(*model, QString::fromUtf8(c.folder), added);
    EXPECT_EQ(*model->commandOrder, c.order);
    EXPECT_EQ(model->commands->size(), 5);
    EXPECT_EQ(model->commands->last()->id, QStringLiteral("n2"));
  }
}

TEST(InsertGeneratedCommandsInOrder, EmptyListAndPresentEntries) {
  auto model = orderedLayout();
  const QStringList before = *model->commandOrder;
  insertGeneratedCommandsInOrder(*model, QStringLiteral("F"), {});
  EXPECT_EQ(*model->commandOrder, before);
  EXPECT_EQ(model->commands->size(), 3);

  // An entry already in the order is not placed twice.
  auto cmd = std::make_shared<LayoutCommand>();
  cmd->id = QStringLiteral("x");
  insertGeneratedCommandsInOrder(*model, QStringLiteral("F"), {cmd});
  EXPECT_EQ(*model->commandOrder, before);
  EXPECT_EQ(model->commands->size(), 4);
}

}  // namespace grid_insert_test
}  // namespace layout_command_grid_inserter_test
}  // namespace brelo::kx7
