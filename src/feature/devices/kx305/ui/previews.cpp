#include "feature/devices/kx305/ui/previews.h"

#include <QFile>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include "common/json.h"
#include "widgets/stream/stream_preview_painting.h"
#include "widgets/theme.h"
#include "widgets/redraw_on_change.h"

namespace brelo::kx305 {

namespace previews_detail {

// The sixteen tints of the demo wall previews, the first one none.
const QColor kTints[16] = {QColor(0, 0, 0, 0), theme::kGreen,  theme::kBlue,   theme::kYellow,
                           theme::kOrange,     theme::kPurple, theme::kCyan,   theme::kPink,
                           theme::kBrown,      theme::kGrey,   theme::kTeal,   theme::kIndigo,
                           QColor(0xCD, 0xDC, 0x39), theme::kAmber, theme::kDeepOrange, QColor(0x67, 0x3A, 0xB7)};
const QColor kPlaceholderFill{0x30, 0x30, 0x30};
// The drawn stand-in capture's gradient, blue grey 900 to 700.
const QColor kCaptureTop{0x26, 0x32, 0x38};
const QColor kCaptureBottom{0x45, 0x5A, 0x64};
const QColor kCaptureGrid{255, 255, 255, 60};

// The shipped capture image, or a drawn stand-in when the asset is missing.
const QImage& captureImage() {
  static const QImage image = [] {
    QImage loaded(QString::fromLatin1(texts::kCaptureAsset));
    if (!loaded.isNull()) return loaded;
    QImage drawn(320, 180, QImage::Format_RGB32);
    QPainter p(&drawn);
    QLinearGradient g(0, 0, 320, 180);
    g.setColorAt(0, kCaptureTop);
    g.setColorAt(1, kCaptureBottom);
    p.fillRect(drawn.rect(), g);
    p.setPen(QPen(kCaptureGrid, 2));
    for (int x = 0; x < 320; x += 40) p.drawLine(x, 0, x, 180);
    for (int y = 0; y < 180; y += 45) p.drawLine(0, y, 320, y);
    return drawn;
  }();
  return image;
}

}  // namespace previews_detail
using namespace previews_detail;

void redrawOnRefresh(Device& device, QObject* owner, std::function<void()> redraw) {
  redrawOnChange(device.refresh, owner, std::move(redraw));
}

StreamPlayerDeps& previewPlayerDeps() {
  static StreamPlayerDeps deps;
  return deps;
}

LongPressLabel::LongPressLabel(QWidget* parent) : QLabel(parent) {
  m_hold.setSingleShot(true);
  m_hold.setInterval(kLongPressMs);
  connect(&m_hold, &QTimer::timeout, this, [this] {
    m_fired = true;
    Q_EMIT longPressed();
  });
}

void LongPressLabel::mousePressEvent(QMouseEvent* event) {
  m_fired = false;
  if (event->button() == Qt::RightButton) {
    m_fired = true;
    Q_EMIT longPressed();
  } else {
    m_hold.start();
  }
  event->accept();
}

void LongPressLabel::mouseReleaseEvent(QMouseEvent* event) {
  m_hold.stop();
  if (!m_fired && rect().contains(event->position().toPoint())) Q_EMIT clicked();
  m_fired = false;
  event->accept();
}

PreviewOffPlaceholder::PreviewOffPlaceholder(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PreviewOffPlaceholder::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), kPlaceholderFill);
  const double side = std::min(width(), height()) * 0.3;
  const QRectF icon(width() / 2.0 - side / 2, height() / 2.0 - side / 2, side, side);
  paintStreamIcon(p, icon, StreamIcon::cameraOff, theme::withOpacity(Qt::white, 0.38));
}

ImageFetchError::ImageFetchError(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void ImageFetchError::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), 10, 10);
  p.fillPath(path, Qt::black);
  const double side = std::min(width(), height()) * 0.3;
  const QRectF icon(width() / 2.0 - side / 2, height() / 2.0 - side / 2, side, side);
  paintStreamIcon(p, icon, StreamIcon::errorOutline, theme::kGrey);
}

DemoCaptureView::DemoCaptureView(int tintIndex, QWidget* parent) : QWidget(parent), m_tint(tintIndex) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DemoCaptureView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintFittedFrame(p, QRectF(rect()), captureImage(), ImageFit::cover);
  const QColor tint = kTints[(m_tint % 16 + 16) % 16];
  if (tint.alpha() > 0) {
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    p.fillRect(rect(), tint);
  }
}

StreamView::StreamView(const QString& url, const QString& key, QWidget* parent) : QWidget(parent), m_url(url) {
  setObjectName(key);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  StreamPreviewConfig config;
  config.url = url;
  config.fit = ImageFit::cover;
  config.userAgent = QString::fromLatin1(texts::kPreviewUserAgent);
  config.loadPolicy = StreamPreviewLoadPolicy::defaultPolicy();
  m_player = std::make_unique<StreamPreviewPlayer>(config, previewPlayerDeps());
  connect(m_player.get(), &StreamPreviewPlayer::frameReady, this, [this](const StreamFrame& frame) {
    const QImage image = decodeStreamFrame(frame);
    if (!image.isNull()) m_frame = image;
    update();
  });
  connect(m_player.get(), &StreamPreviewPlayer::frameCleared, this, [this] {
    m_frame = QImage();
    update();
  });
  connect(m_player.get(), &StreamPreviewPlayer::changed, this, qOverload<>(&QWidget::update));
}

StreamView::~StreamView() = default;

void StreamView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box(rect());
  p.fillRect(box, Qt::black);
  const StreamPreviewView view = m_player->view();
  if (view.mode == StreamPreviewView::Mode::video && !m_frame.isNull()) paintFittedFrame(p, box, m_frame, ImageFit::cover);
  if (view.mode == StreamPreviewView::Mode::error) {
    p.fillRect(box, kStreamErrorViewFill);
    paintWaitingChrome(p, box, WaitingChrome{view.overlayText, StreamIcon::errorOutline, true}, 1.0);
  } else if (view.mode == StreamPreviewView::Mode::waiting || view.overlay) {
    paintWaitingChrome(p, box, WaitingChrome{view.overlayText, StreamIcon::camera, false}, kPulseHigh);
  }
}

QWidget* makePreview(PreviewKind kind, const QString& url, const QString& key, int tint, QWidget* parent,
                     StreamViewPool* pool) {
  switch (kind) {
    case PreviewKind::none: return nullptr;
    case PreviewKind::placeholder: return new PreviewOffPlaceholder(parent);
    case PreviewKind::fetchError: return new ImageFetchError(parent);
    case PreviewKind::demoImage: return new DemoCaptureView(tint, parent);
    case PreviewKind::video: {
      const QString id = key + url;
      if (pool) {
        QPointer<StreamView> kept = pool->take(id);
        if (kept) {
          kept->setParent(parent);
          kept->show();
          return kept.data();
        }
      }
      return new StreamView(url, id, parent);
    }
  }
  return nullptr;
}

VideoPreview::VideoPreview(Json unit, DevicePtr305 device, QWidget* parent)
    : QWidget(parent), m_unit(std::make_unique<Json>(std::move(unit))), m_device(std::move(device)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  rebuild();
}

VideoPreview::~VideoPreview() = default;

void VideoPreview::setUnit(const Json& unit, const DevicePtr305& device) {
  if (unit == *m_unit && device == m_device) return;
  *m_unit = unit;
  m_device = device;
  rebuild();
}

void VideoPreview::rebuild() {
  const QString url = resolveStreamUrl(*m_device, *m_unit);
  const PreviewKind kind = videoPreviewKind(*m_device, url);
  if (m_content && url == m_url && kind == m_kind) return;
  m_url = url;
  m_kind = kind;
  delete m_content;
  m_content = makePreview(kind, url, QString::fromLatin1(texts::kRtspVideoKey), 0, this);
  if (m_content) {
    m_content->setGeometry(rect());
    m_content->show();
  }
}

void VideoPreview::resizeEvent(QResizeEvent*) {
  if (m_content) m_content->setGeometry(rect());
}

}  // namespace brelo::kx305
