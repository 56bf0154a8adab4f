#pragma once
// Building blocks the layout settings dialogs share: the header with its back arrow,
// switch rows, headings, small hint texts and the line icons they draw.
#include <QColor>
#include <QIcon>
#include <QString>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QWidget;

namespace brelo::kx7::dialog_blocks {

enum class Glyph { dragHandle, duplicate, remove, plus, aspectRatio };
QIcon glyphIcon(Glyph glyph, const QColor& colour, int size = 20);

// A back arrow (tooltip `backTooltip`) followed by the bold large title.
QHBoxLayout* headerRow(const QString& title, const QString& backTooltip, QToolButton** back);
QWidget* divider();
QLabel* heading(const QString& text);
// Small, muted, wrapping text.
QLabel* hint(const QString& text);
// Title and muted subtitle on the left, the switch on the right; the labels
// are handed back so their texts can follow the switch.
QWidget* switchRow(QCheckBox* toggle, const QString& title, const QString& subtitle, QLabel** titleLabel = nullptr,
                   QLabel** subtitleLabel = nullptr);

}  // namespace brelo::kx7::dialog_blocks
