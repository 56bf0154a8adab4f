#include "widgets/wrapping_line_edit.h"

#include <algorithm>

#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocument>

namespace brelo {

WrappingLineEdit::WrappingLineEdit(const QString& text, QWidget* parent) : QPlainTextEdit(parent) {
  setTabChangesFocus(true);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  m_chrome = 2 * frameWidth() + 2 * static_cast<int>(document()->documentMargin());
  setText(text);
  setFixedHeight(heightFor(m_lines));
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    refit();
    if (!m_setting) Q_EMIT textEdited(toPlainText());
  });
}

void WrappingLineEdit::setText(const QString& text) {
  m_setting = true;
  setPlainText(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
  moveCursor(QTextCursor::End);
  m_setting = false;
  refit();
}

int WrappingLineEdit::shownLines() const { return m_lines; }

int WrappingLineEdit::heightFor(int lines) const { return lines * fontMetrics().lineSpacing() + m_chrome; }

void WrappingLineEdit::measureChrome() {
  // Frame, style padding and document margin: what the field keeps around
  // its lines, read off the laid-out field (the style's padding is not in
  // the contents margins).
  if (!isVisible()) return;
  const int chrome = height() - viewport()->height() + 2 * static_cast<int>(document()->documentMargin());
  if (chrome <= 0 || chrome == m_chrome) return;
  m_chrome = chrome;
  setFixedHeight(heightFor(m_lines));
}

QSize WrappingLineEdit::sizeHint() const { return {160, heightFor(m_lines)}; }

QSize WrappingLineEdit::minimumSizeHint() const { return {40, heightFor(m_lines)}; }

void WrappingLineEdit::refit() {
  // Lines at the width the text has inside the field.
  const int room = viewport()->width() - 2 * static_cast<int>(document()->documentMargin());
  int lines = 1;
  if (room > 0 && !toPlainText().isEmpty()) {
    const QRect box = fontMetrics().boundingRect(QRect(0, 0, room, 1 << 20), Qt::TextWordWrap | Qt::TextWrapAnywhere,
                                                 toPlainText());
    lines = std::max(1, (box.height() + fontMetrics().lineSpacing() / 2) / fontMetrics().lineSpacing());
  }
  lines = std::min(lines, kMaxLines);
  if (lines == m_lines) return;
  m_lines = lines;
  setFixedHeight(heightFor(m_lines));
  updateGeometry();
  ensureCursorVisible();
}

void WrappingLineEdit::keyPressEvent(QKeyEvent* event) {
  // Enter belongs to the dialog (its default button), as in a line field.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->ignore();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void WrappingLineEdit::insertFromMimeData(const QMimeData* source) {
  if (!source || !source->hasText()) return;
  QString text = source->text();
  text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  insertPlainText(text);
}

void WrappingLineEdit::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    measureChrome();
    setFixedHeight(heightFor(m_lines));
    refit();
  }
}

void WrappingLineEdit::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  measureChrome();
  refit();
}

void WrappingLineEdit::showEvent(QShowEvent* event) {
  QPlainTextEdit::showEvent(event);
  measureChrome();
  refit();
}

}  // namespace brelo
