#include "feature/tools/av_bulk_provision/ui/widgets/av_ip_link.h"

#include <algorithm>

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleHints>
#include <QTimer>
#include <QVBoxLayout>

#include "common/async/precise_timer.h"
#include "common/device_driver.h"
#include "feature/tools/av_bulk_provision/ui/widgets/leaf_view_style.h"
#include "widgets/icon_names.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/theme.h"

namespace brelo::avbp {

namespace ip_link_detail {

AvIpWebLink::Launcher defaultLauncher() {
  return [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

AvIpWebLink::Launcher& launcher() {
  static AvIpWebLink::Launcher current = defaultLauncher();
  return current;
}

QFont styleFont(const AvIpLinkStyle& style) { return style.font.value_or(theme::font(theme::kBodySmall)); }

QLabel* plainLabel(const QString& text, const AvIpLinkStyle& style, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setFont(styleFont(style));
  if (style.colour) label->setStyleSheet(QStringLiteral("color: %1;").arg(style.colour->name(QColor::HexArgb)));
  return label;
}

// Words with the blanks that follow them, blanks made non-breaking so a
// label keeps them; leading blanks come as a piece of their own.
QStringList wordsOf(const QString& text) {
  QStringList out;
  QString word;
  bool inBlank = false;
  for (const QChar ch : text) {
    const bool blank = ch.isSpace();
    if (!blank && inBlank && !word.isEmpty()) {
      out.append(word);
      word.clear();
    }
    word.append(blank ? QChar(0x00A0) : ch);
    inBlank = blank;
  }
  if (!word.isEmpty()) out.append(word);
  return out;
}

}  // namespace ip_link_detail

void AvIpWebLink::setLauncher(Launcher value) { ip_link_detail::launcher() = std::move(value); }
void AvIpWebLink::resetLauncher() { ip_link_detail::launcher() = ip_link_detail::defaultLauncher(); }

void AvIpWebLink::open(PageContext* context, const QString& ip) {
  const std::optional<QUrl> uri = AvEndpointWebUrls::httpUri(ip);
  if (!uri || !AvEndpointWebUrls::isSafeToOpen(*uri)) return;
  const QPointer<PageContext> guard(context);
  const AvIpWebLink::Launcher& launch = ip_link_detail::launcher();
  const bool opened = launch && launch(*uri);
  if (!opened && isMounted(guard)) guard->showMessage(QString::fromUtf8(ip_link_text::kCouldNotOpen) + uri->toString());
}

void AvIpWebLink::copyIp(PageContext* context, const QString& ip) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(ip);
  if (context && context->mounted())
    context->showMessage(QString::fromUtf8(ip_link_text::kCopied) + ip, ip_link_text::kCopiedMessageMs);
}

AvIpLink::AvIpLink(QString ip, AvIpLinkStyle style, bool showIcon, int iconSize, QWidget* parent)
    : QWidget(parent),
      m_ip(std::move(ip)),
      m_style(std::move(style)),
      m_link(AvEndpointWebUrls::isLaunchable(m_ip)),
      m_showIcon(showIcon),
      m_iconSize(iconSize) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAccessibleName(m_ip);
  if (!m_link) return;
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  setToolTip(QString::fromUtf8(ip_link_text::kOpenTooltip) + m_ip);
  m_hold = new PreciseTimer(this);
  m_hold->setSingleShot(true);
  m_hold->setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
  connect(m_hold, &QTimer::timeout, this, [this] {
    m_held = true;
    AvIpWebLink::copyIp(leaf_style::pageContextOf(this), m_ip);
  });
}

QFont AvIpLink::textFont() const {
  QFont f = ip_link_detail::styleFont(m_style);
  if (!m_link) return f;
  QFont mono = leaf_style::monospace(f.pointSize() > 0 ? f.pointSize() : theme::kBodySmall);
  mono.setBold(f.bold());
  return mono;
}

QSize AvIpLink::sizeHint() const {
  const QFontMetrics fm(textFont());
  // As tall as a line of text, so inline links sit on the line; the
  // underline fits in the descent.
  int w = fm.horizontalAdvance(m_ip) + (m_link ? 4 : 0);
  int h = fm.height();
  if (m_link && m_showIcon) {
    w += kIconGap + m_iconSize;
    h = std::max(h, m_iconSize);
  }
  return {w, h};
}

QColor AvIpLink::linkColour() const { return m_style.linkColour.value_or(theme::kPrimary); }

void AvIpLink::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setFont(textFont());
  const QFontMetrics fm(textFont());
  if (!m_link) {
    p.setPen(m_style.colour.value_or(theme::kOnSurface));
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_ip);
    return;
  }
  if (hasFocus()) {
    p.setPen(Qt::NoPen);
    p.setBrush(theme::withOpacity(theme::kPrimary, 0.15));
    p.drawRoundedRect(rect(), 4, 4);
  }
  const int textWidth = fm.horizontalAdvance(m_ip);
  const int top = (height() - fm.height()) / 2;
  const QRect textRect(2, top, textWidth, fm.height());
  const QColor link = linkColour();
  p.setPen(link);
  p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, m_ip);
  p.setPen(QPen(theme::withOpacity(link, 0.45), 1));
  const int underline = std::min(top + fm.ascent() + 2, height() - 1);
  p.drawLine(QPoint(textRect.left(), underline), QPoint(textRect.right(), underline));
  if (m_showIcon) {
    const QIcon icon = leaf_style::glyphIcon(kIconOpenInNew, theme::withOpacity(link, 0.85), m_iconSize);
    icon.paint(&p, QRect(textRect.right() + 1 + kIconGap, (height() - m_iconSize) / 2, m_iconSize, m_iconSize));
  }
}

void AvIpLink::mousePressEvent(QMouseEvent* event) {
  if (!m_link || event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  m_held = false;
  m_hold->start();
  event->accept();
}

void AvIpLink::mouseReleaseEvent(QMouseEvent* event) {
  if (!m_link || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  const bool wasHeld = m_held;
  const bool pressed = m_hold->isActive();
  m_hold->stop();
  m_held = false;
  event->accept();
  // A release after the long press copied, or outside the link, opens nothing.
  if (wasHeld || !pressed || !rect().contains(event->position().toPoint())) return;
  AvIpWebLink::open(leaf_style::pageContextOf(this), m_ip);
}

void AvIpLink::keyPressEvent(QKeyEvent* event) {
  if (m_link && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
    AvIpWebLink::open(leaf_style::pageContextOf(this), m_ip);
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

AvIpLinkButton::AvIpLinkButton(QString ip, QWidget* parent)
    : QToolButton(parent), m_ip(std::move(ip)), m_launchable(AvEndpointWebUrls::isLaunchable(m_ip)) {
  if (!m_launchable) {
    setFixedSize(0, 0);
    hide();
    return;
  }
  setAutoRaise(true);
  setCursor(Qt::PointingHandCursor);
  setIcon(leaf_style::glyphIcon(kIconOpenInNew, theme::kPrimary, kIconSize));
  setIconSize(QSize(kIconSize, kIconSize));
  setMinimumSize(kMinSide, kMinSide);
  setToolTip(QString::fromUtf8(ip_link_text::kOpenTooltip) + m_ip);
  setAccessibleName(toolTip());
  connect(this, &QToolButton::clicked, this, [this] { AvIpWebLink::open(leaf_style::pageContextOf(this), m_ip); });
}

QSize AvIpLinkButton::sizeHint() const {
  if (!m_launchable) return {0, 0};
  return {kMinSide, kMinSide};
}

AvIpLinkText::AvIpLinkText(const QString& text, AvIpLinkStyle style, QWidget* parent)
    : QWidget(parent), m_text(text), m_pieces(AvEndpointWebUrls::splitAtAddresses(text)) {
  const bool anyAddress = std::any_of(m_pieces.begin(), m_pieces.end(), [](const Ipv4TextPiece& p) { return p.isAddress; });
  if (!anyAddress) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    QLabel* label = ip_link_detail::plainLabel(text, style, this);
    label->setWordWrap(true);
    column->addWidget(label);
    return;
  }
  auto* flow = new ChipFlowLayout(this);
  flow->setContentsMargins(0, 0, 0, 0);
  flow->setSpacings(0, 0);
  for (const Ipv4TextPiece& piece : m_pieces) {
    if (piece.isAddress) {
      flow->addWidget(new AvIpLink(piece.text, style, false, kInlineIconSize, this));
      continue;
    }
    for (const QString& word : ip_link_detail::wordsOf(piece.text))
      flow->addWidget(ip_link_detail::plainLabel(word, style, this));
  }
}

}  // namespace brelo::avbp
