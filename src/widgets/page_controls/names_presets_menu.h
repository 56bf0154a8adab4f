#pragma once
// The top-bar menu of the matrix pages whose functions are the shared name
// and preset dialogs: the entries a page offers, and the wait on a dialog
// opened from one.
#include <functional>

#include <QList>
#include <QPointer>
#include <QString>
#include <QCoroTask>

class QDialog;
class QMenu;
class QWidget;

namespace brelo {

namespace NamesPresetsTexts {
inline constexpr const char* kMenuTip = "More";
inline constexpr const char* kPortNames = "Input/Output Setup";
inline constexpr const char* kPresetNames = "Preset Names";
inline constexpr const char* kLoadPreset = "Load Preset";
inline constexpr const char* kSavePreset = "Save Preset";
inline constexpr const char* kClearPreset = "Clear Preset";
}  // namespace NamesPresetsTexts

enum class NamesPresetsEntry { portNames, presetNames, loadPreset, savePreset, clearPreset };

// The entry's menu text.
QString namesPresetsText(NamesPresetsEntry entry);

// A fresh menu named `objectName` with `entries` in order; each carries its
// entry as data and calls `picked` when chosen.
QMenu* buildNamesPresetsMenu(QWidget* parent, const QString& objectName, const QList<NamesPresetsEntry>& entries,
                             std::function<void(NamesPresetsEntry)> picked);

// Shows `dialog` window-modal, waits for it and deletes it.
QCoro::Task<void> showAndDispose(QPointer<QDialog> dialog);

}  // namespace brelo
