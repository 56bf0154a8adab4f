#pragma once
// The command editor's test column: the Test buttons and options, the TCP
// test connection switch and session tools, the Sent and Received panes with
// the timeline, the response box of the other protocols and the ad-hoc line.
// Thin over CommandTestRunner; call refresh() after the form changed.
#include <QWidget>

#include "feature/devices/kx7/commands/command_test_runner.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTextEdit;
class QPushButton;

namespace brelo {
class CircularSpinner;
}

namespace brelo::kx7 {

class CommandTestSection : public QWidget {
  Q_OBJECT
 public:
  // `environment.currentCommand` hands over the command under edit; its
  // showMessage shows the message bars and applyToForm writes into the form.
  explicit CommandTestSection(CommandTestEnvironment environment, QWidget* parent = nullptr);
  ~CommandTestSection() override;

  CommandTestRunner& runner() { return *m_runner; }
  // Re-reads the protocol of the command under edit and redraws.
  void refresh();

  QPushButton* testButton() const { return m_test; }
  QPushButton* testAsSavedButton() const { return m_testAsSaved; }
  QCheckBox* connectSwitch() const { return m_connect; }
  QTextEdit* receivedPane() const { return m_received; }
  QTextEdit* sentPane() const { return m_sent; }
  QPlainTextEdit* responseBox() const { return m_response; }
  QPlainTextEdit* timelineBox() const { return m_timeline; }
  QLineEdit* adhocField() const { return m_adhoc; }
  QPushButton* clearHistoryButton() const { return m_clearHistory; }
  QLabel* waitStatusLabel() const { return m_waitStatus; }

 private:
  void build();
  void sync();
  void setPaneText(QPlainTextEdit* pane, const QString& text);
  void setPaneText(QTextEdit* pane, const QString& text);
  QString receivedSelection() const;

  std::unique_ptr<CommandTestRunner> m_runner;
  QWidget* m_body = nullptr;
  QPushButton* m_test = nullptr;
  QPushButton* m_testAsSaved = nullptr;
  CircularSpinner* m_spinner = nullptr;
  QLabel* m_waitStatus = nullptr;
  QCheckBox* m_clear = nullptr;
  QCheckBox* m_verbose = nullptr;
  QCheckBox* m_connect = nullptr;
  QWidget* m_tcpTools = nullptr;
  QWidget* m_panes = nullptr;
  QTextEdit* m_sent = nullptr;
  QTextEdit* m_received = nullptr;
  QPlainTextEdit* m_timeline = nullptr;
  QPlainTextEdit* m_response = nullptr;
  QWidget* m_adhocRow = nullptr;
  QLineEdit* m_adhoc = nullptr;
  QPushButton* m_clearHistory = nullptr;
};

}  // namespace brelo::kx7
