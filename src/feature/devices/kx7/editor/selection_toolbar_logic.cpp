#include "feature/devices/kx7/editor/selection_toolbar_logic.h"

#include <algorithm>
#include <cmath>

#include "feature/devices/kx7/editor/layout_clipboard.h"
#include "feature/devices/kx7/editor/layout_editor_toast.h"

namespace brelo::kx7 {

namespace {
constexpr const char* kToolbarCopyTip = "Copy (Ctrl+C)";
constexpr const char* kToolbarPasteTip = "Paste (Ctrl+V)";
constexpr const char* kToolbarPastePrefix = "Paste ";
constexpr const char* kToolbarControlWord = " control";
constexpr const char* kToolbarPluralSuffix = "s";
constexpr const char* kToolbarPasteShortcut = " (Ctrl+V)";
constexpr const char* kToolbarClearTip = "Clear selection & clipboard (Esc)";
constexpr const char* kToolbarDeleteTip = "Delete (Del)";

constexpr double kToolbarActiveOpacity = 0.9;
constexpr double kToolbarFlashBackgroundOpacity = 0.22;
constexpr double kToolbarActiveBackgroundOpacity = 0.14;
}  // namespace

Argb argbWithOpacity(Argb colour, double opacity) {
  const double a = std::clamp(opacity, 0.0, 1.0);
  const auto alpha = static_cast<Argb>(std::lround(a * 255.0));
  return (alpha << 24) | (colour & 0x00FFFFFFu);
}

SelectionToolbarInputs selectionToolbarInputs(const LayoutSelection& selection, const OperationPage& page,
                                              std::optional<LayoutSelectionFlash> flash) {
  SelectionToolbarInputs in;
  in.flash = flash;
  in.canCopy = !componentIdsForCopy(selection, page).isEmpty();
  in.hasClipboard = LayoutClipboard::hasPayload();
  in.clipboardCount = LayoutClipboard::componentCount();
  in.canClear = selection.hasAnything() || in.hasClipboard;
  in.canDelete = in.canCopy;
  return in;
}

Argb SelectionToolbarButton::iconColor() const {
  if (flashColor) return *flashColor;
  if (activeColor) return *activeColor;
  if (color) return *color;
  return kToolbarWhite;
}

std::optional<Argb> SelectionToolbarButton::background() const {
  if (flashColor) return argbWithOpacity(*flashColor, kToolbarFlashBackgroundOpacity);
  if (activeColor) return argbWithOpacity(*activeColor, kToolbarActiveBackgroundOpacity);
  return std::nullopt;
}

QList<SelectionToolbarButton> selectionToolbarButtons(const SelectionToolbarInputs& in) {
  QList<SelectionToolbarButton> out;

  SelectionToolbarButton copy;
  copy.action = SelectionToolbarAction::copy;
  copy.icon = SelectionToolbarIcon::copyOutlined;
  copy.tooltip = QLatin1String(kToolbarCopyTip);
  copy.enabled = in.canCopy;
  if (in.flash == LayoutSelectionFlash::copy) copy.flashColor = kToolbarLightBlueAccent;
  out.push_back(copy);

  SelectionToolbarButton paste;
  paste.action = SelectionToolbarAction::paste;
  paste.icon = in.hasClipboard ? SelectionToolbarIcon::pasteFilled : SelectionToolbarIcon::pasteOutlined;
  if (in.hasClipboard) {
    paste.tooltip = QLatin1String(kToolbarPastePrefix) + QString::number(in.clipboardCount) +
                    QLatin1String(kToolbarControlWord) +
                    (in.clipboardCount == 1 ? QString() : QLatin1String(kToolbarPluralSuffix)) +
                    QLatin1String(kToolbarPasteShortcut);
    paste.activeColor = argbWithOpacity(kToolbarLightGreenAccent, kToolbarActiveOpacity);
  } else {
    paste.tooltip = QLatin1String(kToolbarPasteTip);
  }
  paste.enabled = in.hasClipboard;
  if (in.flash == LayoutSelectionFlash::paste) paste.flashColor = kToolbarLightGreenAccent;
  out.push_back(paste);

  SelectionToolbarButton clear;
  clear.action = SelectionToolbarAction::clear;
  clear.icon = SelectionToolbarIcon::close;
  clear.tooltip = QLatin1String(kToolbarClearTip);
  clear.enabled = in.canClear;
  out.push_back(clear);

  SelectionToolbarButton remove;
  remove.action = SelectionToolbarAction::remove;
  remove.icon = SelectionToolbarIcon::deleteOutlined;
  remove.tooltip = QLatin1String(kToolbarDeleteTip);
  remove.enabled = in.canDelete;
  if (in.canDelete) remove.color = kToolbarRedAccent;
  out.push_back(remove);
  return out;
}

LayoutClipboardFeedback::LayoutClipboardFeedback(std::chrono::milliseconds flashDuration, LayoutEditorToast* toast,
                                                 QObject* parent)
    : QObject(parent), m_toast(toast) {
  m_timer.setSingleShot(true);
  m_timer.setInterval(flashDuration);
  connect(&m_timer, &QTimer::timeout, this, [this] {
    m_flash.reset();
    Q_EMIT flashChanged();
  });
}

void LayoutClipboardFeedback::show(LayoutSelectionFlash flash, qsizetype count) {
  m_timer.start();
  m_flash = flash;
  Q_EMIT flashChanged();
  const QString text = flash == LayoutSelectionFlash::copy ? clipboardCopiedText(count) : clipboardPastedText(count);
  LayoutEditorToast& toast = m_toast ? *m_toast : LayoutEditorToast::instance();
  toast.show(text, parent());
}

}  // namespace brelo::kx7
