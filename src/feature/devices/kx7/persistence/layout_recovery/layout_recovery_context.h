#pragma once
// What counts as known for a layout shown on a KX-7 device, and the one list
// of issues shown for a loaded layout.
#include <QList>
#include <QSet>
#include <QString>

namespace brelo::kx7 {

class Device;
class LayoutIssue;
class LayoutModel;

// The ids of the device's built-in library commands, then the layout's own
// command ids.
QSet<QString> mergedKnownCommandIds(const LayoutModel& model, const Device& device);

// The load issues in their order, then the analyzer's issues whose message
// no load issue has already. The given list is not changed.
QList<LayoutIssue> mergeLoadAndIntegrityIssues(const QList<LayoutIssue>& loadIssues, const LayoutModel& model,
                                               const Device& device);

}  // namespace brelo::kx7
