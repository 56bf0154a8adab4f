#pragma once
// What the layout page hands every runtime control of its shown page: the
// layout and its lookups, the page's macro engine and live variables, the
// device address, the feedback flag, the edit flag and the page switch.
// Controls keep a shared pointer to it; the page makes a new one per build.
#include <functional>
#include <memory>
#include <optional>

#include <QCoroTask>
#include <QString>

#include "feature/devices/kx7/macros/macro_engine.h"
#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/variables/variable_manager.h"

namespace brelo::kx7 {

struct ControlEnvironment {
  std::shared_ptr<LayoutModel> layout;               // the whole layout; may be null
  CommandMap commands;                               // the layout's commands by id
  MacroEnginePtr macroEngine;                        // may be null
  std::shared_ptr<VariableManager> variableManager;  // may be null
  QString deviceIp;                                  // the control-panel device record's address
  bool showFeedbackBubbles = false;                  // the layout metadata flag of that name
  bool isEditMode = false;                           // controls are inert while set
  // Shows another page of the layout; false when it cannot.
  std::function<bool(const QString& pageId)> goToOperationPage;
  // Opens another device's pages in the side panel (empty: no panel host).
  std::function<QCoro::Task<bool>(qint64 deviceId)> openDevice;
  // Queues one command; empty means the application's command queue.
  QueueCommandFn queueCommand;
  // A stream whose source size is not recorded reports its picture size here
  // (component id, width, height); empty: the size is not recorded.
  std::function<void(const QString& componentId, int width, int height)> onStreamPictureSize;

  // Lookups over `layout` and `commands`; none for an empty or unknown id.
  LayoutCommandPtr command(const std::optional<QString>& id) const;
  LayoutMacroPtr macro(const std::optional<QString>& id) const;
  LayoutVariablePtr variable(const std::optional<QString>& id) const;
  // The group that lists the component, among the shown page's components.
  ButtonGroupPtr groupOf(const QString& componentId, const QList<ComponentPtr>& pageComponents) const;
  // `queueCommand`, or the application's queue when that is empty.
  QCoro::Task<QString> queue(LayoutCommandPtr command) const;

  // Fills `commands` from `layout` and `showFeedbackBubbles` from its metadata.
  static std::shared_ptr<ControlEnvironment> forLayout(std::shared_ptr<LayoutModel> layout);
};

using ControlEnvironmentPtr = std::shared_ptr<const ControlEnvironment>;

}  // namespace brelo::kx7
