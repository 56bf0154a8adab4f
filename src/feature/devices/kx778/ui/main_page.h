#pragma once
// "/MainPageKX778": the screen of one multiview processor, a thin widget
// over MainPageController. The navigator's top bar carries the record's tag
// and the pending-refresh spinner; below come the shown tab (Routing, IO
// Settings, Audio) and the tab bar. Only the shown tab lives.
#include <QList>
#include <QPointer>

#include "feature/devices/kx778/main_page_controller.h"
#include "widgets/shell/family_page_bars.h"
#include "widgets/shell/page.h"

class QToolButton;
class QVBoxLayout;

namespace brelo {
class PendingRefreshIndicator;
}

namespace brelo::kx778 {

class MainPage : public Page {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);
  ~MainPage() override;

  MainPageController* controller() { return &m_controller; }
  void start(const RouteArgs& args) override;
  void handleLeft(const RouteResult& result) override;

  QList<QToolButton*> tabButtons() const { return m_tabBar->buttons(); }
  QWidget* shownTab() const { return m_tab; }

 private:
  void showTab(int index);

  MainPageController m_controller;
  FamilyTopBarActions* m_actions;
  PendingRefreshIndicator* m_indicator = nullptr;
  QVBoxLayout* m_body;
  QPointer<QWidget> m_tab;
  FamilyTabBar* m_tabBar;
};

}  // namespace brelo::kx778
