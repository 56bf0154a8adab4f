#pragma once
// Pieces the HTTP sessions and TCP / Telnet connections dialogs share: their
// Material icons, status chips, the title row and a question with a red answer.
#include <functional>

#include <QColor>
#include <QIcon>
#include <QString>

#include "widgets/theme.h"

class QAbstractButton;
class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

namespace brelo::kx7::connection_dialog_parts {

enum class Glyph { lockClosed, lockOpen, add, close, check, refresh, remove, logout, linkOff, http };
QIcon icon(Glyph glyph, const QColor& colour, int size = 20);
// Puts `glyph` in front of a text button's text, at the theme's gap from it,
// in the colour of that text (greyed with it while disabled).
void setLeadingIcon(QAbstractButton* button, Glyph glyph);
QLabel* iconLabel(Glyph glyph, const QColor& colour, int size = 24);
// A small rounded label in `colour`.
QLabel* chip(const QString& text, const QColor& colour);
// A card's icon buttons, and the larger ones beside a dialog's title.
inline constexpr int kCardIconSize = 20;
inline constexpr int kTitleIconSize = 24;
QToolButton* iconButton(Glyph glyph, const QString& tooltip, int size = kCardIconSize);
// A bold large title, then the given buttons on the right.
QHBoxLayout* titleRow(const QString& title, std::initializer_list<QWidget*> trailing);
// A flat button in the error colour (or in `colour`, red where a removal
// asks for it); greyed as any text button while disabled.
QPushButton* dangerButton(const QString& text, QWidget* parent = nullptr, const QColor& colour = theme::kError);
// A window-modal question with "Cancel" and `confirm` (red); `onConfirm`
// runs on the red answer. The dialog deletes itself when closed.
QDialog* askDanger(QWidget* parent, const QString& title, const QString& message, const QString& cancel,
                   const QString& confirm, std::function<void()> onConfirm);

}  // namespace brelo::kx7::connection_dialog_parts
