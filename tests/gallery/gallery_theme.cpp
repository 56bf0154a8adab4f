// A sample of the theme itself, so the gallery is never empty.
#include <QLabel>
#include <QGridLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include "gallery/gallery.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"

namespace brelo::test::gallery {
namespace gallery_theme {

namespace {

Registrar themeSample({"theme_swatches", QSize(360, 270), [] {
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

// Each kind of button enabled (left) and disabled (right): a disabled one
// reads as unavailable, its text and glyph faded.
Registrar themeDisabled({"theme_disabled_controls", QSize(360, 330), [] {
  auto* w = new QWidget;
  auto* grid = new QGridLayout(w);
  auto pair = [grid](int row, const std::function<QWidget*()>& make) {
    for (int column = 0; column < 2; ++column) {
      QWidget* b = make();
      b->setEnabled(column == 0);
      grid->addWidget(b, row, column);
    }
  };
  pair(0, [] { return new QPushButton(QStringLiteral("Filled")); });
  pair(1, [] {
    auto* b = new QPushButton(QStringLiteral("Text"));
    b->setFlat(true);
    return b;
  });
  pair(2, [] {
    auto* b = new QPushButton(QStringLiteral("Outlined"));
    b->setProperty("outlined", true);
    return b;
  });
  pair(3, [] {
    auto* b = new QPushButton(QStringLiteral("Tonal"));
    b->setProperty("tonal", true);
    return b;
  });
  pair(4, [] {
    auto* b = new QPushButton(QStringLiteral("Chip"));
    b->setProperty("chip", true);
    return b;
  });
  pair(5, [] {
    auto* b = new QPushButton(QStringLiteral("Chosen"));
    b->setProperty("chip", true);
    b->setCheckable(true);
    b->setChecked(true);
    return b;
  });
  pair(6, [] { return glyphToolButton(kIconAdd, theme::kOnSurface, 24, QStringLiteral("Add"), nullptr); });
  return w;
}, {}});

}  // namespace
}  // namespace gallery_theme
}  // namespace brelo::test::gallery
