#pragma once
// A label that shows as much of its text as its width allows, on one line
// or on up to `maxLines` lines, the last cut with an ellipsis (the whole text
// in its tool tip), so a long port name or port list never clips mid-letter.
#include <QLabel>

namespace brelo {

class ElidedLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ElidedLabel(QWidget* parent = nullptr);
  ElidedLabel(const QString& text, QWidget* parent);
  void setFullText(const QString& text);
  // More than one line: the text wraps at word boundaries, or anywhere
  // inside a word too long for a line.
  void setMaxLines(int lines);
  QString fullText() const { return m_full; }
  QSize minimumSizeHint() const override;
  // What the whole text needs, however much of it is shown now: a label once
  // cut keeps asking for its full width, so it grows back when room comes.
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void refit();
  QString m_full;
  int m_maxLines = 1;
};

}  // namespace brelo
