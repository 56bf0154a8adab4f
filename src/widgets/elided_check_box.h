#pragma once
// A check box whose one-line text is cut with an ellipsis at its width, so a
// long port name in a narrow list never clips mid-letter; text() stays whole.
#include <QCheckBox>

namespace brelo {

class ElidedCheckBox : public QCheckBox {
 public:
  explicit ElidedCheckBox(const QString& text, QWidget* parent = nullptr);
  // The box and a few letters: narrower than that, nothing is readable.
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace brelo
