#pragma once
// A labelled name field with its error line below, used by the name editors.
#include <QWidget>

#include "widgets/wrapping_line_edit.h"

class QLabel;
class QLineEdit;
class QGridLayout;


namespace brelo {

class FieldFrame;

// What every name field of the editors has: its error line below the text,
// and `edited` for the user's own changes.
class NameField : public QWidget {
  Q_OBJECT
 public:
  QString errorText() const;
  void setError(const QString& error);

 Q_SIGNALS:
  void edited(const QString& text);

 protected:
  explicit NameField(QWidget* parent);
  QGridLayout* m_grid;
  QLabel* m_error;
  FieldFrame* m_frame = nullptr;  // takes the error colour with the error line
};

// A port name: an outlined field of one or two lines (a long name wraps onto
// the second line) whose label floats onto the outline once it has focus or text.
class PortNameEntry : public NameField {
  Q_OBJECT
 public:
  PortNameEntry(const QString& label, const QString& text, QWidget* parent = nullptr);
  WrappingLineEdit* edit() const { return m_edit; }
  FieldFrame* frame() const { return m_frame; }

 private:
  WrappingLineEdit* m_edit;
};

// A preset name: the label in a leading column of `leadingWidth`, then a
// dense field without a border of its own.
class PresetNameEntry : public NameField {
  Q_OBJECT
 public:
  PresetNameEntry(const QString& label, const QString& text, int leadingWidth, QWidget* parent = nullptr);
  QLineEdit* edit() const { return m_edit; }

 private:
  QLineEdit* m_edit;
};

// Check boxes and radio buttons that read on the dark dialogs.
QString controlIndicatorStyle();

// The dialog frame of the name editors: background and the Reset and Save actions.
void styleNameDialog(QWidget* dialog);
// Reset (a text button in the error colour) and Save (raised), right-aligned.
QWidget* nameDialogActions(QWidget** resetOut, QWidget** saveOut, const char* resetText,
                           const char* saveText);

}  // namespace brelo
