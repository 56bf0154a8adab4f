#pragma once
// The local sync page's two dialogs: the device selection for the
// "Selected devices" scope and the incoming-sync confirmation.
#include <QDialog>
#include <QList>
#include <QSet>

#include "data/device_item.h"
#include "feature/app_settings/local_sync_controller.h"

class QPushButton;
class QScrollArea;

namespace brelo {

class CheckListRow;

class SyncDeviceSelectionDialog : public QDialog {
  Q_OBJECT
 public:
  SyncDeviceSelectionDialog(const QList<DeviceItem>& devices, QSet<int> selected, QWidget* parent = nullptr);
  // The edited copy; the page takes it only on "Apply".
  QSet<int> selection() const { return m_selection; }
  // The list and its rows, one per stored device in store order.
  QScrollArea* list() const { return m_list; }
  const QList<CheckListRow*>& rows() const { return m_rows; }
  QPushButton* applyButton() const { return m_apply; }

 private:
  void refill();

  QList<DeviceItem> m_devices;
  QSet<int> m_selection;
  QScrollArea* m_list;
  QList<CheckListRow*> m_rows;
  QPushButton* m_apply;
};

// Who is sending, how many records and how they are applied; "Apply" or
// "Decline". It closes by itself when the question ends elsewhere.
class IncomingSyncDialog : public QDialog {
  Q_OBJECT
 public:
  IncomingSyncDialog(const IncomingSyncRequest& request, QWidget* parent = nullptr);
  QPushButton* applyButton() const { return m_apply; }
  QPushButton* declineButton() const { return m_decline; }
  static QString messageFor(const IncomingSyncRequest& request);

 private:
  QPushButton* m_apply;
  QPushButton* m_decline;
};

}  // namespace brelo
