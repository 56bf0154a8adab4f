#pragma once
// "Port Edit" of every multi-unit switch driver: all ports of all switches in
// one table grouped by switch, with the summary line, the switch and type
// filters and the search, the selection bar ("Clear", "Batch"), a section
// header per switch (select all, halves, a range) and per port its alias,
// type and input VLAN. A thin widget over the driver's PortTableEditor; the
// back step flushes the pending edits before the page closes.
#include <memory>
#include <vector>

#include <QCoroTask>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

#include "feature/devices/local_model/port_table_editor.h"
#include "widgets/shell/page.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace brelo {
class CircularSpinner;
class DeviceDriver;
}

namespace brelo::multi_switch {

struct PortTablePageLook {
  QString prefix;   // object names: "<prefix>PortEdit", "<prefix>PortRow<index>", ...
  QString logName;  // how the log names the page's tasks
  QString title;    // empty: "Port Edit"
};

// "Select ports on switch <id>": From and To, "Cancel" and "Select".
class PortPlanRangeDialog : public QDialog {
  Q_OBJECT
 public:
  PortPlanRangeDialog(int switchId, int from, int to, QWidget* parent = nullptr);
  QLineEdit* fromField() const { return m_from; }
  QLineEdit* toField() const { return m_to; }
  QPushButton* selectButton() const { return m_select; }
  // Both fields as integers; none when one does not read as one.
  std::optional<std::pair<int, int>> range() const;

 private:
  QLineEdit* m_from;
  QLineEdit* m_to;
  QPushButton* m_select;
};

// "Batch edit <n> ports": type, sequential VLANs, alias prefix and index.
class PortBatchDialog : public QDialog {
  Q_OBJECT
 public:
  PortBatchDialog(const PortTableModel& model, QWidget* parent = nullptr);
  PortTableModel::BatchForm form() const;
  QComboBox* typeBox() const { return m_type; }
  QCheckBox* assignBox() const { return m_assign; }
  QLineEdit* vlanStartField() const { return m_vlanStart; }
  QComboBox* vlanDirectionBox() const { return m_vlanDirection; }
  QLineEdit* aliasPrefixField() const { return m_prefix; }
  QLineEdit* aliasIndexField() const { return m_index; }
  QComboBox* aliasDirectionBox() const { return m_aliasDirection; }
  QPushButton* applyButton() const { return m_apply; }
  bool vlanBlockShown() const;

 private:
  void sync();

  const PortTableModel& m_model;
  QComboBox* m_type;
  QWidget* m_vlanBlock;
  QCheckBox* m_assign;
  QWidget* m_vlanLine;
  QLineEdit* m_vlanStart;
  QComboBox* m_vlanDirection;
  QLineEdit* m_prefix;
  QLineEdit* m_index;
  QComboBox* m_aliasDirection;
  QPushButton* m_apply;
  QScrollArea* m_content;
  int m_maxHeight = 0;  // none without a window
};

// "Fix Input VLANs": what it does, "Cancel" and "Fix Inputs".
class FixInputsDialog : public QDialog {
  Q_OBJECT
 public:
  FixInputsDialog(const QString& title, const QString& text, const QString& action, QWidget* parent = nullptr);
  QPushButton* fixButton() const { return m_fix; }

 private:
  QPushButton* m_fix;
};

struct FixInputsTexts {
  QString title;
  QString text;
  QString action;
};

class PortTablePage : public Page {
  Q_OBJECT
 public:
  ~PortTablePage() override;

  void start(const RouteArgs& args) override;
  QCoro::Task<bool> mayLeave() override;

  PortTableEditor& editor() const { return *m_editor; }
  struct RowWidgets {
    QWidget* host = nullptr;
    QCheckBox* select = nullptr;
    QLabel* dot = nullptr;
    QLabel* label = nullptr;
    QLineEdit* alias = nullptr;
    QComboBox* type = nullptr;
    QLineEdit* inputId = nullptr;
  };
  struct SectionWidgets {
    int switchId = 0;
    QWidget* host = nullptr;
    QCheckBox* select = nullptr;
    QLabel* title = nullptr;
    QToolButton* menu = nullptr;
    // The section's rows, one or two per line.
    QWidget* body = nullptr;
    QGridLayout* grid = nullptr;
    // Holds the free half of a wide section's last line.
    QWidget* filler = nullptr;
    std::vector<int> placed;
    bool placedWide = false;
  };
  // From this page width on, each section shows two rows per line and the
  // table header repeats its column labels.
  static constexpr int kWideMinWidth = 900;
  bool wideLayout() const { return m_wide; }
  // The header's second set of labels (shown in the wide layout).
  QWidget* headerSecondHalf() const { return m_headerSecond; }
  const std::vector<RowWidgets>& rowWidgets() const { return m_rows; }
  const std::vector<SectionWidgets>& sections() const { return m_sections; }
  QLabel* summaryLabel() const { return m_summary; }
  QLabel* selectionLabel() const { return m_selectionText; }
  QLabel* emptyLabel() const { return m_empty; }
  QCheckBox* headerSelect() const { return m_headerSelect; }
  QComboBox* switchFilterBox() const { return m_switchFilter; }
  QComboBox* typeFilterBox() const { return m_typeFilter; }
  QLineEdit* searchField() const { return m_search; }
  QPushButton* clearButton() const { return m_clear; }
  QPushButton* batchButton() const { return m_batch; }
  QToolButton* fixButton() const { return m_fix; }
  // "Save Changes" and "Reset Fields" of an editor that saves all at once.
  QToolButton* saveButton() const { return m_save; }
  // Shown in the save button's place while a save runs.
  CircularSpinner* saveSpinner() const { return m_saveSpinner; }
  QToolButton* resetButton() const { return m_reset; }
  // The dialog open over the page, while it is open.
  QDialog* openDialog() const { return m_dialog; }

  // The section menu's entries ("first", "second", "range").
  void runSectionAction(int switchId, const QString& action);
  QCoro::Task<void> showBatchDialog();
  QCoro::Task<void> showRangeDialog(int switchId);
  QCoro::Task<void> showFixInputsConfirmation();
  // "Save Changes", then the dialog the save ends with.
  QCoro::Task<void> saveAndReport();

 Q_SIGNALS:
  // A dialog of the page has closed and its outcome was applied.
  void dialogHandled();
  // The page was drawn again from the editor's state.
  void synced();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  PortTablePage(std::shared_ptr<DeviceDriver> driver, std::unique_ptr<PortTableEditor> editor, PortTablePageLook look,
                std::optional<FixInputsTexts> fix, QWidget* parent);

 private:
  void scheduleSync();
  void sync();
  void rebuildTable();
  void syncRow(int index, const std::vector<int>& visible);
  void placeRows(SectionWidgets& section, const std::vector<int>& shown);

  std::shared_ptr<DeviceDriver> m_driver;
  std::unique_ptr<PortTableEditor> m_editor;
  PortTablePageLook m_look;
  std::optional<FixInputsTexts> m_fixTexts;
  QToolButton* m_fix = nullptr;
  QToolButton* m_save = nullptr;
  CircularSpinner* m_saveSpinner = nullptr;
  QToolButton* m_reset = nullptr;
  QLabel* m_summary;
  QComboBox* m_switchFilter;
  QComboBox* m_typeFilter;
  QLineEdit* m_search;
  QLabel* m_selectionText;
  QPushButton* m_clear;
  QPushButton* m_batch;
  QWidget* m_busy;  // the layer over the list while busy
  QLabel* m_empty;
  QWidget* m_table;
  QCheckBox* m_headerSelect;
  QWidget* m_headerSecond = nullptr;
  bool m_wide = false;
  QVBoxLayout* m_tableRows;
  std::vector<RowWidgets> m_rows;
  std::vector<SectionWidgets> m_sections;
  std::vector<std::pair<int, int>> m_builtShape;  // (switch id, global number) per row
  QPointer<QDialog> m_dialog;
  bool m_syncQueued = false;
};

// The confirmation of "Fix Input VLANs" on the pages of the per-edit editors.
FixInputsTexts fixInputVlansTexts();

// The port table page over a driver's own editor, made from the driver.
template <class Editor>
class DriverPortTablePage : public PortTablePage {
 public:
  Editor& portEditor() const { return static_cast<Editor&>(editor()); }

 protected:
  template <class Driver>
  DriverPortTablePage(std::shared_ptr<Driver> driver, PortTablePageLook look, std::optional<FixInputsTexts> fix,
                      QWidget* parent)
      : PortTablePage(driver, std::make_unique<Editor>(driver), std::move(look), std::move(fix), parent) {}
};

}  // namespace brelo::multi_switch
