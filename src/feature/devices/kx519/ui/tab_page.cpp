#include "feature/devices/kx519/ui/tab_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "feature/devices/kx519/constants.h"
#include "feature/devices/kx519/device.h"
#include "feature/devices/kx519/main_page_controller.h"
#include "widgets/theme.h"

namespace brelo::kx519 {

RedrawOnRefresh::RedrawOnRefresh(const DevicePtr& device, QObject* owner, std::function<void()> redraw)
    : QObject(owner), m_redraw(std::move(redraw)) {
  if (!device) return;
  connect(&device->refresh, &IntNotifier::changed, this, [this] {
    if (m_pending) return;
    m_pending = true;
    QPointer<RedrawOnRefresh> self(this);
    QTimer::singleShot(0, this, [self] {
      if (!self) return;
      self->m_pending = false;
      self->m_redraw();
    });
  });
}

TabPage::TabPage(DevicePtr device, QWidget* parent)
    : QWidget(parent), m_device(std::move(device)), m_held(this, [this] {
        redraw();
        ++m_redraws;
        Q_EMIT redrawn();
      }) {
  new RedrawOnRefresh(m_device, this, [this] { m_held.request(); });
}

void TabPage::begin(const char* tag, std::chrono::milliseconds period) {
  startPageTimer(m_device, tag, &m_context, period);
  m_held.request();
}

QVBoxLayout* TabPage::beginColumn(const char* title, QHBoxLayout** header, QLabel** notice) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall, 0);
  auto* row = new QHBoxLayout;
  auto* heading = new QLabel(QLatin1String(title), this);
  heading->setFont(theme::font(theme::kTitleMedium, true));
  row->addWidget(heading);
  row->addStretch(1);
  col->addLayout(row);
  *header = row;
  *notice = new QLabel(QLatin1String(texts::kNoActivePorts), this);
  (*notice)->setAlignment(Qt::AlignCenter);
  return col;
}

}  // namespace brelo::kx519
