#pragma once
// "Switch Management": the switches the matrix is made of, one card each
// (alias, address, id, model), an add button, and a save that writes the
// list back through the editor logic or says why it will not.
#include <memory>

#include <QList>

#include "feature/devices/kx655/switch_list_editor.h"
#include "widgets/shell/page.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace brelo::kx655 {

class Device;

inline constexpr const char* kSwitchManagementTitle = "Switch Management";
inline constexpr const char* kSwitchAliasLabel = "Switch Alias";
inline constexpr const char* kIpAddressLabel = "IP Address";
inline constexpr const char* kSwitchIdLabel = "Switch ID";
inline constexpr const char* kModelLabel = "Model";

class SwitchManagementPage : public Page {
  Q_OBJECT
 public:
  explicit SwitchManagementPage(std::shared_ptr<Device> device, QWidget* parent = nullptr);

  struct RowFields {
    QLineEdit* alias;
    QLineEdit* address;
    QLineEdit* id;
    QComboBox* model;
    QLabel* error;
  };
  QList<RowFields> rowFields() const { return m_fields; }
  QPushButton* addButton() const { return m_add; }
  // The outcome, after its dialog (if any) has been shown.
  QCoro::Task<SwitchListEditor::SaveOutcome> save();
  void reload();

 Q_SIGNALS:
  void saved(brelo::kx655::SwitchListEditor::SaveOutcome outcome);

 private:
  void rebuild();
  void takeFields();

  std::shared_ptr<Device> m_device;
  SwitchListEditor m_editor;
  QVBoxLayout* m_rows = nullptr;
  QList<RowFields> m_fields;
  QPushButton* m_add;
};

}  // namespace brelo::kx655
