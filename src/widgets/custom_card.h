#pragma once
// The category card of the catalogue pages: title and picture side by side,
// the description below; a click anywhere runs the card's action.
#include <functional>

#include <QPixmap>
#include <QWidget>

#include "data/product_data.h"

namespace brelo {

class CustomCard : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRadius = 15;
  static constexpr int kMargin = 15;
  static constexpr int kBoxWidth = 350;
  static constexpr int kBoxMinHeight = 150;
  // A grid narrower than three whole cards gets narrower boxes, never cards
  // that run over their neighbours.
  static constexpr int kBoxMinWidth = 160;
  static constexpr int kTitlePoints = 20;
  static constexpr int kPictureSpace = 16;
  // A title too wide for its room wraps rather than being cut; only a title
  // longer than two lines ends in an ellipsis (the tool tip holds it whole).
  static constexpr int kTitleMaxLines = 2;

  CustomCard(CategoryItem category, std::function<void()> onTap, QWidget* parent = nullptr);
  const CategoryItem& category() const { return m_category; }
  // Where the title, picture and description go (widget coordinates).
  QRect titleRect() const;
  QRect pictureRect() const;
  QRect descriptionRect() const;
  // The title as drawn: whole when it fits, else wrapped at words onto up to
  // kTitleMaxLines, only the last cut with an ellipsis.
  QStringList titleLines() const;
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QRect box() const;
  int boxWidth(int cardWidth) const;

  CategoryItem m_category;
  std::function<void()> m_onTap;
  QPixmap m_picture;
  bool m_pressed = false;
  bool m_hover = false;
};

}  // namespace brelo
