#pragma once
// The "Macros" tab without widgets: the working layout (the device page's, or
// a copy loaded for the tab), the name/id/step-count filter, the card texts,
// and every change with its save path (scheduled macros rebuilt, layout
// marked dirty, and a reload asked for when the tab works on its own copy).
#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "feature/devices/kx7/models/macro.h"

namespace brelo::kx7 {

class Device;
class LayoutModel;

namespace macro_library_text {
inline constexpr const char* kTitle = "Macros";
inline constexpr const char* kNewMacro = "New Macro";
inline constexpr const char* kSearchHint = "Search name, id, or step count…";
inline constexpr const char* kLoadError = "Error loading macro library";
inline constexpr const char* kLoadErrorLog = "Error loading macro library: ";
inline constexpr const char* kEmptyTitle = "No macros yet";
inline constexpr const char* kEmptyText = "Create a macro to automate commands";
inline constexpr const char* kCreateMacro = "Create Macro";
inline constexpr const char* kNoMatch = "No macros match ";
inline constexpr const char* kSyncChip = "Sync";
inline constexpr const char* kDisabled = "Disabled";
inline constexpr const char* kShowsOverlay = "Shows overlay";
inline constexpr const char* kEdit = "Edit";
inline constexpr const char* kDuplicate = "Duplicate";
inline constexpr const char* kSetSync = "Set as Sync Macro";
inline constexpr const char* kClearSync = "Clear Sync Macro";
inline constexpr const char* kDelete = "Delete";
inline constexpr const char* kDeleteTitle = "Delete Macro";
inline constexpr const char* kDeleteText = "Are you sure you want to delete ";
inline constexpr const char* kDuplicated = "Duplicated ";
inline constexpr const char* kSetAsSync = " set as Sync macro";
inline constexpr const char* kSyncCleared = "Sync macro cleared";
inline constexpr const char* kCopyOf = "Copy of ";
inline constexpr const char* kSyncMacroKey = "syncMacroId";
inline constexpr const char* kNoEditor = "The macro editor is not available.";
}  // namespace macro_library_text

struct MacroLibraryArgs {
  std::shared_ptr<Device> device;
  // The device page's layout, or null while it has none.
  std::shared_ptr<LayoutModel> sharedModel;
  std::function<void(bool force)> rebuildScheduledMacros;
  std::function<void()> markLayoutDirty;
};

class MacroLibraryState : public QObject {
  Q_OBJECT
 public:
  explicit MacroLibraryState(MacroLibraryArgs args, QObject* parent = nullptr);

  QCoro::Task<void> load();
  bool loading() const { return m_loading; }
  const std::shared_ptr<LayoutModel>& layout() const { return m_layout; }
  // A rebuilt device page hands in its layout again (null keeps the current one).
  void updateSharedModel(const std::shared_ptr<LayoutModel>& model);

  // Changes need the device page's layout: a copy loaded for the tab alone
  // would be changed and then lost, so without one every action stays off.
  bool canChange() const { return m_layout && m_args.sharedModel; }

  // The search text as typed; the filter is it trimmed and lower-cased.
  void setSearchText(const QString& text);
  const QString& filterText() const { return m_filter; }
  QList<LayoutMacroPtr> filteredMacros() const;
  bool isSyncMacro(const LayoutMacro& macro) const;
  // "2 steps · timer (30s)".
  static QString stepsLine(const LayoutMacro& macro);
  // "No macros match "foo"".
  QString noMatchText() const;

  // What the editor's onSaved does for a new and an edited macro.
  void appendMacro(const LayoutMacroPtr& macro);
  void replaceMacro(const LayoutMacroPtr& saved);
  // The copy (already appended), or null without a layout.
  LayoutMacroPtr duplicateMacro(const LayoutMacro& macro);
  void setAsSyncMacro(const LayoutMacro& macro);
  void clearSyncMacro();
  void deleteMacro(const QString& id);

 Q_SIGNALS:
  void changed();
  // A message for the page's bar (4 s).
  void message(const QString& text);

 private:
  void saveLayout();
  void changeTail(bool notifyStorage);
  Json& metadataMap();

  MacroLibraryArgs m_args;
  std::shared_ptr<LayoutModel> m_layout;
  bool m_loading = true;
  QString m_filter;
};

}  // namespace brelo::kx7
