#include "feature/devices/kx655/ui/widgets/mjpeg_stream_view.h"

#include <algorithm>
#include <cmath>

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "common/debug_log.h"
#include "feature/devices/kx655/stream_cache.h"
#include "feature/devices/kx655/ui/widgets/cached_stream_widget.h"
#include "services/stream/stream_preview_types.h"
#include "widgets/icon_font.h"
#include "widgets/spinner.h"
#include "widgets/stream/stream_preview_painting.h"
#include "widgets/theme.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"

namespace brelo::kx655 {

namespace {
constexpr int kErrorIcon = 24;
constexpr int kLargeErrorIcon = 48;
}  // namespace

bool playsAsMjpeg(const QString& url) { return !cachedStreamLabel(url); }

MjpegStreamClient::Options& MjpegStreamView::clientOptions() {
  static MjpegStreamClient::Options options;
  return options;
}

MjpegStreamView::MjpegStreamView(QString url, QString key, ImageFit fit, ViewFactory loading, ViewFactory error,
                                 QString errorLog, QWidget* parent)
    : QWidget(parent), m_url(std::move(url)), m_fit(fit), m_errorFactory(std::move(error)), m_errorLog(std::move(errorLog)) {
  setObjectName(key);
  if (loading) m_loading = loading(this);
  m_client = new MjpegStreamClient(this);
  connect(m_client, &MjpegStreamClient::frameReceived, this, &MjpegStreamView::handleFrame);
  connect(m_client, &MjpegStreamClient::failed, this, &MjpegStreamView::handleFailure);
  layoutOverlays();
  m_client->start(QUrl(m_url), clientOptions());
}

MjpegStreamView::~MjpegStreamView() {
  if (m_client) m_client->stop();
}

void MjpegStreamView::handleFrame(const QByteArray& jpeg) {
  if (m_failed) return;
  QImage image = QImage::fromData(jpeg, "JPEG");
  if (image.isNull()) return;
  m_frame = std::move(image);
  if (m_loading) m_loading->hide();
  update();
  Q_EMIT frameShown();
}

void MjpegStreamView::handleFailure(const QString& reason) {
  if (m_failed) return;
  m_failed = true;
  if (!m_errorLog.isEmpty()) debugLog(m_errorLog + reason);
  // Closed for good: the error stays until the view is made anew.
  if (m_client) {
    m_client->stop();
    m_client->deleteLater();
  }
  if (m_loading) m_loading->hide();
  m_error = m_errorFactory ? m_errorFactory(this) : nullptr;
  if (m_error) m_error->show();
  layoutOverlays();
  update();
  Q_EMIT streamFailed(reason);
}

void MjpegStreamView::layoutOverlays() {
  for (QWidget* w : {m_loading, m_error})
    if (w) {
      w->setGeometry(rect());
      w->raise();
    }
}

void MjpegStreamView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutOverlays();
}

void MjpegStreamView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  if (!m_failed && !m_frame.isNull()) paintFittedFrame(painter, QRectF(rect()), m_frame, m_fit);
}

// --- loading views ---

AdaptiveStreamLoadingView::AdaptiveStreamLoadingView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("kx655AdaptiveStreamLoading"));
  auto* ring = new CircularSpinner(this, 16, 2.0);
  ring->setColor(kAdaptiveStreamInk);
  m_ring = ring;
}

int AdaptiveStreamLoadingView::ringSize(QSize space) {
  return std::max(1, int(std::lround(0.3 * std::min(space.width(), space.height()))));
}

void AdaptiveStreamLoadingView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int ring = ringSize(size());
  m_ring->setGeometry((width() - ring) / 2, (height() - ring) / 2, ring, ring);
}

void AdaptiveStreamLoadingView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), kAdaptiveStreamShade);
}

QWidget* redErrorView(QWidget* parent, bool large) {
  // A red error icon over "Stream Error" in red, on black.
  auto* box = new QWidget(parent);
  box->setObjectName(large ? QStringLiteral("kx655StreamModalError") : QStringLiteral("kx655StreamRowError"));
  box->setAutoFillBackground(true);
  QPalette palette = box->palette();
  palette.setColor(QPalette::Window, Qt::black);
  palette.setColor(QPalette::WindowText, theme::kRed);
  box->setPalette(palette);
  auto* column = new QVBoxLayout(box);
  column->setAlignment(Qt::AlignCenter);
  column->addWidget(glyphIconLabel(kIconError, theme::kRed, large ? kLargeErrorIcon : kErrorIcon, box), 0,
                    Qt::AlignHCenter);
  auto* label = new QLabel(QLatin1String(kStreamErrorText), box);
  label->setFont(theme::font(large ? theme::kTitleLarge : theme::kBodySmall, true));
  label->setAlignment(Qt::AlignCenter);
  // The application's style sheet gives labels their colour: this one's too.
  label->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(theme::kRed.name()));
  column->addWidget(label, 0, Qt::AlignHCenter);
  return box;
}

QWidget* ringLoadingView(QWidget* parent, const QString& text, bool large) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("kx655StreamLoading"));
  box->setAutoFillBackground(true);
  QPalette palette = box->palette();
  palette.setColor(QPalette::Window, Qt::black);
  palette.setColor(QPalette::WindowText, Qt::white);
  box->setPalette(palette);
  auto* column = new QVBoxLayout(box);
  column->setAlignment(Qt::AlignCenter);
  auto* ring = new CircularSpinner(box, large ? 48 : 24, large ? 4.0 : 2.5);
  ring->setColor(kPreviewRing);
  column->addWidget(ring, 0, Qt::AlignHCenter);
  auto* label = new QLabel(text, box);
  label->setFont(theme::font(large ? theme::kBodyLarge : theme::kBodySmall));
  label->setAlignment(Qt::AlignCenter);
  column->addWidget(label, 0, Qt::AlignHCenter);
  return box;
}

}  // namespace brelo::kx655
