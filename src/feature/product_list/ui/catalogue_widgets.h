#pragma once
// Small pieces the catalogue pages share: the grid that places cells by a
// CatalogueGridSpec, a product picture slot, text cut with an ellipsis after
// a number of lines, the page's title bar and the icons drawn for it.
#include <QColor>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "feature/product_list/catalogue_layout.h"

class QHBoxLayout;
class QLabel;

namespace brelo::catalogue_ui {

// Places its cells by the grid layout it is given (columns, cell size,
// gaps); its height follows the content, so it sits in a scroll area that
// resizes it.
class CatalogueGrid : public QWidget {
  Q_OBJECT
 public:
  explicit CatalogueGrid(QWidget* parent = nullptr);
  void setSpec(const CatalogueGridSpec& spec);
  // Takes ownership of the cells; the previous ones are deleted.
  void setCells(const QList<QWidget*>& cells);
  const QList<QWidget*>& cells() const { return m_cells; }
  int heightForWidth(int width) const override;
  bool hasHeightForWidth() const override { return true; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void relayout();
  // The grid's own row height, or more when a cell needs more for its text.
  int rowHeight(int width) const;
  CatalogueGridSpec m_spec;
  QList<QWidget*> m_cells;
};

// A picture from an asset path: shown whole (fit) or filling its box
// (cropped), in a box of the given aspect; a neutral glyph when the asset
// cannot be read.
class CataloguePicture : public QWidget {
  Q_OBJECT
 public:
  enum class Mode { fit, fill };
  CataloguePicture(const QString& assetPath, Mode mode, double aspect, QWidget* parent = nullptr);
  bool hasImage() const { return !m_pixmap.isNull(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap m_pixmap;
  Mode m_mode;
  double m_aspect;
};

// Wrapped text of at most `maxLines` lines, the last cut with an ellipsis.
class ElidedText : public QWidget {
  Q_OBJECT
 public:
  ElidedText(const QString& text, const QFont& font, const QColor& colour, int maxLines,
             Qt::Alignment align = Qt::AlignLeft, QWidget* parent = nullptr);
  void setMaxLines(int lines);
  void setText(const QString& text);
  QString text() const { return m_text; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  int heightForWidth(int width) const override;
  bool hasHeightForWidth() const override { return true; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QStringList linesFor(int width) const;
  QString m_text;
  QColor m_colour;
  int m_maxLines;
  Qt::Alignment m_align;
};

// The page's title bar: the title centred in the large title style, with
// room for action buttons at the end.

// Icons drawn in the theme's colours.
QIcon sortIcon(const QColor& colour, bool turned);
QIcon articleIcon(const QColor& colour);

}  // namespace brelo::catalogue_ui
