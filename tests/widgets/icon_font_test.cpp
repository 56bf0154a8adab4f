// The icon font: which font file its glyphs draw from, and glyph icons drawn
// only once something shows them.
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QToolButton>

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"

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
// for, once for all its copies, and looks as a glyph drawn then would.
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
  const QImage normal = copy.pixmap(20, QIcon::Normal).toImage();
  copy.pixmap(20, QIcon::Disabled);
  EXPECT_EQ(glyphIconsDrawn(), before + 1);

  // The arrow in black, faded when disabled.
  QImage drawn(40, 40, QImage::Format_ARGB32_Premultiplied);
  drawn.setDevicePixelRatio(2.0);
  drawn.fill(Qt::transparent);
  {
    QPainter p(&drawn);
    p.setFont(iconFont(20));
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter, QString(QChar(kIconArrowBack)));
  }
  EXPECT_EQ(normal.convertToFormat(QImage::Format_ARGB32_Premultiplied),
            drawn.scaled(20, 20, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

}  // namespace icon_font_test
}  // namespace brelo::test
