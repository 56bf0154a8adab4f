#pragma once
// The popup menu control without its drawing, and the action menu it
// shares with the stream control's tap actions: one item runs at once,
// several open a menu of their labels and the chosen one runs. A control
// handles one tap at a time: a tap while its menu is opening, open or its
// action runs is ignored.
#include <functional>
#include <memory>
#include <optional>

#include <QList>
#include <QObject>
#include <QString>

#include "feature/devices/kx7/actions/layout_action_executor.h"
#include "feature/devices/kx7/components/control_environment.h"
#include "feature/devices/kx7/components/control_menu.h"
#include "feature/devices/kx7/models/layout_action_item.h"

namespace brelo {
class PopupMenuComponent;
}

namespace brelo::kx7 {

class LayoutActionMenu {
 public:
  static const QString kActionFailed;  // "Action failed"
  using ResultCallback = std::function<void(bool success, const std::optional<QString>& message)>;

  // `anchor` names the control (its identity only is used). `onResult` is
  // called with the outcome of a run, not for a dismissed menu; the caller
  // checks there that it is still shown.
  static QCoro::Task<bool> handleTap(const void* anchor, LayoutActionExecutor executor, QList<LayoutActionItem> items,
                                     ResultCallback onResult, MenuOpener opener, bool enabled = true);
  // While a tap of `anchor` is handled (menu opening or open, action running).
  static bool isHandling(const void* anchor);
};

// What a popup menu control is built from.
struct PopupMenuInputs {
  std::shared_ptr<const PopupMenuComponent> component;
  CommandMap commands;
  MacroEnginePtr macroEngine;                        // may be null
  std::shared_ptr<VariableManager> variableManager;  // may be null
  QString deviceIp;
  std::function<bool(const QString& pageId)> goToOperationPage;
  std::function<QCoro::Task<bool>(qint64 deviceId)> openDevice;  // may be empty
  bool isEditMode = false;
  bool showFeedbackBubbles = false;
  QueueCommandFn queueCommand;  // empty: the application's command queue

  static PopupMenuInputs from(const ControlEnvironment& environment,
                              std::shared_ptr<const PopupMenuComponent> component);
};

class PopupMenuLogic : public QObject {
  Q_OBJECT
 public:
  static const QString kNoActions;  // "No actions"
  static const QString kMenu;       // "Menu"

  explicit PopupMenuLogic(PopupMenuInputs inputs, QObject* parent = nullptr);

  const PopupMenuInputs& inputs() const { return m_inputs; }
  QString tileText() const;
  bool showsArrow() const;
  // A new executor over the page's services, made for each tap.
  LayoutActionExecutor executor() const;
  // Nothing in edit mode or without items.
  QCoro::Task<ControlOutcome> tap(MenuOpener opener);

 Q_SIGNALS:
  void outcome(bool success);

 private:
  PopupMenuInputs m_inputs;
};

}  // namespace brelo::kx7
