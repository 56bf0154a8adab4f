#pragma once
// The pieces of the switch pages' "Operation" tabs: a scrolling, centred
// wrap of port chips and the header's icon buttons.
#include <QColor>
#include <QSize>
#include <QString>

#include "widgets/icon_names.h"

class QPushButton;
class QScrollArea;
class QWidget;

namespace brelo::multi_switch {

// A vertically scrolling area whose chip host (with its flow layout) is returned in `host`.
QScrollArea* chipArea(QWidget* parent, QWidget** host);
// A flat 48-unit glyph button of the header.
// A flat icon button of the header row (an icon-font code point).
QPushButton* headerButton(ushort glyph, const QString& tip, const QColor& color, QWidget* parent);
// 240 in a window wider than high, else a quarter of its width.
int inputColumnWidth(QSize window);

}  // namespace brelo::multi_switch
