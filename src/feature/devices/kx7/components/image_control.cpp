#include "feature/devices/kx7/components/image_control.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include <QDir>
#include <QTimer>

#include "common/app_paths.h"
#include "common/async/async_latch.h"
#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "feature/devices/kx7/persistence/layout_image_store_io.h"

namespace brelo::kx7 {

// ---- editor helpers ----

ImageAspectResizeResult coupleImageDimensions(double aspectRatio, double currentHeight, double currentWidth,
                                              std::optional<double> width, std::optional<double> height) {
  if (aspectRatio > 0) {
    if (width) {
      const double w = std::max(*width, kImageMinDimension);
      return {w, std::max(w / aspectRatio, kImageMinDimension), 0, 0};
    }
    if (height) {
      const double h = std::max(*height, kImageMinDimension);
      return {std::max(aspectRatio * h, kImageMinDimension), h, 0, 0};
    }
    return {currentWidth, currentHeight, 0, 0};
  }
  return {width.value_or(currentWidth), height.value_or(currentHeight), 0, 0};
}

ImageAspectResizeResult applyImageAspectLock(const QString& corner, double aspectRatio, double proposedHeight,
                                             double proposedWidth, double startHeight, double startWidth,
                                             double startX, double startY) {
  if (!(aspectRatio > 0)) return {proposedWidth, proposedHeight, startX, startY};
  double width = std::max(proposedWidth, kImageMinDimension);
  double height = std::max(width / aspectRatio, kImageMinDimension);
  if (height <= kImageMinDimension) {
    height = kImageMinDimension;
    width = std::max(aspectRatio * kImageMinDimension, kImageMinDimension);
  }
  double x = startX;
  double y = startY;
  if (corner == QLatin1String("topLeft")) {
    x = startX + startWidth - width;
    y = startY + startHeight - height;
  } else if (corner == QLatin1String("topRight")) {
    y = startY + startHeight - height;
  } else if (corner == QLatin1String("bottomLeft")) {
    x = startX + startWidth - width;
  }
  return {width, height, x, y};
}

// ---- asset names ----

std::optional<QString> resolveAssetImagePath(const QString& name, const QString& root) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty() || root.isEmpty()) return std::nullopt;
  auto refuse = [&](const char* why) -> std::optional<QString> {
    debugLog(QString::fromLatin1(image_text::kLogPrefix) + "refused asset path (" + QString::fromLatin1(why) +
             "): " + trimmed);
    return std::nullopt;
  };
  // Both separators count: a name written on another system must not climb
  // out either.
  QString unified = trimmed;
  unified.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (unified.startsWith(QLatin1Char('/')) || QDir::isAbsolutePath(unified) ||
      (unified.size() >= 2 && unified.at(1) == QLatin1Char(':')))
    return refuse("absolute");
  const QStringList segments = unified.split(QLatin1Char('/'));
  if (segments.contains(QStringLiteral(".."))) return refuse("parent segment");
  if (unified.contains(QChar(0))) return refuse("control character");
  const QString base = QDir::cleanPath(QDir(root).absolutePath());
  const QString joined = QDir::cleanPath(base + QLatin1Char('/') + unified);
  if (joined == base || !joined.startsWith(base + QLatin1Char('/'))) return refuse("outside the assets");
  return joined;
}

std::optional<QString> resolveAssetImagePath(const QString& name) {
  return resolveAssetImagePath(name, Assets::root());
}

// ---- what a component shows ----

ImageContentPlan imageContentPlan(const ImageComponent& component) {
  const QString path = component.imagePath.trimmed();
  if (path.isEmpty()) return {ImageContentPlan::Kind::fallback, QString::fromUtf8(image_text::kNoImageUrl), path};
  if (component.imageSource == ImageSource::online) {
    if (!isNetworkImagePath(path))
      return {ImageContentPlan::Kind::fallback, QString::fromUtf8(image_text::kEnterHttpsUrl), path};
    return {ImageContentPlan::Kind::online, QString(), path};
  }
  return {ImageContentPlan::Kind::asset, QString(), path};
}

// ---- framing ----

BoxFitSizes applyBoxFit(ImageFit fit, QSizeF in, QSizeF out) {
  if (in.width() <= 0 || in.height() <= 0 || out.width() <= 0 || out.height() <= 0) return {QSizeF(0, 0), QSizeF(0, 0)};
  const double outAspect = out.width() / out.height();
  const double inAspect = in.width() / in.height();
  switch (fit) {
    case ImageFit::fill:
      return {in, out};
    case ImageFit::contain:
      if (outAspect > inAspect) return {in, QSizeF(in.width() * out.height() / in.height(), out.height())};
      return {in, QSizeF(out.width(), in.height() * out.width() / in.width())};
    case ImageFit::cover:
      if (outAspect > inAspect) return {QSizeF(in.width(), in.width() * out.height() / out.width()), out};
      return {QSizeF(in.height() * out.width() / out.height(), in.height()), out};
    case ImageFit::fitWidth:
      if (outAspect > inAspect) return {QSizeF(in.width(), in.width() * out.height() / out.width()), out};
      return {in, QSizeF(out.width(), in.height() * out.width() / in.width())};
    case ImageFit::fitHeight:
      if (outAspect > inAspect) return {in, QSizeF(in.width() * out.height() / in.height(), out.height())};
      return {QSizeF(in.height() * out.width() / out.height(), in.height()), out};
    case ImageFit::none: {
      const QSizeF s(std::min(in.width(), out.width()), std::min(in.height(), out.height()));
      return {s, s};
    }
    case ImageFit::scaleDown: {
      QSizeF dest = in;
      if (dest.height() > out.height()) dest = QSizeF(out.height() * inAspect, out.height());
      if (dest.width() > out.width()) dest = QSizeF(out.width(), out.width() / inAspect);
      return {in, dest};
    }
  }
  return {in, out};
}

QPointF alignmentFactors(ImageAlignment a) {
  switch (a) {
    case ImageAlignment::center: return {0, 0};
    case ImageAlignment::topLeft: return {-1, -1};
    case ImageAlignment::topCenter: return {0, -1};
    case ImageAlignment::topRight: return {1, -1};
    case ImageAlignment::centerLeft: return {-1, 0};
    case ImageAlignment::centerRight: return {1, 0};
    case ImageAlignment::bottomLeft: return {-1, 1};
    case ImageAlignment::bottomCenter: return {0, 1};
    case ImageAlignment::bottomRight: return {1, 1};
  }
  return {0, 0};
}

QRectF inscribe(QPointF align, QSizeF size, const QRectF& rect) {
  const double halfW = (rect.width() - size.width()) / 2.0;
  const double halfH = (rect.height() - size.height()) / 2.0;
  return QRectF(rect.left() + halfW + align.x() * halfW, rect.top() + halfH + align.y() * halfH, size.width(),
                size.height());
}

ImageFrame frameImage(QSizeF natural, QSizeF box, ImageFit fit, ImageAlignment alignment,
                      const std::optional<ImageCrop>& crop) {
  if (natural.width() <= 0 || natural.height() <= 0 || box.width() <= 0 || box.height() <= 0) return {};
  // The part of the picture that is framed: the whole, or the crop window,
  // which an alignment box of the window's size cuts out at the crop's
  // alignment factors.
  QRectF window(QPointF(0, 0), natural);
  if (crop && !crop->isFull()) {
    const QSizeF cropSize(crop->width() * natural.width(), crop->height() * natural.height());
    const auto [ax, ay] = crop->alignForFactors();
    const QPointF childOffset((cropSize.width() - natural.width()) / 2.0 * (1.0 + ax),
                              (cropSize.height() - natural.height()) / 2.0 * (1.0 + ay));
    window = QRectF(-childOffset, cropSize).intersected(QRectF(QPointF(0, 0), natural));
  }
  const QPointF align = alignmentFactors(alignment);
  const BoxFitSizes sizes = applyBoxFit(fit, window.size(), box);
  QRectF source = inscribe(align, sizes.source, QRectF(QPointF(0, 0), window.size()));
  source.translate(window.topLeft());
  const QRectF destination = inscribe(align, sizes.destination, QRectF(QPointF(0, 0), box));
  return {source, destination};
}

// ---- effects ----

ImageEffects imageEffectsOf(const ImageComponent& c, QSizeF box) {
  ImageEffects e;
  if (c.scale != 1.0) {
    const double s = std::isfinite(c.scale) ? c.scale : (c.scale > 0 ? kImageMaxScale : kImageMinScale);
    e.scale = std::clamp(s, kImageMinScale, kImageMaxScale);
    auto factor = [](double f) { return 2.0 * std::clamp(std::isfinite(f) ? f : 0.5, 0.0, 1.0) - 1.0; };
    // The point at alignment factors (fx, fy) of the box.
    e.scaleOrigin = QPointF(box.width() / 2.0 * (1.0 + factor(c.focalX)), box.height() / 2.0 * (1.0 + factor(c.focalY)));
  }
  e.grayscale = c.grayscale;
  const double strength = std::isfinite(c.tintStrength) ? std::clamp(c.tintStrength, 0.0, 1.0) : 0.0;
  if (c.tintColor && strength > 0) {
    e.tintColor = c.tintColor;
    e.tintStrength = strength;
  }
  e.opacity = std::isfinite(c.opacity) ? std::clamp(c.opacity, 0.0, 1.0) : 1.0;
  e.borderRadius = std::isfinite(c.borderRadius) ? std::max(c.borderRadius, 0.0) : 0.0;
  return e;
}

int imageLuma(int red, int green, int blue) {
  const double y = 0.2126 * red + 0.7152 * green + 0.0722 * blue;
  return std::clamp(int(std::lround(y)), 0, 255);
}

// ---- decoding sources ----

QCoro::Task<LayoutImageFile> layoutImageProvider(QString path, ImageSource source) {
  path = path.trimmed();
  if (source == ImageSource::asset) {
    const std::optional<QString> file = resolveAssetImagePath(path);
    if (!file) throw std::logic_error(image_text::kMissingAsset);
    co_return LayoutImageFile{*file};
  }
  if (!isNetworkImagePath(path)) throw std::logic_error(image_text::kInvalidNetworkPath);
  LayoutImageStore& store = LayoutImageStore::instance();
  std::optional<QString> file = co_await store.getCachedFilePath(path);
  if (!file) file = co_await store.fetchAndCache(path);
  if (!file) throw std::logic_error((QString::fromLatin1(image_text::kNotCached) + path).toStdString());
  co_return LayoutImageFile{*file};
}

QCoro::Task<std::optional<ImageIntrinsicSize>> probeImageIntrinsicSize(QString path, ImageSource source,
                                                                       ImageSizeReader reader,
                                                                       std::chrono::milliseconds timeout) {
  path = path.trimmed();
  if (path.isEmpty() || !reader) co_return std::nullopt;
  if (source == ImageSource::online && !isNetworkImagePath(path)) co_return std::nullopt;

  // The work and the time limit race; whichever ends first answers. The
  // work keeps the shared state alive when it outlasts the limit.
  using Run = SharedRun<std::optional<ImageIntrinsicSize>>;
  auto run = std::make_shared<Run>();
  auto work = [](QString path, ImageSource source, ImageSizeReader reader,
                 std::shared_ptr<Run> run) -> QCoro::Task<void> {
    std::optional<ImageIntrinsicSize> size;
    try {
      const LayoutImageFile file = co_await layoutImageProvider(path, source);
      if (!run->done.isOpen()) size = reader(file.filePath);
    } catch (const std::exception& e) {
      debugLog(QString::fromLatin1(image_text::kLogPrefix) + "size probe failed: " + QString::fromUtf8(e.what()));
    }
    if (run->done.isOpen()) co_return;
    if (size && size->width > 0 && size->height > 0) run->result = size;
    run->done.open();
  };
  startDetached(work(path, source, std::move(reader), run), QStringLiteral("image size probe"));
  if (!run->done.isOpen()) {
    PreciseTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [run] { run->done.open(); });
    limit.start(timeout);
    co_await run->done.wait();
  }
  std::optional<ImageIntrinsicSize> result = run->result;
  co_return result;
}

}  // namespace brelo::kx7
