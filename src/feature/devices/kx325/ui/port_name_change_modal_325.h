#pragma once
// "Port Names": a name field per port of every switch of the router. The
// wide form (a window of 500 pixels or more) writes each keystroke into the
// port record; the narrow one only on Save. Closed any other way than by
// Save or Reset, the dialog puts back the names it opened with, so nothing
// typed reaches the record the main page stores. The form follows the
// window's size while the dialog is open. Reset names every port by its
// switch and number.
#include <QDialog>
#include <QList>
#include <QPointer>

#include "feature/devices/kx325/page_logic.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace brelo {
class WrappingLineEdit;
}

namespace brelo::kx325 {

inline constexpr int kLandscapeWidth = 500;
// The wide form's list is this share (in %) of the window's height.
inline constexpr int kWideListShare = 40;
inline constexpr int kThinScrollBar = 4;
// Title, actions and margins around the list.
inline constexpr int kWideFrameHeight = 120;

class PortNameChangeModal325 : public QDialog {
  Q_OBJECT
 public:
  // `messages` is the main page's context (its bar shows the outcome).
  PortNameChangeModal325(DevicePtr device, PageContext* messages, int windowWidth, QWidget* parent = nullptr);
  ~PortNameChangeModal325() override;
  bool landscape() const { return m_landscape; }
  // Lays the form out for a window of `window`'s size.
  void followWindow(QSize window);
  QList<WrappingLineEdit*> nameFields() const { return m_fields; }
  QScrollArea* list() const { return m_list; }
  QList<QLabel*> messageLabels() const { return m_messages; }
  QPushButton* saveButton() const { return m_save; }
  QPushButton* resetButton() const { return m_reset; }

  void save();
  void reset(std::optional<bool> confirmed);

 Q_SIGNALS:
  void finishedAction();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void checkAll();
  // The names the dialog opened with, back in the port records.
  void restoreNames();
  QCoro::Task<void> runSave(QStringList names);
  QCoro::Task<void> runReset(std::optional<bool> confirmed);

  DevicePtr m_device;
  QPointer<PageContext> m_target;
  PageContext m_context;
  bool m_landscape;
  QList<WrappingLineEdit*> m_fields;
  QScrollArea* m_list = nullptr;
  QPointer<QWidget> m_window;
  QList<QLabel*> m_messages;
  QStringList m_keys;
  QStringList m_openedNames;
  // Set once Save or Reset has taken the names: a close after that keeps them.
  bool m_namesTaken = false;
  QPushButton* m_save;
  QPushButton* m_reset;
};

}  // namespace brelo::kx325
