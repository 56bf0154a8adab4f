#pragma once
// Imports a whole kit into a layout in one step: every kit command into a new
// folder of the command library, and the grids of the chosen mode onto one
// page. The work happens on a deep copy that replaces the layout's contents
// only when every step succeeded.
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "feature/devices/kx7/layout_kits/layout_command_grid_inserter.h"
#include "feature/devices/kx7/layout_kits/layout_kit_models.h"
#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::kx7 {

enum class LayoutKitImportDestination { canvasAndLibrary, canvasOnly, libraryOnly };

struct LayoutKitPreflightOutcome {
  LayoutKitDefinitionPtr definition;
  bool hadAutoRename = false;
};

struct LayoutKitImportOutcome {
  int commandCount = 0;
  int componentCount = 0;
  int groupCount = 0;
  QString folderName;
};

class LayoutKitImporter {
 public:
  static constexpr double kAutoStartX = 12;
  static constexpr double kAutoStartY = 12;
  static constexpr double kAutoGapX = 32;
  static constexpr double kAutoGapY = 24;
  static constexpr double kAutoCanvasWidth = 1920;
  static constexpr int kAutoMaxTries = 500;

  // Repairs repeated template ids, then validates; raises the first
  // LayoutKitValidationException.
  static LayoutKitPreflightOutcome preflight(const LayoutKitDefinitionPtr& definition);

  // `deviceAddress` is the control-panel device's address, the default
  // target of the expanded commands. On failure `layout` is unchanged.
  static LayoutKitImportOutcome importAtomically(LayoutModel& layout, const QString& deviceAddress,
                                                 const LayoutKitDefinition& definition, LayoutKitImportMode mode,
                                                 LayoutKitImportDestination destination, const QString& pageId,
                                                 const std::optional<QStringList>& customSliceIds = std::nullopt);

  static QString _nextId();
  static QString _suggestDuplicateFolderName(const LayoutModel& layout, const QString& name);
  // Rectangles as (left, top, right, bottom) in GridBounds.
  static LayoutKitOrigin _autoPlaceOrigin(qsizetype cellCount, const QList<GridBounds>& placed,
                                          const LayoutKitGridSpec& grid, const OperationPage& page);
};

}  // namespace brelo::kx7
