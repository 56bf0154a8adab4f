#pragma once
// Drawing of a device tile, shared by the home list's delegate and the
// stand-alone tile widget. Draws what the TileView says; decides nothing.
#include <QRect>

#include "feature/home_list/product_tile_state.h"

class QPainter;

namespace brelo::tile_paint {

inline constexpr int kTileHeight = 68;  // one line of each text
inline constexpr int kTileMinHeight = 64;
inline constexpr int kRowGap = 8;
inline constexpr int kHandleWidth = 40;
inline constexpr int kPictureInset = 12;
inline constexpr int kPictureWidth = 80;
inline constexpr int kButtonWidth = 64;
inline constexpr int kCornerRadius = 10;

// The height a tile of `width` needs for its texts (at least kTileMinHeight).
int tileHeight(const TileView& view, int width);
// The action button's area inside a tile drawn in `tile`.
QRect buttonRect(const QRect& tile);
void paintTile(QPainter& p, const QRect& tile, const TileView& view);
void paintDragHandle(QPainter& p, const QRect& handle);
// The small glyphs the home page uses (no icon theme on this platform).
enum class Glyph { add, reader, menu, share, edit, article, link, linkOff, device };
void paintGlyph(QPainter& p, const QRectF& box, Glyph glyph, const QColor& colour);

}  // namespace brelo::tile_paint
