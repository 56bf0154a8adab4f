#include "feature/devices/remotes/roku/ui/roku_bottom_sheet.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "widgets/dialog_surface.h"
#include "widgets/shell/escape_layer.h"
#include "widgets/theme.h"

namespace brelo {

RokuBottomSheet::RokuBottomSheet(QWidget* host, QWidget* content, double maxHeightShare, bool fill)
    : QWidget(host), m_content(content), m_share(maxHeightShare), m_fill(fill) {
  setObjectName(QStringLiteral("rokuBottomSheet"));
  m_panel = new QWidget(this);
  m_panel->setObjectName(QStringLiteral("rokuSheetPanel"));
  m_panel->setAttribute(Qt::WA_StyledBackground);
  m_panel->setStyleSheet(QStringLiteral("#rokuSheetPanel { background: %1; border-top-left-radius: 16px; "
                                        "border-top-right-radius: 16px; }")
                             .arg(theme::kPrimaryContainer.darker(115).name()));
  // Lists in the sheet show its surface, as in a dialog.
  markDialogSurface(m_panel);
  auto* col = new QVBoxLayout(m_panel);
  col->setContentsMargins(kPanelMargin, 8, kPanelMargin, kPanelMargin);
  auto* handle = new QWidget(m_panel);
  handle->setFixedSize(36, 4);
  handle->setAttribute(Qt::WA_StyledBackground);
  handle->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;")
                            .arg(theme::withOpacity(theme::kOnSurface, 0.4).name(QColor::HexArgb)));
  col->addWidget(handle, 0, Qt::AlignHCenter);
  content->setParent(m_panel);
  col->addWidget(content, 1);
  host->installEventFilter(this);
  EscapeLayer::attach(this, [this] { closeSheet(); });
  place();
  raise();
  show();
}

void RokuBottomSheet::place() {
  QWidget* host = parentWidget();
  setGeometry(host->rect());
  const int maxH = int(host->height() * m_share);
  const int h = m_fill ? maxH : std::min(maxH, m_panel->sizeHint().height());
  m_panel->setGeometry(0, host->height() - h, host->width(), h);
}

bool RokuBottomSheet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) place();
  return QWidget::eventFilter(watched, event);
}

void RokuBottomSheet::mousePressEvent(QMouseEvent* event) {
  if (!m_panel->geometry().contains(event->position().toPoint())) closeSheet();
}

void RokuBottomSheet::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), theme::withOpacity(Qt::black, 0.55));
}

void RokuBottomSheet::closeSheet() {
  if (m_closed) return;
  m_closed = true;
  hide();
  Q_EMIT closed();
  deleteLater();
}

}  // namespace brelo
