#pragma once
// The one control that binds a layout variable: a compact field showing the
// bound variable that opens a sheet to narrow the variables to a scope,
// search them and pick one or "None". It stores no binding: it shows the id
// its caller passes and reports a pick through the callback. Its current
// scope lives as long as the field, across new inputs.
#include <functional>
#include <optional>

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include "feature/devices/kx7/editor/property_panel/variable_picker.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace brelo {
class FieldFrame;
}  // namespace brelo

namespace brelo::kx7 {

class VariablePickerSheet;

class VariablePickerField : public QWidget {
  Q_OBJECT
 public:
  explicit VariablePickerField(VariablePickerConfig config, QWidget* parent = nullptr);
  ~VariablePickerField() override;

  // New inputs (a new bound id after a pick); the current scope stays.
  void setConfig(VariablePickerConfig config);
  const VariablePickerConfig& config() const { return m_config; }
  VariablePickerScope scope() const { return m_scope; }
  QString summaryText() const;
  bool isPickerEnabled() const;
  // Opens the sheet (nothing when the field is disabled); the open sheet.
  VariablePickerSheet* openSheet();
  VariablePickerSheet* sheet() const { return m_sheet; }

 private:
  void showConfig();

  VariablePickerConfig m_config;
  VariablePickerScope m_scope;
  FieldFrame* m_frame;
  QPushButton* m_button;
  QLabel* m_summary;
  QLabel* m_arrow;
  QLabel* m_search;
  QLabel* m_help;
  QPointer<VariablePickerSheet> m_sheet;
};

// The sheet: title and close button, scope chips, the fallback notice, the
// search field and the rows. Closing it any way other than a pick calls
// nothing.
class VariablePickerSheet : public QDialog {
  Q_OBJECT
 public:
  static constexpr double kHeightShare = 0.72;

  VariablePickerSheet(VariablePickerConfig config, VariablePickerScope scope, QWidget* parent = nullptr);
  ~VariablePickerSheet() override;

  std::function<void(VariablePickerScope)> onScopeChanged;
  std::function<void(const std::optional<QString>&)> onSelected;

  const VariablePickerSheetModel& model() const { return m_model; }
  // What a tap does, for the widgets and for tests.
  void tapScope(VariablePickerScope scope);
  void tapRow(const std::optional<QString>& variableId);
  QLineEdit* searchField() const { return m_searchField; }
  QListWidget* list() const { return m_list; }
  QPushButton* scopeChip(VariablePickerScope scope) const;
  QLabel* notice() const { return m_notice; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void showRows();

  VariablePickerConfig m_config;
  VariablePickerSheetModel m_model;
  QPushButton* m_chips[3] = {};
  QLabel* m_notice;
  QLineEdit* m_searchField;
  QListWidget* m_list;
};

}  // namespace brelo::kx7
