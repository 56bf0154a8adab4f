#pragma once
// A text field in one of the theme's field styles (theme::FieldStyle): the
// frame draws the outline or underline and the label around an editor (a
// QLineEdit or a QPlainTextEdit) that keeps its own behaviour: text,
// validation, hint and focus stay the editor's.
//
// In the outlined styles the label rests inside the empty field and floats
// onto the outline, small and at the start, when the field has focus or
// text; the outline leaves a gap for it. The field's hint shows (as the
// editor's placeholder) only while the label floats. In the compact style the label stands above the field.
#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;

#include "widgets/theme_looks.h"

namespace brelo {

class FieldFrame : public QWidget {
  Q_OBJECT
 public:
  // `editor` moves into the frame, which takes its outline (the editor's
  // own border and background are cleared).
  FieldFrame(theme::FieldStyle style, const QString& label, QWidget* editor, QWidget* parent = nullptr);

  QWidget* editor() const { return m_editor; }
  theme::FieldStyle fieldStyle() const { return m_style; }
  QString label() const { return m_label; }
  void setLabel(const QString& label);
  // The field's hint: the editor shows it (as its placeholder) only while
  // the label floats. The editor's placeholder when framed is the first hint.
  void setHint(const QString& hint);
  QString hint() const { return m_hint; }
  // Room around the text inside the outline in place of the style's own
  // (a form whose fields name their padding).
  void setContentPadding(const QMargins& padding);
  // A fixed text before the editor's own ("#" before a hex colour), not part
  // of its text; shown, like the hint, only while the label floats.
  void setPrefix(const QString& prefix);
  QString prefix() const;
  // The editor's text in `colour` (the theme's when invalid), keeping the
  // frame's own rule that clears the editor's border and background.
  void setTextColour(const QColor& colour);
  // The outline (and a floating label) in the error colour.
  void setError(bool error);
  bool hasError() const { return m_error; }

  // The label floats on the outline (always true in the compact style).
  bool labelFloats() const;
  // Keep the label floating, and the hint showing, in an empty field too.
  void setLabelAlwaysFloats(bool always);
  // Where the outline runs and where the label is drawn now.
  QRectF outlineRect() const;
  QRectF labelRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  // A press anywhere in the field, padding and label too, focuses the editor.
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool hasText() const;
  bool editorFocused() const;
  void refresh();
  void applyPadding();
  void applyEditorSheet();
  QFont labelFont(bool floating) const;
  int labelBand() const;  // the room above the field's box for the label

  theme::FieldStyle m_style;
  theme::FieldLook m_look;
  QString m_label;
  QString m_hint;
  QWidget* m_editor;
  QLabel* m_prefix = nullptr;
  QColor m_textColour;
  bool m_error = false;
  bool m_alwaysFloats = false;
};

// The height of a text field's editor in a frame for text in `font`: an
// editor of another kind (a drop-down, a picker button) takes it, so fields of
// one style stand level in a row.
int fieldLineHeight(const QFont& font);

// The editor in a frame of `style`, as one widget.
FieldFrame* styledField(theme::FieldStyle style, const QString& label, QWidget* editor, QWidget* parent = nullptr);

}  // namespace brelo
