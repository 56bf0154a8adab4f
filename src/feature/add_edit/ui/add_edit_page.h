#pragma once
// The add and edit pages of every device kind: one thin page over
// AddEditController, laid out by the kind (image card and form, footer,
// user lock button, member section, remote setup box).
#include <QMap>
#include <QPointer>

#include "feature/add_edit/add_edit_controller.h"
#include "widgets/shell/page.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace brelo {

class AddEditPage : public Page {
  Q_OBJECT
 public:
  explicit AddEditPage(AddEditKind kind, QWidget* parent = nullptr);
  QString title() const override;
  void start(const RouteArgs& args) override;

  AddEditController* controller() const { return m_controller; }
  // The field of a key of add_edit_field (and "mac"), or nullptr.
  QLineEdit* field(const QString& key) const { return m_fields.value(key); }
  QLabel* errorLabel(const QString& key) const { return m_errorLabels.value(key); }
  // A footer or form button by its text ("Save", "Test", "User Lock", ...).
  QPushButton* button(const QString& text) const { return m_buttons.value(text); }
  QToolButton* deleteButton() const { return m_delete; }
  QToolButton* advancedButton() const { return m_advanced; }
  QWidget* form() const { return m_body; }
  // True once the route arguments are read and the form is built.
  bool ready() const { return m_ready; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QCoro::Task<void> begin(RouteArgs args);
  void rebuild();
  void scheduleRebuild();
  void showErrors();
  QWidget* buildForm(QWidget* parent);
  QWidget* buildImageCard(QWidget* parent, bool landscape);
  QWidget* buildFooter(QWidget* parent);
  QLineEdit* addField(QVBoxLayout* col, QWidget* parent, const QString& key, const QString& label, QString* value,
                      const QString& lockKey = {});
  QPushButton* addButton(const QString& text, QWidget* parent);
  QCoro::Task<void> openUserLock();
  QCoro::Task<void> runFind();
  void buildFindBlock(QVBoxLayout* col, QWidget* inner);
  void handleLeave(AddEditController::Exit exit, const DeviceItem& record);

  AddEditKind m_kind;
  AddEditController* m_controller;
  QVBoxLayout* m_root;
  QWidget* m_body = nullptr;
  QToolButton* m_delete;
  QToolButton* m_advanced;
  QAction* m_streamAction;
  QAction* m_reclaimAction;
  QMap<QString, QLineEdit*> m_fields;
  QMap<QString, QLabel*> m_errorLabels;
  QMap<QString, QPushButton*> m_buttons;
  bool m_ready = false;
  bool m_landscape = true;
  bool m_rebuildPending = false;
};

}  // namespace brelo
