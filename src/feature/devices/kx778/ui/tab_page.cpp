#include "feature/devices/kx778/ui/tab_page.h"

#include <QComboBox>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "feature/devices/kx778/device.h"
#include "widgets/divider_line.h"
#include "widgets/elided_label.h"
#include "widgets/item_colour_list.h"
#include "widgets/theme.h"

namespace brelo::kx778 {

namespace kx778_tab_detail {

inline const QColor kDivider = theme::kGrey700;

bool wideWindow(const QWidget* w) {
  const QSize s = w->window() ? w->window()->size() : w->size();
  return s.width() > s.height();
}

}  // namespace kx778_tab_detail
using namespace kx778_tab_detail;

TabPage::TabPage(DevicePtr device, QWidget* parent) : HeldRedrawTab(parent), m_device(std::move(device)) {
  m_column = new QVBoxLayout(this);
  m_column->setContentsMargins(ui_style::kSpacing, ui_style::kSpacing, ui_style::kSpacing, ui_style::kSpacing);
  m_column->setSpacing(ui_style::kSpacing);
  connect(&m_device->refresh, &IntNotifier::changed, this, [this] { rebuildSoon(); });
}

void TabPage::redraw() {
  clearLayout(m_column);
  build(m_column, m_wide);
}

void TabPage::begin() {
  m_wide = wideWindow(this);
  m_built = true;
  requestRebuild();
}

void TabPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!m_built) return;
  if (wideWindow(this) != m_wide) {
    m_wide = !m_wide;
    requestRebuild();
  } else if (followsWindowSize() && event->size().width() != event->oldSize().width()) {
    rebuildSoon();
  }
}

namespace ui_style {

QWidget* divider(Qt::Orientation orientation, QWidget* parent) {
  return dividerLine(orientation, kDivider, parent);
}

QLabel* header(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setFont(theme::font(theme::kTitleSmall, true));
  l->setAlignment(Qt::AlignCenter);
  return l;
}

QLabel* portName(const QString& text, QWidget* parent) {
  // At most two lines, the second cut with an ellipsis.
  auto* l = new ElidedLabel(parent);
  l->setFont(theme::font(theme::kBodyMedium));
  l->setAlignment(Qt::AlignCenter);
  l->setMaxLines(kNameLines);
  l->setFullText(text);
  return l;
}

QComboBox* highlightedCombo(QWidget* parent) {
  auto* c = new QComboBox(parent);
  c->setFont(theme::font(theme::kBodyMedium));
  return c;
}

void markCurrent(QComboBox* combo, int currentIndex) {
  showItemColours(combo);
  for (int i = 0; i < combo->count(); ++i)
    combo->setItemData(i, i == currentIndex ? QVariant(theme::kPrimary) : QVariant(theme::kOnSurface), Qt::ForegroundRole);
}

}  // namespace ui_style

}  // namespace brelo::kx778
