#include "widgets/shell/controlled_page.h"

#include "common/device_driver.h"

namespace brelo {

ControlledPage::ControlledPage(FamilyPageController* controller, const QString& prefix, const QString& menuTip,
                               QWidget* parent)
    : Page(parent), m_controller(controller) {
  m_actions = new FamilyTopBarActions(prefix, menuTip, this);
  setTopBarActions(m_actions);
  connect(m_actions, &FamilyTopBarActions::menuClicked, this, [this] { m_actions->popup(buildMenu()); });
}

void ControlledPage::handleLeft(const RouteResult& result) {
  Q_UNUSED(result);
  if (m_dialog) m_dialog->close();
  m_controller->dispose();
}

void ControlledPage::showDriver() {
  const DriverPtr driver = m_controller->driver();
  m_indicator = m_actions->showIndicator(driver.get());
  setWindowTitle(driver->item.tag);
}

void ControlledPage::releaseController() {
  if (!m_controller->disposed() && isMounted()) m_controller->dispose();
}

}  // namespace brelo
