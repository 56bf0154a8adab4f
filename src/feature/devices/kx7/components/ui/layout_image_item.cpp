#include "feature/devices/kx7/components/ui/layout_image_item.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include "common/debug_log.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"

namespace brelo::kx7 {

namespace {

// The placeholder's own colours and sizes.
constexpr double kPlaceholderIconSize = 24.0;
constexpr double kPlaceholderGap = 4.0;
constexpr double kPlaceholderTextPixels = 10.0;
constexpr double kPlaceholderTextOpacity = 0.54;
constexpr double kPlaceholderPadding = 6.0;
constexpr int kImagePlaceholderMaxLines = 2;
constexpr double kSpinnerSize = 36.0;
constexpr double kSpinnerStroke = 4.0;
constexpr int kSpinnerFrameMs = 33;
// The lock badge of locked components in edit mode.
constexpr double kBadgeInset = 4.0;
constexpr double kBadgeIconSize = 14.0;
constexpr double kBadgePadding = 4.0;
constexpr double kBadgeFillOpacity = 0.6;
constexpr double kBadgeIconOpacity = 0.7;
// A layer never grows past this many pixels a side, whatever the zoom.
constexpr int kMaxLayerSide = 8192;

QImage grayscaleOf(const QImage& source) {
  QImage out = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const QRgb p = line[x];
      // Premultiplied channels keep their weights: the luma stays premultiplied.
      const int l = imageLuma(qRed(p), qGreen(p), qBlue(p));
      line[x] = qRgba(l, l, l, qAlpha(p));
    }
  }
  return out;
}

// Up to `maxLines` lines wrapped at `width`, the last one elided when more
// text follows.
QStringList wrappedLines(const QString& text, const QFont& font, double width, int maxLines) {
  QStringList lines;
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  while (lines.size() < maxLines) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    const QString part = text.mid(line.textStart(), line.textLength());
    if (lines.size() == maxLines - 1 && line.textStart() + line.textLength() < text.size()) {
      lines.push_back(QFontMetricsF(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width));
      break;
    }
    lines.push_back(part.trimmed());
  }
  layout.endLayout();
  return lines;
}

}  // namespace

QImage decodeLayoutImageFile(const QString& filePath) {
  QImageReader reader(filePath);
  QImage image = reader.read();
  if (image.isNull()) {
    debugLog(QString::fromLatin1(image_text::kLogPrefix) + "cannot decode " + filePath + ": " + reader.errorString());
    return {};
  }
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

std::optional<ImageIntrinsicSize> readImageIntrinsicSize(const QString& filePath) {
  QImageReader reader(filePath);
  const QImage image = reader.read();
  if (image.isNull() || image.width() <= 0 || image.height() <= 0) return std::nullopt;
  return ImageIntrinsicSize{double(image.width()), double(image.height())};
}

QCoro::Task<std::optional<ImageIntrinsicSize>> probeImageIntrinsicSize(QString path, ImageSource source,
                                                                       std::chrono::milliseconds timeout) {
  return probeImageIntrinsicSize(std::move(path), source, ImageSizeReader(readImageIntrinsicSize), timeout);
}

// ---- LayoutImageContent ----

LayoutImageContent::LayoutImageContent(std::shared_ptr<const ImageComponent> component, bool isEditMode,
                                       LayoutImageCache cache, QObject* parent)
    : QObject(parent), m_component(std::move(component)), m_editMode(isEditMode) {
  m_spinner.setInterval(kSpinnerFrameMs);
  connect(&m_spinner, &QTimer::timeout, this, [this] {
    m_spinnerTurn = std::fmod(m_spinnerTurn + double(kSpinnerFrameMs) / 1000.0, 1.0);
    invalidate();
  });
  m_plan = m_component ? imageContentPlan(*m_component) : ImageContentPlan{};
  if (m_plan.kind == ImageContentPlan::Kind::asset) {
    loadAsset();
  } else if (m_plan.kind == ImageContentPlan::Kind::online) {
    m_online = new LayoutOnlineImageState(m_plan.path, std::move(cache), this);
    connect(m_online, &LayoutOnlineImageState::changed, this, &LayoutImageContent::handleOnlineChanged);
    handleOnlineChanged();
  }
}

LayoutImageContent::~LayoutImageContent() = default;

void LayoutImageContent::loadAsset() {
  const std::optional<QString> file = resolveAssetImagePath(m_plan.path);
  m_picture = file ? decodeLayoutImageFile(*file) : QImage();
  m_assetMissing = m_picture.isNull();
  if (m_assetMissing && file) debugLog(QString::fromLatin1(image_text::kLogPrefix) + "missing asset " + m_plan.path);
  m_shownPicture = m_component->grayscale && !m_picture.isNull() ? grayscaleOf(m_picture) : m_picture;
}

void LayoutImageContent::handleOnlineChanged() {
  if (!m_online) return;
  bool decodeFailed = false;
  if (m_online->display() == LayoutOnlineImageState::Display::picture) {
    const QString path = *m_online->path();
    if (path != m_decodedPath || m_picture.isNull()) {
      m_decodedPath = path;
      m_picture = decodeLayoutImageFile(path);
      m_shownPicture = m_component->grayscale && !m_picture.isNull() ? grayscaleOf(m_picture) : m_picture;
      decodeFailed = m_picture.isNull();
    }
  } else {
    m_picture = QImage();
    m_shownPicture = QImage();
    m_decodedPath.clear();
  }
  const bool spin = m_editMode && m_online->display() == LayoutOnlineImageState::Display::loading;
  if (spin && !m_spinner.isActive()) m_spinner.start();
  if (!spin) m_spinner.stop();
  invalidate();
  // Last: this may change the state again (and call back here).
  if (decodeFailed) m_online->reportDecodeFailure();
}

void LayoutImageContent::invalidate() {
  ++m_version;
  Q_EMIT changed();
}

LayoutImageContent::Shown LayoutImageContent::shown() const {
  switch (m_plan.kind) {
    case ImageContentPlan::Kind::fallback:
      return m_editMode ? Shown::placeholder : Shown::nothing;
    case ImageContentPlan::Kind::asset:
      if (m_assetMissing) return m_editMode ? Shown::placeholder : Shown::nothing;
      return Shown::picture;
    case ImageContentPlan::Kind::online:
      if (!m_online) return Shown::nothing;
      switch (m_online->display()) {
        case LayoutOnlineImageState::Display::loading:
          return m_editMode ? Shown::spinner : Shown::nothing;
        case LayoutOnlineImageState::Display::picture:
          if (!m_picture.isNull()) return Shown::picture;
          return m_editMode ? Shown::spinner : Shown::nothing;
        case LayoutOnlineImageState::Display::failed:
          return m_editMode ? Shown::placeholder : Shown::nothing;
      }
  }
  return Shown::nothing;
}

QString LayoutImageContent::message() const {
  if (shown() != Shown::placeholder) return {};
  switch (m_plan.kind) {
    case ImageContentPlan::Kind::fallback: return m_plan.message;
    case ImageContentPlan::Kind::asset: return QString::fromUtf8(image_text::kMissingAsset);
    case ImageContentPlan::Kind::online: return QString::fromUtf8(image_text::kFailedToLoadImage);
  }
  return {};
}

void LayoutImageContent::paint(QPainter& painter, const QRectF& box) {
  if (box.width() <= 0 || box.height() <= 0 || !m_component) return;
  const QTransform t = painter.worldTransform();
  double scale = std::hypot(t.m11(), t.m12());
  if (painter.device()) scale *= painter.device()->devicePixelRatioF();
  scale = std::clamp(scale, 0.01, 16.0);
  scale = std::min(scale, double(kMaxLayerSide) / std::max(box.width(), box.height()));
  const QSize pixels(std::max(1, int(std::ceil(box.width() * scale))), std::max(1, int(std::ceil(box.height() * scale))));
  // The layer is composed once per state and size; paints only blit it.
  if (m_layer.size() != pixels || m_layerVersion != m_version) {
    m_layer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    renderLayer(m_layer, box.size(), scale);
    m_layerVersion = m_version;
  }
  const ImageEffects effects = imageEffectsOf(*m_component, box.size());
  if (effects.opacity <= 0) return;
  painter.save();
  painter.setOpacity(painter.opacity() * effects.opacity);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(box, m_layer);
  painter.restore();
}

void LayoutImageContent::renderLayer(QImage& layer, QSizeF box, double scale) const {
  layer.fill(Qt::transparent);
  const ImageEffects effects = imageEffectsOf(*m_component, box);
  const QRectF rect(QPointF(0, 0), box);
  {
    QPainter p(&layer);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (effects.scale) {
      p.setClipRect(rect);
      p.translate(effects.scaleOrigin);
      p.scale(*effects.scale, *effects.scale);
      p.translate(-effects.scaleOrigin);
    }
    paintInner(p, box);
  }
  // Grayscale covers what is drawn so far (the picture or the placeholder),
  // not the tint above it. The picture itself was converted once on decode;
  // the placeholder is grey already but its spinner is not.
  if (effects.grayscale && shown() != Shown::picture) layer = grayscaleOf(layer);
  QPainter p(&layer);
  p.scale(scale, scale);
  p.setRenderHint(QPainter::Antialiasing);
  if (effects.tintColor) {
    QColor tint = QColor::fromRgba(*effects.tintColor);
    tint.setAlphaF(float(effects.tintStrength));
    p.fillRect(rect, tint);
  }
  if (effects.borderRadius > 0) {
    QPainterPath rounded;
    rounded.addRoundedRect(rect, effects.borderRadius, effects.borderRadius);
    QPainterPath outside;
    outside.addRect(rect.adjusted(-1, -1, 1, 1));
    outside = outside.subtracted(rounded);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillPath(outside, Qt::black);
  }
}

void LayoutImageContent::paintInner(QPainter& p, QSizeF box) const {
  switch (shown()) {
    case Shown::nothing:
      return;
    case Shown::placeholder:
      paintPlaceholder(p, box, false);
      return;
    case Shown::spinner:
      paintPlaceholder(p, box, true);
      return;
    case Shown::picture: {
      const ImageFrame frame = frameImage(QSizeF(m_shownPicture.size()), box, m_component->fit,
                                          m_component->alignment, m_component->activeCrop());
      if (frame.isEmpty()) return;
      p.save();
      p.setClipRect(QRectF(QPointF(0, 0), box), Qt::IntersectClip);
      p.drawImage(frame.destination, m_shownPicture, frame.source);
      p.restore();
      return;
    }
  }
}

void LayoutImageContent::paintPlaceholder(QPainter& p, QSizeF box, bool spinner) const {
  const QRectF rect(QPointF(0, 0), box);
  p.fillRect(rect, theme::kGrey300);
  if (spinner) {
    const QRectF r(rect.center().x() - kSpinnerSize / 2, rect.center().y() - kSpinnerSize / 2, kSpinnerSize,
                   kSpinnerSize);
    p.save();
    p.setPen(QPen(theme::kPrimary, kSpinnerStroke, Qt::SolidLine, Qt::FlatCap));
    const QRectF arc = r.adjusted(kSpinnerStroke / 2, kSpinnerStroke / 2, -kSpinnerStroke / 2, -kSpinnerStroke / 2);
    const int start = int(-m_spinnerTurn * 360.0 * 16.0);
    p.drawArc(arc, start, 270 * 16);
    p.restore();
    return;
  }
  const QString text = message();
  QFont font = theme::font(theme::kLabelSmall);
  font.setPixelSize(int(kPlaceholderTextPixels));
  const double textWidth = std::max(1.0, box.width() - 2 * kPlaceholderPadding);
  const QStringList lines = text.isEmpty() ? QStringList() : wrappedLines(text, font, textWidth, kImagePlaceholderMaxLines);
  const QFontMetricsF metrics(font);
  const double textHeight = lines.isEmpty() ? 0.0 : metrics.height() * double(lines.size());
  const double total = kPlaceholderIconSize + (lines.isEmpty() ? 0.0 : kPlaceholderGap + textHeight);
  double top = rect.center().y() - total / 2;
  paintGlyph(p, kIconImage,
             QRectF(rect.center().x() - kPlaceholderIconSize / 2, top, kPlaceholderIconSize, kPlaceholderIconSize),
             int(kPlaceholderIconSize), theme::kGrey);
  top += kPlaceholderIconSize + kPlaceholderGap;
  p.save();
  p.setFont(font);
  p.setPen(theme::withOpacity(QColor(Qt::black), kPlaceholderTextOpacity));
  for (const QString& line : lines) {
    p.drawText(QRectF(kPlaceholderPadding, top, textWidth, metrics.height()), Qt::AlignHCenter | Qt::AlignVCenter,
               line);
    top += metrics.height();
  }
  p.restore();
}

// ---- LayoutImageItem ----

LayoutImageItem::LayoutImageItem(ControlEnvironmentPtr environment, std::shared_ptr<const ImageComponent> component,
                                 LayoutImageCache cache, QGraphicsItem* parent)
    : RuntimeControlItem(std::move(environment), QSizeF(component->width, component->height), parent),
      m_component(component),
      m_content(new LayoutImageContent(component, isEditMode(), std::move(cache), this)) {
  connect(m_content, &LayoutImageContent::changed, this, [this] { update(); });
}

bool LayoutImageItem::showsLockBadge() const { return isEditMode() && m_component->locked; }

void LayoutImageItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  const QRectF box = boundingRect();
  if (box.isEmpty()) return;
  m_content->paint(*painter, box);
  if (!showsLockBadge()) return;
  const double d = kBadgeIconSize + 2 * kBadgePadding;
  const QRectF badge(box.right() - kBadgeInset - d, box.bottom() - kBadgeInset - d, d, d);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  painter->setBrush(theme::withOpacity(QColor(Qt::black), kBadgeFillOpacity));
  painter->drawEllipse(badge);
  paintGlyph(*painter, kIconLock, badge.adjusted(kBadgePadding, kBadgePadding, -kBadgePadding, -kBadgePadding),
             int(kBadgeIconSize), theme::withOpacity(QColor(Qt::white), kBadgeIconOpacity));
  painter->restore();
}

}  // namespace brelo::kx7
