#pragma once
// "Insert commands on layout": the target page, the grid shape with its
// preview, cell size and spacing, control types, dropdown settings and
// grouping; "Insert" runs the checks and the grid inserter on the layout.
#include <memory>
#include <optional>

#include <QDialog>
#include <QPointer>
#include <QCoroTask>

#include "feature/devices/kx7/pages/insert_commands_plan.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace brelo::kx7 {

struct InsertCommandsOnLayoutOutcome {
  qsizetype count = 0;
  QString pageName;
};

class InsertCommandsOnLayoutDialog : public QDialog {
  Q_OBJECT
 public:
  InsertCommandsOnLayoutDialog(std::shared_ptr<LayoutModel> layout, QList<LayoutCommandPtr> commands,
                               QList<InsertCommandCellType> types, QWidget* parent = nullptr);

  static QCoro::Task<std::optional<InsertCommandsOnLayoutOutcome>> show(QPointer<QWidget> parent,
                                                                       QList<LayoutCommandPtr> commands,
                                                                       QList<InsertCommandCellType> types,
                                                                       std::shared_ptr<LayoutModel> layout);

  InsertForm form() const;
  const QList<InsertCommandCellType>& types() const { return m_types; }
  const std::optional<InsertCommandsOnLayoutOutcome>& outcome() const { return m_outcome; }
  QLabel* previewLabel() const { return m_preview; }
  QLabel* summaryLabel() const { return m_summary; }
  QLabel* explanationLabel() const { return m_explain; }
  QLabel* messageLabel() const { return m_message; }
  QLabel* countError() const { return m_countError; }
  QLineEdit* countField() const { return m_count; }
  QLineEdit* widthField() const { return m_width; }
  QLineEdit* optionsField() const { return m_options; }
  QLineEdit* initialField() const { return m_initial; }
  QPushButton* fixedRowsButton() const { return m_fixedRows; }
  QCheckBox* groupedSwitch() const { return m_grouped; }
  QWidget* dropdownBlock() const { return m_dropdownBlock; }
  QWidget* groupedBlock() const { return m_groupedBlock; }
  QPushButton* insertButton() const { return m_insert; }
  QPushButton* cancelButton() const { return m_cancel; }
  QPushButton* editTypesButton() const { return m_editTypes; }
  // Takes the types the control-type dialog returned (ids it lacks keep theirs).
  void applyTypeMap(const QHash<QString, InsertCommandCellType>& map);
  void applyInsertNow();

 private:
  void refresh();
  QCoro::Task<void> openCustomizeTypes();

  std::shared_ptr<LayoutModel> m_layout;
  QList<LayoutCommandPtr> m_commands;
  QList<InsertCommandCellType> m_types;
  std::optional<InsertCommandsOnLayoutOutcome> m_outcome;
  QComboBox* m_page = nullptr;
  QPushButton* m_fixedColumns = nullptr;
  QPushButton* m_fixedRows = nullptr;
  QLabel* m_countLabel = nullptr;
  QLineEdit* m_count = nullptr;
  QLabel* m_countError = nullptr;
  QLabel* m_preview = nullptr;
  QLineEdit* m_width = nullptr;
  QLineEdit* m_height = nullptr;
  QLineEdit* m_hSpacing = nullptr;
  QLineEdit* m_vSpacing = nullptr;
  QLabel* m_widthError = nullptr;
  QLabel* m_heightError = nullptr;
  QLabel* m_hSpacingError = nullptr;
  QLabel* m_vSpacingError = nullptr;
  QLabel* m_summary = nullptr;
  QPushButton* m_editTypes = nullptr;
  QLabel* m_explain = nullptr;
  QWidget* m_dropdownBlock = nullptr;
  QLineEdit* m_options = nullptr;
  QLineEdit* m_labels = nullptr;
  QWidget* m_labelBlock = nullptr;
  QLineEdit* m_topLabel = nullptr;
  QCheckBox* m_startAtOne = nullptr;
  QComboBox* m_variable = nullptr;
  QLineEdit* m_initial = nullptr;
  QWidget* m_groupedBlock = nullptr;
  QCheckBox* m_grouped = nullptr;
  QLabel* m_message = nullptr;
  QPushButton* m_cancel = nullptr;
  QPushButton* m_insert = nullptr;
};

}  // namespace brelo::kx7
