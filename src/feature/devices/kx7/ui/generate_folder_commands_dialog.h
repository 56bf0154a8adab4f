#pragma once
// "Generate commands — <folder>": a template (blank TCP, blank HTTP or an
// existing custom command), a name pattern and target lines; "Generate"
// hands back one new command per line. The layout is only read here.
#include <memory>
#include <optional>

#include <QDialog>
#include <QPointer>
#include <QCoroTask>

#include "feature/devices/kx7/commands/generate_folder_commands.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace brelo::kx7 {

struct GenerateFolderCommandsOutcome {
  QList<LayoutCommandPtr> commands;
};

class GenerateFolderCommandsDialog : public QDialog {
  Q_OBJECT
 public:
  GenerateFolderCommandsDialog(std::shared_ptr<LayoutModel> layout, std::shared_ptr<CommandFolder> folder,
                               QString ipAddress, QWidget* parent = nullptr);

  static QCoro::Task<std::optional<GenerateFolderCommandsOutcome>> show(QPointer<QWidget> parent, QString ipAddress,
                                                                        std::shared_ptr<CommandFolder> folder,
                                                                        std::shared_ptr<LayoutModel> layout);

  QComboBox* templateBox() const { return m_template; }
  QComboBox* sourceBox() const { return m_source; }
  QLabel* noCustomLabel() const { return m_noCustom; }
  QLineEdit* patternField() const { return m_pattern; }
  QPlainTextEdit* targetsField() const { return m_targets; }
  QLabel* messageLabel() const { return m_message; }
  QPushButton* generateButton() const { return m_generate; }
  QPushButton* cancelButton() const { return m_cancel; }
  const std::optional<GenerateFolderCommandsOutcome>& outcome() const { return m_outcome; }
  void generate();

 private:
  void refresh();

  std::shared_ptr<LayoutModel> m_layout;
  std::shared_ptr<CommandFolder> m_folder;
  QString m_ip;
  QList<LayoutCommandPtr> m_sources;
  LayoutCommandPtr m_chosen;
  QComboBox* m_template;
  QLabel* m_sourceCaption;
  QComboBox* m_source;
  QLabel* m_noCustom;
  QLineEdit* m_pattern;
  QPlainTextEdit* m_targets;
  QLabel* m_message;
  QPushButton* m_cancel;
  QPushButton* m_generate;
  std::optional<GenerateFolderCommandsOutcome> m_outcome;
};

}  // namespace brelo::kx7
