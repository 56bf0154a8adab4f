#include "routes/ui/device_route_shell.h"

#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "routes/device_route_guard_state.h"
#include "routes/ui/device_exit_dialog.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/shell/navigator.h"

namespace brelo {

namespace {

// The wrapped page fills its wrapper; its title, its top bar buttons and a
// top bar of its own are the wrapper's (the navigator only looks at the page
// it pushed).
void adoptChild(Page* wrapper, Page* child) {
  if (QWidget* actions = child->topBarActions()) wrapper->setTopBarActions(actions);
  if (child->property(kOwnTopBarProperty).toBool()) wrapper->setProperty(kOwnTopBarProperty, true);
  auto* col = new QVBoxLayout(wrapper);
  col->setContentsMargins(0, 0, 0, 0);
  child->setParent(wrapper);
  col->addWidget(child);
  wrapper->setWindowTitle(child->title());
  QObject::connect(child, &QWidget::windowTitleChanged, wrapper,
                   [wrapper, child] { wrapper->setWindowTitle(child->title()); });
}

}  // namespace

DeviceRouteShell::DeviceRouteShell(Page* child, PopInvoked onPopInvoked, QWidget* parent)
    : Page(parent), m_child(child), m_onPopInvoked(std::move(onPopInvoked)),
      m_holdsPop(DeviceRouteGuardState::active) {
  setObjectName(QStringLiteral("deviceRouteShell"));
  adoptChild(this, m_child);
}

DeviceRouteShell::~DeviceRouteShell() {
  // A password question still open ends with the page.
  if (m_dialog) m_dialog->reject();
}

QString DeviceRouteShell::title() const { return m_child->title(); }

void DeviceRouteShell::start(const RouteArgs& args) {
  m_child->start(args);
  startDetached(refreshAtStart(), QStringLiteral("device route guard"));
}

QCoro::Task<void> DeviceRouteShell::refreshAtStart() {
  QPointer<DeviceRouteShell> self(this);
  co_await DeviceRouteGuardState::refresh();
  if (!self || !isMounted()) co_return;
  m_holdsPop = DeviceRouteGuardState::active;
  m_refreshed = true;
  Q_EMIT rebuilt();
}

QCoro::Task<bool> DeviceRouteShell::mayLeave() {
  QPointer<DeviceRouteShell> self(this);
  // The page's own back handling comes first (a side panel closes instead).
  const bool childAllows = co_await m_child->mayLeave();
  if (!self || !childAllows) co_return false;
  if (!m_holdsPop) co_return true;
  co_await DeviceRouteGuardState::refresh();
  if (!self || !isMounted()) co_return false;
  if (!DeviceRouteGuardState::active) co_return true;  // switched off meanwhile: leave without asking
  const bool unlocked = co_await confirmExitWithPassword();
  if (!self || !isMounted()) co_return false;
  co_return unlocked;
}

QCoro::Task<bool> DeviceRouteShell::confirmExitWithPassword() {
  if (!isMounted() || m_dialog) co_return false;
  QPointer<DeviceRouteShell> self(this);
  auto* dialog = new DeviceExitDialog(this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  m_dialog = dialog;
  Q_EMIT exitDialogShown(dialog);
  const int result = co_await showDialogAndWait(dialog);
  if (self) m_dialog = nullptr;
  co_return result == QDialog::Accepted;
}

void DeviceRouteShell::handleLeft(const RouteResult& result) {
  m_child->context()->setMounted(false);
  if (m_dialog) m_dialog->reject();
  m_child->handleLeft(result);
  if (m_onPopInvoked) m_onPopInvoked(true, result);
}

ToolsPlatformGate::ToolsPlatformGate(Page* child, QWidget* parent) : Page(parent), m_child(child) {
  setObjectName(QStringLiteral("toolsPlatformGate"));
  adoptChild(this, m_child);
}

QString ToolsPlatformGate::title() const { return m_child->title(); }
void ToolsPlatformGate::start(const RouteArgs& args) { m_child->start(args); }
QCoro::Task<bool> ToolsPlatformGate::mayLeave() {
  const bool allowed = co_await m_child->mayLeave();
  co_return allowed;
}
void ToolsPlatformGate::handleLeft(const RouteResult& result) {
  m_child->context()->setMounted(false);
  m_child->handleLeft(result);
}

}  // namespace brelo
