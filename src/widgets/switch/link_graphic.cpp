#include "widgets/switch/link_graphic.h"

#include <QEasingCurve>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include "common/app_paths.h"
#include "common/json.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/page_controls/control_style.h"
#include "widgets/theme.h"

namespace brelo {

namespace {

constexpr int kLinkCell = 40;
constexpr int kLinkArrowIcon = 28;
constexpr int kLinkScrollMs = 200;

// The port picture, tinted; a drawn port when the picture is not shipped.
QPixmap linkPicture(const QColor& tint) {
  QPixmap shipped;
  const QString path = Assets::path(QString::fromLatin1(kLinkUpImageAsset));
  if (!QPixmapCache::find(path, &shipped) && shipped.load(path)) QPixmapCache::insert(path, shipped);
  QPixmap pm(kLinkCell - 4, kLinkCell - 4);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  if (!shipped.isNull()) {
    const QPixmap scaled = shipped.scaled(pm.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    p.drawPixmap((pm.width() - scaled.width()) / 2, (pm.height() - scaled.height()) / 2, scaled);
  } else {
    // An RJ45 socket: the body with the latch notch below.
    QPainterPath body;
    const QRectF r(3, 4, pm.width() - 6, pm.height() - 10);
    body.addRoundedRect(r, 3, 3);
    QPainterPath notch;
    notch.addRect(QRectF(r.center().x() - r.width() / 6, r.bottom() - 6, r.width() / 3, 6));
    p.fillPath(body.subtracted(notch), Qt::black);
  }
  p.setCompositionMode(QPainter::CompositionMode_SourceIn);
  p.fillRect(pm.rect(), tint);
  return pm;
}

class LinkCell : public QWidget {
 public:
  LinkCell(int port, bool up, QColor numberColor, QWidget* parent = nullptr)
      : QWidget(parent), m_port(port), m_up(up), m_numberColor(std::move(numberColor)) {
    setFixedSize(kLinkCell, kLinkCell);
    setAccessibleName(QString::number(port));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawPixmap(2, 2, linkPicture(m_up ? controls::kLinkUpGreen : controls::kLinkDownGrey));
    p.setFont(theme::font(12));
    p.setPen(m_numberColor);
    p.drawText(rect(), Qt::AlignCenter, QString::number(m_port));
  }

 private:
  int m_port;
  bool m_up;
  QColor m_numberColor;
};

QToolButton* linkArrow(Qt::ArrowType arrow) {
  auto* b = new QToolButton;
  // The icon font's chevron, white, and dimmed while it cannot scroll.
  const ushort glyph = arrow == Qt::LeftArrow ? kIconChevronLeft : kIconChevronRight;
  QIcon icon;
  icon.addPixmap(glyphIcon(glyph, Qt::white, kLinkArrowIcon).pixmap(kLinkArrowIcon, kLinkArrowIcon), QIcon::Normal);
  icon.addPixmap(glyphIcon(glyph, theme::withOpacity(theme::kOnSurface, 0.25), kLinkArrowIcon).pixmap(kLinkArrowIcon, kLinkArrowIcon),
                 QIcon::Disabled);
  b->setIcon(icon);
  b->setIconSize(QSize(kLinkArrowIcon, kLinkArrowIcon));
  b->setAutoRaise(true);
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet(QStringLiteral("QToolButton { border: none; }"));
  b->setFixedSize(28, 2 * kLinkCell);
  return b;
}

}  // namespace

QColor pickColor(bool linkUp, const Json& port) {
  Q_UNUSED(linkUp);
  Q_UNUSED(port);
  return theme::kOnPrimaryContainer;
}

QList<int> SwitchLinkGraphic::rowPorts(int linkCount, int row) {
  QList<int> out;
  for (int j = 0; j < linkCount / 2; ++j) out << 2 * j + row;
  return out;
}

SwitchLinkGraphic::SwitchLinkGraphic(QList<bool> links, const Json& ports, int rows, bool flag, QWidget* parent)
    : QWidget(parent), m_left(linkArrow(Qt::LeftArrow)), m_right(linkArrow(Qt::RightArrow)), m_scroll(new QScrollArea) {
  Q_UNUSED(rows);
  Q_UNUSED(flag);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(2);
  layout->addWidget(m_left);
  layout->addWidget(m_scroll, 1);
  layout->addWidget(m_right);

  auto* cells = new QWidget;
  auto* grid = new QGridLayout(cells);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(2);
  const int count = static_cast<int>(links.size());
  for (int r = 0; r < 2; ++r) {
    const QList<int> row = rowPorts(count, r);
    for (qsizetype j = 0; j < row.size(); ++j) {
      const int i = row[j];
      const std::string key = std::to_string(i + 1);
      const Json port = (ports.is_object() && ports.contains(key)) ? ports.at(key) : Json();
      grid->addWidget(new LinkCell(i + 1, links[i], pickColor(links[i], port)), r, static_cast<int>(j));
    }
  }
  m_scroll->setWidget(cells);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scroll->setAlignment(Qt::AlignCenter);
  m_scroll->setFixedHeight(2 * kLinkCell + 2);
  m_scroll->viewport()->setAutoFillBackground(false);
  cells->setAutoFillBackground(false);

  QScrollBar* bar = m_scroll->horizontalScrollBar();
  connect(bar, &QScrollBar::valueChanged, this, &SwitchLinkGraphic::updateScrollFlags);
  connect(bar, &QScrollBar::rangeChanged, this, &SwitchLinkGraphic::updateScrollFlags);
  connect(&canScrollLeft, &BoolNotifier::changed, m_left, &QWidget::setEnabled);
  connect(&canScrollRight, &BoolNotifier::changed, m_right, &QWidget::setEnabled);
  m_left->setEnabled(canScrollLeft.value());
  m_right->setEnabled(canScrollRight.value());
  connect(m_left, &QToolButton::clicked, this, [this] { scrollByPage(-1); });
  connect(m_right, &QToolButton::clicked, this, [this] { scrollByPage(1); });
}

SwitchLinkGraphic::~SwitchLinkGraphic() = default;

void SwitchLinkGraphic::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // After the first frame the range is known.
  QTimer::singleShot(0, this, &SwitchLinkGraphic::updateScrollFlags);
}

void SwitchLinkGraphic::updateScrollFlags() {
  const QScrollBar* bar = m_scroll->horizontalScrollBar();
  if (bar->maximum() == bar->minimum()) {
    canScrollLeft.setValue(false);
    canScrollRight.setValue(false);
    return;
  }
  canScrollLeft.setValue(bar->value() != bar->minimum());
  canScrollRight.setValue(bar->value() != bar->maximum());
}

void SwitchLinkGraphic::scrollByPage(int direction) {
  QScrollBar* bar = m_scroll->horizontalScrollBar();
  const int target = std::clamp(bar->value() + direction * m_scroll->viewport()->width(), bar->minimum(), bar->maximum());
  auto* anim = new QPropertyAnimation(bar, "value", this);
  anim->setDuration(kLinkScrollMs);
  anim->setEasingCurve(QEasingCurve::InOutQuad);
  anim->setStartValue(bar->value());
  anim->setEndValue(target);
  anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void SwitchLinkGraphic::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath box;
  box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
  p.fillPath(box, theme::withOpacity(Qt::white, 0.10));
  p.setPen(QPen(theme::withOpacity(Qt::black, 0.54), 1));
  p.drawPath(box);
}

}  // namespace brelo
