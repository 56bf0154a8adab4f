#pragma once
// What both name editor dialogs share over their controller: the fields'
// errors as the controller checks them, Reset and Save at the bottom, and a
// dialog left without a result (back, Escape) telling the controller to stop
// caring.
#include <optional>

#include <QBoxLayout>
#include <QDialog>
#include <QList>
#include <QPushButton>
#include <QString>

#include "common/async/start_detached.h"
#include "common/json_fwd.h"
#include "widgets/page_controls/name_field.h"

namespace brelo {

// `Field`: the editor's kind of name field (a NameField).
template <class Controller, class Field>
class NameChangeModal : public QDialog {
 public:
  Controller& controller() { return *m_controller; }
  const QList<Field*>& fields() const { return m_fields; }
  QPushButton* saveButton() const { return m_save; }
  QPushButton* resetButton() const { return m_reset; }
  // The map after a successful save or reset.
  std::optional<Json> result() const { return m_controller->result(); }

  void done(int r) override {
    if (r != QDialog::Accepted) m_controller->dismiss();
    QDialog::done(r);
  }

 protected:
  explicit NameChangeModal(QWidget* parent) : QDialog(parent) {}

  // Reset and Save added to `layout`; `what` names their runs in the log
  // ("<what> save", "<what> reset").
  void addActions(QBoxLayout* layout, const char* resetText, const char* saveText, const char* what) {
    QWidget* reset = nullptr;
    QWidget* save = nullptr;
    layout->addWidget(nameDialogActions(&reset, &save, resetText, saveText));
    m_reset = static_cast<QPushButton*>(reset);
    m_save = static_cast<QPushButton*>(save);
    const QString name = QString::fromLatin1(what);
    QObject::connect(m_save, &QPushButton::clicked, this,
                     [this, name] { startDetached(m_controller->save(), name + QStringLiteral(" save")); });
    QObject::connect(m_reset, &QPushButton::clicked, this,
                     [this, name] { startDetached(m_controller->reset(), name + QStringLiteral(" reset")); });
    QObject::connect(m_controller, &Controller::fieldsChanged, this, [this] { showErrors(); });
  }

  void showErrors() {
    const auto& fields = m_controller->fields();
    for (qsizetype i = 0; i < fields.size() && i < m_fields.size(); ++i)
      m_fields[i]->setError(fields[i].error.value_or(QString()));
  }

  Controller* m_controller = nullptr;
  QList<Field*> m_fields;
  QPushButton* m_save = nullptr;
  QPushButton* m_reset = nullptr;
};

}  // namespace brelo
