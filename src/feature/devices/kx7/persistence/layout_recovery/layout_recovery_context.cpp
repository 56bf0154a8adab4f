#include "feature/devices/kx7/persistence/layout_recovery/layout_recovery_context.h"

#include "common/json.h"
#include "feature/devices/kx7/commands/command_library.h"
#include "feature/devices/kx7/device.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_integrity_analyzer.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_issue.h"

namespace brelo::kx7 {

QSet<QString> mergedKnownCommandIds(const LayoutModel& model, const Device& device) {
  QSet<QString> ids;
  for (const auto& command : CommandLibrary::convertToLayoutCommands(CommandLibrary::extractDeviceCommands(device))) {
    ids.insert(command->id);
  }
  for (const auto& command : *model.commands) ids.insert(command->id);
  return ids;
}

QList<LayoutIssue> mergeLoadAndIntegrityIssues(const QList<LayoutIssue>& loadIssues, const LayoutModel& model,
                                               const Device& device) {
  const QSet<QString> known = mergedKnownCommandIds(model, device);
  const QList<LayoutIssue> found =
      LayoutIntegrityAnalyzer::analyze(model, known, LayoutIntegrityAnalyzer::macroIdsFromLayout(model));
  QSet<QString> seen;
  for (const auto& issue : loadIssues) seen.insert(issue.message());
  QList<LayoutIssue> merged = loadIssues;
  for (const auto& issue : found) {
    if (!seen.contains(issue.message())) merged.append(issue);
  }
  return merged;
}

}  // namespace brelo::kx7
