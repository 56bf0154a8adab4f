// The icon font: which font file its glyphs draw from, and glyph icons drawn
// only once something shows them.
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPainter>
#include <QRawFont>
#include <QToolButton>

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"

namespace brelo::test {
namespace icon_font_test {

namespace {

const QString kTrueTypeFile =
    QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
const QString kFamily = QStringLiteral("Material Icons");

// The font header of the face `font` draws with. An installed web font of the
// family is rebuilt on loading and marks its header so (flag bit 11), so the
// header tells which file the glyphs come from.
QByteArray drawnHeader(const QFont& font) { return QRawFont::fromFont(font).fontTable("head"); }
QByteArray fileHeader(const QString& file) { return QRawFont(file, 24).fontTable("head"); }

}  // namespace

// The glyphs draw from the TrueType file, which opens without the
// decompression every start would pay for the installed web font; without
// that file the installed family serves, and with neither there is none.
TEST(IconFont, DrawsFromTheTrueTypeFileElseTheInstalledFamily) {
  ASSERT_TRUE(QFile::exists(kTrueTypeFile));
  EXPECT_EQ(iconFontFamily(), kFamily);
  EXPECT_EQ(drawnHeader(iconFont(24)), fileHeader(kTrueTypeFile));

  struct Case {
    const char* what;
    QString file;
    QString family;
    QString expected;
  };
  const QString missing = QStringLiteral("/nonexistent/MaterialIcons-Regular.ttf");
  for (const Case& c : {Case{"the file", kTrueTypeFile, kFamily, kFamily},
                        Case{"the file, its family unknown to the system", kTrueTypeFile,
                             QStringLiteral("No Such Icons"), kFamily},
                        Case{"no file, the family installed", missing, kFamily, kFamily},
                        Case{"neither", missing, QStringLiteral("No Such Icons"), QString()}}) {
    SCOPED_TRACE(c.what);
    const QString family = resolveIconFontFamily(c.file, c.family);
    EXPECT_EQ(family, c.expected);
    if (c.file == kTrueTypeFile) {
      QFont font(family);
      font.setPixelSize(24);
      EXPECT_EQ(drawnHeader(font), fileHeader(kTrueTypeFile));
    }
  }
}

// A glyph icon is drawn the first time it is painted or its pixmap is asked
// for, once for all its copies.
TEST(IconFont, AGlyphIconIsDrawnWhenFirstShown) {
  const int before = glyphIconsDrawn();
  const QIcon icon = glyphIcon(kIconArrowBack, Qt::black, 20);
  QToolButton button;
  button.setIcon(icon);
  button.setIconSize(QSize(20, 20));
  button.adjustSize();
  EXPECT_EQ(glyphIconsDrawn(), before);
  EXPECT_FALSE(icon.isNull());

  button.show();
  ASSERT_TRUE(waitUntil([&] { return glyphIconsDrawn() == before + 1; }));
  const QIcon copy = icon;
  copy.pixmap(20, QIcon::Normal);
  copy.pixmap(20, QIcon::Disabled);
  EXPECT_EQ(glyphIconsDrawn(), before + 1);
}

// Drawn late, a glyph icon gives what the icon of its pixmaps drawn at once
// gives (the glyph at twice the size, and faded for a disabled control), at
// every size, screen scale and mode, asked for or painted.
TEST(IconFont, AGlyphIconLooksAsItsPixmapsDrawnAtOnce) {
  constexpr int kSize = 20;
  const QColor colour(0x21, 0x96, 0xf3);
  auto drawnAt = [](const QColor& c) {
    QPixmap pm(kSize * 2, kSize * 2);
    pm.setDevicePixelRatio(2.0);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setFont(iconFont(kSize));
    p.setPen(c);
    p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, QString(QChar(kIconHome)));
    return pm;
  };
  QIcon atOnce(drawnAt(colour));
  QColor faded = colour;
  faded.setAlphaF(theme::kDisabledContentOpacity);
  atOnce.addPixmap(drawnAt(faded), QIcon::Disabled);
  const QIcon late = glyphIcon(kIconHome, colour, kSize);

  auto painted = [](const QIcon& icon, int extent, qreal scale, QIcon::Mode mode) {
    QImage image(QSize(extent + 8, extent + 8) * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter p(&image);
    icon.paint(&p, QRect(4, 4, extent, extent), Qt::AlignCenter, mode);
    return image;
  };
  for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
    for (const qreal scale : {1.0, 1.5, 2.0})
      for (const int extent : {16, 20, 24, 48}) {
        SCOPED_TRACE(testing::Message() << "mode " << int(mode) << ", scale " << scale << ", extent " << extent);
        const QSize size(extent, extent);
        EXPECT_EQ(late.actualSize(size, mode), atOnce.actualSize(size, mode));
        const QPixmap got = late.pixmap(size, scale, mode);
        const QPixmap want = atOnce.pixmap(size, scale, mode);
        EXPECT_EQ(got.devicePixelRatio(), want.devicePixelRatio());
        EXPECT_EQ(got.toImage(), want.toImage());
        EXPECT_EQ(painted(late, extent, scale, mode), painted(atOnce, extent, scale, mode));
      }
}

}  // namespace icon_font_test
}  // namespace brelo::test
