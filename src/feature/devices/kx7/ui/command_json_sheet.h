#pragma once
// The two JSON dialogs of the command library (the kit catalogue reuses the
// paste one): a read-only viewer with "Select all", "Copy" and "Close", and a
// paste dialog whose "Apply" hands the text to a callback and keeps the
// dialog open, with the callback's error under the field, until it succeeds.
#include <functional>

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QCoroTask>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace brelo {
class PageContext;
}

namespace brelo::kx7 {

namespace json_sheet_texts {
inline constexpr char kSelectAll[] = "Select all";
inline constexpr char kCopy[] = "Copy";
inline constexpr char kClose[] = "Close";
inline constexpr char kCopied[] = "Copied to clipboard";
inline constexpr char kCancel[] = "Cancel";
inline constexpr char kApply[] = "Apply";
inline constexpr char kPastePlaceholder[] = "Paste JSON here";
inline constexpr int kCopiedMessageMs = 4000;
}  // namespace json_sheet_texts

class ReadonlyJsonDialog : public QDialog {
  Q_OBJECT
 public:
  ReadonlyJsonDialog(const QString& title, const QString& json, PageContext* messages, QWidget* parent = nullptr);

  QPlainTextEdit* textArea() const { return m_text; }
  QPushButton* selectAllButton() const { return m_selectAll; }
  QPushButton* copyButton() const { return m_copy; }
  QPushButton* closeButton() const { return m_close; }

 private:
  QPlainTextEdit* m_text;
  QPushButton* m_selectAll;
  QPushButton* m_copy;
  QPushButton* m_close;
  QPointer<PageContext> m_messages;
};

// Raises on failure; a LayoutFormatError or JsonError shows its message.
using PasteJsonApply = std::function<QCoro::Task<void>(QString text)>;

class PasteJsonDialog : public QDialog {
  Q_OBJECT
 public:
  PasteJsonDialog(const QString& title, const QString& hint, PasteJsonApply onApply, QWidget* parent = nullptr);

  QPlainTextEdit* textArea() const { return m_text; }
  QLabel* errorLabel() const { return m_error; }
  QString errorText() const;
  QPushButton* cancelButton() const { return m_cancel; }
  QPushButton* applyButton() const { return m_apply; }
  // "Apply" as a click runs it; tests await it.
  QCoro::Task<void> apply();

 private:
  void setError(const QString& text);

  QPlainTextEdit* m_text;
  QLabel* m_error;
  QPushButton* m_cancel;
  QPushButton* m_apply;
  PasteJsonApply m_onApply;
  bool m_applying = false;
};

// Completes when the viewer closes. "Copy" reports on `messages` when given.
QCoro::Task<void> showReadonlyJsonDialog(QPointer<QWidget> parent, QString json, QString title,
                                         QPointer<PageContext> messages = {});
// True when the callback succeeded and the dialog closed; false on "Cancel"
// or any other way of closing it.
QCoro::Task<bool> showPasteJsonDialog(QPointer<QWidget> parent, QString hint, PasteJsonApply onApply, QString title);

}  // namespace brelo::kx7
