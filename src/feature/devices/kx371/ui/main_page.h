#pragma once
// "/MainPageKX574" and "/MainPageKX371": the mixer's screen, a thin widget
// over MainPageController. The body is the routing matrix or one group page,
// chosen on the bottom bar ("Matrix", then a tab per group); the menu holds
// the device functions the user lock allows. This file also holds the
// command-set dialog and the input volume dialog.
#include <QDialog>
#include <QList>
#include <QPointer>

#include "feature/devices/kx371/main_page_controller.h"
#include "widgets/shell/controlled_page.h"

class QCheckBox;
class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace brelo::kx371 {

class GroupPage;
class LevelControl;
class LevelEdit;
class LevelSlider;
class RoutingPage;

class CmdSetModal : public QDialog {
  Q_OBJECT
 public:
  CmdSetModal(std::shared_ptr<Device> device, QWidget* parent = nullptr);
  QCheckBox* toggle() const { return m_switch; }

 private:
  std::shared_ptr<Device> m_device;
  QCheckBox* m_switch;
};

// One input's upright volume control of the input volume dialog.
class InputVolumeControl : public QWidget {
  Q_OBJECT
 public:
  InputVolumeControl(std::shared_ptr<Device> device, QString key, QPointer<PageContext> context, QWidget* parent = nullptr);
  LevelControl* control() const { return m_control; }
  LevelEdit* box() const { return m_box; }
  LevelSlider* slider() const { return m_slider; }

 private:
  LevelControl* m_control;
  LevelEdit* m_box;
  LevelSlider* m_slider;
};

class InputVolModal : public QDialog {
  Q_OBJECT
 public:
  InputVolModal(std::shared_ptr<Device> device, QPointer<PageContext> context, QWidget* parent = nullptr);
  const QList<InputVolumeControl*>& controls() const { return m_controls; }
  QPushButton* closeButton() const { return m_close; }

 private:
  QList<InputVolumeControl*> m_controls;
  QPushButton* m_close;
};

class MainPage : public ControlledPageOf<MainPageController> {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);
  ~MainPage() override;
  void start(const RouteArgs& args) override;

  RoutingPage* routingPage() const;
  GroupPage* groupPage() const;
  const QList<QToolButton*>& tabs() const { return m_tabs; }
  QMenu* buildMenu() override;
  void handleMenu(KebabMenu value);

 Q_SIGNALS:
  void menuHandled(brelo::kx371::KebabMenu value);
  void bodyChanged();

 private:
  void showBody();
  void rebuildTabs();
  QCoro::Task<void> runMenu(KebabMenu value);

  QVBoxLayout* m_column;
  QWidget* m_bodyHost;
  QVBoxLayout* m_body;
  QWidget* m_tabBar;
  QHBoxLayout* m_tabRow;
  QList<QToolButton*> m_tabs;
  QString m_viewKey;
  QPointer<RoutingPage> m_routing;
  QPointer<GroupPage> m_group;
};

}  // namespace brelo::kx371
