#pragma once
// What the selection toolbar (copy, paste, clear, delete at the start of the
// edit-mode bottom bar) shows, computed from the selection and the layout
// clipboard; and the short flash and notice after a copy or a paste.
#include <chrono>
#include <optional>

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include "common/async/precise_timer.h"
#include "feature/devices/kx7/editor/layout_selection.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/models/ui_component.h"

namespace brelo::kx7 {

class LayoutEditorToast;

enum class LayoutSelectionFlash { copy, paste };

struct SelectionToolbarInputs {
  std::optional<LayoutSelectionFlash> flash;
  bool canCopy = false;
  bool hasClipboard = false;
  int clipboardCount = 0;
  bool canClear = false;
  bool canDelete = false;
};

// From the page's selection and the process-wide clipboard.
SelectionToolbarInputs selectionToolbarInputs(const LayoutSelection& selection, const OperationPage& page,
                                              std::optional<LayoutSelectionFlash> flash);

enum class SelectionToolbarAction { copy, paste, clear, remove };
enum class SelectionToolbarIcon { copyOutlined, pasteOutlined, pasteFilled, close, deleteOutlined };

struct SelectionToolbarButton {
  SelectionToolbarAction action = SelectionToolbarAction::copy;
  SelectionToolbarIcon icon = SelectionToolbarIcon::copyOutlined;
  QString tooltip;
  bool enabled = false;
  std::optional<Argb> color;
  std::optional<Argb> activeColor;
  std::optional<Argb> flashColor;

  // The first set of flash, active and base colour, else white.
  Argb iconColor() const;
  // The flash colour at 22 %, else the active colour at 14 %, else none.
  std::optional<Argb> background() const;
};

// Copy, paste, clear, delete, left to right.
QList<SelectionToolbarButton> selectionToolbarButtons(const SelectionToolbarInputs& inputs);

// The named colours of the toolbar.
inline constexpr Argb kToolbarLightBlueAccent = 0xFF40C4FF;
inline constexpr Argb kToolbarLightGreenAccent = 0xFFB2FF59;
inline constexpr Argb kToolbarRedAccent = 0xFFFF5252;
inline constexpr Argb kToolbarWhite = 0xFFFFFFFF;
inline constexpr int kToolbarIconSize = 18;
inline constexpr int kToolbarButtonMinSize = 32;

// `colour` with its alpha replaced by `opacity` (0..1).
Argb argbWithOpacity(Argb colour, double opacity);

// The flash of the last copy or paste, cleared a while after the latest
// one, and the notice that goes with it.
class LayoutClipboardFeedback : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kDefaultFlashDuration{1200};

  // `toast` null: the process-wide notice. The notice is shown in the
  // context of this object's parent (the page).
  explicit LayoutClipboardFeedback(std::chrono::milliseconds flashDuration = kDefaultFlashDuration,
                                   LayoutEditorToast* toast = nullptr, QObject* parent = nullptr);

  // Sets the flash, restarts its timer and shows "Copied N control(s)" or
  // "Pasted N control(s)".
  void show(LayoutSelectionFlash flash, qsizetype count);
  std::optional<LayoutSelectionFlash> flash() const { return m_flash; }

 Q_SIGNALS:
  void flashChanged();

 private:
  std::optional<LayoutSelectionFlash> m_flash;
  PreciseTimer m_timer;
  LayoutEditorToast* m_toast;
};

}  // namespace brelo::kx7
