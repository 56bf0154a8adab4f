#include "feature/devices/kx519/ui/widgets/modes_row.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

#include "common/async/start_detached.h"
#include "feature/devices/kx519/device.h"
#include "feature/devices/kx519/ui/tab_page.h"
#include "widgets/theme.h"

namespace brelo::kx519 {

namespace modes_row_detail {

QCoro::Task<void> recall(QPointer<ModesRow> row, DevicePtr device, int index) {
  const bool ok = co_await pressModeButton(device, index);
  if (row) Q_EMIT row->recalled(index, ok);
}

}  // namespace modes_row_detail
using namespace modes_row_detail;

ModesRow::ModesRow(DevicePtr device, QWidget* parent) : QWidget(parent), m_device(std::move(device)) {
  setObjectName(QStringLiteral("kx519ModesRow"));
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, theme::kSpacingSmall / 2, 0, theme::kSpacingSmall / 2);
  m_scroll = new QScrollArea(this);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setWidgetResizable(true);
  m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_strip = new QWidget(m_scroll);
  m_row = new QHBoxLayout(m_strip);
  m_row->setContentsMargins(0, 0, 0, 0);
  m_row->setSpacing(theme::kSpacingSmall);
  m_scroll->setWidget(m_strip);
  outer->addWidget(m_scroll);
  new RedrawOnRefresh(m_device, this, [this] { redraw(); });
  redraw();
}

QSize ModesRow::buttonSize(int windowWidth) {
  const int w = std::clamp(windowWidth / 5, 100, 200);
  // The height follows the width within 30..60.
  return {w, std::clamp(w * 3 / 10, 30, 60)};
}

void ModesRow::redraw() {
  if (!m_device) {
    clearLayout(m_row);
    m_buttons.clear();
    return;
  }
  const QStringList names = modeNames(*m_device);
  const int active = activeModeIndex(*m_device);
  const QWidget* win = window();
  const QSize size = buttonSize(win ? win->width() : width());
  // The buttons (each with its own style sheet) are rebuilt only when a
  // name, the active mode or their size changed, not on every poll.
  QString shown = QString::number(active) + QLatin1Char('|') + QString::number(size.width()) + QLatin1Char('x') +
                  QString::number(size.height());
  for (const QString& n : names) shown += QLatin1Char('\x1e') + n;
  if (!m_drawn.changed(std::move(shown))) return;
  clearLayout(m_row);
  m_buttons.clear();
  m_row->addStretch(1);
  for (int i = 0; i < names.size(); ++i) {
    auto* b = new QPushButton(m_strip);
    b->setObjectName(QStringLiteral("kx519Mode%1").arg(i + 1));
    b->setFixedSize(size);
    b->setFont(theme::font(theme::kLabelLarge, i == active));
    const QFontMetrics fm(b->font());
    b->setText(fm.elidedText(names[i], Qt::ElideRight, size.width() - 2 * theme::kSpacingSmall));
    b->setToolTip(names[i]);
    b->setCheckable(false);
    b->setProperty("activeMode", i == active);
    // Active: blue outline, black text; the others: no outline, grey text.
    const QString style = i == active
                              ? QStringLiteral("QPushButton{border:2px solid %1;border-radius:6px;color:%2;background:%3;}")
                                    .arg(theme::kPrimary.name(), theme::kOnPrimary.name(), theme::kOnSurface.name())
                              : QStringLiteral("QPushButton{border:none;border-radius:6px;color:%1;background:%2;}")
                                    .arg(theme::withOpacity(theme::kOnSurface, 0.5).name(QColor::HexArgb),
                                         theme::kPrimaryContainer.name());
    b->setStyleSheet(style);
    connect(b, &QPushButton::clicked, this, [this, i] { press(i); });
    m_row->addWidget(b);
    m_buttons.append(b);
  }
  m_row->addStretch(1);
  m_scroll->setFixedHeight(size.height() + theme::kSpacingSmall);
}

void ModesRow::press(int index) {
  if (!m_device || index == activeModeIndex(*m_device)) return;
  startDetached(recall(this, m_device, index), QStringLiteral("KX519 mode recall"));
}

void ModesRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const QWidget* win = window();
  const QSize size = buttonSize(win ? win->width() : width());
  if (!m_buttons.isEmpty() && m_buttons.first()->size() != size) redraw();
}

}  // namespace brelo::kx519
