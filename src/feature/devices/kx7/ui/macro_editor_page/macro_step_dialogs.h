#pragma once
// The modal dialogs of the macro editor's steps: thin views over the forms
// of macro_step_forms.h. Each shows "Cancel" then "Save"; Save is disabled
// while its form cannot be saved, and accepts the dialog; the opener reads
// the form afterwards.
#include <functional>
#include <optional>

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QCoroTask>

#include "feature/devices/kx7/pages/macro_step_flows.h"
#include "feature/devices/kx7/pages/macro_step_forms.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace brelo {
class FieldFrame;
}  // namespace brelo

namespace brelo::kx7 {

class MacroEditorState;

class StepDialog : public QDialog {
  Q_OBJECT
 public:
  StepDialog(const QString& title, int contentWidth, QWidget* parent);
  QPushButton* saveButton() const { return m_save; }
  QPushButton* cancelButton() const { return m_cancel; }

 protected:
  QVBoxLayout* content() const { return m_content; }
  QLineEdit* addField(const QString& label, const QString& text, bool numeric, const QString& help = {});
  QComboBox* addCombo(const QString& label);
  QLabel* addNote(const QString& text, const QColor& colour, bool bold = false);
  void setSaveEnabled(bool on);

 private:
  QVBoxLayout* m_content;
  QPushButton* m_save;
  QPushButton* m_cancel;
};

// The wait and TCP delay dialogs.
class DelayStepDialog : public StepDialog {
  Q_OBJECT
 public:
  DelayStepDialog(const QString& title, qint64 initialDelay, QWidget* parent);
  DelayStepForm& form() { return m_form; }
  QLineEdit* delayField() const { return m_field; }

 private:
  DelayStepForm m_form;
  QLineEdit* m_field;
};

class SetVariableStepDialog : public StepDialog {
  Q_OBJECT
 public:
  SetVariableStepDialog(SetVariableStepForm form, QWidget* parent);
  SetVariableStepForm& form() { return m_form; }
  QComboBox* destinationList() const { return m_dest; }
  QComboBox* operationList() const { return m_op; }
  QComboBox* sourceList() const { return m_source; }
  QLineEdit* valueField() const { return m_value; }

 private:
  void refresh();
  void fill(QComboBox* list);
  SetVariableStepForm m_form;
  QComboBox* m_dest;
  QComboBox* m_op;
  QWidget* m_sourceBox;
  QComboBox* m_source;
  QWidget* m_valueBox;
  FieldFrame* m_valueFrame;
  QLineEdit* m_value;
};

// One placeholder's row: the kind list and the value control.
class PlaceholderBindingRow : public QWidget {
  Q_OBJECT
 public:
  PlaceholderBindingRow(QString name, PlaceholderBindingPtr binding, const CommandStepForm& form, QWidget* parent);
  QComboBox* kindList() const { return m_kind; }
  QLineEdit* literalField() const { return m_literal; }
  QComboBox* variableList() const { return m_variables; }

 Q_SIGNALS:
  void changed(const QString& name, const PlaceholderBindingPtr& binding);

 private:
  void showBinding();
  QString m_name;
  PlaceholderBindingPtr m_binding;
  const CommandStepForm& m_form;
  QComboBox* m_kind;
  QLineEdit* m_literal;
  QComboBox* m_variables;
};

class CommandStepDialog : public StepDialog {
  Q_OBJECT
 public:
  CommandStepDialog(CommandStepForm form, QWidget* parent);
  CommandStepForm& form() { return m_form; }
  QComboBox* commandList() const { return m_commands; }
  QLineEdit* targetField() const { return m_target; }
  QLineEdit* portField() const { return m_port; }
  QList<PlaceholderBindingRow*> rows() const { return m_rows; }

 private:
  void rebuildBindings();
  CommandStepForm m_form;
  QComboBox* m_commands = nullptr;
  QLineEdit* m_target;
  QLineEdit* m_port;
  QWidget* m_bindings;
  QVBoxLayout* m_bindingsColumn;
  QList<PlaceholderBindingRow*> m_rows;
};

class PageJumpStepDialog : public StepDialog {
  Q_OBJECT
 public:
  PageJumpStepDialog(PageJumpStepForm form, QWidget* parent);
  PageJumpStepForm& form() { return m_form; }
  QComboBox* pageList() const { return m_pages; }

 private:
  PageJumpStepForm m_form;
  QComboBox* m_pages = nullptr;
};

class NestedMacroStepDialog : public StepDialog {
  Q_OBJECT
 public:
  NestedMacroStepDialog(NestedMacroStepForm form, QWidget* parent);
  NestedMacroStepForm& form() { return m_form; }
  QComboBox* macroList() const { return m_macros; }

 private:
  NestedMacroStepForm m_form;
  QComboBox* m_macros = nullptr;
};

// "Step type": one entry per step kind; choosing one accepts the dialog.
class StepTypeChooser : public QDialog {
  Q_OBJECT
 public:
  StepTypeChooser(bool withTcp, QWidget* parent);
  std::optional<ChooserEntry> chosen() const { return m_chosen; }
  QList<QPushButton*> entries() const { return m_entries; }
  void choose(ChooserEntry entry);

 private:
  std::optional<ChooserEntry> m_chosen;
  QList<QPushButton*> m_entries;
};

// The for-loop dialog: the loop's parameters and its working body list.
class ForLoopStepDialog : public StepDialog {
  Q_OBJECT
 public:
  // `editBody` edits one working body step and answers its replacement;
  // `title` names a body row.
  using EditBody = std::function<QCoro::Task<std::optional<MacroStepPtr>>(MacroStepPtr step)>;
  ForLoopStepDialog(ForLoopStepForm form, const QList<MacroVariablePtr>& macroVariables,
                    std::function<QString(const MacroStep&)> title, EditBody editBody, QWidget* parent);
  ForLoopStepForm& form() { return m_form; }
  QComboBox* variableList() const { return m_variable; }
  QLineEdit* countField() const { return m_count; }
  QLineEdit* startField() const { return m_start; }
  QLineEdit* stepField() const { return m_step; }
  QPushButton* addBodyButton() const { return m_add; }
  // The pencil and bin of each body row, and its title.
  QList<QPushButton*> editButtons() const { return m_edits; }
  QList<QPushButton*> removeButtons() const { return m_removes; }
  QStringList rowTitles() const;
  // Edits the body step at `index` and stores its replacement there.
  QCoro::Task<void> editBodyAt(int index);

 private:
  void rebuildBody();
  ForLoopStepForm m_form;
  std::function<QString(const MacroStep&)> m_title;
  EditBody m_editBody;
  QComboBox* m_variable;
  QLineEdit* m_count;
  QLineEdit* m_start;
  QLineEdit* m_step;
  QWidget* m_body;
  QVBoxLayout* m_bodyColumn;
  QList<QLabel*> m_titles;
  QList<QPushButton*> m_edits;
  QList<QPushButton*> m_removes;
  QPushButton* m_add;
};

class TcpWaitForStepDialog : public StepDialog {
  Q_OBJECT
 public:
  TcpWaitForStepDialog(TcpWaitForStepForm form, QWidget* parent);
  TcpWaitForStepForm& form() { return m_form; }
  QLineEdit* patternField() const { return m_pattern; }
  QLineEdit* portField() const { return m_port; }

 private:
  TcpWaitForStepForm m_form;
  QLineEdit* m_pattern;
  QLineEdit* m_port;
};

class TcpSendStepDialog : public StepDialog {
  Q_OBJECT
 public:
  TcpSendStepDialog(TcpSendStepForm form, QWidget* parent);
  TcpSendStepForm& form() { return m_form; }
  QComboBox* commandList() const { return m_commands; }
  QLineEdit* payloadField() const { return m_payload; }
  QWidget* payloadBox() const { return m_payloadBox; }

 private:
  TcpSendStepForm m_form;
  QComboBox* m_commands;
  QWidget* m_payloadBox;
  QLineEdit* m_payload;
};

class TcpCaptureStepDialog : public StepDialog {
  Q_OBJECT
 public:
  TcpCaptureStepDialog(TcpCaptureStepForm form, QWidget* parent);
  TcpCaptureStepForm& form() { return m_form; }
  QComboBox* variableList() const { return m_variables; }

 private:
  TcpCaptureStepForm m_form;
  QComboBox* m_variables;
};

}  // namespace brelo::kx7
