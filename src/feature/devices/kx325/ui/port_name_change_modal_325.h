#pragma once
// "Port Names": a name field per port of every switch of the router. The
// wide form (a window of 500 pixels or more) writes each keystroke into the
// port record; the narrow one only on Save. Reset names every port by its
// switch and number.
#include <QDialog>
#include <QList>
#include <QPointer>

#include "feature/devices/kx325/page_logic.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace brelo::kx325 {

inline constexpr int kLandscapeWidth = 500;

class PortNameChangeModal325 : public QDialog {
  Q_OBJECT
 public:
  // `messages` is the main page's context (its bar shows the outcome).
  PortNameChangeModal325(DevicePtr device, PageContext* messages, int windowWidth, QWidget* parent = nullptr);
  ~PortNameChangeModal325() override;
  bool landscape() const { return m_landscape; }
  QList<QLineEdit*> nameFields() const { return m_fields; }
  QList<QLabel*> messageLabels() const { return m_messages; }
  QPushButton* saveButton() const { return m_save; }
  QPushButton* resetButton() const { return m_reset; }

  void save();
  void reset(std::optional<bool> confirmed);

 Q_SIGNALS:
  void finishedAction();

 private:
  void checkAll();
  QCoro::Task<void> runSave(QStringList names);
  QCoro::Task<void> runReset(std::optional<bool> confirmed);

  DevicePtr m_device;
  QPointer<PageContext> m_target;
  PageContext m_context;
  bool m_landscape;
  QList<QLineEdit*> m_fields;
  QList<QLabel*> m_messages;
  QStringList m_keys;
  QPushButton* m_save;
  QPushButton* m_reset;
};

}  // namespace brelo::kx325
