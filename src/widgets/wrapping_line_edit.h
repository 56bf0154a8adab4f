#pragma once
// A one-line text field whose text wraps onto a second line when it is too
// long for the field's width (the field grows to two lines, and scrolls past
// that). Enter is left to the dialog, and pasted line breaks become spaces,
// so the text stays one line. Speaks QLineEdit's words: text, setText,
// textEdited (only for the user's own edits).
#include <QPlainTextEdit>

namespace brelo {

class WrappingLineEdit : public QPlainTextEdit {
  Q_OBJECT
 public:
  static constexpr int kMaxLines = 2;
  explicit WrappingLineEdit(const QString& text = {}, QWidget* parent = nullptr);
  QString text() const { return toPlainText(); }
  // Replaces the text without counting as an edit.
  void setText(const QString& text);
  // The lines the text takes at the present width, 1 or 2.
  int shownLines() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 Q_SIGNALS:
  void textEdited(const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  int heightFor(int lines) const;
  void refit();
  void measureChrome();
  int m_chrome = 0;
  bool m_setting = false;
  int m_lines = 1;
};

}  // namespace brelo
