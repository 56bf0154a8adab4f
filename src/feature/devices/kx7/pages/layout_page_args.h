#pragma once
// What the device page hands the layout page of the tab it shows: the
// device, the page to show, the device-wide edit flag, the one shared layout
// with its revision, and the four ways back into the device page.
#include <functional>
#include <memory>

#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "feature/devices/kx7/device.h"
#include "feature/devices/kx7/editor/global_edit_mode_controller.h"
#include "feature/devices/kx7/layout_kits/layout_kit_selection_sync_result.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_issue.h"

namespace brelo::kx7 {

struct LayoutPageArgs {
  std::shared_ptr<Device> device;
  QString pageId;
  QPointer<GlobalEditModeController> globalEditController;
  // The device page's layout; none makes the layout page load it itself.
  std::shared_ptr<LayoutModel> layout;
  // Raised by the device page whenever it replaced the layout's contents.
  int layoutRevision = 0;
  std::function<void(const LayoutRecoveryFocusTarget& target)> onFocusLayoutEditor;
  // True when the jump happened.
  std::function<bool(const QString& pageId)> onPageJump;
  std::function<void(bool force)> onRebuildScheduledMacros;
  std::function<void()> onMarkLayoutDirty;
  // Opens the kit catalogue over the shared layout; none when the user
  // applied no kit.
  std::function<QCoro::Task<std::optional<LayoutKitSelectionSyncResult>>()> onOpenLayoutKitCatalog;
};

}  // namespace brelo::kx7
