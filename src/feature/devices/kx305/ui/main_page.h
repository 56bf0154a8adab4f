#pragma once
// "/MainPageKX305": the screen of one KX-305 controller, a thin widget over
// MainPageController. The navigator's top bar carries the device's tag, the
// pending-refresh spinner and the menu; the body is the routing page.
#include <QPointer>

#include "feature/devices/kx305/main_page_controller.h"
#include "widgets/shell/family_page_bars.h"
#include "widgets/shell/page.h"

class QLabel;
class QMenu;
class QToolButton;
class QVBoxLayout;

namespace brelo {
class PendingRefreshIndicator;
}

namespace brelo::kx305 {

class RoutingPage;
class KX305FilterDialog;
class NamesSetupPage;

class MainPage : public Page {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);
  ~MainPage() override;

  MainPageController* controller() { return &m_controller; }
  void start(const RouteArgs& args) override;
  void handleLeft(const RouteResult& result) override;

  // For tests and the gallery.
  RoutingPage* routingPage() const;
  QToolButton* menuButton() const { return m_actions->menuButton(); }
  PendingRefreshIndicator* indicator() const { return m_indicator; }
  // Shown while the controller does not answer.
  QLabel* linkBanner() const { return m_linkBanner; }
  QMenu* buildMenu();
  void handleMenu(KebabMenu value);
  // The dialog or page a menu entry opened, while it is open.
  QWidget* openDialog() const { return m_dialog; }

 Q_SIGNALS:
  // A menu entry's flow has ended (the filter closed, the names page left,
  // a confirmation answered and its operation done).
  void menuHandled(brelo::kx305::KebabMenu value);

 private:
  QCoro::Task<void> runConfirmed(KebabMenu value);
  QCoro::Task<void> runFilter();
  QCoro::Task<void> runNames();

  MainPageController m_controller;
  FamilyTopBarActions* m_actions;
  PendingRefreshIndicator* m_indicator = nullptr;
  QLabel* m_linkBanner = nullptr;
  QVBoxLayout* m_body;
  QPointer<RoutingPage> m_routing;
  QPointer<QWidget> m_dialog;
  QPointer<QMenu> m_menu;
};

}  // namespace brelo::kx305
