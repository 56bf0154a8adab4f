#include "feature/tools/av_bulk_provision/ui/widgets/device_status_bottom_drawer.h"

#include <QEasingCurve>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

#include "feature/tools/av_bulk_provision/ui/widgets/pipeline_style.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "widgets/icon_names.h"
#include "widgets/shell/escape_layer.h"
#include "widgets/theme.h"

namespace brelo::avbp {

namespace ps = pipeline_style;

namespace status_drawer_detail {
// Elevation shows as the surface's tint and the strength of its top edge.
constexpr double kEdgeExpanded = 0.8;
constexpr double kEdgeCollapsed = 0.45;
}  // namespace status_drawer_detail

// ---- drawer controller ----

void DeviceStatusDrawerController::expand() {
  if (m_expanded) return;
  m_expanded = true;
  Q_EMIT changed();
}

void DeviceStatusDrawerController::collapse() {
  if (!m_expanded) return;
  m_expanded = false;
  Q_EMIT changed();
}

void DeviceStatusDrawerController::toggle() {
  m_expanded = !m_expanded;
  Q_EMIT changed();
}

// ---- handle ----

DeviceStatusDrawerHandle::DeviceStatusDrawerHandle(DeviceStatusDrawerController* drawer, QWidget* parent)
    : QWidget(parent), m_drawer(drawer) {
  setFixedHeight(kHeight);
  setCursor(Qt::PointingHandCursor);
  auto* column = new QVBoxLayout(this);
  // The grab bar close to the edge leaves the row two whole lines.
  column->setContentsMargins(12, 3, 6, 0);
  column->setSpacing(0);
  auto* grab = new QWidget(this);
  grab->setFixedSize(28, 3);
  grab->setAttribute(Qt::WA_StyledBackground);
  grab->setStyleSheet(QStringLiteral("background: %1; border-radius: 1px;").arg(theme::cssColour(ps::kOutlineVariant)));
  column->addWidget(grab, 0, Qt::AlignHCenter);
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  row->addWidget(ps::glyphLabel(kIconRoute, theme::kPrimary, 18, this));
  // A summary too long for one line takes a second beside the button before
  // it is cut.
  auto* summary = new ps::ElidedText(QString(), 2, this);
  QFont f = theme::font(theme::kLabelMedium);
  f.setWeight(QFont::DemiBold);
  summary->setFont(f);
  m_summary = summary;
  row->addWidget(summary, 1);
  m_button = new QToolButton(this);
  m_button->setAutoRaise(true);
  m_button->setIconSize(QSize(20, 20));
  m_button->setFixedSize(30, 30);
  connect(m_button, &QToolButton::clicked, this, [this] { m_drawer->toggle(); });
  row->addWidget(m_button);
  column->addLayout(row, 1);
}

void DeviceStatusDrawerHandle::setState(const QString& summary, bool expanded) {
  static_cast<ps::ElidedText*>(m_summary)->setText(summary);
  m_button->setIcon(ps::glyphIcon(expanded ? kIconExpandMore : kIconExpandLess, theme::kOnSurface, 20));
  const QString tip = QString::fromUtf8(expanded ? drawer_text::kCollapse : drawer_text::kExpand);
  m_button->setToolTip(tip);
  m_button->setAccessibleName(tip);
}

QString DeviceStatusDrawerHandle::summary() const { return static_cast<ps::ElidedText*>(m_summary)->text(); }
QStringList DeviceStatusDrawerHandle::summaryLines() const {
  return static_cast<ps::ElidedText*>(m_summary)->shownLines();
}
QRect DeviceStatusDrawerHandle::summaryGeometry() const { return m_summary->geometry(); }

void DeviceStatusDrawerHandle::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) m_drawer->toggle();
  QWidget::mouseReleaseEvent(event);
}

// ---- drawer ----

DeviceStatusBottomDrawer::DeviceStatusBottomDrawer(AvBulkProvisionController* controller,
                                                   DeviceStatusDrawerController* drawer, QWidget* host,
                                                   QWidget* measure)
    : QWidget(host), m_controller(controller), m_drawer(drawer), m_measure(measure), m_docked(measure != nullptr) {
  setObjectName(QStringLiteral("deviceStatusDrawer"));
  m_column = new QVBoxLayout(this);
  m_column->setContentsMargins(0, 0, 0, 0);
  m_column->setSpacing(0);
  m_handle = new DeviceStatusDrawerHandle(drawer, this);
  m_column->addWidget(m_handle);
  m_divider = new QWidget(this);
  m_divider->setFixedHeight(1);
  m_divider->setAttribute(Qt::WA_StyledBackground);
  m_divider->setStyleSheet(QStringLiteral("background: %1;").arg(theme::cssColour(ps::kOutlineVariant)));
  m_column->addWidget(m_divider);

  m_animation = new QVariantAnimation(this);
  m_animation->setDuration(kAnimationMs);
  m_animation->setEasingCurve(QEasingCurve::OutCubic);
  connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { applyHeight(v.toInt()); });

  QWidget* watched = m_docked ? measure : host;
  watched->installEventFilter(this);
  if (QWidget* w = watched->window(); w != watched) w->installEventFilter(this);
  connect(drawer, &DeviceStatusDrawerController::changed, this, [this] { rebuild(); });
  if (m_controller) ps::rebuildOnChange(m_controller, this, [this] { rebuild(); });
  // Pulled up, it is a sheet over the step: Esc lets it down and leaves the
  // wizard where it is. Collapsed, it is part of the page and Esc goes back.
  m_escape = EscapeLayer::attach(
      this, [drawer] { drawer->collapse(); }, [drawer] { return drawer->expanded(); });
  rebuild();
  place(false);
  raise();
}

int DeviceStatusBottomDrawer::heightFor(bool expanded, int available) {
  available = std::max(0, available);
  if (!expanded || available <= kCollapsedHeight) return std::min(kCollapsedHeight, available);
  return std::clamp(int(available * kExpandedShare), kCollapsedHeight, available);
}

void DeviceStatusBottomDrawer::rebuild() {
  showSnapshot(m_controller ? PipelineSnapshot::of(*m_controller) : m_snapshot);
}

void DeviceStatusBottomDrawer::showSnapshot(const PipelineSnapshot& snapshot) {
  m_snapshot = snapshot;
  const bool expanded = m_drawer->expanded();
  m_handle->setState(pipelineSummaryFor(snapshot), expanded);
  const bool compact = compactFor(window()->height());
  if (m_body && (!expanded || m_body->compact() != compact)) {
    m_column->removeWidget(m_bodyBox);
    m_bodyBox->hide();
    m_bodyBox->deleteLater();
    m_bodyBox = nullptr;
    m_body = nullptr;
  }
  if (expanded && !m_body) {
    // Fed by this drawer's own rebuilds, so it does not listen itself.
    m_bodyBox = new QWidget(this);
    auto* box = new QVBoxLayout(m_bodyBox);
    box->setContentsMargins(12, compact ? 4 : 8, 12, 0);
    m_body = new DevicePipelinePanelBody(nullptr, compact, m_bodyBox);
    box->addWidget(m_body);
    m_column->addWidget(m_bodyBox, 1);
  }
  if (m_body) m_body->showSnapshot(snapshot);
  m_divider->setVisible(expanded);
  update();
  const bool changedState = expanded != m_shownExpanded;
  m_shownExpanded = expanded;
  // Pulled up now: on top of whatever was opened before it.
  if (changedState && expanded && m_escape) m_escape->markShown();
  if (changedState) place(true);
}

int DeviceStatusBottomDrawer::availableHeight() const {
  if (m_docked) return m_measure ? m_measure->height() : 0;
  return parentWidget() ? parentWidget()->height() : 0;
}

void DeviceStatusBottomDrawer::applyHeight(int h) {
  if (m_docked) {
    setFixedHeight(h);
    return;
  }
  QWidget* host = parentWidget();
  if (!host) return;
  setGeometry(0, host->height() - h, host->width(), h);
}

void DeviceStatusBottomDrawer::place(bool animate) {
  m_targetHeight = heightFor(m_shownExpanded, availableHeight());
  m_animation->stop();
  if (!animate || height() == m_targetHeight) {
    applyHeight(m_targetHeight);
    return;
  }
  m_animation->setStartValue(height());
  m_animation->setEndValue(m_targetHeight);
  m_animation->start();
}

bool DeviceStatusBottomDrawer::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    if (watched == (m_docked ? m_measure.data() : parentWidget())) place(false);
    // The pipeline's compact layout follows the window's height.
    if (m_body && m_body->compact() != compactFor(window()->height())) showSnapshot(m_snapshot);
  }
  return QWidget::eventFilter(watched, event);
}

void DeviceStatusBottomDrawer::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  const QRectF r = rect();
  path.moveTo(r.left(), r.bottom() + 1);
  path.lineTo(r.left(), r.top() + kRadius);
  path.quadTo(r.left(), r.top(), r.left() + kRadius, r.top());
  path.lineTo(r.right() + 1 - kRadius, r.top());
  path.quadTo(r.right() + 1, r.top(), r.right() + 1, r.top() + kRadius);
  path.lineTo(r.right() + 1, r.bottom() + 1);
  path.closeSubpath();
  p.fillPath(path, m_shownExpanded ? ps::kSurfaceContainerHighest : ps::kSurfaceContainerHigh);
  p.setPen(QPen(theme::withOpacity(ps::kOutline, m_shownExpanded ? status_drawer_detail::kEdgeExpanded
                                                                 : status_drawer_detail::kEdgeCollapsed),
                1.0));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

}  // namespace brelo::avbp
