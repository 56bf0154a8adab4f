#pragma once
// Symbols and small pieces the scanner's views share.
#include <QColor>
#include <QIcon>
#include <QString>

#include "widgets/icon_names.h"

class QLabel;
class QWidget;

namespace brelo::network_scanner::scanner_ui {

// A glyph of the Material Icons font drawn at `size` pixels.
QIcon glyphIcon(ushort glyph, const QColor& colour, int size = 18);
// A small rounded chip: an optional glyph and a text.
QLabel* chip(const QString& text, ushort glyph, QWidget* parent);
// Small muted rich text with the label in bold.
QLabel* detailLine(const QString& label, const QString& value, QWidget* parent);

}  // namespace brelo::network_scanner::scanner_ui
