#pragma once
// A push button whose text wraps onto further lines when its row is
// narrower than the text, so a long label never sets the width of a narrow
// column; the text stays whole.
#include <QPushButton>

namespace brelo {

class WrappingPushButton : public QPushButton {
 public:
  explicit WrappingPushButton(const QString& text, QWidget* parent = nullptr);

  // As narrow as the longest word.
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // What the style adds around the text, across and down.
  QSize chrome() const;
};

}  // namespace brelo
