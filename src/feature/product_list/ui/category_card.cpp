#include "feature/product_list/ui/category_card.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>

#include "feature/product_list/ui/catalogue_widgets.h"
#include "widgets/theme.h"

namespace brelo {

namespace {
constexpr int kCategoryCardRadius = 15;
constexpr int kCategoryCardMargin = 15;
constexpr int kCategoryCardTitlePoints = 20;
constexpr int kCategoryCardPictureSpace = 16;
constexpr int kCategoryCardDescriptionLines = 6;
// Long titles wrap once rather than lose their end in a narrow grid cell.
constexpr int kCategoryCardTitleLines = 2;
}  // namespace

CategoryCard::CategoryCard(const CategoryItem& category, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_category(category), m_onTap(std::move(onTap)) {
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(kCategoryCardMargin, kCategoryCardMargin, kCategoryCardMargin, kCategoryCardMargin);
  grid->setHorizontalSpacing(0);
  grid->setVerticalSpacing(theme::kSpacingSmall);
  auto* title = new catalogue_ui::ElidedText(category.title, theme::font(kCategoryCardTitlePoints), theme::kOnSurface,
                                             kCategoryCardTitleLines,
                                             Qt::AlignLeft | Qt::AlignVCenter, this);
  auto* pictureBox = new QWidget(this);
  auto* pictureLayout = new QGridLayout(pictureBox);
  pictureLayout->setContentsMargins(kCategoryCardPictureSpace, kCategoryCardPictureSpace / 2, 0, kCategoryCardPictureSpace / 2);
  pictureLayout->addWidget(new catalogue_ui::CataloguePicture(category.image, catalogue_ui::CataloguePicture::Mode::fit,
                                                              16.0 / 9.0, pictureBox));
  auto* description = new catalogue_ui::ElidedText(category.description, theme::font(theme::kBodyMedium),
                                                   theme::withOpacity(theme::kOnSurface, 0.8), kCategoryCardDescriptionLines,
                                                   Qt::AlignLeft, this);
  grid->addWidget(title, 0, 0);
  grid->addWidget(pictureBox, 0, 1);
  grid->addWidget(description, 1, 0, 1, 2);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(0, 1);
  grid->setRowStretch(1, 1);
}

void CategoryCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(underMouse() ? theme::kPrimaryContainer.lighter(130) : theme::kPrimaryContainer);
  p.drawRoundedRect(QRectF(rect()), kCategoryCardRadius, kCategoryCardRadius);
}

void CategoryCard::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap) m_onTap();
  QWidget::mouseReleaseEvent(event);
}

}  // namespace brelo
