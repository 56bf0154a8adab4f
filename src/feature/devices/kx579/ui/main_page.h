#pragma once
// "/MainPageKX579": the matrix's screen, a thin widget over
// MainPageController. The navigator's top bar carries the record's tag, the
// pending-refresh spinner and the menu (manual, port names, app presets,
// preset save and load); the body is the video page.
#include <QPointer>

#include "feature/devices/kx579/main_page_controller.h"
#include "widgets/shell/family_page_bars.h"
#include "widgets/shell/page.h"

class QDialog;
class QMenu;
class QToolButton;
class QVBoxLayout;

namespace brelo::kx579 {

class VideoPage;

class MainPage : public Page {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);
  ~MainPage() override;

  MainPageController* controller() { return &m_controller; }
  void start(const RouteArgs& args) override;
  void handleLeft(const RouteResult& result) override;

  VideoPage* videoPage() const;
  QToolButton* menuButton() const { return m_actions->menuButton(); }
  QMenu* menu() const;
  QMenu* buildMenu();
  QDialog* openDialog() const;
  void handleMenu(KebabMenu entry);

 Q_SIGNALS:
  void menuHandled(brelo::kx579::KebabMenu entry);

 private:
  QCoro::Task<void> runMenu(KebabMenu entry);

  MainPageController m_controller;
  FamilyTopBarActions* m_actions;
  QVBoxLayout* m_body;
  QPointer<VideoPage> m_video;
  QPointer<QMenu> m_menu;
  QPointer<QDialog> m_dialog;
};

}  // namespace brelo::kx579
