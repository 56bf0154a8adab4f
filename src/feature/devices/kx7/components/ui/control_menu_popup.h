#pragma once
// The menu a runtime control opens (dropdown lists, the labelled dropdown's
// values, a popup menu's actions): a panel of entries over the control's
// window, on a transparent layer that takes a press outside the panel as
// dismissal. It follows nothing: a resize of the window dismisses it.
#include <optional>

#include <QCoroTask>
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include "feature/devices/kx7/components/control_menu.h"

namespace brelo::kx7 {

class RuntimeControlItem;

class ControlMenuPopup : public QWidget {
  Q_OBJECT
 public:
  struct Look {
    QColor background;
    QColor text;
    QFont font;
    double entryHeight = 48.0;
  };

  // Covers `window`; the panel at `panel` (window coordinates).
  ControlMenuPopup(QWidget* window, const QRectF& panel, QStringList entries, int selectedIndex, Look look);
  ~ControlMenuPopup() override;

  QRect panelRect() const { return m_panel; }
  const QStringList& entries() const { return m_entries; }
  // The entry's box in window coordinates (scrolled into view first).
  QRect entryRect(int index);
  // Closes the menu with that entry, or dismisses it (out of range).
  void choose(int index);
  void dismiss();
  bool isFinished() const { return m_finished; }
  std::optional<int> result() const { return m_result; }

 Q_SIGNALS:
  void finished();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int entryAt(const QPoint& point) const;
  void finish(std::optional<int> result);
  double maxScroll() const;

  QRect m_panel;
  QStringList m_entries;
  int m_selected = -1;
  Look m_look;
  double m_scroll = 0.0;
  int m_pressedEntry = -1;
  bool m_finished = false;
  std::optional<int> m_result;
};

// Opens the menu `request` asks for at `item` and completes with the chosen
// entry; none when it was dismissed, its window went, or the item is not on
// screen.
QCoro::Task<std::optional<int>> openControlMenu(QPointer<RuntimeControlItem> item, MenuRequest request);
// The opener the item's logic calls.
MenuOpener menuOpenerFor(RuntimeControlItem* item);
// The menu currently open over `window`, if any (tests pick entries here).
ControlMenuPopup* openControlMenuIn(QWidget* window);

}  // namespace brelo::kx7
