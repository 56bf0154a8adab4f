#include "feature/tools/ui/tools_hub_page.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"

namespace brelo::tools {

namespace {

constexpr int kCardHeight = 84;
constexpr int kIconBox = 48;
constexpr int kRadius = 12;

}  // namespace

const QList<ToolEntry>& toolEntries() {
  static const QList<ToolEntry> entries = {
      {QStringLiteral("av_bulk_provision"), QStringLiteral("AV Bulk Provisioning"),
       QStringLiteral("Sequential onboarding for switches and AV-over-IP encoders/decoders"),
       QStringLiteral("/tools/av-bulk-provision"), true, kIconSettingsInputHdmi},
      {QStringLiteral("network_scanner"), QStringLiteral("Network IP Scanner"),
       QStringLiteral("Find devices on your subnet and import them into the device list"),
       QStringLiteral("/tools/network-scanner"), true, kIconRadar},
  };
  return entries;
}

ToolCard::ToolCard(ToolEntry entry, QWidget* parent) : QWidget(parent), m_entry(std::move(entry)) {
  setMinimumHeight(kCardHeight);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  setAccessibleName(m_entry.title);
}

void ToolCard::paintEvent(QPaintEvent*) {
  const auto& scheme = theme::colorScheme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath path;
  path.addRoundedRect(box, kRadius, kRadius);
  p.fillPath(path, m_hover ? theme::withOpacity(scheme.primary, 0.12) : scheme.primaryContainer);
  const int pad = theme::kSpacing;
  const QRect icon(pad, (height() - kIconBox) / 2, kIconBox, kIconBox);
  QPainterPath tint;
  tint.addRoundedRect(icon, 10, 10);
  p.fillPath(tint, theme::withOpacity(scheme.primary, 0.2));
  QFont glyphs(iconFontFamily());
  glyphs.setPixelSize(28);
  p.setFont(glyphs);
  p.setPen(scheme.primary);
  p.drawText(icon, Qt::AlignCenter, QString(QChar(m_entry.glyph)));
  const QRect chevron(width() - pad - 24, (height() - 24) / 2, 24, 24);
  glyphs.setPixelSize(24);
  p.setFont(glyphs);
  p.setPen(theme::kHintText);
  p.drawText(chevron, Qt::AlignCenter, QString(QChar(kIconChevronRight)));
  const int textLeft = icon.right() + pad;
  const QRect text(textLeft, pad / 2, chevron.left() - pad / 2 - textLeft, height() - pad);
  const QFont titleFont = theme::font(theme::kTitleMedium, true);
  const QFont subFont = theme::font(theme::kBodySmall);
  const int titleHeight = QFontMetrics(titleFont).height();
  p.setFont(titleFont);
  p.setPen(scheme.onSurface);
  const QRect titleRect(text.left(), text.top() + 4, text.width(), titleHeight);
  p.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetrics(titleFont).elidedText(m_entry.title, Qt::ElideRight, text.width()));
  p.setFont(subFont);
  p.setPen(theme::kHintText);
  p.drawText(QRect(text.left(), titleRect.bottom() + 4, text.width(), text.bottom() - titleRect.bottom() - 4),
             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_entry.subtitle);
}

void ToolCard::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Q_EMIT activated();
}

void ToolCard::enterEvent(QEnterEvent*) {
  m_hover = true;
  update();
}

void ToolCard::leaveEvent(QEvent*) {
  m_hover = false;
  update();
}

ToolsHubPage::ToolsHubPage(QWidget* parent) : Page(parent) {
  setWindowTitle(QString::fromUtf8(hub_text::kTitle));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  outer->addWidget(scroll);
  auto* body = new QWidget(scroll);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  column->setSpacing(theme::kSpacingSmall);
  auto* heading = new QLabel(QString::fromUtf8(hub_text::kHeading), body);
  heading->setFont(theme::font(theme::kTitleLarge, true));
  column->addWidget(heading);
  auto* sub = new QLabel(QString::fromUtf8(hub_text::kSubheading), body);
  sub->setFont(theme::font(theme::kBodySmall));
  QPalette muted = sub->palette();
  muted.setColor(QPalette::WindowText, theme::kHintText);
  sub->setPalette(muted);
  column->addWidget(sub);
  column->addSpacing(theme::kSpacingSmall);
  for (const ToolEntry& entry : toolEntries()) {
    auto* card = new ToolCard(entry, body);
    const QString route = entry.route;
    connect(card, &ToolCard::activated, this, [route] {
      if (AppShell* shell = AppShell::instance())
        startDetached(shell->pushNamed(route, RouteArgs()), QStringLiteral("Tools: open ") + route);
    });
    m_cards << card;
    column->addWidget(card);
  }
  column->addStretch(1);
  scroll->setWidget(body);
}

QString ToolsHubPage::title() const { return QString::fromUtf8(hub_text::kTitle); }

}  // namespace brelo::tools
