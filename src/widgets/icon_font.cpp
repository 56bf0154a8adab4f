#include "widgets/icon_font.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QIconEngine>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include "widgets/theme_looks.h"

namespace brelo {

namespace {
constexpr const char* kIconFontFamily = "Material Icons";
constexpr const char* kIconFontFile = "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";
int g_glyphIconsDrawn = 0;
}  // namespace

QString resolveIconFontFamily(const QString& file, const QString& family) {
  // The installed fonts are listed first: a font file added before that
  // drops out of the list again, and the glyphs then draw from an installed
  // web font of the same family, which is decompressed on every start.
  const QStringList installed = QFontDatabase::families();
  if (QFile::exists(file)) {
    const int id = QFontDatabase::addApplicationFont(file);
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    if (!families.isEmpty()) return families.first();
  }
  // A family found in more than one foundry is listed as "Family [Foundry]".
  const QString withFoundry = family + QStringLiteral(" [");
  for (const QString& listed : installed)
    if (listed == family || listed.startsWith(withFoundry)) return family;
  return QString();
}

namespace {
QString g_iconFontFamily;
bool g_iconFontResolved = false;
void forgetIconFontFamily() {
  g_iconFontFamily.clear();
  g_iconFontResolved = false;
}
}  // namespace

QString iconFontFamily() {
  // An added font goes with the application object, so each new one (tests
  // and benchmarks start several in turn) adds it again.
  if (!g_iconFontResolved) {
    g_iconFontFamily = resolveIconFontFamily(QString::fromLatin1(kIconFontFile), QString::fromLatin1(kIconFontFamily));
    g_iconFontResolved = true;
    qAddPostRoutine(forgetIconFontFamily);
  }
  return g_iconFontFamily;
}

QFont iconFont(int pixelSize) {
  QFont f(iconFontFamily());
  f.setPixelSize(pixelSize);
  return f;
}

namespace {

QPixmap glyphPixmap(ushort glyph, const QColor& colour, int size) {
  QPixmap pm(size * 2, size * 2);
  pm.setDevicePixelRatio(2.0);
  pm.fill(Qt::transparent);
  if (!iconFontFamily().isEmpty()) {
    QPainter p(&pm);
    p.setFont(iconFont(size));
    p.setPen(colour);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString(QChar(glyph)));
  }
  return pm;
}

// A glyph icon drawn when it is first painted or asked for, so a window
// built with many icons draws only those it shows. It then answers exactly
// as the icon of its two drawn pixmaps would (the toolkit's own pixmap
// icon), so sizes, modes and states look as they would with that icon.
class GlyphIconEngine final : public QIconEngine {
 public:
  GlyphIconEngine(ushort glyph, const QColor& colour, int size) : m_glyph(glyph), m_colour(colour), m_size(size) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    // `rect` is already the aligned actual size, which the drawn icon keeps.
    drawn().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return drawn().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return drawn().pixmap(size, 1.0, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    // The drawn icon is asked as the toolkit asks this one: before Qt 6.8 the
    // icon passes its engine the size in device pixels, later the logical one.
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    const QSize logical = scale > 1.0 ? (QSizeF(size) / scale).toSize() : size;
    return drawn().pixmap(logical, scale, mode, state);
#else
    return drawn().pixmap(size, scale, mode, state);
#endif
  }
  void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override {
    drawn().addPixmap(pixmap, mode, state);
  }
  void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    drawn().addFile(fileName, size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return drawn().availableSizes(mode, state);
  }
  // Never null: the icon has its pixmaps (blank without the font) once drawn.
  bool isNull() override { return false; }
  QString key() const override { return QStringLiteral("brelo.glyph"); }
  QIconEngine* clone() const override { return new GlyphIconEngine(*this); }

 private:
  GlyphIconEngine(const GlyphIconEngine&) = default;

  QIcon& drawn() {
    if (m_icon.isNull()) {
      ++g_glyphIconsDrawn;
      m_icon = QIcon(glyphPixmap(m_glyph, m_colour, m_size));
      // A disabled control's glyph fades as its text does; the toolkit's own
      // disabled rendering of a light glyph stays nearly as bright.
      QColor faded = m_colour;
      faded.setAlphaF(m_colour.alphaF() * theme::kDisabledContentOpacity);
      m_icon.addPixmap(glyphPixmap(m_glyph, faded, m_size), QIcon::Disabled);
    }
    return m_icon;
  }

  ushort m_glyph;
  QColor m_colour;
  int m_size;
  QIcon m_icon;
};

}  // namespace

QIcon glyphIcon(ushort glyph, const QColor& colour, int size) { return QIcon(new GlyphIconEngine(glyph, colour, size)); }

int glyphIconsDrawn() { return g_glyphIconsDrawn; }

void paintGlyph(QPainter& painter, ushort glyph, const QRectF& box, int size, const QColor& colour) {
  if (iconFontFamily().isEmpty()) return;
  painter.save();
  painter.setFont(iconFont(size));
  painter.setPen(colour);
  painter.drawText(box, Qt::AlignCenter, QString(QChar(glyph)));
  painter.restore();
}

QLabel* glyphIconLabel(ushort glyph, const QColor& colour, int size, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setPixmap(glyphIcon(glyph, colour, size).pixmap(size, size));
  label->setFixedSize(size, size);
  return label;
}

QToolButton* glyphToolButton(ushort glyph, const QColor& colour, int size, const QString& tip, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setIcon(glyphIcon(glyph, colour, size));
  b->setIconSize(QSize(size, size));
  b->setToolTip(tip);
  b->setAccessibleName(tip);
  b->setAutoRaise(true);
  return b;
}

QString glyphHtml(ushort glyph, int pixelSize) {
  const QString family = iconFontFamily();
  if (family.isEmpty()) return QString();
  return QStringLiteral("<span style=\"font-family:'%1'; font-size:%2px; vertical-align:middle;\">&#x%3;</span>")
      .arg(family)
      .arg(pixelSize)
      .arg(glyph, 0, 16);
}

}  // namespace brelo
