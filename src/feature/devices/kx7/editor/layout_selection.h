#pragma once
// The selection of one layout page as the clipboard, deletion and the
// selection toolbar read it: a plain copy of the edit controller's fields.
#include <optional>

#include <QString>
#include <QStringList>

#include "feature/devices/kx7/models/button_group.h"

namespace brelo::kx7 {

struct LayoutSelection {
  QStringList selectedIds{};  // in selection order, each id once
  std::optional<QString> selectedGroupId{};
  ButtonGroupPtr selectedGroup{};  // set together with selectedGroupId
  std::optional<QString> singleSelectedInGroupId{};
  std::optional<QString> selectedRadioComponentId{};

  bool hasGroup() const { return selectedGroupId.has_value() && selectedGroup != nullptr; }
  // Ids, a group or a radio component.
  bool hasAnything() const {
    return !selectedIds.isEmpty() || selectedGroupId.has_value() || selectedRadioComponentId.has_value();
  }
};

}  // namespace brelo::kx7
