#include "widgets/switch/operation_parts.h"

#include <QPushButton>
#include <QScrollArea>

#include "widgets/icon_font.h"
#include "widgets/page_controls/chip_flow_layout.h"

namespace brelo::multi_switch {

namespace operation_parts_detail {
constexpr int kChipGap = 4;
constexpr int kColumnWidth = 240;
constexpr int kHeaderButton = 48;
}  // namespace operation_parts_detail
using namespace operation_parts_detail;

QScrollArea* chipArea(QWidget* parent, QWidget** host) {
  auto* area = new QScrollArea(parent);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  *host = new QWidget(area);
  auto* flow = new ChipFlowLayout(*host);
  flow->setSpacings(kChipGap, kChipGap);
  flow->setRunAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // Names of different lengths widen chips unevenly: one width for all.
  flow->setEvenCells(true);
  area->setWidget(*host);
  return area;
}

QPushButton* headerButton(ushort glyph, const QString& tip, const QColor& color, QWidget* parent) {
  auto* b = new QPushButton(parent);
  b->setIcon(glyphIcon(glyph, color, 24));
  b->setIconSize(QSize(24, 24));
  b->setToolTip(tip);
  b->setFlat(true);
  b->setFixedSize(kHeaderButton, kHeaderButton);
  b->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;padding:0;}"));
  return b;
}

int inputColumnWidth(QSize window) { return window.width() > window.height() ? kColumnWidth : window.width() / 4; }

}  // namespace brelo::multi_switch
