#pragma once
// The content of the TCL keyboard sheet: "Type on TV" with backspace and
// return buttons, a text field whose send button (or return) types the text
// on the TV, and a note on how the text gets there. One action at a time.
#include <QPointer>
#include <QWidget>
#include <QCoroTask>

#include "feature/devices/remotes/tcl/ui/tcl_sheets.h"

namespace brelo {

class TclKeyboardSheet : public QWidget {
  Q_OBJECT
 public:
  TclKeyboardSheet(TclRemoteController* controller, TclSheetError onError, QWidget* parent = nullptr);

  QLineEdit* field() const { return m_field; }
  QToolButton* sendButton() const { return m_send; }
  QToolButton* enterButton() const { return m_enter; }
  QToolButton* backspaceButton() const { return m_backspace; }
  bool busy() const { return m_busy; }

  QCoro::Task<void> send();
  QCoro::Task<void> sendEnter();
  QCoro::Task<void> sendBackspace();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setBusy(bool busy);
  QCoro::Task<void> extra(int androidCode, int lanCode);

  QPointer<TclRemoteController> m_controller;
  TclSheetError m_onError;
  QLineEdit* m_field;
  QToolButton* m_send;
  QToolButton* m_enter;
  QToolButton* m_backspace;
  CircularSpinner* m_spinner;
  bool m_busy = false;
};

}  // namespace brelo
