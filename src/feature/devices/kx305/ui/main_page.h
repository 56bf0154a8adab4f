#pragma once
// "/MainPageKX305": the screen of one KX-305 controller, a thin widget over
// MainPageController. The navigator's top bar carries the device's tag, the
// pending-refresh spinner and the menu; the body is the routing page.
#include <QPointer>

#include "feature/devices/kx305/main_page_controller.h"
#include "widgets/shell/controlled_page.h"

class QLabel;
class QVBoxLayout;

namespace brelo::kx305 {

class RoutingPage;
class KX305FilterDialog;
class NamesSetupPage;

class MainPage : public ControlledPageOf<MainPageController> {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);
  ~MainPage() override;
  void start(const RouteArgs& args) override;

  // For tests and the gallery.
  RoutingPage* routingPage() const;
  // Shown while the controller does not answer.
  QLabel* linkBanner() const { return m_linkBanner; }
  QMenu* buildMenu() override;
  void handleMenu(KebabMenu value);

 Q_SIGNALS:
  // A menu entry's flow has ended (the filter closed, the names page left,
  // a confirmation answered and its operation done).
  void menuHandled(brelo::kx305::KebabMenu value);

 private:
  QCoro::Task<void> runConfirmed(KebabMenu value);
  QCoro::Task<void> runFilter();
  QCoro::Task<void> runNames();

  QLabel* m_linkBanner = nullptr;
  QVBoxLayout* m_body;
  QPointer<RoutingPage> m_routing;
};

}  // namespace brelo::kx305
