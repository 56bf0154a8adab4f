#pragma once
// A one-line label that shows as much of its text as its width allows, cut
// with an ellipsis (the whole text in its tool tip), so a long port name or
// port list never clips mid-letter.
#include <QLabel>

namespace brelo {

class ElidedLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ElidedLabel(QWidget* parent = nullptr);
  ElidedLabel(const QString& text, QWidget* parent);
  void setFullText(const QString& text);
  QString fullText() const { return m_full; }
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void refit();
  QString m_full;
};

}  // namespace brelo
