#include "feature/devices/kx655/ui/widgets/modes_row.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "common/async/start_detached.h"
#include "feature/devices/kx655/device.h"
#include "feature/devices/kx655/preset_names.h"
#include "feature/devices/kx655/ui/tab_page.h"
#include "widgets/theme.h"

namespace brelo::kx655 {

namespace modes_row_detail {
constexpr int kMinWidth = 100, kMaxWidth = 200, kMinHeight = 30, kMaxHeight = 60;
}
using namespace modes_row_detail;

ModesRow::ModesRow(std::shared_ptr<Device> device, QWidget* parent) : QWidget(parent), m_device(std::move(device)) {
  setObjectName(QStringLiteral("kx655ModesRow"));
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, theme::kSpacingSmall / 2, 0, theme::kSpacingSmall / 2);
  m_area = new QScrollArea(this);
  m_area->setFrameShape(QFrame::NoFrame);
  m_area->setWidgetResizable(true);
  m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto* inner = new QWidget(m_area);
  m_row = new QHBoxLayout(inner);
  m_row->setContentsMargins(0, 0, 0, 0);
  m_row->setSpacing(theme::kSpacingSmall / 2);
  m_area->setWidget(inner);
  outer->addWidget(m_area);
  redrawOnRefresh(m_device, this, [this] { redraw(); });
  redraw();
}

void ModesRow::redraw() {
  const QList<ModeButton> list = modeButtons(*m_device);
  // The buttons (each with its own style sheet) are rebuilt only when a
  // preset's name or the running one changed, not on every poll.
  QString shown;
  for (const ModeButton& m : list) shown += QLatin1Char(m.active ? '+' : '-') + m.name + QLatin1Char('\x1e');
  if (!m_drawn.changed(std::move(shown))) return;
  clearLayout(m_row);
  m_buttons.clear();
  m_row->addStretch(1);
  for (int k = 0; k < list.size(); ++k) {
    auto* b = new QPushButton(m_area->widget());
    b->setObjectName(QStringLiteral("kx655Mode%1").arg(k));
    b->setProperty("fullName", list[k].name);
    b->setToolTip(list[k].name);
    b->setFont(theme::font(theme::kLabelLarge));
    // The running preset: outlined, black text, not pressable; the others grey.
    b->setEnabled(!list[k].active);
    b->setProperty("active", list[k].active);
    QColor outline = theme::kPrimary;
    outline.setAlpha(128);
    b->setStyleSheet(list[k].active
                         ? QStringLiteral("QPushButton{background:white;color:black;border:2px solid %1;border-radius:6px;}")
                               .arg(outline.name(QColor::HexArgb))
                         : QStringLiteral("QPushButton{background:white;color:%1;border:none;border-radius:6px;}").arg(theme::kGrey600.name()));
    const std::shared_ptr<Device> device = m_device;
    connect(b, &QPushButton::clicked, this, [device, k] {
      startDetached(pressModeButton(device, k), QStringLiteral("KX655 preset"));
    });
    m_row->addWidget(b);
    m_buttons << b;
  }
  m_row->addStretch(1);
  sizeButtons();
}

void ModesRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  sizeButtons();
}

void ModesRow::sizeButtons() {
  // A fifth of the width each, within their bounds; names cut with an ellipsis.
  const QWidget* screen = window();
  const int w = std::clamp(screen->width() / 5, kMinWidth, kMaxWidth);
  const int h = std::clamp(screen->height() / 16, kMinHeight, kMaxHeight);
  for (QPushButton* b : m_buttons) {
    b->setFixedSize(w, h);
    const QFontMetrics fm(b->font());
    b->setText(fm.elidedText(b->property("fullName").toString(), Qt::ElideRight, w - 12));
  }
  m_area->setFixedHeight(h + m_area->horizontalScrollBar()->sizeHint().height() + 2);
}

}  // namespace brelo::kx655
