#include "feature/home_list/ui/home_logo.h"

#include <future>
#include <memory>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QThreadPool>

#include "common/app_paths.h"
#include "feature/home_list/home_constants.h"

namespace brelo::HomeLogo {

namespace {

QImage decode(const QString& path) {
  QImageReader reader(path, "png");
  return reader.read();
}

// The decode of the current application object; a new application object
// (tests and benchmarks make several) starts afresh.
struct Preload {
  std::shared_future<QImage> image;
  bool started = false;
};

Preload& state() {
  static Preload p;
  return p;
}

QString logoPath() { return Assets::path(QString::fromUtf8(home_text::kLogoAsset)); }

// The bar picture serves screens of one device pixel per pixel; denser ones
// scale the full logo down to their pixels.
bool barTakesFullLogo() { return qGuiApp && qGuiApp->devicePixelRatio() > 1.0; }

}  // namespace

void preload() {
  Preload& p = state();
  if (p.started || !QCoreApplication::instance() || !barTakesFullLogo()) return;
  p.started = true;
  auto task = std::make_shared<std::packaged_task<QImage()>>([path = logoPath()] { return decode(path); });
  p.image = task->get_future().share();
  QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] { state() = Preload{}; });
  QThreadPool::globalInstance()->start([task] { (*task)(); });
}

QPixmap pixmap() {
  Preload& p = state();
  const QImage image = p.started ? p.image.get() : decode(logoPath());
  return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

QPixmap barPixmap() {
  if (!barTakesFullLogo()) {
    const QImage image = decode(Assets::path(QString::fromUtf8(home_text::kBarLogoAsset)));
    if (!image.isNull()) return QPixmap::fromImage(image);
  }
  return pixmap();
}

}  // namespace brelo::HomeLogo
