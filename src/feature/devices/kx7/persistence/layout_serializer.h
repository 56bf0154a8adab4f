#pragma once
// The entry point of every strict layout read (with its version check) and
// the indented export people read and edit.
#include <memory>

#include <QString>

#include "common/json_fwd.h"

namespace brelo::kx7 {

class LayoutModel;

class LayoutSerializer {
 public:
  // Raises LayoutFormatError "Unsupported layout version: <version>" for a
  // version other than "1.0.0", and whatever LayoutModel::fromJson raises.
  static std::unique_ptr<LayoutModel> deserialize(const Json& map);
  // Indented by two spaces per level.
  static QString exportToJsonString(const LayoutModel& model);
};

}  // namespace brelo::kx7
