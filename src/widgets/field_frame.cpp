#include "widgets/field_frame.h"

#include <algorithm>

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "widgets/theme.h"

namespace brelo {

namespace {

QString placeholderOf(const QWidget* editor) {
  if (auto* line = qobject_cast<const QLineEdit*>(editor)) return line->placeholderText();
  if (auto* plain = qobject_cast<const QPlainTextEdit*>(editor)) return plain->placeholderText();
  return {};
}

void setPlaceholderOf(QWidget* editor, const QString& text) {
  if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    if (line->placeholderText() != text) line->setPlaceholderText(text);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(editor)) {
    if (plain->placeholderText() != text) plain->setPlaceholderText(text);
  }
}

}  // namespace

FieldFrame::FieldFrame(theme::FieldStyle style, const QString& label, QWidget* editor, QWidget* parent)
    : QWidget(parent), m_style(style), m_look(theme::fieldLook(style)), m_label(label), m_editor(editor) {
  auto* layout = new QHBoxLayout(this);
  layout->setSpacing(0);
  editor->setParent(this);
  layout->addWidget(editor);
  setFocusProxy(editor);
  setSizePolicy(editor->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);

  // The frame draws the outline: the editor keeps only its text.
  applyPadding();
  applyEditorSheet();
  if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    line->setFrame(false);
    connect(line, &QLineEdit::textChanged, this, &FieldFrame::refresh);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(editor)) {
    plain->setFrameShape(QFrame::NoFrame);
    plain->viewport()->setAutoFillBackground(false);
    plain->document()->setDocumentMargin(0);
    connect(plain, &QPlainTextEdit::textChanged, this, &FieldFrame::refresh);
  } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    // (A drop-down always shows a value: its label floats.) As high as a
    // text field's editor in the same frame, so a drop-down and a text field
    // of one style stand level in a row.
    combo->setFixedHeight(fieldLineHeight(combo->font()));
  }
  editor->installEventFilter(this);
  // A composite editor (a drop-down beside an icon) takes focus through its proxy.
  if (QWidget* proxy = editor->focusProxy()) proxy->installEventFilter(this);
  refresh();
}

void FieldFrame::applyEditorSheet() {
  const char* type = qobject_cast<QLineEdit*>(m_editor)        ? "QLineEdit"
                     : qobject_cast<QPlainTextEdit*>(m_editor) ? "QPlainTextEdit"
                     : qobject_cast<QComboBox*>(m_editor)      ? "QComboBox"
                                                               : nullptr;
  if (!type) return;
  const QString colour = m_textColour.isValid() ? QStringLiteral(" color: %1;").arg(theme::cssColour(m_textColour)) : QString();
  QString sheet = QStringLiteral("%1 { border: none; background: transparent; padding: 0;%2 }").arg(QLatin1String(type), colour);
  // A text field with an icon before its text keeps the theme's gap between
  // the two (theme::addLeadingIcon, before or after framing).
  if (qobject_cast<QLineEdit*>(m_editor))
    sheet += QStringLiteral(" QLineEdit[leadingIcon=\"true\"] { padding-left: %1px; }").arg(theme::kLeadingIconGap / 2);
  m_editor->setStyleSheet(sheet);
}

void FieldFrame::setTextColour(const QColor& colour) {
  if (colour == m_textColour) return;
  m_textColour = colour;
  applyEditorSheet();
}

void FieldFrame::applyPadding() {
  const QMargins pad = m_look.padding;
  // A line edit keeps a small margin of its own before the text: the text
  // starts at the padding, level with the label.
  const int own = qobject_cast<QLineEdit*>(m_editor) ? 2 : 0;
  layout()->setContentsMargins(pad.left() - own, labelBand() + pad.top(), pad.right() - own, pad.bottom());
}

void FieldFrame::setContentPadding(const QMargins& padding) {
  m_look.padding = padding;
  applyPadding();
  update();
}

void FieldFrame::setLabel(const QString& label) {
  m_label = label;
  update();
}

void FieldFrame::setHint(const QString& hint) {
  m_hint = hint;
  setPlaceholderOf(m_editor, QString());
  refresh();
}

void FieldFrame::setPrefix(const QString& prefix) {
  if (!m_prefix) {
    m_prefix = new QLabel(this);
    m_prefix->setFont(m_editor->font());
    // Level with the label: the editor keeps its own small margin before its text.
    m_prefix->setContentsMargins(2, 0, 0, 0);
    m_prefix->setStyleSheet(theme::textColourSheet(m_look.label) + QStringLiteral(" background: transparent;"));
    static_cast<QHBoxLayout*>(layout())->insertWidget(0, m_prefix);
  }
  m_prefix->setText(prefix);
  refresh();
}

QString FieldFrame::prefix() const { return m_prefix ? m_prefix->text() : QString(); }

void FieldFrame::setError(bool error) {
  if (error == m_error) return;
  m_error = error;
  update();
}

bool FieldFrame::hasText() const {
  if (auto* line = qobject_cast<QLineEdit*>(m_editor)) return !line->text().isEmpty();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(m_editor)) return !plain->document()->isEmpty();
  return true;
}

bool FieldFrame::editorFocused() const { return m_editor->hasFocus(); }

bool FieldFrame::labelFloats() const {
  return !m_look.floatingLabel || m_alwaysFloats || m_label.isEmpty() || hasText() || editorFocused();
}

void FieldFrame::setLabelAlwaysFloats(bool always) {
  m_alwaysFloats = always;
  refresh();
}

void FieldFrame::refresh() {
  // A hint the page gave the editor itself since becomes the field's hint.
  const QString given = placeholderOf(m_editor);
  if (!given.isEmpty()) m_hint = given;
  // The hint shows only once the label has moved out of its way.
  setPlaceholderOf(m_editor, labelFloats() ? m_hint : QString());
  if (m_prefix) m_prefix->setVisible(!m_prefix->text().isEmpty() && labelFloats());
  update();
}

bool FieldFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_editor || (watched && watched == m_editor->focusProxy())) {
    switch (event->type()) {
      case QEvent::FocusIn:
      case QEvent::FocusOut:
      case QEvent::EnabledChange:
        refresh();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

QFont FieldFrame::labelFont(bool floating) const {
  return theme::font(floating ? m_look.floatingLabelPoints : m_look.restingLabelPoints);
}

int FieldFrame::labelBand() const {
  const int h = QFontMetrics(labelFont(true)).height();
  // Underlined: the floating label takes its whole height above the text.
  if (m_look.floatingLabel && m_look.underline) return m_label.isEmpty() ? 0 : h;
  // Outlined: the floating label sits across the top line, half above it.
  // Compact: the whole label above the field, then its gap.
  return m_look.floatingLabel ? h / 2 : (m_label.isEmpty() ? 0 : h + m_look.labelGap);
}

QRectF FieldFrame::outlineRect() const {
  const double w = m_look.borderWidth;
  return QRectF(w / 2, labelBand() + w / 2, width() - w, height() - labelBand() - w);
}

QRectF FieldFrame::labelRect() const {
  if (m_label.isEmpty()) return {};
  const bool floating = labelFloats();
  const QFontMetricsF fm(labelFont(floating && m_look.floatingLabel));
  const double h = fm.height();
  const double x = m_look.padding.left();
  // A label longer than the field is cut short of the outline's far corner.
  const double room = std::max(0.0, width() - x - m_look.labelGap - std::min(m_look.borderRadius, 8));
  const double w = std::min(fm.horizontalAdvance(m_label), room);
  if (!m_look.floatingLabel) return QRectF(0, 0, std::min(w, double(width())), h);
  if (floating && m_look.underline) return QRectF(x, 0, w, h);
  if (floating) return QRectF(x, outlineRect().top() - h / 2, w, h);
  // Resting: on the first line of text.
  const QRect e = m_editor->geometry();
  double centre = e.center().y() + 0.5;
  if (!qobject_cast<QLineEdit*>(m_editor)) centre = e.top() + m_editor->fontMetrics().height() / 2.0;
  return QRectF(x, centre - h / 2, w, h);
}

void FieldFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool enabled = m_editor->isEnabled();
  const bool focused = editorFocused();
  QColor line = m_look.border;
  QColor labelColour = m_look.label;
  if (!enabled) {
    line = m_look.disabledBorder;
    labelColour = theme::kDisabledContent;
  } else if (m_error) {
    line = m_look.errorBorder;
    labelColour = m_look.errorBorder;
  } else if (focused) {
    line = m_look.focusedBorder;
    if (m_look.floatingLabel) labelColour = m_look.focusedBorder;
  }
  const double width = enabled && focused ? m_look.focusedWidth : m_look.borderWidth;
  const QRectF label = labelRect();
  const bool floating = labelFloats();

  p.save();
  if (m_look.underline && (m_look.floatingLabel || !(focused || m_error))) {
    // Enabled compact field, and an underlined one in every state: only the
    // bottom line (none when disabled); an underlined field's thickens when focused.
    const QRectF box = outlineRect();
    if (line.alpha() > 0) {
      p.setPen(QPen(line, m_look.floatingLabel ? width : m_look.borderWidth));
      p.drawLine(QPointF(box.left() - width / 2, box.bottom()), QPointF(box.right() + width / 2, box.bottom()));
    }
  } else if (line.alpha() > 0) {
    const double radius = focused ? m_look.focusedRadius : m_look.borderRadius;
    const QRectF box = outlineRect().adjusted((width - 1) / 2, (width - 1) / 2, -(width - 1) / 2, -(width - 1) / 2);
    const double r = std::min(radius, std::min(box.width(), box.height()) / 2);
    if (m_look.floatingLabel && floating && !label.isEmpty()) {
      // The gap in the top line that the floating label sits in.
      QPainterPath clip;
      clip.addRect(rect());
      QPainterPath gap;
      gap.addRect(QRectF(label.left() - m_look.labelGap, box.top() - width - 1, label.width() + 2 * m_look.labelGap,
                         2 * width + 2));
      p.setClipPath(clip.subtracted(gap));
    }
    QPainterPath path;
    path.addRoundedRect(box, r, r);
    p.strokePath(path, QPen(line, width));
  }
  p.restore();

  if (!label.isEmpty()) {
    p.setFont(labelFont(floating && m_look.floatingLabel));
    p.setPen(labelColour);
    p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QFontMetricsF(p.font()).elidedText(m_label, Qt::ElideRight, label.width() + 0.5));
  }
}

void FieldFrame::mousePressEvent(QMouseEvent* event) {
  if (m_editor->isEnabled()) m_editor->setFocus(Qt::MouseFocusReason);
  QWidget::mousePressEvent(event);
}

int fieldLineHeight(const QFont& font) {
  QLineEdit probe;
  probe.setFont(font);
  probe.setFrame(false);
  probe.setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; padding: 0; }"));
  return probe.sizeHint().height();
}

FieldFrame* styledField(theme::FieldStyle style, const QString& label, QWidget* editor, QWidget* parent) {
  return new FieldFrame(style, label, editor, parent);
}

}  // namespace brelo
