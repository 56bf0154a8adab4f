#pragma once
// A labelled name field with its error line below, used by the name editors.
#include <QWidget>

class QLabel;
class QLineEdit;

class QDialog;

namespace brelo {

class NameField : public QWidget {
  Q_OBJECT
 public:
  // `floating`: the label above the field; otherwise in a leading column.
  NameField(const QString& label, const QString& text, bool floating, int leadingWidth = 0, QWidget* parent = nullptr);
  QLineEdit* edit() const { return m_edit; }
  QString errorText() const;
  void setError(const QString& error);

 Q_SIGNALS:
  void edited(const QString& text);

 private:
  QLineEdit* m_edit;
  QLabel* m_error;
};

// Check boxes and radio buttons that read on the dark dialogs.
QString controlIndicatorStyle();

// The dialog frame of the name editors: background and the Reset and Save actions.
void styleNameDialog(QWidget* dialog);
// "Cancel" closes `dialog` without saving, beside the reset and save buttons.
QWidget* nameDialogActions(QDialog* dialog, QWidget** resetOut, QWidget** saveOut, const char* resetText,
                           const char* saveText);

}  // namespace brelo
