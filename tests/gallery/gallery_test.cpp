#include "gallery/gallery.h"

#include <exception>
#include <memory>

#include <QDir>
#include <QImage>
#include <QSet>
#include <QWidget>
#include <gtest/gtest.h>

#include "common/async/start_detached.h"
#include "support/test_support.h"
#include "widgets/shell/navigator.h"
#include "widgets/shell/page.h"
#include "widgets/theme.h"

namespace brelo::test::gallery {

std::vector<Sample>& samples() {
  static std::vector<Sample> list;
  return list;
}

QWidget* inNavigator(Page* page) {
  auto* nav = new Navigator;
  startDetached(nav->pushPage(new Page), QStringLiteral("gallery root"));
  startDetached(nav->pushPage(page), QStringLiteral("gallery page"));
  return nav;
}

namespace {

// Distinct colours in the image, counted up to `cap`.
int distinctColours(const QImage& image, int cap) {
  QSet<QRgb> seen;
  for (int y = 0; y < image.height(); y += 2) {
    for (int x = 0; x < image.width(); x += 2) {
      seen.insert(image.pixel(x, y));
      if (seen.size() >= cap) return cap;
    }
  }
  return static_cast<int>(seen.size());
}

QString galleryDir() {
  const QString dir = qEnvironmentVariable("BRELO_GALLERY_DIR");
  return dir.isEmpty() ? QDir::current().filePath(QStringLiteral("gallery")) : dir;
}

TEST(Gallery, EveryPageRendersSomething) {
  TempAppDirs dirs;
  theme::applyTheme(*qApp);
  ASSERT_FALSE(samples().empty());
  QDir().mkpath(galleryDir());
  for (const Sample& sample : samples()) {
    SCOPED_TRACE(sample.name.toStdString());
    // Each sample starts from an empty device store and no registered pages.
    resetProcessWide();
    std::unique_ptr<QWidget> widget;
    try {
      widget.reset(sample.make());
    } catch (const std::exception& e) {
      ADD_FAILURE() << "could not build: " << e.what();
      continue;
    }
    ASSERT_NE(widget, nullptr);
    widget->resize(sample.size);
    widget->show();
    if (sample.ready) {
      EXPECT_TRUE(waitUntil([&] { return sample.ready(widget.get()); })) << "never ready";
    }
    waitUntil([] { return false; }, std::chrono::milliseconds(50));
    const QImage image = widget->grab().toImage();
    EXPECT_TRUE(image.save(QDir(galleryDir()).filePath(sample.name + QStringLiteral(".png"))));
    // A page with nothing on it is one or two flat colours.
    EXPECT_GE(distinctColours(image, 8), 8) << "renders empty";
  }
}

}  // namespace
}  // namespace brelo::test::gallery
