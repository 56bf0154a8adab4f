#pragma once
// "Switch Management": the switches the device is made of, one card each
// (alias, address, id, model), an add button, reload, and a save that puts
// the list into the driver through the shared switch list model, or says in
// a dialog why it will not.
#include <memory>
#include <optional>

#include <QDialog>
#include <QList>

#include "feature/devices/kx734/port_editor.h"
#include "feature/devices/local_model/switch_list_model.h"
#include "widgets/shell/page.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace brelo::kx734 {

class Device;

// Why a save was refused: its title, its text and "OK".
class SwitchRefusalDialog : public QDialog {
  Q_OBJECT
 public:
  SwitchRefusalDialog(const multi_switch::SwitchListModel::Refusal& refusal, QWidget* parent = nullptr);
  QString text() const { return m_text; }

 private:
  QString m_text;
};

class SwitchManagementPage : public Page {
  Q_OBJECT
 public:
  explicit SwitchManagementPage(std::shared_ptr<Device> device, QWidget* parent = nullptr);

  struct Card {
    QLabel* title;
    QLineEdit* alias;
    QLineEdit* address;
    QLineEdit* id;
    QComboBox* model;
    QLabel* error;
    QPushButton* remove;  // none on the first card
  };
  QList<Card> cards() const { return m_cards; }
  QPushButton* addButton() const { return m_add; }
  multi_switch::SwitchListModel& model() { return m_model; }
  // The refusal shown, none when the list was saved (and the page closes).
  QCoro::Task<std::optional<multi_switch::SwitchListModel::Refusal>> save();
  void reload();

 Q_SIGNALS:
  void saveHandled(bool saved);

 private:
  void rebuild();

  std::shared_ptr<Device> m_device;
  Adapter m_adapter;
  multi_switch::SwitchListModel m_model;
  QVBoxLayout* m_rows = nullptr;
  QList<Card> m_cards;
  QPushButton* m_add;
};

}  // namespace brelo::kx734
