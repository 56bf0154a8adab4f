#include "widgets/stream/stream_full_screen_view.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QGraphicsDropShadowEffect>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include "widgets/icon_font.h"
#include "widgets/theme.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"

namespace brelo {

namespace stream_full_screen_detail {

inline const QColor kLiveBadgeFill = theme::kRed;
constexpr const char* kCloseTip = "Close";
constexpr int kCloseIcon = 24;
constexpr int kLiveIcon = 16;
constexpr int kLivePadH = 8, kLivePadV = 3, kLiveGap = 4, kLiveRadius = 4;
constexpr double kTopShade = 0.8;
constexpr int kTitleSize = 20;
constexpr int kTopBarHeight = 64;
constexpr int kBadgeGap = 8;
constexpr int kTitleShadowBlur = 8;

// The bar's backdrop: dark at the top edge, clear at the bottom.
class TopBar : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QLinearGradient shade(0, 0, 0, height());
    QColor dark(Qt::black);
    dark.setAlphaF(kTopShade);
    shade.setColorAt(0, dark);
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(rect(), shade);
  }
};

// The red badge: a white play icon and the bold white text (the label's own).
class LiveBadge : public QLabel {
 public:
  LiveBadge(const QString& text, QWidget* parent) : QLabel(text, parent) {}
  QSize sizeHint() const override {
    const QFontMetrics fm(font());
    return {2 * kLivePadH + kLiveIcon + kLiveGap + fm.horizontalAdvance(text()),
            2 * kLivePadV + std::max(kLiveIcon, fm.height())};
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kLiveBadgeFill);
    p.drawRoundedRect(QRectF(rect()), kLiveRadius, kLiveRadius);
    const QRect icon(kLivePadH, (height() - kLiveIcon) / 2, kLiveIcon, kLiveIcon);
    p.setPen(Qt::white);
    p.setFont(iconFont(kLiveIcon));
    p.drawText(icon, Qt::AlignCenter, QString(QChar(kIconPlayArrow)));
    p.setFont(font());
    p.drawText(QRect(icon.right() + 1 + kLiveGap, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, text());
  }
};

}  // namespace stream_full_screen_detail
using namespace stream_full_screen_detail;

StreamFullScreenView::StreamFullScreenView(const QString& title, QWidget* parent) : QDialog(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_TranslucentBackground);
  setWindowFlag(Qt::FramelessWindowHint);
  setWindowTitle(title);
  setContentsMargins(0, 0, 0, 0);

  m_topBar = new TopBar(this);
  m_topBar->setObjectName(QStringLiteral("streamViewTopBar"));
  auto* row = new QHBoxLayout(m_topBar);
  row->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall);
  m_title = new QLabel(title, m_topBar);
  m_title->setObjectName(QStringLiteral("streamViewTitle"));
  m_title->setFont(theme::font(kTitleSize, true));
  m_title->setStyleSheet(QStringLiteral("color:white;background:transparent;"));
  m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The shade fades out within the bar; a shadow keeps the white title readable over a bright picture.
  auto* shadow = new QGraphicsDropShadowEffect(m_title);
  shadow->setBlurRadius(kTitleShadowBlur);
  shadow->setOffset(0, 1);
  shadow->setColor(Qt::black);
  m_title->setGraphicsEffect(shadow);
  row->addWidget(m_title, 1);
  m_close = new QToolButton(m_topBar);
  m_close->setObjectName(QStringLiteral("streamViewClose"));
  m_close->setIcon(glyphIcon(kIconClose, Qt::white, kCloseIcon));
  m_close->setIconSize(QSize(kCloseIcon, kCloseIcon));
  m_close->setToolTip(QLatin1String(kCloseTip));
  m_close->setAutoRaise(true);
  m_close->setStyleSheet(QStringLiteral("QToolButton{color:white;background:transparent;border:none;padding:4px;}"));
  connect(m_close, &QToolButton::clicked, this, &QDialog::close);
  row->addWidget(m_close);

  m_live = new LiveBadge(QLatin1String(kStreamLiveText), this);
  m_live->setObjectName(QStringLiteral("streamViewLive"));
  m_live->setFont(theme::font(theme::kLabelMedium, true));
  m_live->setAttribute(Qt::WA_TransparentForMouseEvents);
  place();
}

void StreamFullScreenView::setPlayer(QWidget* player) {
  if (m_player == player) return;
  delete m_player;
  m_player = player;
  if (!player) return;
  player->setParent(this);
  player->setAttribute(Qt::WA_TransparentForMouseEvents);
  player->show();
  place();
}

void StreamFullScreenView::setLive(bool live) { m_live->setHidden(!live); }

void StreamFullScreenView::openFullScreen() {
  setWindowState(windowState() | Qt::WindowFullScreen);
  open();
}

void StreamFullScreenView::place() {
  if (m_player) {
    m_player->setGeometry(rect());
    m_player->lower();
  }
  m_topBar->setGeometry(0, 0, width(), kTopBarHeight);
  m_topBar->raise();
  m_live->adjustSize();
  m_live->move(width() - m_live->width() - theme::kSpacing, kTopBarHeight + kBadgeGap);
  m_live->raise();
}

void StreamFullScreenView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
}

void StreamFullScreenView::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  place();
}

void StreamFullScreenView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    close();
    return;
  }
  QDialog::mouseReleaseEvent(event);
}

}  // namespace brelo
