#pragma once
// An indeterminate circular progress spinner: an arc that turns and grows,
// drawn by itself so it looks the same on every platform style.
#include <QColor>
#include <QWidget>

class QAbstractButton;
class QPainter;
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

// The same arc drawn as a button's icon, turning for as long as this lives
// (a child of the button): a spinner in the icon's place, before the text.
class ButtonSpinner : public QObject {
  Q_OBJECT
 public:
  // `beforeText` false: the arc alone, with no gap after it (a button whose
  // label it stands in for).
  ButtonSpinner(QAbstractButton* button, int diameter, qreal stroke, const QColor& color, bool beforeText = true);

 private:
  void draw(qreal phase);
  QAbstractButton* m_button;
  QVariantAnimation* m_animation;
  QColor m_color;
  int m_diameter;
  qreal m_stroke;
  int m_gap;
};

// A busy button: while `busy`, a small turning arc in place of its label, at
// the size the label gave it; otherwise `label` again.
void showButtonBusy(QAbstractButton* button, bool busy, const QString& label, const QColor& color);

// A busy button that keeps its text (a "Sending…"): while `busy`, the arc
// turns in its icon's place, `diameter` across, and the button is held in
// the theme's busy look; otherwise the arc goes and the caller gives the
// button its icon again.
void showButtonIconBusy(QAbstractButton* button, bool busy, const QColor& color, int diameter, qreal stroke);

// One frame of the spinner's arc in `box`: `phase` runs 0..1 over one turn.
void paintSpinnerArc(QPainter& painter, const QRectF& box, const QColor& color, qreal stroke, qreal phase);

}  // namespace brelo
