#pragma once
// A group's custom value mappings in its card: one name and one value field
// per entry. A rename also rewrites the placeholder in the group's own
// templates and, where only this group uses it, in its shared command.
#include <optional>

#include <QString>
#include <QStringList>

#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::kx7 {

class PropertyPanelState;

// Whether the group's shared command may be rewritten for a rename of the
// group's placeholder: no other group shares it and no component outside
// the group uses it.
bool canSafelyRewriteGroupCommand(const LayoutModel& layout, const QString& commandId, const ButtonGroup& group);

class GroupCustomValueMappingsForm {
 public:
  explicit GroupCustomValueMappingsForm(PropertyPanelState& state) : m_state(state) {}

  static QString prefix(const QString& groupId);
  static QString nameKey(const QString& groupId, const QString& name);
  static QString valueKey(const QString& groupId, const QString& name);
  // Dropdown groups fill "selectedValue" live, so they may not map it.
  static bool allowsRuntimeNames(const ButtonGroup& group);

  // Creates the fields of every entry of the shown group and drops those of
  // entries that are gone; returns the names in map order.
  QStringList ensureFields();
  void add();
  void setValue(const QString& name, const QString& text);
  // Removes the entry, after applying a new name typed in its row; the
  // message that rename gave, if any.
  std::optional<QString> remove(const QString& name);
  // Applies the name typed for `name`: the reason it was refused, or the
  // notice that a shared command was left alone, as a message.
  std::optional<QString> commitRename(const QString& name);

 private:
  void write(const ButtonGroupPtr& group, const Json& map);
  PropertyPanelState& m_state;
};

}  // namespace brelo::kx7
