#include "feature/tools/av_bulk_provision/ui/av_wizard_panels.h"

#include <algorithm>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "feature/tools/av_bulk_provision/ui/av_wizard_layout.h"
#include "widgets/elided_label.h"
#include "widgets/icon_names.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/icon_font.h"
#include "widgets/theme.h"

namespace brelo::avbp {

namespace wizard_panels_detail {
constexpr int kHandleHeight = 20;
}  // namespace wizard_panels_detail
using namespace wizard_panels_detail;

void AvWizardPanelController::setSidebarAvailable(bool value) {
  if (value == sidebarAvailable) return;
  sidebarAvailable = value;
  emit changed();
}

void AvWizardPanelController::openDrawer(AvWizardPanelBuilder builder, AvWizardPanelKind, const QString& title) {
  drawerTitle = title;
  drawerBuilder = std::move(builder);
  emit changed();
  // The page rebuilds first, so its drawer holds the new content when it opens.
  QTimer::singleShot(0, this, [this] {
    if (drawerBuilder) emit drawerOpenRequested();
  });
}

void AvWizardPanelController::clearDrawer() {
  drawerTitle.reset();
  drawerBuilder = {};
  emit changed();
}

void AvWizardPanelController::showInSidebar(AvWizardPanelKind kind) {
  sidebarKind = kind;
  emit changed();
}

AvWizardPanelHost::AvWizardPanelHost(AvWizardPanelController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {}

AvWizardPanelHost* AvWizardPanelHost::maybeOf(const QWidget* context) {
  for (const QWidget* w = context; w; w = w->parentWidget()) {
    if (auto* host = qobject_cast<AvWizardPanelHost*>(const_cast<QWidget*>(w))) return host;
  }
  return nullptr;
}

void AvWizardPanelHost::showInSidebar(AvWizardPanelKind kind) {
  if (m_controller) m_controller->showInSidebar(kind);
}

void AvWizardPanelHost::openDrawer(AvWizardPanelBuilder builder, AvWizardPanelKind kind, const QString& title) {
  if (m_controller) m_controller->openDrawer(std::move(builder), kind, title);
}

AvWizardBottomSheet::AvWizardBottomSheet(const AvWizardPanelBuilder& builder, const QString& title, QWidget* window)
    : QDialog(window), m_window(window) {
  setModal(true);
  setWindowFlag(Qt::FramelessWindowHint);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(title);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, theme::kPrimaryContainer);
  setPalette(pal);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  m_handle = new QWidget(this);
  m_handle->setFixedHeight(kHandleHeight);
  m_handle->setCursor(Qt::SizeVerCursor);
  m_handle->setAccessibleName(QStringLiteral("Drag handle"));
  m_handle->installEventFilter(this);
  column->addWidget(m_handle);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(theme::kSpacing, 0, theme::kSpacingSmall, 0);
  auto* titleLabel = new QLabel(title, this);
  QFont titleFont = theme::font(theme::kTitleSmall);
  titleFont.setWeight(QFont::DemiBold);
  titleLabel->setFont(titleFont);
  header->addWidget(titleLabel, 1);
  m_close = new QToolButton(this);
  m_close->setIcon(glyphIcon(kIconClose, theme::kOnSurface, 20));
  m_close->setToolTip(AvWizardPanels::kCloseTooltip);
  m_close->setAccessibleName(AvWizardPanels::kCloseTooltip);
  m_close->setAutoRaise(true);
  connect(m_close, &QToolButton::clicked, this, &QDialog::reject);
  header->addWidget(m_close);
  column->addLayout(header);

  auto* divider = new QFrame(this);
  divider->setFrameShape(QFrame::HLine);
  divider->setStyleSheet(theme::textColourSheet(theme::kFaintLine));
  column->addWidget(divider);

  m_content = builder ? builder(this) : new QWidget(this);
  column->addWidget(m_content, 1);

  if (m_window) m_window->installEventFilter(this);
  place();
}

void AvWizardBottomSheet::setHeightShare(double share) {
  m_share = std::clamp(share, kMinHeightShare, kMaxHeightShare);
  place();
}

void AvWizardBottomSheet::place() {
  if (!m_window) return;
  const QRect area = m_window->rect();
  const int height = int(area.height() * m_share);
  const QPoint topLeft = m_window->mapToGlobal(QPoint(area.left(), area.bottom() + 1 - height));
  setGeometry(QRect(topLeft, QSize(area.width(), height)));
}

bool AvWizardBottomSheet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_window && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) place();
  if (watched == m_handle && m_window) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        m_dragStartY = int(mouse->globalPosition().y());
        m_dragStartShare = m_share;
        return true;
      case QEvent::MouseMove:
        if (m_dragStartY && m_window->height() > 0) {
          const double moved = (mouse->globalPosition().y() - *m_dragStartY) / double(m_window->height());
          setHeightShare(m_dragStartShare - moved);
        }
        return true;
      case QEvent::MouseButtonRelease:
        m_dragStartY.reset();
        return true;
      default:
        break;
    }
  }
  if (watched == m_handle && event->type() == QEvent::Paint) {
    QPainter p(m_handle);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::withOpacity(theme::kOnSurface, 0.4));
    const QRectF grip(m_handle->width() / 2.0 - 16, kHandleHeight / 2.0 - 2, 32, 4);
    p.drawRoundedRect(grip, 2, 2);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

QCoro::Task<void> AvWizardPanels::open(AvWizardPanelBuilder builder, QWidget* context, AvWizardPanelKind kind,
                                       QString title) {
  AvWizardPanelHost* host = AvWizardPanelHost::maybeOf(context);
  if (host && host->controller() && host->controller()->sidebarAvailable) {
    host->showInSidebar(kind);
    co_return;
  }
  if (host && !AvWizardLayout::usePhoneLayout(context) && AvWizardLayout::useTabletDrawer(context)) {
    host->openDrawer(std::move(builder), kind, title);
    co_return;
  }
  QWidget* window = context ? context->window() : nullptr;
  QPointer<AvWizardBottomSheet> sheet = new AvWizardBottomSheet(builder, title, window);
  co_await showDialogAndWait(sheet.data());
}

AvWizardPanelEntryTile::AvWizardPanelEntryTile(const QString& icon, const QString& title, const QString& subtitle,
                                               std::function<void()> onTap, QWidget* parent)
    : QFrame(parent), m_onTap(std::move(onTap)) {
  setObjectName(QStringLiteral("panelEntryTile"));
  // Styled by a property, not the name: a page may rename a tile to find it.
  setProperty("panelEntryTile", true);
  setCursor(Qt::PointingHandCursor);
  setStyleSheet(QStringLiteral("[panelEntryTile=\"true\"] { border: 1px solid %1; border-radius: 12px; }")
                    .arg(theme::withOpacity(theme::kOnSurface, 0.2).name(QColor::HexArgb)));
  setAccessibleName(title);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(theme::kSpacing - 4, 10, theme::kSpacingSmall, 10);
  auto* glyph = new QLabel(icon, this);
  glyph->setFont(iconFont(20));
  glyph->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kPrimary.name()));
  row->addWidget(glyph);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* titleLabel = new QLabel(title, this);
  QFont titleFont = theme::font(theme::kBodyMedium);
  titleFont.setWeight(QFont::DemiBold);
  titleLabel->setFont(titleFont);
  texts->addWidget(titleLabel);
  auto* subtitleLabel = m_subtitle = new ElidedLabel(subtitle, this);
  subtitleLabel->setFont(theme::font(theme::kBodySmall));
  subtitleLabel->setStyleSheet(theme::textColourSheet(theme::kSecondaryText));
  texts->addWidget(subtitleLabel);
  row->addLayout(texts, 1);
  auto* chevron = new QLabel(QString(QChar(kIconChevronRight)), this);
  chevron->setFont(iconFont(20));
  row->addWidget(chevron);
}

QString AvWizardPanelEntryTile::subtitle() const { return m_subtitle->fullText(); }
void AvWizardPanelEntryTile::setSubtitle(const QString& subtitle) {
  if (subtitle != m_subtitle->fullText()) m_subtitle->setFullText(subtitle);
}

void AvWizardPanelEntryTile::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap) m_onTap();
  QFrame::mouseReleaseEvent(event);
}

AvWizardPanelScrollBody::AvWizardPanelScrollBody(QWidget* child, QWidget* parent) : QScrollArea(parent) {
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The content keeps its own height at the top; the rest stays empty.
  auto* holder = new QWidget(this);
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  child->setParent(holder);
  column->addWidget(child);
  column->addStretch(1);
  setWidget(holder);
}

}  // namespace brelo::avbp
