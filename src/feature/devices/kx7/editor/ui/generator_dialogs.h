#pragma once
// The modal dialogs behind the palette's "Row", "Grid" and matrix preset
// entries. Each only shows its form and yields the form's result; none
// changes the layout.
#include <memory>
#include <optional>

#include <QDialog>
#include <QMap>
#include <QString>

#include <QCoroTask>

#include "feature/devices/kx7/editor/generator_forms.h"
#include "widgets/theme_looks.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace brelo {
class FieldFrame;
}

namespace brelo::kx7 {

// Shared frame: title, a scrollable column of a fixed width, and the
// "Cancel" / confirm buttons. Fields are found by key for tests.
class GeneratorDialogFrame : public QDialog {
  Q_OBJECT
 public:
  QPushButton* cancelButton() const { return m_cancel; }
  QPushButton* confirmButton() const { return m_confirm; }
  QLineEdit* field(const QString& key) const { return m_fields.value(key); }
  QPlainTextEdit* multiline(const QString& key) const { return m_multiline.value(key); }
  QComboBox* combo(const QString& key) const { return m_combos.value(key); }
  QCheckBox* check(const QString& key) const { return m_checks.value(key); }
  // The validator's message under a field; empty when none is shown.
  QString errorText(const QString& key) const;

 protected:
  GeneratorDialogFrame(const QString& title, int width, const QString& confirmText, QWidget* parent);
  QVBoxLayout* column() const { return m_column; }
  QLabel* heading(const QString& text, QWidget* into = nullptr);
  QLabel* greyLine(const QString& text, QWidget* into = nullptr);
  // A labelled single-line field with its help line and error line.
  QLineEdit* addField(const QString& key, const QString& label, const QString& help, const QString& text,
                      QWidget* into = nullptr, QVBoxLayout* layout = nullptr,
                      theme::FieldStyle style = theme::FieldStyle::outlined);
  QPlainTextEdit* addMultiline(const QString& key, const QString& label, const QString& text, int lines);
  QComboBox* addCombo(const QString& key, const QString& label, const QString& help);
  QCheckBox* addCheck(const QString& key, const QString& label, const QString& subtitle);
  // Two widgets side by side.
  QWidget* pair(QWidget* left, QWidget* right);
  QWidget* fieldBox(const QString& key, const QString& label, const QString& help, const QString& text,
                    theme::FieldStyle style = theme::FieldStyle::outlined);
  void showErrors(const QMap<QString, QString>& errors);
  // The command picker with its "None" entry and the template/target box.
  void addCommandPicker(const QList<LayoutCommandPtr>& commands, const QString& help, const QString& noCommands,
                        LayoutCommandPtr* target);

 private:
  QVBoxLayout* m_column;
  int m_contentWidth = 0;
  QPushButton* m_cancel;
  QPushButton* m_confirm;
  QMap<QString, QLineEdit*> m_fields;
  QMap<QString, QPlainTextEdit*> m_multiline;
  QMap<QString, QComboBox*> m_combos;
  QMap<QString, QCheckBox*> m_checks;
  QMap<QString, QLabel*> m_errors;
  QMap<QString, FieldFrame*> m_frames;
};

class ButtonGridDialog : public GeneratorDialogFrame {
  Q_OBJECT
 public:
  ButtonGridDialog(QList<LayoutCommandPtr> commands, RowGridCellControlType mode, QWidget* parent = nullptr);
  ButtonGridForm& form() { return m_form; }
  const std::optional<ButtonGridDialogResult>& result() const { return m_result; }
  QLabel* firstCellLine(bool rowAxis) const { return rowAxis ? m_rowFirst : m_colFirst; }

  static QCoro::Task<std::optional<ButtonGridDialogResult>> show(QWidget* parent, QList<LayoutCommandPtr> commands,
                                                                 RowGridCellControlType mode);

 private:
  void addAxis(AxisSection* axis, const QString& prefix, QLabel** firstLine);
  void onCreate();
  ButtonGridForm m_form;
  std::optional<ButtonGridDialogResult> m_result;
  QLabel* m_rowFirst = nullptr;
  QLabel* m_colFirst = nullptr;
};

class ButtonRowDialog : public GeneratorDialogFrame {
  Q_OBJECT
 public:
  ButtonRowDialog(QList<LayoutCommandPtr> commands, RowGridCellControlType mode, QWidget* parent = nullptr);
  ButtonRowForm& form() { return m_form; }
  const std::optional<ButtonRowDialogResult>& result() const { return m_result; }

  static QCoro::Task<std::optional<ButtonRowDialogResult>> show(QWidget* parent, QList<LayoutCommandPtr> commands,
                                                                RowGridCellControlType mode);

 private:
  ButtonRowForm m_form;
  std::optional<ButtonRowDialogResult> m_result;
};

class MatrixPresetDialog : public GeneratorDialogFrame {
  Q_OBJECT
 public:
  explicit MatrixPresetDialog(QWidget* parent = nullptr);
  MatrixPresetForm& form() { return m_form; }
  const std::optional<MatrixPresetDialogResult>& result() const { return m_result; }
  QPushButton* chip(MatrixOutputOptionStyle style) const { return m_chips.value(int(style)); }

  static QCoro::Task<std::optional<MatrixPresetDialogResult>> show(QWidget* parent);

 private:
  MatrixPresetForm m_form;
  std::optional<MatrixPresetDialogResult> m_result;
  QMap<int, QPushButton*> m_chips;
};

// Both dropdown dialogs: plain dropdowns, or dropdown buttons with a label.
class DropdownGroupDialog : public GeneratorDialogFrame {
  Q_OBJECT
 public:
  DropdownGroupDialog(QList<LayoutCommandPtr> commands, bool isGrid, QList<LayoutVariablePtr> variables,
                      bool withLabel, QWidget* parent = nullptr);
  DropdownGroupForm& form() { return m_form; }
  // The request the row/grid dialog closes with.
  const std::optional<RowGridDialogResult>& request() const { return m_request; }

  static QCoro::Task<std::optional<RowGridDialogResult>> show(QWidget* parent, QList<LayoutCommandPtr> commands,
                                                              bool isGrid, QList<LayoutVariablePtr> variables,
                                                              bool withLabel);

 private:
  DropdownGroupForm m_form;
  std::optional<RowGridDialogResult> m_request;
};

// The first step of every generated row or grid: the cell type.
class RowGridDialog : public QDialog {
  Q_OBJECT
 public:
  RowGridDialog(QList<LayoutCommandPtr> commands, bool isGrid, QList<LayoutVariablePtr> variables,
                QWidget* parent = nullptr);
  QComboBox* typeCombo() const { return m_type; }
  QLabel* hintLabel() const { return m_hint; }
  QPushButton* cancelButton() const { return m_cancel; }
  QPushButton* nextButton() const { return m_next; }
  const RowGridTypeForm& form() const { return m_form; }
  const std::optional<RowGridDialogResult>& result() const { return m_result; }

  static QCoro::Task<std::optional<RowGridDialogResult>> show(QWidget* parent, QList<LayoutCommandPtr> commands,
                                                              bool isGrid, QList<LayoutVariablePtr> variables);

 private:
  QCoro::Task<void> onNext();
  QList<LayoutCommandPtr> m_commands;
  QList<LayoutVariablePtr> m_variables;
  RowGridTypeForm m_form;
  std::optional<RowGridDialogResult> m_result;
  QComboBox* m_type;
  QLabel* m_hint;
  QPushButton* m_cancel;
  QPushButton* m_next;
  bool m_busy = false;
};

}  // namespace brelo::kx7
