#pragma once
// "/MainPageRemoteHub": the remote hub's control page: the member rail, the
// target strip, Verify and Retry, the command board and the decoder scene
// panel, with the add and settings menus in the top bar. A thin widget over
// MainPageController; the dialogs and sheets come in through its hooks.
#include <QPointer>

#include "feature/devices/remotes/hub/main_page_controller.h"
#include "widgets/shell/page.h"

class QLabel;
class QMenu;
class QScrollArea;
class QToolButton;
class QHBoxLayout;
class QVBoxLayout;

namespace brelo::kx204 {
class HubVi794ScenePanel;
}

namespace brelo::remotes::hub {

class HubCommandBoard;
class HubMemberRail;
class HubTargetStrip;

class MainPage : public Page {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);
  ~MainPage() override;

  MainPageController* controller() { return &m_controller; }
  void start(const RouteArgs& args) override;
  void handleLeft(const RouteResult& result) override;

  // For tests and the gallery.
  HubMemberRail* rail() const { return m_rail; }
  HubTargetStrip* strip() const { return m_strip; }
  HubCommandBoard* board() const { return m_board; }
  kx204::HubVi794ScenePanel* scenePanel() const { return m_scene; }
  QLabel* subtitleLabel() const { return m_subtitle; }
  QMenu* addMenu() const { return m_addMenu; }
  QMenu* settingsMenu() const { return m_settingsMenu; }
  // Runs an operation the way a tap does: its end is signalled.
  void launch(QCoro::Task<void> task, const QString& what);

 Q_SIGNALS:
  void operationDone();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void installHooks();
  void rebuild();
  int railWidth(int available) const;

  MainPageController m_controller;
  QWidget* m_topActions = nullptr;
  QToolButton* m_removeSelected = nullptr;
  QToolButton* m_addButton = nullptr;
  QToolButton* m_settingsButton = nullptr;
  QMenu* m_addMenu = nullptr;
  QMenu* m_settingsMenu = nullptr;
  QLabel* m_subtitle = nullptr;
  QScrollArea* m_railScroll = nullptr;
  // The main column, made again at each redraw.
  QHBoxLayout* m_body = nullptr;
  HubMemberRail* m_rail = nullptr;
  HubTargetStrip* m_strip = nullptr;
  HubCommandBoard* m_board = nullptr;
  kx204::HubVi794ScenePanel* m_scene = nullptr;
  int m_lastRailWidth = -1;
  bool m_rebuildQueued = false;
};

}  // namespace brelo::remotes::hub
