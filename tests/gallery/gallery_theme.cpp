// A sample of the theme itself, so the gallery is never empty.
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "gallery/gallery.h"
#include "widgets/theme.h"

namespace brelo::test::gallery {
namespace gallery_theme {

namespace {

Registrar themeSample({"theme_swatches", QSize(360, 240), [] {
  auto* w = new QWidget;
  auto* layout = new QVBoxLayout(w);
  auto* title = new QLabel(QStringLiteral("Theme"));
  title->setFont(theme::font(theme::kTitleLarge, true));
  layout->addWidget(title);
  for (const QColor& c : {theme::kPrimary, theme::kSecondary, theme::kTertiary, theme::kError,
                          theme::kPrimaryContainer, theme::kErrorContainer}) {
    auto* swatch = new QLabel(c.name());
    swatch->setAutoFillBackground(true);
    QPalette p = swatch->palette();
    p.setColor(QPalette::Window, c);
    // Dark text on the light swatches, light text on the dark ones.
    p.setColor(QPalette::WindowText, c.lightnessF() > 0.6 ? QColor(Qt::black) : QColor(Qt::white));
    swatch->setPalette(p);
    layout->addWidget(swatch);
  }
  layout->addWidget(new QPushButton(QStringLiteral("Continue")));
  return w;
}, {}});

}  // namespace
}  // namespace gallery_theme
}  // namespace brelo::test::gallery
