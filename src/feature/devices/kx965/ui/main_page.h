#pragma once
// "/MainPageKX965": the screen of one video wall processor, a thin widget
// over MainPageController. The navigator's top bar carries the record's tag
// and the pending-refresh spinner; below come the shown tab (Wall, Video,
// Audio, Settings) and the tab bar. Only the shown tab lives.
#include <QList>
#include <QPointer>

#include "feature/devices/kx965/main_page_controller.h"
#include "widgets/shell/family_page_bars.h"
#include "widgets/shell/page.h"

class QToolButton;
class QVBoxLayout;

namespace brelo {
class PendingRefreshIndicator;
}

namespace brelo::kx965 {

// The Audio tab: nothing to set yet.
class AudioPage : public QWidget {
  Q_OBJECT
 public:
  explicit AudioPage(DevicePtr device, QWidget* parent = nullptr);
};

class MainPage : public Page {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);
  ~MainPage() override;

  MainPageController* controller() { return &m_controller; }
  void start(const RouteArgs& args) override;
  void handleLeft(const RouteResult& result) override;

  // For tests and the gallery.
  QList<QToolButton*> tabButtons() const { return m_tabBar->buttons(); }
  QWidget* shownTab() const { return m_tab; }
  PendingRefreshIndicator* indicator() const { return m_indicator; }

 private:
  void showTab(int index);

  MainPageController m_controller;
  FamilyTopBarActions* m_actions;
  PendingRefreshIndicator* m_indicator = nullptr;
  QVBoxLayout* m_body;
  QPointer<QWidget> m_tab;
  FamilyTabBar* m_tabBar;
};

}  // namespace brelo::kx965
