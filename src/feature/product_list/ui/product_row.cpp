#include "feature/product_list/ui/product_row.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "feature/product_list/product_list_controller.h"
#include "feature/product_list/ui/catalogue_widgets.h"
#include "widgets/theme.h"

namespace brelo {

namespace {
constexpr int kProductRowRadius = 10;
constexpr double kProductRowPictureShare = 0.30;
constexpr double kProductRowGapShare = 0.02;
constexpr int kProductRowRemoteInset = 10;
constexpr int kProductRowTallHeight = 100;
constexpr int kProductRowManualSize = 40;
}  // namespace

QString productDebugText(const ProductItem& p) {
  return QStringLiteral("ProductItem(id: %1, modelName: %2, kxId: %3, kxIdAlt: %4, displayName: %5, category: %6, "
                        "haspass: %7, totalPortNum: %8, totalModeNum: %9, mainActivity: %10, addActivity: %11, "
                        "editActivity: %12, image: %13, data: %14)")
      .arg(p.id)
      .arg(p.modelName, p.kxId, p.kxIdAlt, p.displayName, p.category)
      .arg(p.haspass ? QStringLiteral("true") : QStringLiteral("false"))
      .arg(p.totalPortNum)
      .arg(p.totalModeNum)
      .arg(p.mainActivity, p.addActivity, p.editActivity, p.image, p.data);
}

ProductRow::ProductRow(const ProductItem& product, ProductListController* controller, QWidget* parent)
    : QWidget(parent), m_product(product), m_controller(controller), m_pictureSlot(new QWidget(this)) {
  setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(theme::kSpacingSmall, 0, theme::kSpacingSmall / 2, 0);
  row->setSpacing(0);

  const bool remote = product.category == QLatin1String(product_list_text::kRemoteCategory);
  auto* pictureLayout = new QGridLayout(m_pictureSlot);
  pictureLayout->setContentsMargins(0, remote ? kProductRowRemoteInset : 0, 0, remote ? kProductRowRemoteInset : 0);
  pictureLayout->addWidget(new catalogue_ui::CataloguePicture(
      product.image, remote ? catalogue_ui::CataloguePicture::Mode::fit : catalogue_ui::CataloguePicture::Mode::fill,
      remote ? 3.0 / 4.0 : 16.0 / 9.0, m_pictureSlot));
  m_pictureSlot->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(m_pictureSlot);
  row->addSpacing(0);

  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  texts->addStretch(1);
  const bool maker = ProductListController::hasProductManual(product.kxId);
  if (maker) {
    auto* top = new QHBoxLayout;
    top->setSpacing(theme::kSpacingSmall);
    top->addWidget(new catalogue_ui::ElidedText(product.modelName, theme::font(theme::kTitleSmall),
                                                theme::kOnPrimaryContainer, 1, Qt::AlignLeft | Qt::AlignVCenter),
                   1);
    m_kxLine = new catalogue_ui::ElidedText(QLatin1String(product_list_text::kKxPrefix) + product.kxId,
                                            theme::font(theme::kBodySmall), theme::kOnPrimaryContainer, 1,
                                            Qt::AlignRight | Qt::AlignVCenter);
    top->addWidget(m_kxLine, 1);
    texts->addLayout(top);
  }
  m_displayName = new catalogue_ui::ElidedText(product.displayName, theme::font(theme::kBodyMedium), theme::kOnSurface,
                                               2, Qt::AlignLeft);
  texts->addWidget(m_displayName);
  texts->addStretch(1);
  row->addLayout(texts, 1);

  if (maker) {
    m_manual = new QToolButton(this);
    m_manual->setIcon(catalogue_ui::articleIcon(theme::kOnPrimaryContainer));
    m_manual->setIconSize(QSize(24, 24));
    m_manual->setFixedSize(kProductRowManualSize, kProductRowManualSize);
    m_manual->setAutoRaise(true);
    m_manual->setCursor(Qt::PointingHandCursor);
    connect(m_manual, &QToolButton::clicked, this, [this] {
      if (!m_controller) return;
      startDetached(m_controller->openMenu(m_product.kxId, m_product.modelName), QStringLiteral("open manual"));
    });
    row->addWidget(m_manual, 0, Qt::AlignVCenter);
  }
}

void ProductRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_pictureSlot->setFixedWidth(int(width() * kProductRowPictureShare));
  if (auto* row = qobject_cast<QHBoxLayout*>(layout())) {
    if (QLayoutItem* gap = row->itemAt(1); gap && gap->spacerItem())
      gap->spacerItem()->changeSize(int(width() * kProductRowGapShare), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    row->invalidate();
  }
  m_displayName->setMaxLines(height() > kProductRowTallHeight ? 3 : 2);
}

void ProductRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(theme::kPrimaryContainer);
  p.drawRoundedRect(QRectF(rect()), kProductRowRadius, kProductRowRadius);
}

void ProductRow::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
  debugLog(productDebugText(m_product));
  if (m_controller) m_controller->selectProduct(m_product);
}

}  // namespace brelo
