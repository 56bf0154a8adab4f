#include "feature/demo/ui/demo_device_tile.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/app_paths.h"
#include "common/async/start_detached.h"
#include "feature/demo/home_page_demo_controller.h"
#include "widgets/theme.h"

namespace brelo {

namespace {
constexpr int kDemoTileRadius = 10;
constexpr int kDemoTileMinHeight = 64;
constexpr int kDemoTilePictureLeft = 12;
constexpr int kDemoTilePictureWidth = 80;
constexpr int kDemoTileRemoteBoxHeight = 48;
constexpr int kDemoTileButtonWidth = 64;
constexpr int kDemoTileButtonInset = 12;
// The card sits in its list slot with a little room above and below.
constexpr int kDemoTileCardGap = 4;
constexpr const char* kDemoTileRemoteCategory = "Remote";
constexpr const char* kDemoTileKxPrefix = "KX-";

bool demoShowsKx(const QString& kxId) {
  bool ok = false;
  const int n = kxId.toInt(&ok);
  return ok && n >= 0;
}

QLabel* demoTileLabel(const QString& text, int points, const QColor& colour, Qt::Alignment align) {
  auto* label = new QLabel(text);
  label->setFont(theme::font(points));
  label->setAlignment(align | Qt::AlignVCenter);
  label->setWordWrap(true);
  label->setMaximumHeight(QFontMetrics(label->font()).height() * 2);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, colour);
  label->setPalette(p);
  return label;
}

QPixmap demoIconCanvas() {
  QPixmap pm(48, 48);
  pm.fill(Qt::transparent);
  return pm;
}

}  // namespace

DemoDeviceTile::DemoDeviceTile(const DeviceItem& item, HomePageDemoController* controller, PageContext* context,
                               QWidget* parent)
    : QWidget(parent), m_item(item), m_controller(controller), m_context(context) {
  const ProductItem* product = controller ? controller->lookupProduct(item) : nullptr;
  m_hasProduct = product != nullptr;
  if (!product) return;  // an empty slot
  setMinimumHeight(kDemoTileMinHeight);
  setCursor(Qt::PointingHandCursor);
  m_remote = product->category == QLatin1String(kDemoTileRemoteCategory);
  if (!product->image.isEmpty()) m_picture.load(Assets::path(product->image));

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kDemoTilePictureLeft + kDemoTilePictureWidth + theme::kSpacingSmall, 0, 0, 0);
  row->setSpacing(0);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addStretch(1);
  auto* top = new QHBoxLayout;
  top->setSpacing(theme::kSpacingSmall);
  const QColor dim = theme::withOpacity(theme::kOnSurface, 0.8);
  const QString designation =
      demoShowsKx(item.kxId) ? QLatin1String(kDemoTileKxPrefix) + item.kxId : product->modelName;
  top->addWidget(demoTileLabel(product->modelName, theme::kLabelSmall, dim, Qt::AlignLeft), 3);
  top->addWidget(demoTileLabel(designation, theme::kLabelSmall, dim, Qt::AlignRight), 2);
  texts->addLayout(top);
  texts->addWidget(demoTileLabel(product->displayName, theme::kTitleSmall, theme::kOnSurface, Qt::AlignLeft));
  texts->addStretch(1);
  row->addLayout(texts, 1);

  auto* buttonBox = new QWidget(this);
  buttonBox->setFixedWidth(kDemoTileButtonWidth);
  auto* buttonLayout = new QHBoxLayout(buttonBox);
  buttonLayout->setContentsMargins(kDemoTileButtonInset, 0, 0, 0);
  m_details = new QToolButton(buttonBox);
  m_details->setAutoRaise(true);
  m_details->setIcon(demoArticleIcon(dim));
  m_details->setIconSize(QSize(24, 24));
  m_details->setToolTip(QString::fromLatin1(demo_text::kDetails));
  m_details->setCursor(Qt::PointingHandCursor);
  buttonLayout->addWidget(m_details);
  row->addWidget(buttonBox);
  connect(m_details, &QToolButton::clicked, this, [this] {
    if (m_controller) startDetached(m_controller->onPressed(m_item), QStringLiteral("demo details"));
  });
}

void DemoDeviceTile::paintEvent(QPaintEvent*) {
  if (!m_hasProduct) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath card;
  const QRect cardRect = rect().adjusted(0, kDemoTileCardGap, 0, -kDemoTileCardGap);
  card.addRoundedRect(QRectF(cardRect), kDemoTileRadius, kDemoTileRadius);
  p.setClipPath(card);
  p.fillPath(card, theme::kPrimaryContainer);
  const QRect slot(kDemoTilePictureLeft, cardRect.top(), kDemoTilePictureWidth, cardRect.height());
  if (m_picture.isNull()) {
    // A neutral picture sign in place of a missing image.
    const QColor glyph = theme::withOpacity(theme::kOnSurface, 0.35);
    const QRectF frame(slot.left() + 16, slot.center().y() - 16, 48, 32);
    p.setPen(QPen(glyph, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame, 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(glyph);
    p.drawEllipse(QPointF(frame.left() + 13, frame.top() + 10), 3.5, 3.5);
    QPainterPath hill;
    hill.moveTo(frame.left() + 6, frame.bottom() - 5);
    hill.lineTo(frame.left() + 22, frame.top() + 13);
    hill.lineTo(frame.left() + 30, frame.top() + 21);
    hill.lineTo(frame.left() + 35, frame.top() + 16);
    hill.lineTo(frame.right() - 6, frame.bottom() - 5);
    hill.closeSubpath();
    p.drawPath(hill);
    return;
  }
  if (m_remote) {
    QSizeF size = m_picture.size();
    size.scale(QSizeF(kDemoTilePictureWidth, kDemoTileRemoteBoxHeight), Qt::KeepAspectRatio);
    const QRectF target(slot.center().x() - size.width() / 2, slot.center().y() - size.height() / 2, size.width(),
                        size.height());
    p.drawPixmap(target, m_picture, QRectF(m_picture.rect()));
  } else {
    const double h = kDemoTilePictureWidth * double(m_picture.height()) / std::max(1, m_picture.width());
    p.setClipRect(slot, Qt::IntersectClip);
    p.drawPixmap(QRectF(slot.left(), slot.top(), kDemoTilePictureWidth, h), m_picture, QRectF(m_picture.rect()));
  }
}

void DemoDeviceTile::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  if (!m_hasProduct || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
  if (m_controller) startDetached(m_controller->openAndReload(m_context, m_item), QStringLiteral("open demo device"));
}

QIcon demoArticleIcon(const QColor& colour) {
  QPixmap pm = demoIconCanvas();
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colour, 3.5));
  p.drawRoundedRect(QRectF(8, 6, 32, 36), 3, 3);
  p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(15, 16), QPointF(33, 16));
  p.drawLine(QPointF(15, 24), QPointF(33, 24));
  p.drawLine(QPointF(15, 32), QPointF(27, 32));
  return QIcon(pm);
}

QIcon demoReaderIcon(const QColor& colour) {
  QPixmap pm = demoIconCanvas();
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colour, 3.5));
  p.drawRoundedRect(QRectF(5, 9, 38, 30), 3, 3);
  p.drawLine(QPointF(24, 9), QPointF(24, 39));
  p.setPen(QPen(colour, 2.5, Qt::SolidLine, Qt::FlatCap));
  for (int y : {17, 24, 31}) p.drawLine(QPointF(29, y), QPointF(38, y));
  return QIcon(pm);
}

QIcon demoInfoIcon(const QColor& colour) {
  QPixmap pm = demoIconCanvas();
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colour, 3.5));
  p.drawEllipse(QPointF(24, 24), 18, 18);
  p.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(24, 22), QPointF(24, 33));
  p.drawPoint(QPointF(24, 15));
  return QIcon(pm);
}

}  // namespace brelo
