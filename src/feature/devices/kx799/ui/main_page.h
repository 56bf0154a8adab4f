#pragma once
// "/MainPageKX799": the screen of one HDMI matrix, a thin widget over
// MainPageController. The navigator's top bar carries the record's tag over
// the transport's label and the pending-refresh spinner; below come the
// shown tab (Video, Audio, Input, CEC) and the tab bar. Only the shown tab
// lives.
#include <QList>
#include <QPointer>

#include "feature/devices/kx799/main_page_controller.h"
#include "widgets/shell/family_page_bars.h"
#include "widgets/shell/page.h"

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace brelo {
class PendingRefreshIndicator;
}

namespace brelo::kx799 {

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
  QLabel* transportLabel() const { return m_transport; }

 private:
  void showTab(int index);

  MainPageController m_controller;
  FamilyTopBarActions* m_actions;
  QLabel* m_transport;
  PendingRefreshIndicator* m_indicator = nullptr;
  QVBoxLayout* m_body;
  QPointer<QWidget> m_tab;
  FamilyTabBar* m_tabBar;
};

}  // namespace brelo::kx799
