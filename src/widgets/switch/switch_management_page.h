#pragma once
// "Switch Management" of every multi-unit switch driver: the switches the
// device is made of, one card each (alias, address, id, model), an add
// button, reload, and a save that puts the list into the driver through its
// adapter and the shared switch list model, or says in a dialog why it will not.
#include <memory>
#include <optional>

#include <QDialog>
#include <QList>

#include "feature/devices/local_model/multi_switch_adapter.h"
#include "feature/devices/local_model/switch_list_model.h"
#include "widgets/shell/page.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace brelo {
class DeviceDriver;
}

namespace brelo::multi_switch {

// Why a save was refused: its title, its text and "OK".
class SwitchRefusalDialog : public QDialog {
  Q_OBJECT
 public:
  // `prefix`: the driver's object name prefix ("<prefix>SwitchRefusal").
  SwitchRefusalDialog(const SwitchListModel::Refusal& refusal, QWidget* parent = nullptr, const QString& prefix = {});
  QString text() const { return m_text; }

 private:
  QString m_text;
};

class SwitchManagementPage : public Page {
  Q_OBJECT
 public:
  SwitchManagementPage(std::shared_ptr<DeviceDriver> driver, std::unique_ptr<MultiSwitchAdapter> adapter, QWidget* parent = nullptr);

  struct Card {
    QLabel* title;
    QLabel* ports;  // the port count of the row's model, where the driver shows it
    QLineEdit* alias;
    QLineEdit* address;
    QLineEdit* id;
    QComboBox* model;
    QLabel* error;
    QPushButton* remove;  // none on a card that cannot be removed
    QLabel* errorIcon;    // in the title line, where the driver puts it there
  };
  QList<Card> cards() const { return m_cards; }
  QPushButton* addButton() const { return m_add; }
  SwitchListModel& model() { return m_model; }
  // The refusal shown, none when the list was saved (and the page closes).
  QCoro::Task<std::optional<SwitchListModel::Refusal>> save();
  void reload();

 Q_SIGNALS:
  void saveHandled(bool saved);

 private:
  void rebuild();
  // The card's title and, with `marks`, its "Invalid: " line, from the row.
  void refreshCard(int index, bool marks = true);

  std::shared_ptr<DeviceDriver> m_driver;
  std::unique_ptr<MultiSwitchAdapter> m_adapter;
  SwitchListModel m_model;
  QVBoxLayout* m_rows = nullptr;
  QList<Card> m_cards;
  QPushButton* m_add;
};

}  // namespace brelo::multi_switch
