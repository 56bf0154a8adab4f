#include "widgets/device_tile/tile_painter.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QTextLayout>

#include "common/app_paths.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"

namespace brelo::tile_paint {

namespace {

// Draws `text` in at most `maxLines` lines inside `box`, the last one cut
// with an ellipsis; returns the height used.
int tileDrawLines(QPainter& p, const QRect& box, const QString& text, const QFont& font, int maxLines,
              Qt::Alignment align) {
  const QFontMetrics fm(font);
  QTextLayout layout(text, font);
  layout.beginLayout();
  QStringList lines;
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(box.width());
    if (lines.size() == maxLines - 1) {
      lines << fm.elidedText(text.mid(line.textStart()), Qt::ElideRight, box.width());
      break;
    }
    lines << text.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  p.setFont(font);
  int y = box.top();
  for (const QString& l : lines) {
    p.drawText(QRect(box.left(), y, box.width(), fm.height()), static_cast<int>(align | Qt::AlignVCenter), l);
    y += fm.height();
  }
  return y - box.top();
}

int tileLinesHeight(const QFontMetrics& fm, const QString& text, int width, int maxLines) {
  const int lines = fm.horizontalAdvance(text) > width ? maxLines : 1;
  return lines * fm.height();
}

const QPixmap* tilePicture(const QString& asset) {
  if (asset.isEmpty()) return nullptr;
  static QPixmap found;
  const QString key = QStringLiteral("tile:") + asset;
  if (QPixmapCache::find(key, &found)) return found.isNull() ? nullptr : &found;
  QPixmap loaded(Assets::path(asset));
  QPixmapCache::insert(key, loaded);
  found = loaded;
  return found.isNull() ? nullptr : &found;
}

}  // namespace

struct TileTextGeometry {
  int textLeft = 0;
  int textWidth = 0;
  int leftWidth = 0;
  int rightWidth = 0;
  int firstHeight = 0;
  int secondHeight = 0;
};

constexpr int kTileTextGap = 8;
constexpr int kTileLineSpacing = 4;
constexpr int kTileVerticalPadding = 12;

TileTextGeometry tileTextGeometry(const TileView& view, int left, int width) {
  TileTextGeometry g;
  g.textLeft = left + kPictureInset + kPictureWidth + kPictureInset;
  g.textWidth = qMax(0, left + width - kButtonWidth - g.textLeft);
  g.leftWidth = (g.textWidth - kTileTextGap) * 3 / 5;
  g.rightWidth = g.textWidth - kTileTextGap - g.leftWidth;
  const QFontMetrics lfm(theme::font(theme::kLabelSmall));
  const QFontMetrics tfm(theme::font(theme::kTitleSmall, true));
  g.firstHeight = qMax(tileLinesHeight(lfm, view.modelName, g.leftWidth, 2),
                       tileLinesHeight(lfm, view.designation, g.rightWidth, 2));
  g.secondHeight = tileLinesHeight(tfm, view.secondLine, g.textWidth, 2);
  return g;
}

int tileHeight(const TileView& view, int width) {
  if (!view.visible) return 0;
  const TileTextGeometry g = tileTextGeometry(view, 0, width);
  return qMax(kTileMinHeight, 2 * kTileVerticalPadding + g.firstHeight + kTileLineSpacing + g.secondHeight);
}

QRect buttonRect(const QRect& tile) {
  return QRect(tile.right() - kButtonWidth + 1, tile.top(), kButtonWidth, tile.height());
}

// The glyphs of the icon font the tiles and the home bar show.
ushort glyphCode(Glyph glyph) {
  switch (glyph) {
    case Glyph::add:
      return kIconAdd;
    case Glyph::reader:
      return kIconChromeReaderMode;
    case Glyph::menu:
      return kIconMoreVert;
    case Glyph::share:
      return kIconShare;
    case Glyph::edit:
      return kIconEditNote;
    case Glyph::article:
      return kIconArticle;
    case Glyph::link:
      return kIconLink;
    case Glyph::linkOff:
      return kIconLinkOff;
    case Glyph::device:
      return kIconDevicesOther;
  }
  return kIconDevicesOther;
}

void paintGlyph(QPainter& p, const QRectF& box, Glyph glyph, const QColor& colour) {
  const int size = int(std::lround(std::min(box.width(), box.height())));
  brelo::paintGlyph(p, glyphCode(glyph), box, size, colour);
}

void paintDragHandle(QPainter& p, const QRect& handle) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(theme::kSecondaryText, 2, Qt::SolidLine, Qt::RoundCap));
  const int cx = handle.center().x();
  const int cy = handle.center().y();
  for (int dy : {-6, 0, 6}) p.drawLine(cx - 9, cy + dy, cx + 9, cy + dy);
  p.restore();
}

void paintTile(QPainter& p, const QRect& tile, const TileView& view) {
  if (!view.visible) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath card;
  card.addRoundedRect(QRectF(tile), kCornerRadius, kCornerRadius);
  p.fillPath(card, theme::kPrimaryContainer);
  p.setClipPath(card);

  // Picture slot.
  const QRect slot(tile.left() + kPictureInset, tile.top(), kPictureWidth, tile.height());
  QRect pictureBox;
  if (const QPixmap* pix = tilePicture(view.imagePath)) {
    if (view.remotePicture) {
      const QSize fitted = pix->size().scaled(QSize(kPictureWidth, 48), Qt::KeepAspectRatio);
      pictureBox = QRect(QPoint(0, 0), fitted);
      pictureBox.moveCenter(slot.center());
    } else {
      const int h = pix->width() > 0 ? pix->height() * kPictureWidth / pix->width() : 0;
      pictureBox = QRect(slot.left(), slot.top(), kPictureWidth, qMin(h, slot.height()));
      if (h < slot.height()) pictureBox.moveTop(slot.center().y() - h / 2);
    }
    p.drawPixmap(pictureBox, *pix);
  } else {
    // No product picture: a neutral glyph in the slot.
    pictureBox = QRect(slot.left() + 8, slot.center().y() - 24, kPictureWidth - 16, 48);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::withOpacity(theme::kOnSurface, 0.06));
    p.drawRoundedRect(pictureBox, 8, 8);
    const QColor glyphColour = theme::withOpacity(theme::kOnSurface, 0.45);
    if (view.kindGlyph && !iconFontFamily().isEmpty()) {
      // The product's kind, so a switch, a matrix and a remote tell apart at a glance.
      p.setFont(iconFont(36));
      p.setPen(glyphColour);
      p.drawText(pictureBox, Qt::AlignCenter, QString(QChar(view.kindGlyph)));
    } else {
      paintGlyph(p, QRectF(pictureBox).adjusted(8, 4, -8, -4), Glyph::device, glyphColour);
    }
  }
  // Green link: answered when last opened; red broken link: could not be
  // reached; a faint link: not opened here yet.
  const bool failed = !view.online && view.link == LinkSeen::failed;
  const bool never = !view.online && view.link == LinkSeen::never;
  if (view.online || failed || never) {
    const QRectF icon(pictureBox.left(), pictureBox.bottom() + 2 - 20, 20, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::withOpacity(theme::kSurface, 0.6));
    p.drawEllipse(icon.adjusted(-1, -1, 1, 1));
    const QColor colour = view.online ? theme::kOnline
                          : failed    ? theme::kError
                                      : theme::withOpacity(theme::kOnSurface, 0.55);
    paintGlyph(p, icon, failed ? Glyph::linkOff : Glyph::link, colour);
  }

  // Text.
  const TileTextGeometry g = tileTextGeometry(view, tile.left(), tile.width());
  const QRect button = buttonRect(tile);
  const QFont labelFont = theme::font(theme::kLabelSmall);
  const QFont titleFont = theme::font(theme::kTitleSmall, true);
  int y = tile.top() + (tile.height() - g.firstHeight - kTileLineSpacing - g.secondHeight) / 2;
  p.setPen(theme::withOpacity(theme::kOnSurface, 0.8));
  tileDrawLines(p, QRect(g.textLeft, y, g.leftWidth, g.firstHeight), view.modelName, labelFont, 2, Qt::AlignLeft);
  tileDrawLines(p, QRect(g.textLeft + g.leftWidth + kTileTextGap, y, g.rightWidth, g.firstHeight), view.designation,
                labelFont, 2, Qt::AlignRight);
  y += g.firstHeight + kTileLineSpacing;
  p.setPen(theme::kOnSurface);
  tileDrawLines(p, QRect(g.textLeft, y, g.textWidth, g.secondHeight), view.secondLine, titleFont, 2, Qt::AlignLeft);

  // Action button.
  const QRectF iconBox(button.left() + 12 + (button.width() - 12 - 24) / 2.0, button.center().y() - 12, 24, 24);
  paintGlyph(p, iconBox, view.mode == TileMode::home ? Glyph::edit : Glyph::article,
             theme::withOpacity(theme::kOnSurface, 0.8));
  p.restore();
}

}  // namespace brelo::tile_paint
