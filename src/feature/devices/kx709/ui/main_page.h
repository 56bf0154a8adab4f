#pragma once
// "/MainPageKX709": the screen of one KX-709 installation, a thin widget
// over MainPageController. The navigator's top bar carries the record's
// name, the pending-refresh spinner, the device-editing toggle (Groups tab)
// and the menu; below come the Devices or Groups tab, the "+" for units
// found by discovery and the tab bar.
#include <QDialog>
#include <QList>
#include <QPointer>

#include "feature/devices/kx709/main_page_controller.h"
#include "widgets/shell/controlled_page.h"

class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace brelo::kx709 {

class DevicesPage;
class GroupsPage;

// The sheet of discovered units: "Add All" and one chip per unit.
class DiscoveredUnitsSheet : public QDialog {
  Q_OBJECT
 public:
  DiscoveredUnitsSheet(MainPageController& controller, QWidget* parent = nullptr);
  // Along the bottom of `window`, its full width.
  void placeInWindow(const QWidget* window);
  QPushButton* addAllButton() const { return m_addAll; }
  QList<QPushButton*> chips() const { return m_chips; }

 private:
  QPushButton* m_addAll;
  QList<QPushButton*> m_chips;
};

class MainPage : public ControlledPageOf<MainPageController> {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);
  ~MainPage() override;
  void start(const RouteArgs& args) override;

  QList<QToolButton*> tabButtons() const { return m_tabBar->buttons(); }
  QToolButton* editingToggle() const { return m_editing; }
  QPushButton* addDiscoveredButton() const { return m_addDiscovered; }
  DevicesPage* devicesPage() const;
  GroupsPage* groupsPage() const;
  QMenu* buildMenu() override;
  void handleMenu(KebabMenu value);
  // The sheet of discovered units or the settings page while open.
  QWidget* openSheet() const { return openDialog(); }
  Page* openSettings() const { return m_settings; }

 Q_SIGNALS:
  void menuHandled(brelo::kx709::KebabMenu value);

 private:
  void showTab(int index);
  void syncBars();
  void openSheetOfDiscovered();
  QCoro::Task<void> runSettings();

  QToolButton* m_editing;
  QVBoxLayout* m_body;
  QPointer<QWidget> m_tab;
  FamilyTabBar* m_tabBar;
  QPushButton* m_addDiscovered;
  QPointer<Page> m_settings;
};

}  // namespace brelo::kx709
