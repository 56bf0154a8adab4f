#include "widgets/pending_refresh_indicator.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include "common/debug_log.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

namespace brelo {

PendingRefreshIndicator::PendingRefreshIndicator(DeviceDriver* device, QWidget* parent)
    : QWidget(parent), m_device(device) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  if (!m_device) {
    debugLog(QString::fromLatin1(kLogPrefix) + QStringLiteral("no driver to read the refresh counter from"));
    return;
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_spinner = new CircularSpinner(this, 36, 2.0);
  m_spinner->setColor(theme::colorScheme().onSurface);
  layout->addWidget(m_spinner, 0, Qt::AlignCenter);
  m_effect = new QGraphicsOpacityEffect(m_spinner);
  m_spinner->setGraphicsEffect(m_effect);
  m_fade = new QPropertyAnimation(m_effect, "opacity", this);
  m_fade->setDuration(kFadeMs);
  // A faded-out spinner is hidden as well, so it stops turning (it would
  // otherwise repaint an invisible arc for as long as the page is open); it
  // keeps its place so the bar does not move when it comes back.
  QSizePolicy keep = m_spinner->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  m_spinner->setSizePolicy(keep);
  connect(m_fade, &QPropertyAnimation::finished, this, [this] {
    if (m_target == 0.0) m_spinner->hide();
  });
  m_target = m_device->refresh.value() == 0 ? 1.0 : 0.0;
  m_effect->setOpacity(m_target);
  m_spinner->setVisible(m_target > 0.0);
  connect(&m_device->refresh, &IntNotifier::changed, this, &PendingRefreshIndicator::follow);
}

qreal PendingRefreshIndicator::opacity() const { return m_effect ? m_effect->opacity() : 0.0; }

void PendingRefreshIndicator::follow(int refresh) {
  const qreal target = refresh == 0 ? 1.0 : 0.0;
  if (target == m_target) return;
  m_target = target;
  m_fade->stop();
  if (target > 0.0) m_spinner->show();
  m_fade->setStartValue(m_effect->opacity());
  m_fade->setEndValue(target);
  m_fade->start();
}

}  // namespace brelo
