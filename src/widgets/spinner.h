#pragma once
// An indeterminate circular progress spinner: an arc that turns and grows,
// drawn by itself so it looks the same on every platform style.
#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace brelo {

class CircularSpinner : public QWidget {
  Q_OBJECT
 public:
  explicit CircularSpinner(QWidget* parent = nullptr, int diameter = 36, qreal stroke = 4.0);
  void setColor(const QColor& color);
  QColor color() const { return m_color; }
  qreal strokeWidth() const { return m_stroke; }
  // True while the arc is turning (only while shown).
  bool spinning() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QVariantAnimation* m_animation;
  QColor m_color;
  int m_diameter;
  qreal m_stroke;
  qreal m_phase = 0;  // 0..1 over one turn
};

}  // namespace brelo
