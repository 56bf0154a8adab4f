#pragma once
// Copy, paste, delete and clear of a layout page's selection, as the
// keyboard shortcuts and the selection toolbar run them. Changes the page's
// in-memory layout in place and reports it; never saves.
#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::kx7 {

class EditModeController;
class LayoutClipboardFeedback;
class VariableManager;

namespace selection_action_texts {
inline constexpr char kDeleteGroupTitle[] = "Delete group?";
inline constexpr char kDeleteButton[] = "Delete";
inline constexpr char kCancelButton[] = "Cancel";
}  // namespace selection_action_texts

// "Delete group \"<name>\" and its <N> control(s)? Commands in the library are kept."
QString deleteGroupConfirmationText(const QString& groupName, qsizetype memberCount);
// "Delete control?" / "Delete controls?"
QString deleteControlsConfirmationTitle(qsizetype count);
QString deleteControlsConfirmationText(qsizetype count);

struct LayoutSelectionActionHooks {
  std::shared_ptr<LayoutModel> layout;
  std::function<std::shared_ptr<OperationPage>()> currentPage;  // null: none
  std::function<VariableManager*()> variableManager;            // may be empty or answer null
  EditModeController* editController = nullptr;
  LayoutClipboardFeedback* feedback = nullptr;  // may be null: no flash, no notice
  // Whether the page is still shown; empty counts as shown.
  std::function<bool()> isShown;
  // The control the property panel shows.
  std::function<std::optional<QString>()> panelComponentId;
  std::function<void(const std::optional<QString>& id)> setPanelComponent;
  std::function<void()> markLayoutDirty;
  std::function<void(bool force)> rebuildScheduledMacros;
  // Removes a whole group with its controls (the page's group deletion).
  std::function<void(const QString& groupId)> deleteGroup;
  // A "Cancel" / red "Delete" confirmation; true for Delete.
  std::function<QCoro::Task<bool>(QString title, QString text)> confirmDelete;
};

class LayoutSelectionActions : public QObject {
  Q_OBJECT
 public:
  explicit LayoutSelectionActions(LayoutSelectionActionHooks hooks, QObject* parent = nullptr);

  void copyLayoutSelection();
  void pasteLayoutSelection();
  void clearLayoutSelection();
  // Completes after the confirmation.
  QCoro::Task<void> deleteLayoutSelection();

 private:
  bool shown() const { return !m_hooks.isShown || m_hooks.isShown(); }
  void setPanel(const std::optional<QString>& id) const;
  void markDirty() const;

  LayoutSelectionActionHooks m_hooks;
};

}  // namespace brelo::kx7
