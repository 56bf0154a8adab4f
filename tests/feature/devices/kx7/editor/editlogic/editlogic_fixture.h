#pragma once
// Small layouts for the editing-logic tests: a page of buttons, groups and
// variables built in code, so each test states what it starts from.
#include <memory>

#include <QString>
#include <QStringList>

#include "common/json.h"
#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/models/command.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/models/layout_variable.h"

namespace brelo::kx7::editlogic_test {

inline std::unique_ptr<LayoutModel> elEmptyLayout() {
  auto layout = LayoutModel::empty();
  layout->pages->first()->id = QStringLiteral("p1");
  return layout;
}

inline OperationPage& elPage(LayoutModel& layout) { return *layout.pages->first(); }

inline std::shared_ptr<ButtonComponent> elAddButton(LayoutModel& layout, const QString& id, double x, double y,
                                                     double w = 100, double h = 50) {
  auto b = std::make_shared<ButtonComponent>(id, id, x, y, w, h);
  elPage(layout).components.push_back(b);
  return b;
}

inline LayoutVariablePtr elAddVariable(LayoutModel& layout, const QString& id,
                                       std::optional<QString> componentId = std::nullopt) {
  auto v = std::make_shared<LayoutVariable>(id, id, VariableType::string, makeJsonPtr(Json("")),
                                            QStringLiteral("p1"), std::move(componentId));
  layout.variables->push_back(v);
  return v;
}

inline ButtonGroupPtr elAddGroup(LayoutModel& layout, const QString& id, const QStringList& members,
                                 std::optional<QString> sharedCommandId = std::nullopt) {
  auto g = std::make_shared<ButtonGroup>(id, id + QStringLiteral(" name"), std::make_shared<QStringList>(members),
                                         QStringLiteral("SET {{index}}"), std::make_shared<IndexMappingList>(),
                                         std::make_shared<IndexMappingList>(), Protocol::tcp, sharedCommandId);
  layout.addGroup(g);
  return g;
}

inline LayoutCommandPtr elAddCommand(LayoutModel& layout, const QString& id) {
  auto c = std::make_shared<LayoutCommand>();
  c->id = id;
  c->name = id;
  c->payload = QStringLiteral("PING");
  layout.commands->push_back(c);
  return c;
}

inline QStringList elPageIds(const LayoutModel& layout) {
  QStringList ids;
  for (const auto& c : layout.pages->first()->components) ids.push_back(c->id);
  return ids;
}

}  // namespace brelo::kx7::editlogic_test
