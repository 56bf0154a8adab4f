#pragma once
// Brings a layout's command library in line with the user's choice of a
// kit's template commands: adds what is missing, removes unchanged kit
// commands no longer chosen (unless the layout uses them), keeps every
// command the user changed, and records the choice as the kit's membership.
// Only commands, command folders, the command order and metadata change.
#include <optional>

#include <QString>
#include <QStringList>

#include "feature/devices/kx7/layout_kits/layout_kit_models.h"
#include "feature/devices/kx7/layout_kits/layout_kit_selection_sync_result.h"
#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::kx7 {

class LayoutKitSelectionSync {
 public:
  // The sets keep their order; repeats count once. Works on copies of the
  // four parts it changes and swaps them in at the end, so a template that
  // fails to expand leaves `model` as it was (the error is raised).
  static LayoutKitSelectionSyncResult apply(const QString& asset, const QString& deviceAddress,
                                            const LayoutKitDefinition& kit, std::optional<qint64> kitVersion,
                                            LayoutModel& model, const QStringList& selectedPackIds,
                                            const QStringList& selectedTemplateIds);

  static QString _nextId();
};

}  // namespace brelo::kx7
