#pragma once
// The PoE tab: for one switch at a time, the front-panel picture, the
// favourite ports and a card per port; PoE per port, for all ports, and the
// favourite star.
#include <string>

#include <QList>

#include "feature/devices/kx325/ui/tab_page.h"
#include "widgets/drawn_key.h"

class QAbstractButton;
class QCheckBox;
class QGridLayout;
class QPushButton;
class QTabBar;
class QToolButton;
class QVBoxLayout;

namespace brelo::kx325 {

class SwitchPoeStatusGraphic;

class OperationPage : public TabPage {
  Q_OBJECT
 public:
  OperationPage(DevicePtr device, std::chrono::milliseconds period, QWidget* parent = nullptr);
  ~OperationPage() override;

  QTabBar* switchTabs() const { return m_tabs; }
  QString shownSwitch() const;
  QList<QCheckBox*> cardSwitches() const { return m_cardSwitches; }
  QList<QToolButton*> cardStars() const { return m_cardStars; }
  QList<QCheckBox*> favoriteSwitches() const { return m_favoriteSwitches; }
  QPushButton* allOnButton() const { return m_allOn; }
  QPushButton* allOffButton() const { return m_allOff; }
  SwitchPoeStatusGraphic* picture() const { return m_picture; }
  int gridColumnCount() const { return m_columns; }
  // Whether the cards shown were laid out for a window wider than high.
  bool drawnWide() const { return m_drawnWide; }

 Q_SIGNALS:
  // A PoE request or a store a control started has ended.
  void actionDone();

 protected:
  void redraw() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void runAll(bool on);

  QTabBar* m_tabs;
  QVBoxLayout* m_content;
  SwitchPoeStatusGraphic* m_picture = nullptr;
  QPushButton* m_allOn = nullptr;
  QPushButton* m_allOff = nullptr;
  QList<QCheckBox*> m_cardSwitches;
  QList<QToolButton*> m_cardStars;
  QList<QCheckBox*> m_favoriteSwitches;
  int m_columns = 3;
  bool m_drawnWide = true;
  // What the last rebuild drew, and the state each of its switches showed.
  DrawnKey<std::string> m_drawn;
  QList<bool> m_drawnChecks;
};

}  // namespace brelo::kx325
