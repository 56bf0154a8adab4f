#pragma once
// "Control type per command": one control type per command, with chips that
// set them all; "Continue" hands back the id-to-type map.
#include <optional>

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QCoroTask>

#include "feature/devices/kx7/layout_kits/layout_command_grid_inserter.h"

class QComboBox;
class QPushButton;

namespace brelo::kx7 {

struct InsertCommandsCustomizeRow {
  QString commandId;
  QString commandName;
  InsertCommandCellType type = InsertCommandCellType::button;
};

using CellTypeMap = QHash<QString, InsertCommandCellType>;

class InsertCommandsCustomizeDialog : public QDialog {
  Q_OBJECT
 public:
  InsertCommandsCustomizeDialog(QString title, QList<InsertCommandsCustomizeRow> rows, QWidget* parent = nullptr);

  static QList<InsertCommandsCustomizeRow> rowsFromCommands(const QList<LayoutCommandPtr>& commands);
  static QCoro::Task<std::optional<CellTypeMap>> show(QPointer<QWidget> parent, QList<InsertCommandsCustomizeRow> rows);

  const CellTypeMap& types() const { return m_types; }
  QList<QComboBox*> typeBoxes() const { return m_boxes; }
  QList<QPushButton*> chips() const { return m_chips; }
  QPushButton* continueButton() const { return m_continue; }
  QPushButton* cancelButton() const { return m_cancel; }
  void applyAll(InsertCommandCellType type);

 private:
  QList<InsertCommandsCustomizeRow> m_rows;
  CellTypeMap m_types;
  QList<QComboBox*> m_boxes;
  QList<QPushButton*> m_chips;
  QPushButton* m_continue;
  QPushButton* m_cancel;
};

}  // namespace brelo::kx7
