#pragma once
// One cell of a port grid: a rounded tile with an icon above the port number
// and, when given, a one-line label under it. A tap runs the tap action; a
// press held for the platform's long-press time (or a context-menu request)
// runs the long-press action. A cell without an action ignores that gesture.
#include <functional>

#include <QColor>
#include <QString>
#include <QWidget>

#include "common/async/precise_timer.h"

class QVariantAnimation;

namespace brelo::avbp {

class PortGridCell : public QWidget {
  Q_OBJECT
 public:
  struct Look {
    QColor fill;
    QColor foreground;
    ushort icon = 0;
    QColor border = QColor();  // a 1-pixel outline; none when not valid
    bool operator==(const Look&) const = default;
  };
  // Sizes of the content: corner radius, icon, gap, number, label (pixels).
  struct Metrics {
    int radius, icon, gap, number, label;
  };
  static Metrics metrics(bool compact);
  // Colour changes of a cell that animates them take this long.
  static constexpr int kColourMs = 200;

  PortGridCell(int port, QWidget* parent = nullptr);

  int port() const { return m_port; }
  void setCompact(bool compact);
  bool compact() const { return m_compact; }
  // With `animate` the colours move to the new look over kColourMs.
  void setLook(const Look& look, bool animate = false);
  Look look() const { return m_target; }
  void setLabel(const QString& label);
  QString label() const { return m_label; }
  // A blank label takes no line.
  bool showsLabel() const { return !m_label.trimmed().isEmpty(); }
  void setTapAction(std::function<void()> action) { m_onTap = std::move(action); }
  void setLongPressAction(std::function<void()> action) { m_onLongPress = std::move(action); }
  bool reactsToTap() const { return bool(m_onTap); }
  bool reactsToLongPress() const { return bool(m_onLongPress); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Look shown() const;

  int m_port;
  bool m_compact = false;
  Look m_from;
  Look m_target;
  double m_progress = 1.0;
  QVariantAnimation* m_animation;
  QString m_label;
  std::function<void()> m_onTap;
  std::function<void()> m_onLongPress;
  PreciseTimer m_hold;
  bool m_pressed = false;
  bool m_held = false;
};

}  // namespace brelo::avbp
