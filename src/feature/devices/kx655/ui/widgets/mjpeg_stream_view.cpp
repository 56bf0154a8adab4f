#include "feature/devices/kx655/ui/widgets/mjpeg_stream_view.h"

#include <algorithm>
#include <cmath>

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "common/debug_log.h"
#include "feature/devices/kx655/ui/widgets/cached_stream_widget.h"
#include "services/stream/stream_preview_types.h"
#include "widgets/spinner.h"
#include "widgets/stream/stream_preview_painting.h"
#include "widgets/theme.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"

namespace brelo::kx655 {

bool playsAsMjpeg(const QString& url) {
  return StreamPreviewUrlTypes::classify(url.trimmed()) == StreamPreviewProtocol::http;
}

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
  ring->setColor(QColor(255, 255, 255, int(0.38 * 255)));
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
  p.fillRect(rect(), QColor(0, 0, 0, int(0.87 * 255)));
}

QWidget* redErrorView(QWidget* parent, bool large) {
  // An error icon over "Stream Error", both in the previews' error colour.
  auto* label = new QLabel(QStringLiteral("<div align=center>%1<br>%2</div>")
                               .arg(glyphHtml(kIconErrorOutline, large ? 32 : 18), QString::fromLatin1(kStreamErrorText).toHtmlEscaped()),
                           parent);
  label->setTextFormat(Qt::RichText);
  label->setObjectName(large ? QStringLiteral("kx655StreamModalError") : QStringLiteral("kx655StreamRowError"));
  label->setAlignment(Qt::AlignCenter);
  label->setFont(theme::font(large ? theme::kTitleLarge : theme::kBodySmall, true));
  // The previews' own error colour (the text constant of this family shares its name).
  label->setStyleSheet(QStringLiteral("background:black;color:%1;").arg(brelo::kStreamErrorText.name()));
  return label;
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
