#pragma once
// A modal sheet from the bottom of a page: a dimmed backdrop over the page
// (a tap on it closes the sheet) and a panel with a drag handle holding the
// content, at most a given share of the page's height.
#include <QWidget>

namespace brelo {

class RokuBottomSheet : public QWidget {
  Q_OBJECT
 public:
  // The panel's own margin at the sides and the bottom, around the content.
  static constexpr int kPanelMargin = 12;
  // `fill`: the panel takes the whole share; otherwise as much as its content needs.
  RokuBottomSheet(QWidget* host, QWidget* content, double maxHeightShare, bool fill = false);
  QWidget* content() const { return m_content; }
  QWidget* panel() const { return m_panel; }
  void closeSheet();

 Q_SIGNALS:
  void closed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void place();

  QWidget* m_content;
  QWidget* m_panel;
  double m_share;
  bool m_fill;
  bool m_closed = false;
};

}  // namespace brelo
