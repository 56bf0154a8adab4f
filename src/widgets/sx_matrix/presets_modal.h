#pragma once
// The presets dialog of the binary-status matrices: eight presets of one
// kind (the device's 1 to 8, or the application's 9 to 16), each with a
// name field, save, clear and load. Loading an app preset closes it with the
// load result, after which the main page runs the loading overlay.
#include <QDialog>
#include <QList>
#include <QPointer>

#include "feature/devices/local_model/sx_binary_matrix_pages.h"

class QLineEdit;
class QToolButton;

namespace brelo::sx_matrix {

class PresetsModal : public QDialog {
  Q_OBJECT
 public:
  PresetsModal(sx_binary::MatrixPtr device, sx_binary::PresetKind kind, QPointer<PageContext> context,
               QWidget* parent = nullptr);

  QString title() const;
  // True after an app preset was loaded.
  bool loaded() const { return m_loaded; }
  QLineEdit* nameField(int row) const { return m_names.value(row); }
  QToolButton* saveButton(int row) const { return m_save.value(row); }
  QToolButton* clearButton(int row) const { return m_clear.value(row); }
  QToolButton* loadButton(int row) const { return m_load.value(row); }
  // Save and clear ask first; tests answer for the user.
  void setConfirm(std::function<QCoro::Task<bool>(QString)> confirm) { m_confirm = std::move(confirm); }

 Q_SIGNALS:
  void actionDone();

 private:
  QCoro::Task<void> run(QString action, int row, bool ask);
  QCoro::Task<void> rename(int row);

  sx_binary::MatrixPtr m_device;
  sx_binary::PresetKind m_kind;
  QPointer<PageContext> m_context;
  std::function<QCoro::Task<bool>(QString)> m_confirm;
  QList<QLineEdit*> m_names;
  QList<QToolButton*> m_save;
  QList<QToolButton*> m_clear;
  QList<QToolButton*> m_load;
  bool m_loaded = false;
};

}  // namespace brelo::sx_matrix
