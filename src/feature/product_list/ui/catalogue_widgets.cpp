#include "feature/product_list/ui/catalogue_widgets.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QTextLayout>

#include "common/app_paths.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"

namespace brelo::catalogue_ui {

namespace {
constexpr int kCatalogueIconSize = 24;
}  // namespace

// --- CatalogueGrid ---

CatalogueGrid::CatalogueGrid(QWidget* parent) : QWidget(parent) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void CatalogueGrid::setSpec(const CatalogueGridSpec& spec) {
  if (spec == m_spec) return;
  m_spec = spec;
  relayout();
}

void CatalogueGrid::setCells(const QList<QWidget*>& cells) {
  qDeleteAll(m_cells);
  m_cells = cells;
  for (QWidget* cell : m_cells) {
    cell->setParent(this);
    cell->show();
  }
  relayout();
}

int CatalogueGrid::rowHeight(int width) const {
  const int columns = std::max(1, m_spec.columns);
  const int available = width - 2 * m_spec.inset - (columns - 1) * m_spec.columnGap;
  const int cellWidth = std::max(0, available / columns) - 2 * m_spec.itemInset;
  int height = m_spec.cellHeight;
  // A short window must not cut a card's description off mid-line.
  for (const QWidget* cell : m_cells)
    if (cell->hasHeightForWidth()) height = std::max(height, cell->heightForWidth(cellWidth) + 2 * m_spec.itemInset);
  return height;
}

int CatalogueGrid::heightForWidth(int width) const {
  const int columns = std::max(1, m_spec.columns);
  const int rows = int((m_cells.size() + columns - 1) / columns);
  if (rows == 0) return 2 * m_spec.inset;
  return 2 * m_spec.inset + rows * rowHeight(width) + (rows - 1) * m_spec.rowGap;
}

void CatalogueGrid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

void CatalogueGrid::relayout() {
  const int columns = std::max(1, m_spec.columns);
  const int available = width() - 2 * m_spec.inset - (columns - 1) * m_spec.columnGap;
  const int cellWidth = std::max(0, available / columns);
  const int cellHeight = rowHeight(width());
  for (qsizetype i = 0; i < m_cells.size(); ++i) {
    const int row = int(i / columns);
    const int column = int(i % columns);
    QRect cell(m_spec.inset + column * (cellWidth + m_spec.columnGap),
               m_spec.inset + row * (cellHeight + m_spec.rowGap), cellWidth, cellHeight);
    m_cells[i]->setGeometry(cell.adjusted(m_spec.itemInset, m_spec.itemInset, -m_spec.itemInset, -m_spec.itemInset));
  }
  setMinimumHeight(heightForWidth(width()));
  updateGeometry();
}

// --- CataloguePicture ---

CataloguePicture::CataloguePicture(const QString& assetPath, Mode mode, double aspect, QWidget* parent)
    : QWidget(parent), m_mode(mode), m_aspect(aspect > 0 ? aspect : 16.0 / 9.0) {
  if (!assetPath.isEmpty()) m_pixmap.load(Assets::path(assetPath));
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CataloguePicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The largest box of the aspect that fits, centred.
  QSizeF box(width(), width() / m_aspect);
  if (box.height() > height()) box = QSizeF(height() * m_aspect, height());
  const QRectF target(QPointF((width() - box.width()) / 2, (height() - box.height()) / 2), box);
  if (m_pixmap.isNull()) {
    // No picture: the image glyph, faint, in its place.
    const int side = int(std::min(target.width(), target.height()) * 0.6);
    if (side > 0) paintGlyph(p, kIconImage, target, side, theme::withOpacity(theme::kOnSurface, 0.35));
    return;
  }
  QSizeF image = m_pixmap.size();
  if (m_mode == Mode::fit) {
    image.scale(target.size(), Qt::KeepAspectRatio);
    const QRectF placed(QPointF(target.center().x() - image.width() / 2, target.center().y() - image.height() / 2),
                        image);
    p.drawPixmap(placed, m_pixmap, QRectF(m_pixmap.rect()));
  } else {
    // Crop the source to the box's aspect, centred.
    QSizeF source = target.size();
    source.scale(m_pixmap.size(), Qt::KeepAspectRatio);
    const QRectF from(QPointF((m_pixmap.width() - source.width()) / 2, (m_pixmap.height() - source.height()) / 2),
                      source);
    p.drawPixmap(target, m_pixmap, from);
  }
}

// --- ElidedText ---

ElidedText::ElidedText(const QString& text, const QFont& font, const QColor& colour, int maxLines,
                       Qt::Alignment align, QWidget* parent)
    : QWidget(parent), m_text(text), m_colour(colour), m_maxLines(std::max(1, maxLines)), m_align(align) {
  setFont(font);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void ElidedText::setMaxLines(int lines) {
  lines = std::max(1, lines);
  if (lines == m_maxLines) return;
  m_maxLines = lines;
  updateGeometry();
  update();
}

void ElidedText::setText(const QString& text) {
  m_text = text;
  updateGeometry();
  update();
}

QStringList ElidedText::linesFor(int width) const {
  QStringList lines;
  if (width <= 0 || m_text.isEmpty()) return lines;
  const QFontMetrics fm(font());
  QTextLayout layout(m_text, font());
  layout.beginLayout();
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    if (lines.size() == m_maxLines - 1) {
      // The last line allowed takes the rest, cut.
      lines.push_back(fm.elidedText(m_text.mid(line.textStart()).simplified(), Qt::ElideRight, width));
      break;
    }
    // A single word wider than the line is cut rather than drawn past the edge.
    lines.push_back(fm.elidedText(m_text.mid(line.textStart(), line.textLength()).trimmed(), Qt::ElideRight, width));
  }
  layout.endLayout();
  return lines;
}

QSize ElidedText::sizeHint() const {
  const QFontMetrics fm(font());
  return QSize(fm.horizontalAdvance(m_text), fm.height());
}

QSize ElidedText::minimumSizeHint() const { return QSize(0, QFontMetrics(font()).height()); }

int ElidedText::heightForWidth(int width) const {
  const qsizetype lines = std::max<qsizetype>(1, linesFor(width).size());
  return int(lines) * QFontMetrics(font()).height();
}

void ElidedText::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(m_colour);
  p.setFont(font());
  const QFontMetrics fm(font());
  const QStringList lines = linesFor(width());
  const int total = int(lines.size()) * fm.height();
  int y = (m_align & Qt::AlignVCenter) ? (height() - total) / 2 : 0;
  for (const QString& line : lines) {
    p.drawText(QRect(0, y, width(), fm.height()), int((m_align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter), line);
    y += fm.height();
  }
}


// --- icons ---

QIcon sortIcon(const QColor& colour, bool turned) {
  QPixmap pm(kCatalogueIconSize * 2, kCatalogueIconSize * 2);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  if (turned) {
    p.translate(pm.width() / 2.0, pm.height() / 2.0);
    p.rotate(180);
    p.translate(-pm.width() / 2.0, -pm.height() / 2.0);
  }
  paintGlyph(p, kIconSort, QRectF(0, 0, pm.width(), pm.height()), pm.height(), colour);
  return QIcon(pm);
}

QIcon articleIcon(const QColor& colour) { return glyphIcon(kIconArticle, colour, kCatalogueIconSize); }

}  // namespace brelo::catalogue_ui
