#pragma once
// "Port Settings": the name and role of every port of the switch. A role
// chosen from a port's badge goes to the switch at once; Save sends the
// changed names; Reset gives every port the model's default role, unnamed.
#include <QDialog>
#include <QList>
#include <QPlainTextEdit>
#include <QPointer>

#include "feature/devices/kx519/page_logic.h"

class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace brelo::kx519 {

// A port's name: one line high, growing to a second line when the name wraps
// (longer names scroll inside the two lines, following the cursor).
class PortNameField : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit PortNameField(const QString& text, QWidget* parent = nullptr);
  QString text() const { return toPlainText(); }
  void setText(const QString& text) { setPlainText(text); }
  // The lines the text takes at the field's width, at least one.
  int shownLines() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void fitHeight();
};

class PortNameChangeModalSwitch : public QDialog {
  Q_OBJECT
 public:
  PortNameChangeModalSwitch(DevicePtr device, PageContext* messages, QWidget* parent = nullptr);
  QList<PortNameField*> nameFields() const { return m_fields; }
  QList<QToolButton*> roleButtons() const { return m_roles; }
  QPushButton* saveButton() const { return m_save; }
  QPushButton* resetButton() const { return m_reset; }
  // True once Save or Reset closed it (the page then redraws from `ports`).
  bool closedWithPorts() const { return m_closedWithPorts; }

  // The flows, as the buttons and the role menu start them.
  void chooseRole(int port, const QString& role);
  void save();
  // `confirmed` is the reset question's answer.
  void reset(std::optional<bool> confirmed);

 Q_SIGNALS:
  void roleChanged(int port, bool ok);
  void saved();
  void resetDone(bool ok);

 private:
  void redraw();
  QCoro::Task<void> runRole(int port, QString role);
  QCoro::Task<void> runSave(QStringList names);
  QCoro::Task<void> runReset();
  // After a save or a reset: shows `message`, stores the record and marks
  // the dialog as closing with changed ports; false once the dialog has gone.
  QCoro::Task<bool> finishChange(QString message);
  QCoro::Task<void> askReset();

  DevicePtr m_device;
  QPointer<PageContext> m_messages;
  QVBoxLayout* m_rows;
  QList<PortNameField*> m_fields;
  QList<QToolButton*> m_roles;
  QPushButton* m_save;
  QPushButton* m_reset;
  bool m_closedWithPorts = false;
  bool m_busy = false;
};

}  // namespace brelo::kx519
