#pragma once
// The link state of every port of a switch as a two-row front panel: odd
// port numbers on top, even below, scrolling sideways with arrow buttons.
#include <QColor>
#include <QList>
#include <QPixmap>
#include <QWidget>

#include "common/json_fwd.h"
#include "data/value_notifier.h"

class QScrollArea;
class QToolButton;

namespace brelo {

inline constexpr const char* kLinkUpImageAsset = "source/images/linkup.png";

// The colour of a port number in the panel (the same whatever the link state).
QColor pickColor(bool linkUp, const Json& port);

class SwitchLinkGraphic : public QWidget {
  Q_OBJECT
 public:
  // `rows` and `flag` are what the pages pass; the panel always has two rows.
  SwitchLinkGraphic(QList<bool> links, const Json& ports, int rows = 2, bool flag = false, QWidget* parent = nullptr);
  ~SwitchLinkGraphic() override;

  // Port indices (from 0) of row 0 (top) or 1 (bottom): 2j + row for every
  // whole pair; an odd count leaves the last port out.
  static QList<int> rowPorts(int linkCount, int row);

  BoolNotifier canScrollLeft{false};
  BoolNotifier canScrollRight{true};
  QToolButton* leftButton() const { return m_left; }
  QToolButton* rightButton() const { return m_right; }
  QScrollArea* panel() const { return m_scroll; }
  // Scrolls one visible width left or right (200 ms, eased).
  void scrollByPage(int direction);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void updateScrollFlags();

  QToolButton* m_left;
  QToolButton* m_right;
  QScrollArea* m_scroll;
};

}  // namespace brelo
