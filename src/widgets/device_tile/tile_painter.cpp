#include "widgets/device_tile/tile_painter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QTextLayout>

#include "common/app_paths.h"
#include "widgets/icon_font.h"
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
                       view.designationShown ? tileLinesHeight(lfm, view.designation, g.rightWidth, 2) : 0);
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

void paintGlyph(QPainter& p, const QRectF& box, Glyph glyph, const QColor& colour) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const qreal s = qMin(box.width(), box.height());
  const QRectF r(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
  QPen pen(colour, qMax<qreal>(1.5, s / 12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  const auto at = [&r](qreal fx, qreal fy) { return QPointF(r.left() + fx * r.width(), r.top() + fy * r.height()); };
  switch (glyph) {
    case Glyph::add:
      p.drawLine(at(0.5, 0.2), at(0.5, 0.8));
      p.drawLine(at(0.2, 0.5), at(0.8, 0.5));
      break;
    case Glyph::reader:
      p.drawRoundedRect(QRectF(at(0.15, 0.2), at(0.85, 0.8)), s * 0.05, s * 0.05);
      p.drawLine(at(0.5, 0.2), at(0.5, 0.8));
      for (qreal y : {0.38, 0.52, 0.66}) {
        p.drawLine(at(0.24, y), at(0.42, y));
        p.drawLine(at(0.58, y), at(0.76, y));
      }
      break;
    case Glyph::menu:
      p.setBrush(colour);
      for (qreal y : {0.25, 0.5, 0.75}) p.drawEllipse(at(0.5, y), s * 0.06, s * 0.06);
      break;
    case Glyph::share:
      p.drawEllipse(at(0.72, 0.25), s * 0.1, s * 0.1);
      p.drawEllipse(at(0.28, 0.5), s * 0.1, s * 0.1);
      p.drawEllipse(at(0.72, 0.75), s * 0.1, s * 0.1);
      p.drawLine(at(0.37, 0.45), at(0.63, 0.3));
      p.drawLine(at(0.37, 0.55), at(0.63, 0.7));
      break;
    case Glyph::edit: {
      for (qreal y : {0.3, 0.45}) p.drawLine(at(0.15, y), at(0.55, y));
      p.drawLine(at(0.15, 0.6), at(0.4, 0.6));
      QPainterPath pencil;
      pencil.moveTo(at(0.5, 0.85));
      pencil.lineTo(at(0.52, 0.73));
      pencil.lineTo(at(0.8, 0.45));
      pencil.lineTo(at(0.9, 0.55));
      pencil.lineTo(at(0.62, 0.83));
      pencil.closeSubpath();
      p.drawPath(pencil);
      break;
    }
    case Glyph::article:
      p.drawRoundedRect(QRectF(at(0.2, 0.15), at(0.8, 0.85)), s * 0.06, s * 0.06);
      for (qreal y : {0.35, 0.5, 0.65}) p.drawLine(at(0.32, y), at(0.68, y));
      break;
    case Glyph::link:
      p.drawRoundedRect(QRectF(at(0.05, 0.32), at(0.55, 0.68)), s * 0.18, s * 0.18);
      p.drawRoundedRect(QRectF(at(0.45, 0.32), at(0.95, 0.68)), s * 0.18, s * 0.18);
      break;
    case Glyph::linkOff:
      // The link, parted and struck through.
      p.drawRoundedRect(QRectF(at(0.02, 0.32), at(0.46, 0.68)), s * 0.18, s * 0.18);
      p.drawRoundedRect(QRectF(at(0.54, 0.32), at(0.98, 0.68)), s * 0.18, s * 0.18);
      p.drawLine(at(0.15, 0.1), at(0.85, 0.9));
      break;
    case Glyph::device: {
      p.drawRoundedRect(QRectF(at(0.08, 0.3), at(0.92, 0.7)), s * 0.06, s * 0.06);
      p.setBrush(colour);
      for (qreal x : {0.25, 0.4, 0.55}) p.drawEllipse(at(x, 0.5), s * 0.035, s * 0.035);
      p.setBrush(Qt::NoBrush);
      p.drawLine(at(0.68, 0.5), at(0.82, 0.5));
      break;
    }
  }
  p.restore();
}

void paintDragHandle(QPainter& p, const QRect& handle) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(theme::withOpacity(theme::kOnSurface, 0.7), 2, Qt::SolidLine, Qt::RoundCap));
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
    paintGlyph(p, icon.adjusted(2, 2, -2, -2), failed ? Glyph::linkOff : Glyph::link, colour);
  }

  // Text.
  const TileTextGeometry g = tileTextGeometry(view, tile.left(), tile.width());
  const QRect button = buttonRect(tile);
  const QFont labelFont = theme::font(theme::kLabelSmall);
  const QFont titleFont = theme::font(theme::kTitleSmall, true);
  int y = tile.top() + (tile.height() - g.firstHeight - kTileLineSpacing - g.secondHeight) / 2;
  p.setPen(theme::withOpacity(theme::kOnSurface, 0.8));
  tileDrawLines(p, QRect(g.textLeft, y, g.leftWidth, g.firstHeight), view.modelName, labelFont, 2, Qt::AlignLeft);
  if (view.designationShown)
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
