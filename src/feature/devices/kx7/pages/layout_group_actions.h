#pragma once
// The property panel's group and component actions on a layout page: each
// asks first, acts only on a yes while the page is still shown, changes the
// live layout in place and reports through the page's hooks. Nothing saves.
#include <functional>
#include <optional>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::kx7 {

class EditModeController;
class VariableManager;

struct LayoutGroupActionHooks {
  std::function<LayoutModel*()> layout;          // or null
  std::function<OperationPage*()> currentPage;   // or null
  std::function<bool()> isShown;
  // "Cancel" answers false, the action button (its text given) true.
  std::function<QCoro::Task<bool>(QString title, QString text, QString action)> confirm;
  std::function<void()> markLayoutDirty;
  std::function<void(bool force)> rebuildScheduledMacros;
  std::function<void(const QString& componentId)> bumpContent;
  std::function<std::optional<QString>()> panelComponentId;
  std::function<void(const std::optional<QString>&)> setPanelComponent;
  VariableManager* variableManager = nullptr;
};

class LayoutGroupActions : public QObject {
 public:
  LayoutGroupActions(LayoutGroupActionHooks hooks, EditModeController& editController, QObject* parent = nullptr);

  // Each completes after the confirmation.
  QCoro::Task<void> confirmAndDeleteComponent(QString componentId);
  QCoro::Task<void> confirmDeleteGroup(QString groupId);
  QCoro::Task<void> confirmUngroupGroup(QString groupId);
  QCoro::Task<void> confirmResetGroup(QString groupId);

  void deleteGroup(const QString& groupId);
  void ungroupGroup(const QString& groupId);
  void resetGroupLayout(const QString& groupId);
  // The panel's write-back of a changed group.
  void groupUpdated(const ButtonGroupPtr& group);

 private:
  bool ready() const;
  ButtonGroupPtr groupFor(const QString& groupId) const;

  LayoutGroupActionHooks m_hooks;
  EditModeController& m_edit;
};

}  // namespace brelo::kx7
