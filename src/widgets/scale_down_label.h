#pragma once
// A text scaled down to fit its box: drawn in its font when it fits, else in
// the largest smaller size that does (never larger), on up to `maxLines`
// lines wrapped at words. A short box never cuts a name or a heading: it
// reads smaller, whole.
#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace brelo {

class ScaleDownLabel : public QWidget {
  Q_OBJECT
 public:
  explicit ScaleDownLabel(const QString& text = QString(), QWidget* parent = nullptr);

  void setText(const QString& text);
  QString text() const { return m_text; }
  void setMaxLines(int lines);
  int maxLines() const { return m_maxLines; }
  void setAlignment(Qt::Alignment alignment);
  Qt::Alignment alignment() const { return m_alignment; }
  // The text's colour (the palette's window text until set).
  void setTextColour(const QColor& colour);
  QColor textColour() const;

  // The font the text is drawn in at the widget's present size: font()
  // itself when the text fits, else the same font at a smaller size.
  QFont fittedFont() const;
  // The size the text needs for `font` laid out in `width` (word-wrapped
  // onto at most maxLines lines); invalid when it cannot fit that width.
  QSizeF textSize(const QFont& font, double width) const;

  // The text at full size on one line.
  QSize sizeHint() const override;
  // Any box: the text shrinks into it.
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  bool fits(const QFont& font, const QSizeF& box) const;

  QString m_text;
  int m_maxLines = 1;
  Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
  QColor m_colour;
};

}  // namespace brelo
