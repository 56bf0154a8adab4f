#pragma once
// "Port Management": the ports of every switch that has answered, as cards
// in pages, each with its name and type; a save sends the changed ones and
// shows what the switches refused. Thin over PortEditor.
#include <memory>

#include <QList>

#include "feature/devices/kx655/port_editor.h"
#include "widgets/shell/page.h"

class QComboBox;
class QFrame;
class QScrollArea;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace brelo {
class CircularSpinner;
}

namespace brelo::kx655 {

class Device;

inline constexpr const char* kPortManagementTitle = "Port Management";
inline constexpr const char* kItemsPerPage = "Items per page:";
inline constexpr const char* kModified = "Modified";
inline constexpr const char* kPreviousPage = "Previous Page";
inline constexpr const char* kNextPage = "Next Page";
inline constexpr const char* kNameLabel = "Name";
inline constexpr const char* kPortTypes[] = {"Input", "Output", "Mgmt"};

class PortNameChangePage : public Page {
  Q_OBJECT
 public:
  explicit PortNameChangePage(std::shared_ptr<Device> device, QWidget* parent = nullptr);
  PortEditor& editor() { return m_editor; }
  QList<QLineEdit*> nameFields() const { return m_names; }
  QList<QToolButton*> typeButtons() const { return m_types; }
  QPushButton* saveButton() const { return m_save; }
  QString pageIndicator() const;
  QCoro::Task<PortEditor::SaveResult> save();
  void rebuild();

 Q_SIGNALS:
  void saved(const brelo::kx655::PortEditor::SaveResult& result);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void takeNames();
  int columns() const;
  void sizeCards();
  // Opens the type dialog for `row` and applies what was chosen.
  QCoro::Task<> chooseType(int row);

  std::shared_ptr<Device> m_device;
  PortEditor m_editor;
  QComboBox* m_perPage;
  QLabel* m_indicatorTop;
  QLabel* m_indicatorBottom;
  QToolButton* m_prev;
  QToolButton* m_next;
  QScrollArea* m_area;
  CircularSpinner* m_busy;
  QWidget* m_gridHost;
  QGridLayout* m_grid;
  QLabel* m_empty;
  QPushButton* m_save;
  QList<QFrame*> m_cards;
  QList<QLineEdit*> m_names;
  QList<QToolButton*> m_types;
  QList<int> m_shownRows;
  int m_columns = 0;
};

}  // namespace brelo::kx655
