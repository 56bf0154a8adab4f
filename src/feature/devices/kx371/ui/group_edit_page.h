#pragma once
// The mixer group editor page: a grid of group cards (name, ports, delete,
// "Edit Ports") over a copy of the groups; Save checks every name and then
// replaces the settings document's groups. Its dialogs: the port dialog of
// one group and the save's message dialogs.
#include <memory>

#include <QDialog>
#include <QList>
#include <QPointer>

#include "feature/devices/kx371/group_edit_controller.h"
#include "widgets/shell/page.h"

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace brelo::kx371 {

class Device;

// A message with one "OK".
class GroupMessageDialog : public QDialog {
  Q_OBJECT
 public:
  GroupMessageDialog(const QString& title, const QString& text, QWidget* parent = nullptr);
};

class EditGroupPortsModal : public QDialog {
  Q_OBJECT
 public:
  EditGroupPortsModal(const Device& device, const Json& group, QWidget* parent = nullptr, QSize screen = {});
  GroupPortsSelection& selection() { return m_selection; }
  QList<QCheckBox*> boxes(const char* kind) const;
  QPushButton* selectButton(const char* kind, bool all) const;
  QPushButton* saveButton() const { return m_save; }
  QPushButton* cancelButton() const { return m_cancel; }
  bool sideBySide() const { return m_sideBySide; }

 private:
  QWidget* buildColumn(const char* kind);
  void sync(const char* kind);

  GroupPortsSelection m_selection;
  QList<QCheckBox*> m_inputBoxes;
  QList<QCheckBox*> m_outputBoxes;
  QPushButton* m_buttons[4] = {};
  QPushButton* m_save;
  QPushButton* m_cancel;
  bool m_sideBySide;
};

class GroupEditPage : public Page {
  Q_OBJECT
 public:
  explicit GroupEditPage(std::shared_ptr<Device> device, QWidget* parent = nullptr);
  QString title() const override;

  GroupEditController& controller() { return m_controller; }
  QToolButton* addButton() const { return m_add; }
  QToolButton* saveButton() const { return m_save; }
  QToolButton* resetButton() const { return m_reset; }
  QList<QLineEdit*> nameFields() const { return m_nameFields; }
  QList<QPushButton*> editPortsButtons() const { return m_editPorts; }
  QList<QPushButton*> deleteButtons() const { return m_deletes; }
  QWidget* cardAt(int index) const { return index >= 0 && index < m_cards.size() ? m_cards[index] : nullptr; }
  QPointer<QDialog> openDialog() const { return m_dialog; }

  // Runs the save with its message dialog.
  void runSave();
  // Opens the port dialog of card `index` and applies its result.
  QCoro::Task<void> editPorts(int index);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  void showMessage(const QString& title, const QString& text);

  GroupEditController m_controller;
  QToolButton* m_add;
  QToolButton* m_save;
  QToolButton* m_reset;
  QWidget* m_gridHost;
  QGridLayout* m_grid;
  QList<QWidget*> m_cards;
  QList<QLineEdit*> m_nameFields;
  QList<QPushButton*> m_editPorts;
  QList<QPushButton*> m_deletes;
  QPointer<QDialog> m_dialog;
  int m_columns = 0;
};

}  // namespace brelo::kx371
